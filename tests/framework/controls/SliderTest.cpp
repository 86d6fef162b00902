/*
 * Checks how a slider turns a path of points into values, first on SliderPath alone and then on
 * Slider controls in a test window. The fixture puts an open line, a loop and a nearly closed arc
 * into the skin; each control test then opens the window, adds sliders by name and drives them by
 * direct calls or simulated mouse input. What a slider tells its window is read back as text with
 * Take, which also empties the record, so a test calls it first when it wants to see only the
 * reports of the next step.
 */
#include "framework/controls/Slider.h"
#include "SliderTestSupport.h"
#include "framework/controls/SliderPath.h"

using namespace ctl;

namespace {

class SliderTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        std::vector<PathPoint> line = Line(101);
        // The two key points take the values 1 and 44 in path order, which makes three stretches:
        // 0 to 1 over points 0 to 1, 1 to 44 over points 1 to 50, and 44 to 100 over points 50 to
        // 100. Point i lies at x = 20 + i.
        line[1].key = true;
        line[50].key = true;
        MakeSlider(*skin, "S", line, 0, 100, {1, 44});
        // 397 points whose ends lie 1 pixel apart on each axis: a loop.
        std::vector<PathPoint> loop = Line(397);
        loop.back() = {21, 51, false};
        MakeSlider(*skin, "Dial", loop, 0, 396, {});
        loop.back() = {22, 50, false};  // 2 pixels apart on one axis: open
        MakeSlider(*skin, "Arc", loop, 0, 396, {});
    }
};

}  // namespace

TEST(SliderPathTest, InterpolationRoundsHalvesDown)
{
    struct Case {
        int32_t a, b, j, span, expected;
    };
    // Each row is a + (b - a) * j / span. The falling row from 10 to 0 gives 7.5 and expects 7, so
    // a half goes to the lower number whichever way the values run.
    const Case cases[] = {
        {1, 44, 1, 49, 2},  // 1.8775...
        {0, 1, 1, 2, 0},  // 0.5
        {0, 5, 1, 2, 2},  // 2.5
        {0, 100, 2, 3, 67}, {0, 100, 1, 3, 33}, {10, 0, 1, 4, 7}, {2, 6200, 1, 2, 3101},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderPath::Interpolate(c.a, c.b, c.j, c.span), c.expected) << c.a << ".." << c.b;
}

TEST(SliderPathTest, ValuesNearestPointsAndWheelSteps)
{
    SliderPath path;
    const std::vector<uint8_t> five = Coords({{0, 0, true}, {2, 0, true}, {4, 0, true}, {6, 0, true}, {8, 0, true}});
    const int32_t values[] = {46, 45, 48, 45, 10};
    // Start and end are both 0, but every point is a key point, so the callback supplies all five
    // values by key index.
    ASSERT_TRUE(path.Decode(five.data(), uint32_t(five.size()), 5, 0, 0, [&](int32_t k, int32_t& v) {
        v = values[k];
        return true;
    }));
    EXPECT_EQ(path.GetPoint(4).value, 10);  // a key point at the end replaces the end value
    EXPECT_EQ(path.IndexOfValue(45), 1);  // the lower of two exact matches
    EXPECT_EQ(path.IndexOfValue(47), 0);  // equally near 46 and 48: the lower index
    EXPECT_EQ(path.IndexOfValue(1000000048), -1);  // a billion away from everything
    // 48 at index 2 is 999999999 away, just inside the limit.
    EXPECT_EQ(path.IndexOfValue(1000000047), 2);
    EXPECT_EQ(path.NearestIndex(1, 0), 0);  // halfway: the lower index
    // (7, 5) is equally far from points 3 and 4, at x = 6 and x = 8.
    EXPECT_EQ(path.NearestIndex(7, 5), 3);
    EXPECT_EQ(path.StepIndex(4, 1, true), 0);
    EXPECT_EQ(path.StepIndex(0, -2, true), 3);
    EXPECT_EQ(path.StepIndex(4, 1, false), 4);
    // As many steps as there are points are refused with -1 rather than held at the end; four
    // steps still reach it.
    EXPECT_EQ(path.StepIndex(0, 5, false), -1);
    EXPECT_EQ(path.StepIndex(0, 4, false), 4);

    // Wrong sizes and missing key values are refused.
    EXPECT_FALSE(path.Decode(five.data(), uint32_t(five.size()) - 1, 5, 0, 0, nullptr));
    EXPECT_FALSE(path.Decode(five.data(), uint32_t(five.size()), 5, 0, 0, [](int32_t, int32_t&) { return false; }));
    // Without key points the values run from start to end.
    const std::vector<uint8_t> three = Coords({{0, 0, false}, {1, 0, false}, {2, 0, false}});
    // Each point takes five bytes: two for x, two for y and one for the key flag. Without key
    // points no value has to be looked up, so a null callback is accepted.
    ASSERT_TRUE(path.Decode(three.data(), 15, 3, 10, 20, nullptr));
    EXPECT_EQ(path.GetPoint(1).value, 15);
}

TEST_F(SliderTest, CreatesOnPointZeroAndInterpolatesBetweenKeyPoints)
{
    OpenWindow();
    Slider* s = Add<Slider>("S", kControlSlider);
    ASSERT_TRUE(s);
    EXPECT_EQ(window->Take(), "256 S 0");
    const SliderPath& path = s->GetPath();
    EXPECT_EQ(path.GetPoint(1).value, 1);
    // 1 + 43 * 1 / 49 is 1.88, which rounds to 2.
    EXPECT_EQ(path.GetPoint(2).value, 2);
    EXPECT_EQ(path.GetPoint(50).value, 44);
    EXPECT_EQ(path.GetPoint(100).value, 100);
    EXPECT_FALSE(s->IsClosed());
    ControlRect rect;
    s->GetRect(rect);
    EXPECT_EQ(rect.left, kUnsetCoord);
    // The hot spot lands on the point.
    EXPECT_EQ(s->GetThumbSprite().GetX(), 18);
    EXPECT_EQ(s->GetThumbSprite().GetY(), 48);

    s->SetValue(44, true);
    EXPECT_EQ(s->GetIndex(), 50);
    // The last valid index is 100, and the refused call adds nothing to the two reports expected
    // below.
    EXPECT_FALSE(s->SetIndex(101, true));
    EXPECT_TRUE(s->SetIndex(50, true));  // the same point reports again
    EXPECT_EQ(window->Take(), "256 S 44|256 S 44");
    // The call returns false although the slider is closed afterwards: the result matches the
    // state before the call, not the new one.
    EXPECT_FALSE(s->SetClosed(true));
    EXPECT_TRUE(s->IsClosed());
}

TEST_F(SliderTest, DragReportsChangingThenChangedAndFollowsOutside)
{
    OpenWindow();
    Slider* s = Add<Slider>("S", kControlSlider);
    ASSERT_TRUE(s);
    window->Take();
    Move(40, 50);
    EXPECT_EQ(s->GetThumbState(), Slider::kStateHighlighted);
    // x = 30 is point 10, worth 1 + 43 * 9 / 49 = 8.9, reported as 9. Reports carry 261 while the
    // button is held and 256 once it is released.
    Down(30, 50);
    Move(30, 52);  // the same point reports again while dragging
    Move(200, 150);  // outside the hot zone: the nearest point, the last one
    Up(70, 51);
    EXPECT_EQ(window->Take(), "261 S 9|261 S 9|261 S 100|256 S 44");
    EXPECT_EQ(s->GetValue(), 44);
    Move(200, 150);
    // The highlight is expected to be gone only after the driver's clock has run on.
    qx::driver::RunFor(60);
    EXPECT_EQ(s->GetThumbState(), Slider::kStateNormal);

    s->Enable(false);
    EXPECT_EQ(s->GetThumbSprite().GetOpacity(), 80);
    Click(40, 50);
    EXPECT_EQ(window->Take(), "");
}

TEST_F(SliderTest, WheelWrapsOnLoopsAndStopsAtTheEndsOfOpenPaths)
{
    OpenWindow();
    Slider* dial = Add<Slider>("Dial", kControlSlider);
    Slider* arc = Add<Slider>("Arc", kControlSlider);
    Slider* s = Add<Slider>("S", kControlSlider);
    ASSERT_TRUE(dial && arc && s);
    EXPECT_TRUE(dial->IsClosed());
    EXPECT_FALSE(arc->IsClosed());
    dial->SetIndex(396, false);
    arc->SetIndex(396, false);
    dial->OnMouseWheel(0, 0, 0, 1);
    arc->OnMouseWheel(0, 0, 0, 1);
    EXPECT_EQ(dial->GetIndex(), 0);
    EXPECT_EQ(arc->GetIndex(), 396);
    // Two steps back from 0 on 397 points: 0 - 2 + 397 = 395.
    dial->OnMouseWheel(0, 0, 0, -2);
    EXPECT_EQ(dial->GetIndex(), 395);
    window->Take();
    // 101 points: 110 steps are ignored, 100 reach the end.
    Wheel(40, 50, 11, true);
    EXPECT_EQ(window->Take(), "");
    Wheel(40, 50, 10, true);
    EXPECT_EQ(window->Take(), "256 S 100");
    s->SetWheelReversed(true);
    // The same notch now goes back, from point 100 to 99, worth 44 + 56 * 49 / 50 = 98.9.
    Wheel(40, 50, 1);
    EXPECT_EQ(window->Take(), "256 S 99");
}

TEST_F(SliderTest, BrokenSkinsFailCreation)
{
    std::vector<PathPoint> line = Line(5);
    MakeSlider(*skin, "WrongSize", line, 0, 4, {});
    // Five points take 25 bytes; this replaces them with 24.
    ASSERT_TRUE(skin->Raw("UIResources>Sliders>WrongSize>Data_Coors", std::vector<uint8_t>(24, 0)));
    // The path now has a key point, but no value is stored for it.
    line[2].key = true;
    MakeSlider(*skin, "NoKeyValue", line, 0, 4, {});
    MakeSlider(*skin, "NoPoints", Line(5), 0, 4, {});
    ASSERT_TRUE(skin->Container().SetShort(String("UIResources>Sliders>NoPoints>Data_NumPoints"), 0));
    OpenWindow();
    for (const char* name : {"WrongSize", "NoKeyValue", "NoPoints"}) {
        EXPECT_EQ(window->AddControl(name, kControlSlider), -1) << name;
        EXPECT_EQ(window->GetError(), kErrorBadSkin) << name;
    }
    EXPECT_EQ(window->Take(), "");
}
