#include "framework/controls/ScrollBar.h"
#include "ScrollBarTestSupport.h"
#include "framework/controls/Button.h"

using namespace ctl;

namespace {

// A vertical bar on a 141-pixel track (x 200..215, y 20..161) with a 4 + 3 + 4 thumb,
// and its arrows above and below.
class ScrollBarTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        MakeScrollBar(*skin, "Bar", true, {200, 20, 215, 161});
        MakeArrow(*skin, "Up", {200, 5, 215, 20});
        MakeArrow(*skin, "Down", {200, 161, 215, 176});
    }
    void Open()
    {
        OpenWindow();
        bar = Add<ScrollBar>("Bar", kControlScrollBar);
        ASSERT_TRUE(bar);
    }
    std::string Changed(const std::vector<int>& positions, const char* code = "256")
    {
        std::string out;
        for (int p : positions)
            out += std::string(out.empty() ? "" : "|") + code + " Bar " + std::to_string(p);
        return out;
    }
    ScrollBar* bar = nullptr;
};

}  // namespace

TEST_F(ScrollBarTest, ThumbIsAssembledFromItsSlicesAndPlacedByPosition)
{
    Open();
    EXPECT_EQ(window->Take(), "");  // creation reports nothing
    EXPECT_EQ(bar->GetThumbLength(), 14);  // trunc(141 / 10) = 14: 4 + 6 + 4
    const Sprite& thumb = bar->GetThumbSprite();
    const uint32_t rows[14] = {kCapStart, kCapStart, kCapStart, kCapStart, kTile,   kTile,   kTile,
                               kTile,     kTile,     kTile,     kCapEnd,   kCapEnd, kCapEnd, kCapEnd};
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(PixelOf(thumb, 5, r), rows[r]) << r;
    EXPECT_EQ(PixelOf(thumb, 5, 14), 0u);
    EXPECT_EQ(bar->GetThumbRect().top, 20);

    bar->SetPosition(45);
    EXPECT_EQ(bar->GetThumbRect().top, 20 + 63);  // trunc(127 / 90 x 45)
    bar->SetPosition(1000);
    EXPECT_EQ(bar->GetPosition(), 90u);
    EXPECT_EQ(bar->GetThumbRect().bottom, 161);
    EXPECT_EQ(window->Take(), Changed({45, 90}));
    EXPECT_TRUE(Near(ScreenPixel(207, 160), kCapEnd));
    EXPECT_TRUE(Near(ScreenPixel(207, 100), kGrey));
}

TEST_F(ScrollBarTest, RangesSteppingAndEmptyRanges)
{
    Open();
    struct Case {
        uint32_t page;
        uint32_t from;
        uint32_t after;
    };
    for (const Case& c : {Case{1, 5, 6}, Case{2, 5, 6}, Case{10, 5, 14}}) {
        bar->SetRange(100, c.page);
        bar->SetPosition(c.from);
        EXPECT_EQ(bar->PageDown(), c.from);
        EXPECT_EQ(bar->GetPosition(), c.after) << c.page;
        EXPECT_EQ(bar->PageUp(), c.after);
        EXPECT_EQ(bar->GetPosition(), c.from);
    }
    bar->SetPosition(0);
    window->Take();
    EXPECT_EQ(bar->LineUp(), 0u);
    EXPECT_EQ(bar->GetPosition(), 0u);
    EXPECT_EQ(window->Take(), Changed({0}));

    // A page as large as the range: the thumb fills the track and nothing moves.
    bar->SetRange(5, 10);
    uint32_t total = 0, page = 0;
    bar->GetRange(total, page);
    EXPECT_EQ(total, 10u);
    EXPECT_EQ(bar->GetThumbLength(), 141);
    bar->LineDown();
    Wheel(207, 100, -3);
    EXPECT_EQ(bar->GetPosition(), 0u);
    // Empty ranges and empty pages divide nothing by zero.
    bar->SetRange(0, 0);
    EXPECT_EQ(bar->GetThumbLength(), 141);
    EXPECT_EQ(bar->GetThumbRect().top, 20);
    bar->SetRange(50, 0);
    EXPECT_EQ(bar->GetThumbLength(), 8);  // the caps only
    bar->SetPosition(50);
    EXPECT_EQ(bar->GetThumbRect().bottom, 161);
}

TEST_F(ScrollBarTest, WheelOnAVerticalBarScrollsTowardTheStart)
{
    Open();
    bar->SetPosition(10);
    window->Take();
    Wheel(207, 100, 1);
    EXPECT_EQ(window->Take(), Changed({9}));
    Wheel(207, 100, -3);
    EXPECT_EQ(window->Take(), Changed({10, 11, 12}));
}

TEST_F(ScrollBarTest, PressOnTheTrackPagesUntilThePageReachesTheCursor)
{
    Open();
    // Thumb at 20..34; a press at y 100 pages down now, then from 500 ms every 50 ms.
    Down(207, 100);
    EXPECT_EQ(window->Take(), Changed({9}));
    qx::driver::RunFor(499);
    EXPECT_EQ(window->Take(), "");
    qx::driver::RunFor(400);
    // Pages 18, 27, 36, 45 move the thumb to 20 + trunc(127 / 90 x p); at 45 (top 83,
    // bottom 97) it is still before the cursor, at 54 (top 96, bottom 110) it covers it.
    EXPECT_EQ(window->Take(), Changed({18, 27, 36, 45, 54}));
    Up(207, 100);
    qx::driver::RunFor(200);
    EXPECT_EQ(window->Take(), "");
    // A press exactly on the thumb's bottom edge pages neither way.
    qx::driver::AdvanceClock(1000);
    Down(207, bar->GetThumbRect().bottom);
    Up(207, bar->GetThumbRect().bottom);
    EXPECT_EQ(window->Take(), "");
}

TEST_F(ScrollBarTest, DraggingReportsChangingThenChanged)
{
    Open();
    Down(207, 25);  // 5 pixels into the thumb
    EXPECT_EQ(bar->GetState(), ScrollBar::kStatePressed);
    EXPECT_EQ(PixelOf(bar->GetThumbSprite(), 5, 0), kWhite);  // the pressed thumb
    Move(207, 26);  // thumb top 21: position trunc(1 / (127 / 90)) = 0: no change
    Move(207, 40);  // top 35: 10
    Move(207, 400);  // to the end
    EXPECT_EQ(window->Take(), Changed({10, 90}, "261"));
    EXPECT_EQ(bar->GetThumbRect().bottom, 161);
    Up(207, 400);
    EXPECT_EQ(window->Take(), Changed({90}));
    EXPECT_EQ(bar->GetState(), ScrollBar::kStateNormal);
}

TEST_F(ScrollBarTest, LinkedArrowsStepTheBarAndFollowItsEnabledState)
{
    Open();
    const int32_t up = window->AddControl("Up", kControlButton);
    const int32_t down = window->AddControl("Down", kControlButton);
    ASSERT_GE(down, 0);
    bar->LinkArrowButtons(up, down);
    Click(207, 170);
    Click(207, 170);
    qx::driver::AdvanceClock(1000);
    Click(207, 10);
    EXPECT_EQ(window->Take(), Changed({1, 2, 1}));
    // Held, the arrow repeats after half a second.
    Down(207, 170);
    qx::driver::RunFor(600);
    Up(207, 170);
    EXPECT_EQ(window->Take(), Changed({2, 3, 4}));

    bar->Enable(false);
    EXPECT_FALSE(window->GetControl(up)->IsEnabled());
    EXPECT_FALSE(window->GetControl(down)->IsEnabled());
    EXPECT_EQ(bar->GetThumbSprite().GetOpacity(), 80);
    bar->Enable(true);
    EXPECT_TRUE(window->GetControl(down)->IsEnabled());
}

TEST_F(ScrollBarTest, OddGuidesAndShortTracksStayInsideTheImages)
{
    // Guide counts beyond the thumb image, a guide without a tile, a track shorter than the caps.
    MakeScrollBar(*skin, "Big", true, {10, 20, 25, 161}, 4, 3, 4, 20, 10, 10);
    MakeScrollBar(*skin, "NoTile", false, {10, 180, 150, 190}, 4, 0, 4);
    MakeScrollBar(*skin, "Short", true, {40, 20, 55, 30}, 8, 3, 8);
    Open();
    for (const char* name : {"Big", "NoTile", "Short"}) {
        ScrollBar* odd = Add<ScrollBar>(name, kControlScrollBar);
        ASSERT_TRUE(odd) << name;
        for (uint32_t page : {1u, 10u, 50u, 100u}) {
            odd->SetRange(100, page);
            odd->SetPosition(page);
            EXPECT_LE(odd->GetThumbLength(), odd->IsVertical() ? odd->GetTrack().bottom - odd->GetTrack().top
                                                               : odd->GetTrack().right - odd->GetTrack().left);
        }
    }
    ControlRef<ScrollBar> noTile;
    ASSERT_TRUE(noTile.Bind(window->GetControl(window->FindControl("NoTile"))));
    noTile->SetRange(100, 50);
    EXPECT_EQ(noTile->GetThumbLength(), 70);
    EXPECT_EQ(PixelOf(noTile->GetThumbSprite(), 3, 5), kCapStart);
    EXPECT_EQ(PixelOf(noTile->GetThumbSprite(), 30, 5), 0u);  // no tile to repeat: left empty
    EXPECT_EQ(PixelOf(noTile->GetThumbSprite(), 66, 5), kCapEnd);
}

TEST_F(ScrollBarTest, MissingGuideOrTrackFailsCreation)
{
    const std::string base = "UIResources>Scroll Bars>NoRect>";
    ASSERT_TRUE(skin->Image(base + "Thumb_Data", {0, 0, 1, 3}, 4, [](int, int) { return kRed; }));
    OpenWindow();
    EXPECT_EQ(window->AddControl("NoRect", kControlScrollBar), -1);
    EXPECT_EQ(window->GetError(), kErrorBadSkin);
}
