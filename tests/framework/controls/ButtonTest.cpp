/*
 * Drives Button, CheckBox and RadioButton through a test window with simulated mouse input and a
 * clock moved by RunFor. Each test first puts solid-colour images and a hit mask into the skin,
 * then opens the window and adds controls that take their images from there by name. Results are
 * read in three ways: the shown state, the colour and opacity of the sprite or screen, and the
 * messages from window->Take(). Take also empties the message list, so each call reports only what
 * came after the one before.
 */
#include "ControlTestSupport.h"

#include "framework/controls/Button.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/RadioButton.h"

using namespace ctl;

namespace {

constexpr PixelRect kFace{20, 20, 40, 40};

class ButtonTest : public ControlTest {
protected:
    // A button with the given images (each a solid colour) and a mask that
    // covers its face, except its top-left pixel (128: outside; the next one 129: inside).
    void MakeButton(const std::string& name, const std::vector<std::pair<std::string, uint32_t>>& images,
                    const std::string& folder = "UIResources>Buttons>")
    {
        // The init-capture copies the colour, because C++17 does not let a lambda capture a
        // structured binding directly. A failed ASSERT leaves only this helper; the calling test
        // carries on.
        for (const auto& [image, colour] : images)
            ASSERT_TRUE(skin->Image(folder + name + ">" + image, kFace, 4, [c = colour](int, int) { return c; }));
        // The mask value goes in the top byte of the pixel. Pixels (0,0) and (1,0) hold 128 and
        // 129, the two sides of the hit limit.
        ASSERT_TRUE(skin->Image(folder + name + ">Data", kFace, 1, [](int x, int y) -> uint32_t {
            if (y == 0 && x == 0)
                return 128u << 24;
            if (y == 0 && x == 1)
                return 129u << 24;
            return 255u << 24;
        }));
    }
    // The images are one solid colour, so a single pixel tells which of them is showing.
    static uint32_t Shown(const Button& b) { return PixelOf(b.GetSprite(), 5, 5); }
};

}  // namespace

// Three buttons with fewer and fewer images go through the same states, to show which image stands
// in for a missing one.
TEST_F(ButtonTest, StatesFallBackToTheImagesThereAre)
{
    MakeButton("Full", {{"Normal", kRed},
                        {"Highlighted", kGreen},
                        {"Pressed", kBlue},
                        {"Pressed Mouse Out", kYellow},
                        {"Disabled", kGrey}});
    MakeButton("Bare", {{"Normal", kRed}});
    MakeButton("NoPressed", {{"Normal", kRed}, {"Highlighted", kGreen}});
    OpenWindow();
    Button* full = Add<Button>("Full", kControlButton);
    Button* bare = Add<Button>("Bare", kControlButton);
    Button* noPressed = Add<Button>("NoPressed", kControlButton);
    ASSERT_TRUE(full && bare && noPressed);

    struct Case {
        uint8_t state;
        uint32_t full, bare, noPressed;
        uint8_t bareOpacity;
    };
    // Without a Pressed image the highlighted one is used if there is one, else the normal one; a
    // press held outside goes straight to normal. Without a Disabled image the normal one is shown
    // at opacity 80. State 77, which is none of the named ones, shows the normal image.
    const Case cases[] = {
        {Button::kStateNormal, kRed, kRed, kRed, 255},     {Button::kStateHighlighted, kGreen, kRed, kGreen, 255},
        {Button::kStatePressed, kBlue, kRed, kGreen, 255}, {Button::kStatePressedOut, kYellow, kRed, kRed, 255},
        {Button::kStateDisabled, kGrey, kRed, kRed, 80},   {77, kRed, kRed, kRed, 255},
    };
    for (const Case& c : cases) {
        full->ShowState(c.state);
        bare->ShowState(c.state);
        noPressed->ShowState(c.state);
        EXPECT_EQ(Shown(*full), c.full) << int(c.state);
        EXPECT_EQ(Shown(*bare), c.bare) << int(c.state);
        EXPECT_EQ(bare->GetSprite().GetOpacity(), c.bareOpacity) << int(c.state);
        EXPECT_EQ(Shown(*noPressed), c.noPressed) << int(c.state);
    }
    // What the sprites show reaches the screen.
    bare->ShowState(Button::kStateNormal);
    EXPECT_TRUE(Near(ScreenPixel(30, 30), kRed));
}

// Each skin entry lacks one required part: NoMask has no Data, NoNormal has no Normal, and OnlyOn
// has no Normal Off.
TEST_F(ButtonTest, MissingRequiredImagesFailCreation)
{
    ASSERT_TRUE(skin->Image("UIResources>Buttons>NoMask>Normal", kFace, 4, [](int, int) { return kRed; }));
    ASSERT_TRUE(skin->Image("UIResources>Buttons>NoNormal>Data", kFace, 1, [](int, int) { return 0xFF000000u; }));
    ASSERT_TRUE(skin->Image("UIResources>Check Boxes>OnlyOn>Normal On", kFace, 4, [](int, int) { return kRed; }));
    ASSERT_TRUE(skin->Image("UIResources>Check Boxes>OnlyOn>Data", kFace, 1, [](int, int) { return 0xFF000000u; }));
    OpenWindow();
    for (const auto& [name, type] : std::vector<std::pair<const char*, uint8_t>>{
             {"NoMask", kControlButton}, {"NoNormal", kControlButton}, {"OnlyOn", kControlCheckBox}}) {
        EXPECT_EQ(window->AddControl(name, type), -1) << name;
        EXPECT_EQ(window->GetError(), kErrorBadSkin) << name;
    }
    // A refused control must not stay behind in the window's list.
    EXPECT_EQ(window->GetControlCount(), 0);
}

TEST_F(ButtonTest, ClickHoverAndMaskEdges)
{
    MakeButton("B", {{"Normal", kRed}, {"Highlighted", kGreen}, {"Pressed", kBlue}});
    OpenWindow();
    Button* b = Add<Button>("B", kControlButton);
    ASSERT_TRUE(b);
    // The face starts at (20, 20), so this point is mask pixel (0,0). Only values above 128 count
    // as inside.
    EXPECT_FALSE(b->HitTest(20, 20));  // mask byte 128
    EXPECT_TRUE(b->HitTest(21, 20));  // mask byte 129

    Move(30, 30);
    EXPECT_EQ(b->GetShownState(), Button::kStateHighlighted);
    // The mouse leaves to a place no control covers: the hover check ends the highlight.
    Move(200, 150);
    // No control receives the move to the empty place, so the highlight goes only when the timed
    // check runs; time has to pass before the state is read.
    qx::driver::RunFor(60);
    EXPECT_EQ(b->GetShownState(), Button::kStateNormal);

    // Press, drag out and release outside: nothing.
    Down(30, 30);
    EXPECT_EQ(b->GetShownState(), Button::kStatePressed);
    Move(100, 100);
    EXPECT_EQ(b->GetShownState(), Button::kStatePressedOut);
    // The release outside ends the press without a message and puts the button back to normal.
    Up(100, 100);
    EXPECT_EQ(window->Take(), "");
    EXPECT_EQ(b->GetShownState(), Button::kStateNormal);

    // Dragging back in before the release clicks, with the flags of the release.
    Down(30, 30);
    Move(100, 100);
    Move(31, 31);
    Up(31, 31);
    // The message carries the control's name and then the flags, 0 here. The pointer is still over
    // the button, so it ends up highlighted.
    EXPECT_EQ(window->Take(), "272 B 0");
    EXPECT_EQ(b->GetShownState(), Button::kStateHighlighted);
}

TEST_F(ButtonTest, AutoRepeatTicksAfterHalfASecondThenEvery50ms)
{
    MakeButton("Arrow", {{"Normal", kRed}});
    OpenWindow();
    Button* b = Add<Button>("Arrow", kControlButton);
    ASSERT_TRUE(b);
    b->SetAutoRepeat(true);
    Down(30, 30);
    // Half a second of delay plus one 50 ms interval puts the first tick at 550 ms, so nothing may
    // have come at 549.
    qx::driver::RunFor(549);
    EXPECT_EQ(window->Take(), "");
    qx::driver::RunFor(451);  // 550, 600, ... 1000 ms after the press
    std::string ticks;
    // From 550 to 1000 ms in steps of 50 makes ten ticks, which Take joins with "|". A tick
    // carries null where a click carries flags.
    for (int i = 0; i < 10; ++i)
        ticks += std::string(i ? "|" : "") + "272 Arrow null";
    EXPECT_EQ(window->Take(), ticks);
    // Held outside it keeps repeating; the release outside adds nothing.
    Move(200, 150);
    // Another 100 ms bring the ticks at 1050 and 1100, even though the pointer is now outside.
    qx::driver::RunFor(100);
    EXPECT_EQ(window->Take(), "272 Arrow null|272 Arrow null");
    Up(200, 150);
    // Four intervals pass without a tick, so the release has stopped the repeating.
    qx::driver::RunFor(200);
    EXPECT_EQ(window->Take(), "");
    // A short press released inside sends the click alone.
    Click(30, 30);
    // Runs past the 550 ms mark, so a repeat left over from the short press would show up as an
    // extra message.
    qx::driver::RunFor(600);
    EXPECT_EQ(window->Take(), "272 Arrow 0");
}

TEST_F(ButtonTest, NotifyOnPressReportsThePressOnly)
{
    MakeButton("Menu", {{"Normal", kRed}, {"Pressed", kBlue}});
    OpenWindow();
    Button* b = Add<Button>("Menu", kControlButton);
    ASSERT_TRUE(b);
    b->SetNotifyOnPress(true);
    Down(30, 30);
    // The message is sent while the mouse button is still down, and the later release adds none.
    EXPECT_EQ(window->Take(), "272 Menu 0");
    // The skin does have a Pressed image, yet in this mode the button does not enter the pressed
    // state.
    EXPECT_NE(b->GetShownState(), Button::kStatePressed);
    Up(30, 30);
    EXPECT_EQ(window->Take(), "");
}

TEST_F(ButtonTest, DisabledButtonIsNotHitAndComesBackHighlighted)
{
    MakeButton("B", {{"Normal", kRed}, {"Highlighted", kGreen}});
    OpenWindow();
    Button* b = Add<Button>("B", kControlButton);
    ASSERT_TRUE(b);
    // The pointer is put over the button before it is disabled and stays there, which is why
    // enabling it again shows the highlight and not the normal state.
    Move(30, 30);
    b->Enable(false);
    EXPECT_FALSE(b->HitTest(30, 30));
    // There is no Disabled image, so the normal one is shown, dimmed to 80.
    EXPECT_EQ(Shown(*b), kRed);
    EXPECT_EQ(b->GetSprite().GetOpacity(), 80);
    Click(30, 30);
    EXPECT_EQ(window->Take(), "");
    b->Enable(true);
    EXPECT_EQ(b->GetShownState(), Button::kStateHighlighted);
    EXPECT_EQ(b->GetSprite().GetOpacity(), 255);
}

// A window hides a control by disabling it at disabled opacity 0: then
// nothing is drawn, whether the control has disabled images of its own or
// borrows its normal one.
TEST_F(ButtonTest, AtDisabledOpacityZeroADisabledControlDrawsNothing)
{
    MakeButton("Own", {{"Normal", kRed}, {"Disabled", kGrey}});
    MakeButton("Bare", {{"Normal", kRed}});
    // Check boxes and radio buttons have separate images for on and off, and here each has its own
    // disabled pair as well.
    const std::vector<std::pair<std::string, uint32_t>> twoPlanes = {
        {"Normal On", kRed}, {"Normal Off", kBlue}, {"Disabled On", kGrey}, {"Disabled Off", kGrey}};
    MakeButton("Check", twoPlanes, "UIResources>Check Boxes>");
    MakeButton("Radio", twoPlanes, "UIResources>Radio Buttons>");
    OpenWindow();
    // All four share one face and the radio button, added last, lies on top; it stays at index 3
    // for the last checks.
    Button* controls[] = {Add<Button>("Own", kControlButton), Add<Button>("Bare", kControlButton),
                          Add<CheckBox>("Check", kControlCheckBox), Add<RadioButton>("Radio", kControlRadioButton)};
    for (Button* control : controls) {
        ASSERT_TRUE(control);
        control->Enable(false);
    }
    EXPECT_TRUE(Near(ScreenPixel(30, 30), kGrey));  // greyed: the disabled image
    for (Button* control : controls) {
        control->SetDisabledOpacity(0);
        // The control is already disabled. Enable(false) is called again after the new opacity is
        // set, and only then is the sprite read.
        control->Enable(false);
        EXPECT_EQ(control->GetSprite().GetOpacity(), 0) << control->GetName();
    }
    // The background shows only if all four controls on this spot draw nothing.
    EXPECT_TRUE(Near(ScreenPixel(30, 30), kBackground));
    // On a disabled check box a new check brings back the enabled image, as the next test shows,
    // so Enable(false) follows here before the opacity is read.
    controls[3]->SetCheck(1, false);  // selected, still disabled: still nothing
    controls[3]->Enable(false);
    EXPECT_EQ(controls[3]->GetSprite().GetOpacity(), 0);
}

// In the states checked here, off is an even number and on is odd: 2 is normal off, 4 highlighted
// off, 9 disabled on and 10 disabled off.
TEST_F(ButtonTest, CheckBoxTogglesAndFallsBackPerPlane)
{
    MakeButton("C", {{"Normal On", kRed}, {"Normal Off", kBlue}, {"Highlighted On", kGreen}},
               "UIResources>Check Boxes>");
    OpenWindow();
    CheckBox* c = Add<CheckBox>("C", kControlCheckBox);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetShownState(), 2);
    Move(30, 30);
    EXPECT_EQ(c->GetShownState(), 4);
    // The fallback keeps to the off images. Taking Highlighted On instead would show green and
    // look like a checked box.
    EXPECT_EQ(Shown(*c), kBlue);  // no Highlighted Off: Normal Off
    Click(30, 30);
    // The last part is the new check value, not the mouse flags: 1 after the first click and 0
    // after the second.
    EXPECT_EQ(window->Take(), "272 C 1");
    EXPECT_EQ(c->GetCheck(), 1);
    EXPECT_EQ(Shown(*c), kGreen);
    Click(30, 30);
    EXPECT_EQ(window->Take(), "272 C 0");

    // SetCheck: the same value does nothing; a new one with notify reports once.
    c->SetCheck(0, true);
    EXPECT_EQ(window->Take(), "");
    c->SetCheck(1, true);
    EXPECT_EQ(window->Take(), "272 C 1");
    // Disabled, a new check shows the enabled image until the next Enable (false).
    c->Enable(false);
    EXPECT_EQ(c->GetShownState(), 9);
    // Without notify the check changes but no message is sent, as the empty Take below confirms.
    c->SetCheck(0, false);
    EXPECT_EQ(c->GetShownState(), 2);
    EXPECT_EQ(window->Take(), "");
    c->Enable(false);
    EXPECT_EQ(c->GetShownState(), 10);
}

TEST_F(ButtonTest, RadioGroupsSelectOneAndIgnoreTheSelected)
{
    for (const char* name : {"A", "B", "C"}) {
        MakeButton(name, {{"Normal On", kRed}, {"Normal Off", kBlue}, {"Highlighted", kGreen}},
                   "UIResources>Radio Buttons>");
        // A and B go into group 1 and C into group 2. The ids are stored before the window opens,
        // so they are in the skin when the controls are added.
        ASSERT_TRUE(skin->Container().SetByte(
            String((std::string("UIResources>Radio Buttons>") + name + ">Group ID").c_str()), name[0] == 'C' ? 2 : 1));
    }
    OpenWindow();
    RadioButton* a = Add<RadioButton>("A", kControlRadioButton);
    RadioButton* b = Add<RadioButton>("B", kControlRadioButton);
    RadioButton* c = Add<RadioButton>("C", kControlRadioButton);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetGroup(), 1);
    EXPECT_EQ(c->GetGroup(), 2);

    c->SetCheck(1, false);
    a->SetCheck(1, false);
    b->SetCheck(1, false);  // without notify the group keeps A selected
    EXPECT_EQ(a->GetCheck(), 1);
    // Goes back to 0 first, so that the next call is a real change from 0 to 1, this time with
    // notify.
    b->SetCheck(0, false);
    b->SetCheck(1, true);
    // Selecting with notify reports null and clears A, the other member of group 1.
    EXPECT_EQ(window->Take(), "272 B null");
    EXPECT_EQ(a->GetCheck(), 0);
    EXPECT_EQ(c->GetCheck(), 1);  // another group

    // All buttons share one face: a click lands on the topmost, C, which is selected and inert.
    c->SetCheck(0, false);
    Click(30, 30);
    // The click reports 0 although C is now selected, so the value is not the new check, unlike
    // with a check box.
    EXPECT_EQ(window->Take(), "272 C 0");
    EXPECT_EQ(c->GetShownState(), RadioButton::kStateSelected);
    Click(30, 30);
    EXPECT_EQ(window->Take(), "");
    // B is in group 1, so selecting C in group 2 has not cleared it.
    EXPECT_EQ(b->GetCheck(), 1);

    b->Enable(false);
    // Being disabled does not lose the selection. The skin has no disabled images, so the opacity
    // drops to 80, and enabling it again returns to the selected state.
    EXPECT_EQ(b->GetShownState(), RadioButton::kStateDisabledSelected);
    EXPECT_EQ(b->GetSprite().GetOpacity(), 80);
    b->Enable(true);
    EXPECT_EQ(b->GetShownState(), RadioButton::kStateSelected);
}
