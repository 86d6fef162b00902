#include "framework/controls/Ruler.h"
#include "ControlTestSupport.h"
#include "framework/controls/RulerScale.h"
#include "framework/imaging/FontTestSupport.h"

using namespace ctl;

namespace {

RulerViewParams View(uint8_t unit, int8_t shift, double scale, uint32_t firstPixel = 0, uint8_t phase = 0)
{
    RulerViewParams v;
    v.unit = unit;
    v.zoomShift = shift;
    v.scaleValue = scale;
    v.firstPixel = firstPixel;
    v.phase = phase;
    return v;
}

// "line:tick" for every line with a tick, and "line=value" for every label, up to `lines`.
std::string Describe(const RulerScale& scale, int32_t lines)
{
    std::string out;
    for (int32_t j = 0; j < lines && size_t(j) < scale.GetTicks().size(); ++j)
        if (scale.GetTicks()[size_t(j)])
            out += std::to_string(j) + ":" + std::to_string(scale.GetTicks()[size_t(j)]) + " ";
    for (const RulerScale::Label& l : scale.GetLabels())
        if (l.line < lines)
            out += std::to_string(l.line) + "=" + std::to_string(l.value) + " ";
    return out;
}

}  // namespace

TEST(RulerScaleTest, LaddersPerUnitAndZoom)
{
    struct Case {
        const char* what;
        RulerViewParams view;
        int32_t lines;
        const char* expected;
    };
    const Case cases[] = {
        {"pixels 1:1", View(kRulerPixels, 0, 0), 51,
         "0:15 5:4 10:7 15:4 20:7 25:4 30:7 35:4 40:7 45:4 50:15 0=0 50=50 "},
        {"pixels x4", View(kRulerPixels, 2, 0), 161,
         "0:15 4:4 8:4 12:4 16:4 20:4 24:4 28:4 32:4 36:4 40:7 44:4 48:4 52:4 56:4 60:4 64:4 68:4 72:4 76:4 80:15 "
         "84:4 88:4 92:4 96:4 100:4 104:4 108:4 112:4 116:4 120:7 124:4 128:4 132:4 136:4 140:4 144:4 148:4 152:4 "
         "156:4 160:15 0=0 80=20 160=40 "},
        {"pixels /2", View(kRulerPixels, -1, 0), 51,
         "0:15 5:4 10:7 15:4 20:7 25:4 30:7 35:4 40:7 45:4 50:15 0=0 50=100 "},
        // Every image pixel (2 lines) a minor tick; 10 image pixels a medium one; from pixel 10, half scrolled off.
        {"pixels x2 scrolled", View(kRulerPixels, 1, 0, 10, 1), 24,
         "1:4 3:4 5:4 7:4 9:4 11:4 13:4 15:4 17:4 19:7 21:4 23:4 "},
        {"inches 72 dpi", View(kRulerInches, 0, 72), 73, "0:15 9:4 18:5 27:4 36:6 45:4 54:5 63:4 72:15 0=0 72=1 "},
        {"percent of 1000 px", View(kRulerPercent, 0, 1000), 51,
         "0:15 5:5 10:7 15:5 20:7 25:5 30:7 35:5 40:7 45:5 50:15 0=0 50=5 "},
    };
    for (const Case& c : cases) {
        RulerScale scale;
        scale.Compute(c.view, c.lines);
        EXPECT_EQ(Describe(scale, c.lines), c.expected) << c.what;
    }
}

TEST(RulerScaleTest, EnlargedScrolledPixelScaleLabelsTheImagePixel)
{
    RulerScale scale;
    scale.Compute(View(kRulerPixels, 1, 0, 10, 1), 200);
    ASSERT_EQ(scale.GetLabels().size(), 2u);
    EXPECT_EQ(scale.GetLabels()[0].line, 79);
    EXPECT_EQ(scale.GetLabels()[0].value, 50);
    EXPECT_EQ(scale.GetLabels()[1].line, 179);
    EXPECT_EQ(scale.GetLabels()[1].value, 100);
}

TEST(RulerScaleTest, MetricScalesStartWhereTicksAreFiveApart)
{
    RulerScale scale;
    scale.Compute(View(kRulerCentimeters, 0, 300), 240);
    EXPECT_DOUBLE_EQ(scale.GetSpacing(), 0.1);
    EXPECT_EQ(scale.GetLabelStep(), 1);
    EXPECT_EQ(scale.GetTicks()[12], 3);  // 1 mm = 11.8 px
    EXPECT_EQ(scale.GetTicks()[60], 5);  // half a centimetre = 59.06 px
    EXPECT_EQ(scale.GetTicks()[119], 15);  // a centimetre = 118.11 px
    ASSERT_GE(scale.GetLabels().size(), 3u);
    EXPECT_EQ(scale.GetLabels()[1].line, 119);
    EXPECT_EQ(scale.GetLabels()[1].value, 1);

    scale.Compute(View(kRulerCentimeters, -2, 300), 100);
    EXPECT_DOUBLE_EQ(scale.GetSpacing(), 0.5);

    // One pixel per inch: even 10 mm are closer than 5 pixels, so 130 mm, labelled every 1300.
    scale.Compute(View(kRulerMillimeters, 0, 1), 200);
    EXPECT_DOUBLE_EQ(scale.GetSpacing(), 130.0);
    EXPECT_EQ(scale.GetLabelStep(), 1300);

    // Millimetres scrolled: the first tick lands on the first pixel at or after its place.
    scale.Compute(View(kRulerMillimeters, 0, 25.4, 43), 20);  // 1 mm per pixel, from 43 mm
    EXPECT_EQ(Describe(scale, 20), "2:6 7:15 12:6 17:7 7=50 ");
}

TEST(RulerScaleTest, UnitScalesWithoutAScaleValueShowPixels)
{
    for (uint8_t unit : {uint8_t(kRulerInches), uint8_t(kRulerCentimeters), uint8_t(kRulerMillimeters),
                         uint8_t(kRulerPercent), uint8_t(0), uint8_t(9)}) {
        RulerScale scale;
        scale.Compute(View(unit, 0, 0), 60);
        EXPECT_FALSE(scale.IsUnitScale()) << int(unit);
        EXPECT_EQ(scale.GetTicks()[50], RulerScale::kLabelTick) << int(unit);
    }
    // Absurd zooms and sizes draw nothing wrong and end.
    RulerScale scale;
    scale.Compute(View(kRulerPixels, 127, 0, 0xFFFFFFFF), 100);
    scale.Compute(View(kRulerInches, -128, 1e-300, 0xFFFFFFFF), 100);
    scale.Compute(View(kRulerPercent, 0, 1e308), 100);
    EXPECT_EQ(scale.GetTicks().size(), 100u);
}

namespace {

class RulerTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(LoadTestFont(font));
        ASSERT_TRUE(skin->Image("UIResources>Static Images>RulerH>Normal", {0, 100, 200, 120}, 4,
                                [](int, int) { return kWhite; }));
        ASSERT_TRUE(skin->Image("UIResources>Static Images>RulerV>Normal", {250, 0, 270, 200}, 4,
                                [](int, int) { return kWhite; }));
        OpenWindow();
        horizontal = Add<Ruler>("RulerH", kControlRuler);
        vertical = Add<Ruler>("RulerV", kControlRuler);
        ASSERT_TRUE(horizontal && vertical);
        horizontal->SetFont(&font);
        vertical->SetFont(&font);
    }
    static uint8_t Alpha(Ruler& r, int x, int y)
    {
        return r.GetSprite().GetPlane(3)[size_t(y) * r.GetSprite().GetWidth() + size_t(x)];
    }

    BitmapFont font;
    Ruler* horizontal = nullptr;
    Ruler* vertical = nullptr;
};

}  // namespace

TEST_F(RulerTest, DrawsTicksLabelsBlanksAndMarker)
{
    RulerViewParams view = View(kRulerPixels, 0, 0);
    view.leadingBlank = 3;
    view.trailingBlank = 4;
    view.acrossStart = 2;
    view.acrossEnd = 1;
    view.marker = 100;
    horizontal->SetViewParams(view, true);
    EXPECT_FALSE(horizontal->IsVertical());
    EXPECT_TRUE(horizontal->GetViewParams() == view);

    // Scale line 0 (x = 3) is labelled: 15 pixels ending above the last row.
    EXPECT_EQ(Alpha(*horizontal, 3, 3), 0);
    EXPECT_EQ(Alpha(*horizontal, 3, 4), 255);
    EXPECT_EQ(Alpha(*horizontal, 3, 18), 255);
    EXPECT_EQ(Alpha(*horizontal, 3, 19), 0);
    EXPECT_EQ(Alpha(*horizontal, 8, 14), 0);  // a minor tick is 4 long: rows 15..18
    EXPECT_EQ(Alpha(*horizontal, 8, 15), 255);
    for (int x : {0, 1, 2, 196, 199})
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(Alpha(*horizontal, x, y), 0) << x << "," << y;
    // The label "0" stands 2 pixels on, from the across start, upright.
    EXPECT_EQ(Alpha(*horizontal, 5, 2), '0');
    EXPECT_EQ(Alpha(*horizontal, 6, 4), '0');
    // The marker line is dotted.
    EXPECT_EQ(Alpha(*horizontal, 100, 0), 0);
    EXPECT_EQ(Alpha(*horizontal, 100, 1), 255);
    EXPECT_EQ(Alpha(*horizontal, 100, 2), 0);

    // A vertical ruler stacks the digits of "50" along itself.
    view.leadingBlank = 0;
    view.trailingBlank = 0;
    view.marker = 200;  // at the length: no marker
    vertical->SetViewParams(view, true);
    EXPECT_TRUE(vertical->IsVertical());
    EXPECT_EQ(Alpha(*vertical, 2, 52), '5');
    EXPECT_EQ(Alpha(*vertical, 2, 56), '0');
    EXPECT_EQ(Alpha(*vertical, 19, 50), 0);
    EXPECT_EQ(Alpha(*vertical, 18, 50), 255);

    // Numbers that would stick out across the ruler are cut at its edge.
    view.acrossStart = 19;
    vertical->SetViewParams(view, true);
    EXPECT_EQ(Alpha(*vertical, 19, 2), '0');

    // Showing the state image again keeps the scale.
    vertical->Enable(false);
    EXPECT_EQ(Alpha(*vertical, 19, 2), '0');
    EXPECT_EQ(vertical->GetSprite().GetOpacity(), 80);
}

TEST_F(RulerTest, DirectionInTheBlockOverridesTheShape)
{
    // The wide ruler told to run vertically: lines along y, ticks across its 200 pixels.
    RulerViewParams view = View(kRulerPixels, 0, 0);
    view.direction = kRulerVertical;
    horizontal->SetViewParams(view, true);
    EXPECT_TRUE(horizontal->IsVertical());
    EXPECT_EQ(Alpha(*horizontal, 199, 0), 255);  // labelled tick of line 0: x 185..199
    EXPECT_EQ(Alpha(*horizontal, 185, 0), 255);
    EXPECT_EQ(Alpha(*horizontal, 184, 0), 0);
    EXPECT_EQ(Alpha(*horizontal, 196, 5), 255);  // minor tick of line 5: x 196..199
    EXPECT_EQ(Alpha(*horizontal, 195, 5), 0);
    EXPECT_EQ(Alpha(*horizontal, 0, 2), '0');  // the label stacked along y

    view.direction = kRulerHorizontal;
    vertical->SetViewParams(view, true);
    EXPECT_FALSE(vertical->IsVertical());
    EXPECT_EQ(Alpha(*vertical, 0, 199), 255);
    EXPECT_EQ(Alpha(*vertical, 0, 185), 255);
    EXPECT_EQ(Alpha(*vertical, 0, 184), 0);
    view.direction = kRulerAlongLongerSide;
    vertical->SetViewParams(view, true);
    EXPECT_TRUE(vertical->IsVertical());
}
