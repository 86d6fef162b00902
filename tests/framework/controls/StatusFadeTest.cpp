// The fading status line every window shares: the tick sequence, the rule
// for a text equal to the pending one, and passing texts such as progress.
#include <iterator>
#include <string>

#include "ControlTestSupport.h"
#include "framework/controls/StaticText.h"
#include "framework/controls/StatusFade.h"
#include "framework/imaging/FontTestSupport.h"

using namespace ctl;

namespace {

// A static text from the skin with a fade attached to it. OpenStatus has to run first in each
// test, because it creates the control that text and fade work on. The control then shows "old"
// with a left margin of 5 and a top margin of 2.
class StatusFadeTest : public ControlTest {
protected:
    void OpenStatus()
    {
        ASSERT_TRUE(LoadTestFont(font));
        ASSERT_TRUE(skin->Image("UIResources>Static Texts>Status>Normal", {10, 50, 210, 70}, 4,
                                [](int, int) { return kGreen; }));
        OpenWindow();
        text = Add<StaticText>("Status", kControlStaticText);
        ASSERT_TRUE(text);
        text->SetFont(&font);
        text->SetText("old", 5, 2, 15);
        fade.Attach(text);
    }

    // What the control displays now, which differs from the fade's pending text until the swap.
    std::string Shown() const { return text->GetText().CStr(); }

    BitmapFont font;
    StaticText* text = nullptr;
    StatusFade fade;
};

}  // namespace

TEST_F(StatusFadeTest, ANewTextFadesTheOldOutThenItselfIn)
{
    OpenStatus();
    fade.SetText("new");
    EXPECT_EQ(fade.GetState(), StatusFade::kFadingOut);
    // One row per tick. Opacity falls by 65 from 255 and stops at 0 (60 - 65), the fifth tick
    // swaps the text while nothing is visible, and then opacity rises by 40 and stops at 255 (240
    // + 40).
    const struct {
        uint8_t opacity;
        StatusFade::State state;
        const char* shown;
    } ticks[] = {
        {190, StatusFade::kFadingOut, "old"}, {125, StatusFade::kFadingOut, "old"}, {60, StatusFade::kFadingOut, "old"},
        {0, StatusFade::kFadingOut, "old"},   {0, StatusFade::kFadingIn, "new"},    {40, StatusFade::kFadingIn, "new"},
        {80, StatusFade::kFadingIn, "new"},   {120, StatusFade::kFadingIn, "new"},  {160, StatusFade::kFadingIn, "new"},
        {200, StatusFade::kFadingIn, "new"},  {240, StatusFade::kFadingIn, "new"},  {255, StatusFade::kFadingIn, "new"},
    };
    for (size_t i = 0; i < std::size(ticks); ++i) {
        SCOPED_TRACE("tick " + std::to_string(i + 1));
        EXPECT_TRUE(fade.Step());
        EXPECT_EQ(text->GetTextOpacity(), ticks[i].opacity);
        EXPECT_EQ(fade.GetState(), ticks[i].state);
        EXPECT_EQ(Shown(), ticks[i].shown);
    }
    // The tick that finds full opacity ends the fade without a change.
    EXPECT_FALSE(fade.Step());
    EXPECT_EQ(fade.GetState(), StatusFade::kIdle);
    EXPECT_FALSE(fade.Step());

    // A newer text arriving while fading in fades out from where it is.
    fade.SetText("first");
    // Four ticks out, one for the swap and two in, so opacity is 2 * 40 = 80.
    for (int i = 0; i < 7; ++i)
        (void)fade.Step();
    ASSERT_EQ(fade.GetState(), StatusFade::kFadingIn);
    ASSERT_EQ(text->GetTextOpacity(), 80);
    fade.SetText("second");
    EXPECT_TRUE(fade.Step());
    EXPECT_EQ(fade.GetState(), StatusFade::kFadingOut);
    EXPECT_EQ(text->GetTextOpacity(), 80 - 65);
    // From 15 this tick stops at 0 and the next one swaps, so fading out from 80 reaches the swap
    // in three ticks instead of five.
    EXPECT_TRUE(fade.Step());
    EXPECT_TRUE(fade.Step());
    EXPECT_EQ(Shown(), "second");
}

TEST_F(StatusFadeTest, ATextEqualToThePendingOneFollowsTheWindowsRule)
{
    OpenStatus();
    // "Ready.." is one dot short and fades even when case is ignored, so the whole text has to
    // match and not just its beginning.
    const struct {
        StatusFade::Match match;
        const char* next;
        bool fades;
    } cases[] = {
        {StatusFade::kIgnoreCase, "Ready...", false}, {StatusFade::kIgnoreCase, "READY...", false},
        {StatusFade::kIgnoreCase, "Ready..", true},   {StatusFade::kExactCase, "Ready...", false},
        {StatusFade::kExactCase, "READY...", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        // Each case gets its own fade on the shared control, so neither the match rule nor the
        // pending text carries over.
        StatusFade status;
        status.Attach(text);
        status.SetMatch(c.match);
        status.ShowNow("Ready...");
        ASSERT_EQ(status.GetState(), StatusFade::kIdle);
        status.SetText(c.next);
        // No tick has run yet: SetText itself decides whether a fade starts.
        EXPECT_EQ(status.GetState(), c.fades ? StatusFade::kFadingOut : StatusFade::kIdle);
        // An ignored text does not replace the pending one, so "READY..." leaves the spelling
        // "Ready..." in place.
        EXPECT_EQ(std::string(status.GetPending().CStr()), c.fades ? c.next : "Ready...");
    }
}

TEST_F(StatusFadeTest, APassingTextLeavesThePendingOneToComeBack)
{
    OpenStatus();
    fade.SetText("hint");
    (void)fade.Step();
    // This cuts into a fade-out that stands at 190. The passing text goes to the control at once
    // and at full opacity, and with false nothing moves until FadeBack is called.
    fade.ShowPassing("Working 40%", false);
    EXPECT_EQ(fade.GetState(), StatusFade::kIdle);
    EXPECT_EQ(text->GetTextOpacity(), 255);
    EXPECT_EQ(Shown(), "Working 40%");
    EXPECT_STREQ(fade.GetPending().CStr(), "hint");
    EXPECT_FALSE(fade.Step());

    fade.FadeBack();
    // Four ticks bring 255 down to 0 and the fifth swaps the pending text in.
    for (int i = 0; i < 5; ++i)
        (void)fade.Step();
    EXPECT_EQ(Shown(), "hint");
    EXPECT_EQ(fade.GetState(), StatusFade::kFadingIn);

    // A passing text that fades back by itself once the ticks run.
    fade.ShowPassing("Working 60%", true);
    // With true the fade-out is already under way as a state, but opacity stays at 255 until the
    // first tick.
    EXPECT_EQ(fade.GetState(), StatusFade::kFadingOut);
    EXPECT_EQ(text->GetTextOpacity(), 255);
    for (int i = 0; i < 5; ++i)
        (void)fade.Step();
    EXPECT_EQ(Shown(), "hint");
}

// A window can lay its faded-in texts out anew; without that the control
// keeps the margins it was created with.
TEST_F(StatusFadeTest, TheSwapKeepsOrReplacesTheControlsMargins)
{
    OpenStatus();
    int16_t ascent = 0, descent = 0;
    font.GetMetrics(ascent, descent);
    // A row that crosses the letter: the top margin plus the ascent gives the baseline, and this
    // lies three rows above it.
    const int top = 2 + ascent - 3;
    const TextSprite& sprite = text->GetSprite();
    // Reads one pixel of that row from the sprite's fourth plane. The comparisons with 'A' rely on
    // the test font drawing a letter in pixels that hold its character code.
    auto glyphAt = [&](int x) { return sprite.GetPlane(3)[size_t(top) * sprite.GetWidth() + size_t(x)]; };

    fade.ShowNow("A");
    EXPECT_EQ(glyphAt(5), 'A');
    EXPECT_EQ(glyphAt(0), 0);

    fade.SetLayout(0, 2, 15);
    // The text is the same as before, yet it has to be drawn anew: if ShowNow skipped equal texts,
    // the new left margin of 0 would not show.
    fade.ShowNow("A");
    EXPECT_EQ(glyphAt(0), 'A');
    EXPECT_EQ(glyphAt(5), 0);
}
