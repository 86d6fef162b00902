// The status-line hints of the jigsaw windows: the rule that fits first
// gives the text, by window key, element name, the main window's mode and
// the element's control type; the texts are Windows-1252 bytes.
#include <gtest/gtest.h>

#include <string>

#include "framework/windows/ControlCodes.h"
#include "jigsaw-plugin/filter/HintMode.h"
#include "jigsaw-plugin/filter/JigsawApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/filter/JigsawHints.h"

namespace {

// The modes are turned into bytes once here, because the table keeps a mode as a plain uint8_t and
// hands it on unchanged to the lookup. That also lets a row carry a number that is none of these
// four, such as the 9 used below.
constexpr uint8_t kLayout = uint8_t(HintMode::kLayout);
constexpr uint8_t kAdjust = uint8_t(HintMode::kAdjust);
constexpr uint8_t kPuzzle = uint8_t(HintMode::kPuzzle);
constexpr uint8_t kEffect = uint8_t(HintMode::kPuzzleEffect);
// These two stand in the control type's place: kZone in the rows whose element is a Zone_ name,
// kNone in the rows whose element name is empty. The remaining rows use the codes from
// ControlCodes.h.
constexpr uint8_t kZone = JigsawHints::kZone;
constexpr uint8_t kNone = JigsawHints::kNoControl;

// One lookup and the answer expected from it. The rows fill the fields by position, so a field
// that is moved or inserted changes the meaning of every row; mode and type are both bytes, and
// swapping them would still compile.
struct HintCase {
    const char* window;
    const char* element;
    // The rows for windows other than Main pass 0, except the one for an unknown window.
    uint8_t mode;
    uint8_t type;
    // The whole text has to match, including its line breaks and the double space in the Reset
    // row.
    const char* text;
};

// A hex escape swallows every hex digit after it, so a literal that is broken behind \x92 keeps a
// following digit or letter from a to f out of the character; the compiler joins the parts
// afterwards. Watch the fallback texts when adding rows: Main, Cutter and an unknown window give
// "\nReady..." with a leading line break, while Effect and PresetsManager give "Ready..." without
// one. The order of rows here does not matter, since each is looked up by itself.
const HintCase kCases[] = {
    // The main window by mode.
    {"Main", "Main_Apply", kLayout, kControlButton,
     "Click to draw the Splitter using hosts\x92"
     " foreground color.\nThe plug-in closes. Disabled in the Adjust mode."},
    {"Main", "Main_Apply", kAdjust, kControlButton,
     "Click to draw the Splitter using hosts\x92"
     " foreground color.\nThe plug-in closes. Disabled in the Adjust mode."},
    {"Main", "Main_Apply", kPuzzle, kControlButton,
     "Click to get the image puzzled in your host application.\nThe plug-in closes. Disabled in the Adjust mode."},
    {"Main", "Main_Apply", kEffect, kControlButton, "Enabled in the Puzzle and Layout modes only."},
    {"Main", "Main_Relayout", kLayout, kControlButton, "Enabled in the Puzzle mode only."},
    {"Main", "Main_Relayout", kPuzzle, kControlButton,
     "Click to call the Cutter window for changing the layout.\nDisabled in the Layout and Adjust modes."},
    {"Main", "Main_Relayout", kEffect, kControlButton, "Enabled in the Puzzle mode only."},
    {"Main", "Main_Cancel", kEffect, kControlButton, "Enabled in the Puzzle and Layout modes only."},
    {"Main", "Main_Cancel", kLayout, kControlButton,
     "Click to close the plug-in without applying an effect.\nDisabled in the Adjust mode."},
    {"Main", "Main_CloseX", kEffect, kControlButton, "Click to close (cancel) the window."},
    {"Main", "Main_Help", 0, kControlButton, "Click for \"Help\" and \"About\"."},
    {"Main", "Zone_Preview", kLayout, kZone,
     "Click any knife to select it. Use Ctrl, Alt and/or Shift\nfor additional options (flipping and selecting)."},
    {"Main", "Zone_Preview", kAdjust, kZone,
     "Drag knots\x92"
     " handles to adjust their position.\nUse Ctrl, Alt and/or Shift for additional options."},
    {"Main", "Zone_Preview", kPuzzle, kZone,
     "Click any piece to select it. Use Ctrl, Alt and/or Shift\nfor selecting options. Ctrl+Shift+Drag \x96"
     " free selection."},
    {"Main", "Zone_Preview", kEffect, kZone, "Main Preview."},
    {"Main", "Zone_HVRulers", kLayout, kZone,
     "Add (Ctrl+Shift+Click), Remove (Ctrl+Alt+Click) or\nDrag handles. Enabled only in the Layout mode."},
    {"Main", "Zone_HVRulers", kPuzzle, kZone, "Enabled in the Layout mode only."},
    // A mode the table does not know goes to the rows for every mode.
    {"Main", "Zone_HVRulers", 9, kZone,
     "Add (Ctrl+Shift+Click), Remove (Ctrl+Alt+Click) or\nDrag handles. Enabled only in the Layout mode."},
    {"Main", "Main_Show", 9, kControlButton, "\nReady..."},
    {"Main", "", kLayout, kNone, "\nReady..."},
    // Names compare exactly: case matters.
    {"Main", "main_apply", kPuzzle, kControlButton, "\nReady..."},
    // The Cutter: an edit gets the edit text whatever its name.
    {"Cutter", "Cutter_Rows", 0, kControlEdit,
     "Click and enter the desired value of the parameter. To confirm,\npress Enter. To cancel, press Esc."},
    {"Cutter", "Cutter_Rows", 0, kControlSlider,
     "Drag to specify the desired number of pieces\x92"
     " rows."},
    {"Cutter", "Cutter_MutS", 0, kControlSlider,
     "Drag to specify the value of the \x93"
     "S\x94"
     " (smoothness) mutation of the\nShape in the selected Anchor Point(s)."},
    {"Cutter", "Cutter_Whatever", 0, kControlButton, "\nReady..."},
    // Effect windows: by the end of the name and the control type.
    {"Effect", "FXbevel_Ok", 0, kControlButton,
     "Click to confirm that you are satisfied with the effect.\nOnce the effect is applied the window closes."},
    // The closing buttons' rules come before the edit's, whatever the type.
    {"Effect", "FXblur_Ok", 0, kControlEdit,
     "Click to confirm that you are satisfied with the effect.\nOnce the effect is applied the window closes."},
    {"Effect", "FXblur_ARND", 0, kControlEdit,
     "Click and enter the desired value of the parameter.\nTo confirm, press Enter. To cancel, press Esc."},
    {"Effect", "FXblur_Radius", 0, kControlEdit,
     "Click and enter the desired value of the parameter.\nTo confirm, press Enter. To cancel, press Esc."},
    {"Effect", "FXhsl_Preview", 0, kControlButton,
     "Click to display all adjustments in the Main Preview\nWindow, when Auto check-box is deselected."},
    {"Effect", "FXhsl_Preview", 0, kControlCheckBox,
     "Select for auto-displaying all adjustments in the\nMain Preview Window."},
    {"Effect", "FXhsl_AAdjust", 0, kControlCheckBox,
     "Select to turn ON the Variate/Randomize Control and\nDual Slider Controls."},
    {"Effect", "FXhsl_Hue", 0, kControlCheckBox,
     "Select to specify whether the parameter takes part in\nthe adjustments in Auto Adjustments mode."},
    {"Effect", "FXbc_Reset", 0, kControlButton,
     "Click to cancel all changes and set all values to their\ninitial  settings. The window remains open."},
    {"Effect", "FXbc_Brightness2", 0, kControlSlider,
     "Drag for the finite value if in Auto Adjustments mode.\nIn a regular mode is disabled."},
    {"Effect", "FXbc_Brightness", 0, kControlSlider,
     "Drag for the desired value. In Auto Adjustments mode\nspecifies the initial value of the parameter."},
    {"Effect", "FXbevel_HLOpacity", 0, kControlSlider, "Drag to specify the desired value of the highlight\nopacity."},
    {"Effect", "Zone_Bevel_3DLight", 0, kZone,
     "Drag the handle to specify the direction of the light\nby adjusting the light\x92"
     "s Angle and Altitude."},
    {"Effect", "FXmblur_Object", 0, kControlStaticImage, "Displays the result of adjustments on the built-in image."},
    {"Effect", "FXmblur_Object", 0, kControlButton, "Ready..."},
    {"Effect", "FXmblur_Dir", 0, kControlRadioButton,
     "Click to specify the direction of the parameter values\x92"
     "\nvariation for selected or all pieces."},
    // The dialogs.
    {"ChannelsList", "Zone_Preview", 0, kZone,
     "Preview of the selected channel. Inverted, if the \x93"
     "Invert\x94"
     " check-box is\nselected."},
    {"ChannelsList", "", 0, kNone,
     "Choose the desired channel to load it as a selection. Use the list of\nchannels. Invert the channel if "
     "necessary."},
    {"Preferences", "Zone_Swatch", 0, kZone,
     "Click the swatch to call your graphic host\x92"
     "s color picker and then choose the desired color."},
    {"Preferences", "Pref_Nothing", 0, kControlButton, "Set the preferences of Tarnell Varnix 2.0."},
    {"PresetsManager", "PresMng_SmallIcoBg", 0, kControlStaticImage,
     "Preview of shapes.\nThere are 2 modes: Large Icons and Small Icons."},
    {"PresetsManager", "PresMng_Other", 0, kControlButton, "Ready..."},
    {"Unknown", "Main_Apply", kPuzzle, kControlButton, "\nReady..."},
};

TEST(JigsawHintsTest, TheFirstFittingRuleGivesTheText)
{
    for (const HintCase& c : kCases) {
        // Wrapping the result in std::string makes this compare characters instead of addresses. A
        // mismatch does not stop the loop, so one run reports every row that differs. The casts to
        // int are for the message: a uint8_t is streamed as a character, and mode 9 would print as
        // a tab.
        EXPECT_EQ(std::string(JigsawHints::Find(c.window, c.element, c.mode, c.type)), c.text)
            << c.window << " " << c.element << " mode " << int(c.mode) << " type " << int(c.type);
    }
}

TEST(JigsawHintsTest, TextsAreSingleBytesOfTheWindowsCodePage)
{
    const std::string text = JigsawHints::Find("Cutter", "Cutter_Undo", 0, kControlButton);
    // The s after \x92 is no hex digit, so this literal needs no break. Finding the word also
    // proves that the text is not empty, which the loop below would accept without a single check.
    EXPECT_NE(text.find("knife\x92s"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // The loop variable has to be unsigned: where char is signed, the byte 0x92 would read as -110
    // and never equal 146. An apostrophe stored as UTF-8 would arrive as E2 80 99 and fail on its
    // first byte. The allowed set suits this one text; others in the table also hold 0x93, 0x94 or
    // 0x96.
    for (unsigned char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F) || c == 0x92) << int(c);
}

TEST(JigsawHintsTest, TheApplicationAnswersForEveryWindow)
{
    // The application is built on a reference to the filter, so the filter is declared first and
    // is destroyed last.
    JigsawFilter filter;
    JigsawApp app(filter);
    // Comparing addresses shows that the application hands back this very filter and not a copy.
    EXPECT_EQ(&app.GetFilter(), &filter);
    EXPECT_EQ(std::string(app.GetHint("Main", "Main_Zoom", kPuzzle, kControlSlider)),
              "Drag to zoom-in or zoom-out the image in Main Preview.");
    EXPECT_TRUE(app.GetShadowSwitch() == false);  // switched on when the skin opens
    // The two checks below name no application object, so they need this scope to be open. Being
    // declared last, it ends before the application it points to.
    SkinApp::GlobalScope scope(&app);
    EXPECT_EQ(JigsawApp::GetJigsawApp(), &app);
    // The static call gets the same text for an effect window's CloseX as the table expects for
    // Main_CloseX.
    EXPECT_EQ(std::string(PluginApp::FindHint("Effect", "FXopac_CloseX", 0, kControlButton)),
              "Click to close (cancel) the window.");
}

}  // namespace
