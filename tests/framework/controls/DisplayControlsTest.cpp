/*
 * Builds small skins, opens the window and checks how progress bars, still images and static texts
 * draw themselves and whom they notify. Each test writes its images first, because OpenWindow
 * closes the skin for writing, and adds its controls afterwards. Results are read in two places:
 * exactly, from a control's own sprite, and within a small tolerance, from the captured screen.
 * Taking the window's log also empties it, so each expectation covers only what happened since the
 * last one.
 */
#include <cmath>
#include <limits>

#include "ControlTestSupport.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/imaging/FontTestSupport.h"

using namespace ctl;

namespace {

// Receives what a child control hands up.
class ParentProbe : public SkinControl {
public:
    // Extra must not be null and must begin with two 32-bit coordinates, since they are copied out
    // before the code is looked at. A wheel message is read the same way first and then once more
    // as a WheelPoint for its notches.
    bool OnChildNotify(uint16_t code, int32_t, const char* name, uint8_t, void* extra) override
    {
        int32_t xy[2];
        std::memcpy(xy, extra, sizeof xy);
        log += std::to_string(code) + " " + name + " " + std::to_string(xy[0]) + "," + std::to_string(xy[1]) + ";";
        if (code == kNotifyMouseWheel)
            lastNotches = static_cast<StaticImage::WheelPoint*>(extra)->notches;
        return true;
    }
    std::string log;
    int16_t lastNotches = 0;
};

class DisplayTest : public ControlTest {
protected:
    // A bar 256 wide whose map is a ramp: column x appears when the threshold reaches x.
    void MakeBar(const std::string& name, bool withData = true)
    {
        // The rectangle is 256 wide and 4 high, one column for each value a map byte can hold. The
        // map value sits in the top byte, so column 200 is written as 0xC8000000.
        const std::string base = "UIResources>Progresses>" + name + ">";
        ASSERT_TRUE(skin->Image(base + "Normal", {10, 10, 266, 14}, 4, [](int, int) { return kRed; }));
        if (withData) {
            ASSERT_TRUE(skin->Image(base + "Data", {10, 10, 266, 14}, 1, [](int x, int) { return uint32_t(x) << 24; }));
        }
    }
    // Counts the columns of the top row whose alpha is not zero. One row is enough because the map
    // is the same in all four.
    static int Visible(const ProgressBar& bar)
    {
        int n = 0;
        for (int x = 0; x < 256; ++x)
            n += bar.GetSprite().GetPlane(3)[size_t(x)] ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(DisplayTest, ProgressBarRevealsByTheMapAndReportsPercent)
{
    MakeBar("Bar");
    MakeBar("NoMap", false);
    OpenWindow();
    ProgressBar* bar = Add<ProgressBar>("Bar", kControlProgressBar);
    ASSERT_TRUE(bar);
    // Created before its first value: drawn at 50 percent and reported while being added.
    EXPECT_EQ(window->Take(), "256 Bar 50");
    // The columns shown are 0 to 127, so window x 137 is the last red one and 138 the first that
    // still shows the background.
    EXPECT_EQ(Visible(*bar), 128);
    EXPECT_TRUE(Near(ScreenPixel(10 + 127, 11), kRed));
    EXPECT_TRUE(Near(ScreenPixel(10 + 128, 11), kBackground));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int percent;
        int visible;
    };
    // The percent is cut, not rounded: 99.9 reports 99. The counts fit a threshold of 255 times
    // the fraction, also cut: 99.9 gives 254, which shows columns 0 to 254, or 255 of them. Column
    // 0 has map value 0 and therefore shows even at 0 percent. Values out of range are clamped,
    // and a NaN counts as the lowest value.
    const Case cases[] = {
        {0, 0, 1},  {100, 100, 256}, {99.9, 99, 255},   {150, 100, 256},
        {-5, 0, 1}, {nan, 0, 1},     {1e300, 100, 256}, {-1e300, 0, 1},
    };
    for (const Case& c : cases) {
        bar->SetValue(c.value);
        EXPECT_EQ(window->Take(), "256 Bar " + std::to_string(c.percent)) << c.value;
        EXPECT_EQ(Visible(*bar), c.visible) << c.value;
    }
    bar->SetRange(0, 10);
    bar->SetValue(5);
    EXPECT_EQ(window->Take(), "256 Bar 50");
    // An empty range has no width to divide by and must report 0 percent for whatever value
    // follows.
    bar->SetRange(3, 3);
    bar->SetValue(7);
    EXPECT_EQ(window->Take(), "256 Bar 0");
    // Disabling shows nothing new; hiding leaves nothing behind on the
    // screen, and showing brings the bar back.
    bar->Enable(false);
    EXPECT_EQ(bar->GetSprite().GetOpacity(), 255);
    bar->SetValue(100);
    EXPECT_TRUE(bar->SetVisible(false));
    EXPECT_TRUE(Near(ScreenPixel(10, 11), kBackground));
    EXPECT_TRUE(Near(ScreenPixel(265, 13), kBackground));
    EXPECT_TRUE(bar->SetVisible(true));
    // Column 0 shows at every percent tested above, so this pixel proves the bar is back without
    // depending on its value.
    EXPECT_TRUE(Near(ScreenPixel(10, 11), kRed));

    // The map is required: a bar with only its Normal image is refused.
    EXPECT_EQ(window->AddControl("NoMap", kControlProgressBar), -1);
    EXPECT_EQ(window->GetError(), kErrorBadSkin);
}

TEST_F(DisplayTest, StaticImageDisabledStateAndChildForwarding)
{
    ASSERT_TRUE(
        skin->Image("UIResources>Static Images>Plain>Normal", {10, 10, 30, 30}, 4, [](int, int) { return kRed; }));
    ASSERT_TRUE(
        skin->Image("UIResources>Static Images>Both>Normal", {40, 10, 60, 30}, 4, [](int, int) { return kRed; }));
    // Disabled is 30 wide and Normal 20, so window x 65 lies in the first and outside the second.
    // The checks below use that column to tell which image is in force.
    ASSERT_TRUE(
        skin->Image("UIResources>Static Images>Both>Disabled", {40, 10, 70, 30}, 4, [](int, int) { return kGrey; }));
    OpenWindow();
    StaticImage* plain = Add<StaticImage>("Plain", kControlStaticImage);
    StaticImage* both = Add<StaticImage>("Both", kControlStaticImage);
    ASSERT_TRUE(plain && both);

    plain->Enable(false);
    // Without a Disabled image the Normal one is dimmed. With one, as for the other control below,
    // that image is shown at full opacity.
    EXPECT_EQ(plain->GetSprite().GetOpacity(), 80);
    EXPECT_TRUE(plain->HitTest(15, 15));  // still hit while disabled
    both->Enable(false);
    EXPECT_EQ(both->GetSprite().GetOpacity(), 255);
    EXPECT_EQ(PixelOf(both->GetSprite(), 25, 5), kGrey);  // the union covers the wider Disabled image
    // Hits follow the image of the current state: x 65 counts while disabled and no longer once
    // Normal is back.
    EXPECT_TRUE(both->HitTest(65, 15));
    both->Enable(true);
    EXPECT_FALSE(both->HitTest(65, 15));
    EXPECT_EQ(PixelOf(both->GetSprite(), 25, 5), 0u);  // outside Normal: transparent

    ControlRect rect;
    EXPECT_NE(both->GetStateRect(8, rect), nullptr);
    EXPECT_EQ(rect.right, 70);
    // A state without an image of its own answers null, so callers have to test the pointer before
    // drawing.
    EXPECT_EQ(plain->GetStateRect(4, rect), nullptr);

    // What is drawn on the state image shows when it is shown again.
    uint8_t* planes = plain->GetStateRect(StaticImage::kStateNormal, rect);
    ASSERT_NE(planes, nullptr);
    EXPECT_EQ(planes, static_cast<const StaticImage*>(plain)->GetStateRect(StaticImage::kStateNormal, rect));
    // Enabled before the write, so the sprite already shows Normal and only Reshow can carry the
    // new pixel over.
    plain->Enable(true);
    // The planes lie one after another, red first. At 20 by 20 each takes 400 bytes, so pixel 0
    // has its red at 0, its green at 400 and its blue at 800.
    const size_t plane = size_t(rect.right - rect.left) * size_t(rect.bottom - rect.top);
    planes[0] = 0;
    planes[plane] = 0;
    planes[2 * plane] = 255;
    EXPECT_EQ(PixelOf(plain->GetSprite(), 0, 0), kRed);
    plain->Reshow();
    EXPECT_EQ(PixelOf(plain->GetSprite(), 0, 0), kBlue);

    // A child with a parent but without the notify-parent flag keeps quiet.
    ParentProbe parent;
    plain->SetParentControl(&parent);
    Move(15, 15);
    EXPECT_EQ(parent.log, "");
    plain->SetNotifyParent(true);
    Move(16, 17);
    Click(18, 19);
    // Down moves the mouse before it presses, which is why the click at 18,19 logs a move ahead of
    // its press and release.
    EXPECT_EQ(parent.log, "336 Plain 16,17;336 Plain 18,19;337 Plain 18,19;338 Plain 18,19;");
    parent.log.clear();
    Wheel(20, 21, -2);
    EXPECT_EQ(parent.log, "336 Plain 20,21;339 Plain 20,21;");
    // Two notches arrive as a single message that carries the signed count.
    EXPECT_EQ(parent.lastNotches, -2);
    // What went to the parent was not reported to the window as well.
    EXPECT_EQ(window->Take(), "");
}

TEST_F(DisplayTest, StaticTextTakesItsColoursFromTheImage)
{
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));
    ASSERT_TRUE(
        skin->Image("UIResources>Static Texts>Status>Normal", {10, 50, 110, 70}, 4, [](int, int) { return kGreen; }));
    OpenWindow();
    StaticText* text = Add<StaticText>("Status", kControlStaticText);
    ASSERT_TRUE(text);
    // Without a font the whole image shows.
    EXPECT_TRUE(Near(ScreenPixel(50, 60), kGreen));

    text->SetFont(&font);
    text->SetText("AB", 2, 4, 15);
    text->Redraw();
    // Held by reference, so the checks after UpdateText read the new layout.
    const TextSprite& sprite = text->GetSprite();
    // Glyphs are 2 x 3 at the pen (2, 4 + ascent - 3); B follows 3 pixels on.
    int16_t ascent = 0, descent = 0;
    font.GetMetrics(ascent, descent);
    const int top = 4 + ascent - 3;
    // The test font's coverage is the character code, so alpha names the glyph: 'A' is 65, giving
    // 0x4100FF00.
    EXPECT_EQ(PixelOf(sprite, 2, top), (uint32_t('A') << 24) | 0x00FF00u);
    EXPECT_EQ(PixelOf(sprite, 5, top), (uint32_t('B') << 24) | 0x00FF00u);
    EXPECT_EQ(sprite.GetPlane(3)[0], 0);

    text->AddTabStop(40);
    text->UpdateText("A\tB");
    // The stop counts from the sprite's left edge, not from the pen's start at 2, which would have
    // put B at 42.
    EXPECT_EQ(sprite.GetPlane(3)[size_t(top) * sprite.GetWidth() + 40], 'B');
    EXPECT_EQ(sprite.GetPlane(3)[size_t(top) * sprite.GetWidth() + 5], 0);

    text->SetTextOpacity(100);
    EXPECT_EQ(text->GetTextOpacity(), 100);
    text->Enable(true);  // same state: the opacity only
    EXPECT_EQ(text->GetTextOpacity(), 255);
    text->Enable(false);
    // Dimmed for want of a Disabled image, while the shown state still answers disabled.
    EXPECT_EQ(text->GetTextOpacity(), 80);
    EXPECT_EQ(text->GetShownState(), StaticText::kStateDisabled);
}

// Wrapped text breaks at the last space that keeps a line inside the box's
// width less its margins; the text as set is still what GetText answers.
TEST_F(DisplayTest, StaticTextWrapsAtSpacesToFitItsBox)
{
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));  // every character 3 pixels on
    ASSERT_TRUE(
        skin->Image("UIResources>Static Texts>Status>Normal", {10, 50, 110, 90}, 4, [](int, int) { return kGreen; }));
    OpenWindow();
    StaticText* text = Add<StaticText>("Status", kControlStaticText);
    ASSERT_TRUE(text);
    text->SetFont(&font);
    // The box is 100 wide and the left margin of 2 is taken off both sides, leaving 96.
    text->SetText("", 2, 2, 15);
    const std::string w10 = "AAAAAAAAAA";  // 29 pixels
    // 32 characters are 95 pixels, inside the 96 the margins leave.
    const std::string fits = w10 + " " + w10 + " " + w10;
    const std::string tooLong = fits + " " + w10;
    text->UpdateText(tooLong.c_str());
    EXPECT_EQ(std::string(text->GetSprite().GetText().CStr()), tooLong);  // not wrapped until asked
    EXPECT_FALSE(text->TextFits());

    text->SetWrap(true);
    // A break replaces the space, so the length stays the same. The 40 E's need 119 pixels but
    // hold no space, so they overrun and the break comes after them. A newline in the text starts
    // a fresh line, and a text with a tab is left unwrapped.
    const struct {
        std::string text;
        std::string laidOut;
    } cases[] = {
        {fits, fits},
        {tooLong, fits + "\n" + w10},
        {std::string(40, 'E') + " " + w10, std::string(40, 'E') + "\n" + w10},
        {w10 + "\n" + w10, w10 + "\n" + w10},
        {tooLong + "\t", tooLong + "\t"},
    };
    for (const auto& c : cases) {
        text->UpdateText(c.text.c_str());
        EXPECT_EQ(std::string(text->GetText().CStr()), c.text);
        EXPECT_EQ(std::string(text->GetSprite().GetText().CStr()), c.laidOut);
    }
    text->UpdateText(tooLong.c_str());
    EXPECT_TRUE(text->TextFits());
}
