/*
 * Picks the hint text for the element under discussion from constant tables, one set per window.
 * Find chooses the table by window key and passes it the element name and control type; the main
 * window goes to FindMain, which also looks at the mode and tries several tables in turn. Rows are
 * ordered so that the first fitting one wins, so narrow rows stand above broad ones and a
 * catch-all row, where a table has one, comes last. No state is kept between calls, and the texts
 * are string literals, so a returned pointer stays valid and must not be freed.
 */
#include "jigsaw-plugin/filter/JigsawHints.h"

#include <cstring>

#include "framework/windows/ControlCodes.h"
#include "framework/windows/HintMatcher.h"
#include "jigsaw-plugin/filter/HintMode.h"

namespace {

using Match = HintRule::Match;
// Put in a row whose name alone decides. A row with a real control type there needs the type to
// fit as well, which is how one name can have two texts.
constexpr uint8_t kAny = HintRule::kAnyType;
// Catch-all text of the preset and effect tables. It starts on the first line, unlike the general
// fallback below.
constexpr const char* kReady = "Ready...";
// The leading line break leaves the first line empty and puts the word on the second. It is the
// last row of the cutter table and also the fallback for an unknown window key or for a lookup
// that no row fits.
constexpr const char* kReadyBelow = "\nReady...";
// Shared by the windows whose close button also cancels. The preset window has a wording of its
// own without the cancelling, so a change here does not reach it.
constexpr const char* kCloseText = "Click to close (cancel) the window.";
// Shared by the help buttons of all the windows, so one edit changes the hint everywhere.
constexpr const char* kHelpText = "Click for \"Help\" and \"About\".";

// Windows-1252 punctuation: 0x92 apostrophe, 0x93 and 0x94 quotation marks,
// 0x96 dash. A literal is split after each so that the next letter does not
// extend the escape.

constexpr HintRule kChannelsHints[] = {
    {Match::kName, "ChannelList_CloseX", kAny, kCloseText},
    {Match::kName, "ChannelList_Help", kAny, kHelpText},
    {Match::kName, "ChannelList_Cancel", kAny, "Click to close the window."},
    {Match::kName, "ChannelList_Ok", kAny, "Click to complete choosing the channel. The window closes."},
    {Match::kName, "ChannelList_List", kAny, "List of channels. Click the channel name to select it."},
    {Match::kName, "ChannelList_SelNew", kAny, "Click to load the channel as a new selection."},
    {Match::kName, "ChannelList_SelAdd", kAny,
     "Click to add the channel to an existing selection (enabled only if the\nselection already available.)"},
    {Match::kName, "ChannelList_SelSub", kAny,
     "Click to subtract the channel from the an existing selection (enabled\nonly if the selection already "
     "available.)"},
    {Match::kName, "ChannelList_SelInter", kAny,
     "Click to intersect the channel with an existing selection (enabled only\nif the selection already available.)"},
    {Match::kName, "ChannelList_Invert", kAny, "Select to invert the channel (black to white and vice-versa.)"},
    {Match::kName, "Zone_Preview", kAny,
     "Preview of the selected channel. Inverted, if the \x93"
     "Invert\x94"
     " check-box is\nselected."},
    {Match::kAnyName, nullptr, kAny,
     "Choose the desired channel to load it as a selection. Use the list of\nchannels. Invert the channel if "
     "necessary."},
};

// Names such as Zone_Preview carry no window prefix and occur in several tables with different
// texts, so they mean something only once the window key has chosen the table. The last row
// accepts any name: an element without a row of its own gets the general sentence about the
// window, not the fallback of the lookup. New rows therefore go above it.
constexpr HintRule kPreferencesHints[] = {
    {Match::kName, "Pref_CloseX", kAny, kCloseText},
    {Match::kName, "Pref_Help", kAny, kHelpText},
    {Match::kName, "Pref_Cancel", kAny, "Click to discard changes. The window closes."},
    {Match::kName, "Pref_Ok", kAny, "Click to apply the preferences. The window closes."},
    {Match::kName, "Pref_FCB", kAny, "Click for displaying the frame around the image as a checkboard."},
    {Match::kName, "Pref_FSolid", kAny, "Click for displaying the frame around the image as a solid color."},
    {Match::kName, "Pref_TCB", kAny, "Click for displaying the transparency of the image as a checkboard."},
    {Match::kName, "Pref_TSolid", kAny, "Click for displaying the transparency of the image as a solid color."},
    {Match::kName, "Pref_FitOnLoad", kAny,
     "Select the check-box if you want to zoom out the source image to fit on preview in the\nMain Window while "
     "opening the plug-in."},
    {Match::kName, "Pref_DisOpacity", kAny,
     "Specify the desired opacity of the hidden (turned off) knives for Layout Mode of the\nMain Window."},
    {Match::kName, "Zone_Preview", kAny, "Preview of the chosen setting of the Frame and the Transparency."},
    {Match::kName, "Zone_Swatch", kAny,
     "Click the swatch to call your graphic host\x92"
     "s color picker and then choose the desired color."},
    {Match::kAnyName, nullptr, kAny, "Set the preferences of Tarnell Varnix 2.0."},
};

// Both icon backgrounds have the same text because the hint describes the two modes together; keep
// the two rows alike when editing one. Texts that mention a disabled button only describe the
// window's behaviour, and nothing here checks the state of the button.
constexpr HintRule kPresetsHints[] = {
    {Match::kName, "PresMng_CloseX", kAny, "Click to close the window."},
    {Match::kName, "PresMng_Done", kAny, "Click to close the window."},
    {Match::kName, "PresMng_Help", kAny, kHelpText},
    {Match::kName, "PresMng_ToCutter", kAny, "Click to send the selected shape to Cutter.\nThe window remains open."},
    {Match::kName, "PresMng_SaveSet", kAny,
     "Select one or more Shapes and click this button for saving them\nas a Set. The button is disabled if there are "
     "no selected shapes."},
    {Match::kName, "PresMng_ReplaceSet", kAny,
     "Click for replacing the current list of Shapes with the\n previously saved Set."},
    {Match::kName, "PresMng_LoadSet", kAny,
     "Click for loading the previously saved Set.\nShapes will be appended to the end of the current list."},
    {Match::kName, "PresMng_LoadShape", kAny,
     "Click for loading the previously saved Shape.\nShape will be appended to the end of the current list."},
    {Match::kName, "PresMng_RenShape", kAny,
     "Click to rename the selected shape.\nOnly one shape must be selected, otherwise the button is disabled."},
    {Match::kName, "PresMng_DelShape", kAny,
     "Click to delete the selected shapes.\nThe button is disabled if there are no selected shapes."},
    {Match::kName, "PresMng_Sort", kAny, "Click the button to sort the list of shapes ascending (from A to Z.)"},
    {Match::kName, "PresMng_Sico", kAny, "Click to switch to Small Icons mode."},
    {Match::kName, "PresMng_Lico", kAny, "Click to switch to Large Icons mode."},
    {Match::kName, "PresMng_List", kAny,
     "List of shapes. Click the shape name to select it.\nUse Shift and Ctrl for multi-select."},
    {Match::kName, "PresMng_BigIcoBg", kAny, "Preview of shapes.\nThere are 2 modes: Large Icons and Small Icons."},
    {Match::kName, "PresMng_SmallIcoBg", kAny, "Preview of shapes.\nThere are 2 modes: Large Icons and Small Icons."},
    {Match::kAnyName, nullptr, kAny, kReady},
};

// An edit always gets the edit text, before any name is compared.
constexpr HintRule kCutterHints[] = {
    {Match::kAnyName, nullptr, kControlEdit,
     "Click and enter the desired value of the parameter. To confirm,\npress Enter. To cancel, press Esc."},
    {Match::kName, "Cutter_CloseX", kAny, kCloseText},
    {Match::kName, "Cutter_Help", kAny, kHelpText},
    {Match::kName, "Cutter_Cancel", kAny,
     "Click to discard changes. The window closes. Disabled on the plug-in\nstartup or after aborting the cutting "
     "process."},
    {Match::kName, "Cutter_Cut", kAny,
     "Click to cut the image using the current Splitter. Once the cutting is\nover the window closes."},
    {Match::kName, "Cutter_FlipH", kAny,
     "Click to flip the entire Shape by \"H\" axe regardless of the number\nof Anchor Points."},
    {Match::kName, "Cutter_FlipU", kAny,
     "Click to flip the entire Shape by \"U\" axe regardless of the number\nof Anchor Points."},
    {Match::kName, "Cutter_Save", kAny,
     "Click to save the shape as .EPS or .AI for vector graphics, or as .VXSH\nfor further loading the shape back "
     "into plug-in."},
    {Match::kName, "Cutter_Load", kAny, "Click to load the shape, previously saved as .VXSH file, back into\nplug-in."},
    {Match::kName, "Cutter_Presets", kAny, "Click to add the shape to presets, or call the Preset Manager."},
    {Match::kName, "Cutter_ReClone", kAny,
     "Click to Re-clone the Shape with specified mutations. Selected or all\nknives of the Splitter will be "
     "affected."},
    {Match::kName, "Cutter_ReRandom", kAny,
     "Click to re-randomize knots\x92"
     " displacements. Affects knots of selected\nknives or all knots."},
    {Match::kName, "Cutter_Reset", kAny,
     "Click to cancel all changes and set all values to their initial\nsettings. The window remains open."},
    {Match::kName, "Cutter_Redo", kAny,
     "Click to Redo the action after using the Undo command, while creation\nthe knife\x92"
     "s shape. Up to 200 levels."},
    {Match::kName, "Cutter_Undo", kAny,
     "Click to Undo the action while creation the knife\x92"
     "s shape. Up to 200\nlevels of undo available."},
    {Match::kName, "Cutter_1x1", kAny, "Click to scale the shape preview."},
    {Match::kName, "Cutter_1x2", kAny, "Click to scale the shape preview."},
    {Match::kName, "Cutter_1x4", kAny, "Click to scale the shape preview."},
    {Match::kName, "Cutter_Smoothness", kAny,
     "Drag to specify the value of the Shape\x92"
     "s smoothness in the selected\nAnchor Point(s)."},
    {Match::kName, "Cutter_MutS", kAny,
     "Drag to specify the value of the \x93"
     "S\x94"
     " (smoothness) mutation of the\nShape in the selected Anchor Point(s)."},
    {Match::kName, "Cutter_MutU", kAny,
     "Drag to specify the value of the \"U\" (\"U\" axe) mutation of the\nShape in the selected Anchor Point(s)."},
    {Match::kName, "Cutter_MutH", kAny,
     "Drag to specify the value of the \"H\" (\"H\" axe) mutation of the\nShape in the selected Anchor Point(s)."},
    {Match::kName, "Cutter_Rows", kAny,
     "Drag to specify the desired number of pieces\x92"
     " rows."},
    {Match::kName, "Cutter_Columns", kAny,
     "Drag to specify the desired number of pieces\x92"
     " columns."},
    {Match::kName, "Cutter_KnifeTh", kAny, "Drag to specify the desired thickness (in pixels) of the Splitter."},
    {Match::kName, "Cutter_TipsSize", kAny,
     "Drag to specify the desired size (in percents) of knives\x92"
     " knobs."},
    {Match::kName, "Cutter_RndKnots", kAny,
     "Drag to specify the value (in percents) of knots\x92"
     " random\ndisplacements. Affects knots of selected knives or all knots."},
    {Match::kName, "Cutter_Clone", kAny,
     "Select to turn ON the cloning. In this case all changes in the\nShaper and Mutator will affect the Splitter "
     "in the Main Window."},
    {Match::kName, "Cutter_AntiAliasing", kAny, "Select to turn ON the Splitter anti-aliasing option."},
    {Match::kName, "Zone_Preview", kAny,
     "Add, remove and drag Anchor Points to create the knife\x92"
     "s shape.\nUse Ctrl, Alt and Shift for additional options."},
    {Match::kAnyName, nullptr, kAny, kReadyBelow},
};

// The main window: its closing and help buttons in every mode, then the
// rows of the mode, then the rows for every mode.
constexpr HintRule kMainAlwaysHints[] = {
    {Match::kName, "Main_CloseX", kAny, kCloseText},
    {Match::kName, "Main_Help", kAny, kHelpText},
};

// Asked before the common rows, so a name present in both gets this text: Zone_HVRulers says here
// that it needs the Layout mode, where the common row explains how to edit handles. Main_Relayout
// is left out on purpose of the order: in Puzzle mode it falls through to the common row about
// calling the Cutter window.
constexpr HintRule kMainPuzzleHints[] = {
    {Match::kName, "Main_Show", kAny,
     "Click to show (turn ON) selected pieces or all pieces if\nthere is no selection. Disabled in the Adjust mode."},
    {Match::kName, "Main_Hide", kAny,
     "Click to hide (turn OFF) selected pieces or all pieces if\nthere is no selection. Disabled in the Adjust mode."},
    {Match::kName, "Main_Apply", kAny,
     "Click to get the image puzzled in your host application.\nThe plug-in closes. Disabled in the Adjust mode."},
    {Match::kName, "Zone_HVRulers", kAny, "Enabled in the Layout mode only."},
    {Match::kName, "Zone_Preview", kAny,
     "Click any piece to select it. Use Ctrl, Alt and/or Shift\nfor selecting options. Ctrl+Shift+Drag \x96"
     " free selection."},
};

// One text for the seven main window buttons that the effect table marks as out of use.
constexpr const char* kPuzzleAndLayoutOnly = "Enabled in the Puzzle and Layout modes only.";
// Hides the common rows of the menus, Cancel, Relayout and the ruler handles, whose texts invite a
// click. Names not listed, such as Main_Zoom and Main_Navigator, still fall through to the common
// rows and keep their usual hints.
constexpr HintRule kMainEffectHints[] = {
    {Match::kName, "Main_Show", kAny, kPuzzleAndLayoutOnly},
    {Match::kName, "Main_Hide", kAny, kPuzzleAndLayoutOnly},
    {Match::kName, "Main_Apply", kAny, kPuzzleAndLayoutOnly},
    {Match::kName, "Main_Main", kAny, kPuzzleAndLayoutOnly},
    {Match::kName, "Main_Select", kAny, kPuzzleAndLayoutOnly},
    {Match::kName, "Main_Adjust", kAny, kPuzzleAndLayoutOnly},
    {Match::kName, "Main_Cancel", kAny, kPuzzleAndLayoutOnly},
    {Match::kName, "Main_Relayout", kAny, "Enabled in the Puzzle mode only."},
    {Match::kName, "Zone_HVRulers", kAny, "Enabled in the Layout mode only."},
    {Match::kName, "Zone_Preview", kAny, "Main Preview."},
};

// Shared by the Layout and Adjust modes. It has no Zone_Preview row because the two modes differ
// there; adding one would hide the rows of both tables below, which are asked only after this one
// finds nothing. Main_Relayout is here to take the place of the common text, which describes a
// click that these modes do not offer.
constexpr HintRule kMainKnivesHints[] = {
    {Match::kName, "Main_Show", kAny,
     "Click to show (turn ON) selected knives or all knives if\nthere is no selection. Disabled in the Adjust mode."},
    {Match::kName, "Main_Hide", kAny,
     "Click to hide (turn OFF) selected knives or all knives if\nthere is no selection. Disabled in the Adjust mode."},
    {Match::kName, "Main_Apply", kAny,
     "Click to draw the Splitter using hosts\x92"
     " foreground color.\nThe plug-in closes. Disabled in the Adjust mode."},
    {Match::kName, "Main_Relayout", kAny, "Enabled in the Puzzle mode only."},
};

// Layout mode's own addition to the shared knife rows: clicking in the preview selects or flips
// knives.
constexpr HintRule kMainLayoutHints[] = {
    {Match::kName, "Zone_Preview", kAny,
     "Click any knife to select it. Use Ctrl, Alt and/or Shift\nfor additional options (flipping and selecting)."},
};

// Adjust mode's counterpart for the same element name, where dragging in the preview moves knot
// handles.
constexpr HintRule kMainAdjustHints[] = {
    {Match::kName, "Zone_Preview", kAny,
     "Drag knots\x92"
     " handles to adjust their position.\nUse Ctrl, Alt and/or Shift for additional options."},
};

// Serves the three menu buttons in the modes that do not replace it. In the effect mode the rows
// of that mode are found first.
constexpr const char* kMenuText = "Click and choose menu item. Disabled in the Adjust mode.";
// Shared by the top and left ruler covers, which respond alike.
constexpr const char* kRulerText = "Ruler. Right-Click for changing the measurement units.";
// Last resort of the main window: a row here shows only when neither the always rows nor the rows
// of the mode have the name. Main_Show, Main_Hide, Main_Apply and Zone_Preview are absent because
// their texts depend on the mode. There is no catch-all row, so an unknown name ends at the
// fallback given by FindMain.
constexpr HintRule kMainCommonHints[] = {
    {Match::kName, "Main_Main", kAny, kMenuText},
    {Match::kName, "Main_Select", kAny, kMenuText},
    {Match::kName, "Main_Adjust", kAny, kMenuText},
    {Match::kName, "Main_Cancel", kAny,
     "Click to close the plug-in without applying an effect.\nDisabled in the Adjust mode."},
    {Match::kName, "Main_Relayout", kAny,
     "Click to call the Cutter window for changing the layout.\nDisabled in the Layout and Adjust modes."},
    {Match::kName, "Main_Ruler", kAny, "Click to show the context menu."},
    {Match::kName, "Main_Zoom", kAny, "Drag to zoom-in or zoom-out the image in Main Preview."},
    {Match::kName, "Main_RulerCover_Top", kAny, kRulerText},
    {Match::kName, "Main_RulerCover_Left", kAny, kRulerText},
    {Match::kName, "Zone_HVRulers", kAny,
     "Add (Ctrl+Shift+Click), Remove (Ctrl+Alt+Click) or\nDrag handles. Enabled only in the Layout mode."},
    {Match::kName, "Main_ModeP", kAny, "Indicates the current mode (Layout, Puzzle or Adjust.)"},
    {Match::kName, "Main_Navigator", kAny,
     "Drag to navigate. Useful only if the image does not fit\non the Main Preview."},
};

// Every effect window: its elements are "FX" + short name + "_" + element,
// so the rules fit by the end of the name.
constexpr const char* kLightText =
    "Drag the handle to specify the direction of the light\nby adjusting the light\x92"
    "s Angle and Altitude.";
// The order carries the meaning. The two _Preview rows differ by control type, and the check box
// one, like _AAdjust, must stay above the row for any check box, which would otherwise take it.
// Sliders narrow the same way: FXbevel_HLOpacity gets its own text, another slider ending in "2"
// gets the finite value text, and the remaining sliders get the initial value text. The "2" row
// asks for a slider, so other controls ending in that digit pass it by. Whatever is left gets the
// plain ready text.
constexpr HintRule kEffectHints[] = {
    {Match::kSuffix, "_CloseX", kAny, kCloseText},
    {Match::kSuffix, "_Cancel", kAny, "Click to discard changes. The window closes."},
    {Match::kSuffix, "_Ok", kAny,
     "Click to confirm that you are satisfied with the effect.\nOnce the effect is applied the window closes."},
    {Match::kSuffix, "_Reset", kAny,
     "Click to cancel all changes and set all values to their\ninitial  settings. The window remains open."},
    {Match::kSuffix, "_Help", kAny, kHelpText},
    {Match::kSuffix, "_Preview", kControlButton,
     "Click to display all adjustments in the Main Preview\nWindow, when Auto check-box is deselected."},
    {Match::kSuffix, "_Preview", kControlCheckBox,
     "Select for auto-displaying all adjustments in the\nMain Preview Window."},
    {Match::kSuffix, "_AAdjust", kControlCheckBox,
     "Select to turn ON the Variate/Randomize Control and\nDual Slider Controls."},
    {Match::kAnyName, nullptr, kControlEdit,
     "Click and enter the desired value of the parameter.\nTo confirm, press Enter. To cancel, press Esc."},
    {Match::kSuffix, "_ARND", kAny,
     "Click to randomize the parameter\x92"
     "s value from piece\nto piece for selected or all pieces."},
    {Match::kAnyName, nullptr, kControlRadioButton,
     "Click to specify the direction of the parameter values\x92"
     "\nvariation for selected or all pieces."},
    {Match::kAnyName, nullptr, kControlCheckBox,
     "Select to specify whether the parameter takes part in\nthe adjustments in Auto Adjustments mode."},
    {Match::kSuffix, "_Object", kControlStaticImage, "Displays the result of adjustments on the built-in image."},
    {Match::kSuffix, "FXcovr_Color1", kAny,
     "Click the swatch to choose the color to overlay.\nIn Auto Adjustments mode specifies the initial color."},
    {Match::kSuffix, "FXcovr_Color2", kAny,
     "Click the swatch to choose the finite color if in Auto\nAdjustments mode. In a regular mode is disabled."},
    {Match::kSuffix, "FXbevel_HLOpacity", kAny, "Drag to specify the desired value of the highlight\nopacity."},
    {Match::kSuffix, "FXbevel_SHOpacity", kAny, "Drag to specify the desired value of the shadow\nopacity."},
    {Match::kSuffix, "FXBevel_LightThumb", kAny, kLightText},
    {Match::kSuffix, "Zone_Bevel_3DLight", kAny, kLightText},
    {Match::kSuffix, "Zone_Bevel_HLSwatch", kAny,
     "Click the swatch to call your graphic host\x92"
     "s color\npicker and then choose the desired color of highlight."},
    {Match::kSuffix, "Zone_Bevel_SHSwatch", kAny,
     "Click the swatch to call your graphic host\x92"
     "s color\npicker and then choose the desired color of shadow."},
    {Match::kSuffix, "2", kControlSlider,
     "Drag for the finite value if in Auto Adjustments mode.\nIn a regular mode is disabled."},
    {Match::kAnyName, nullptr, kControlSlider,
     "Drag for the desired value. In Auto Adjustments mode\nspecifies the initial value of the parameter."},
    {Match::kAnyName, nullptr, kAny, kReady},
};

// Every matcher in this code is built with this one setting, so names in the tables must be
// spelled exactly as the windows spell them, capitals included.
constexpr HintMatcher::Case kExact = HintMatcher::Case::kExact;

}  // namespace

// The result is never null: each path ends in a table text or the fallback, so a caller can show
// it directly. The mode matters to the main window alone and is ignored for the other keys.
const char* JigsawHints::Find(const char* windowKey, const char* element, uint8_t mode, uint8_t controlType)
{
    // A null element name is accepted and replaced, so that the matchers receive a real string. In
    // tables with a catch-all row for any name and type it can still get that window's general
    // text.
    const char* name = element != nullptr ? element : "";
    // std::strcmp must not be given null, so a missing key is replaced before the comparisons
    // below.
    const char* key = windowKey != nullptr ? windowKey : "";
    // Common last step of the windows that have a single table. The fallback is used only when no
    // row fits; a table that ends in a catch-all row answers before it.
    const auto in = [&](const HintMatcher& table) { return table.FindOr(name, controlType, kReadyBelow); };
    // The main window leaves early because its answer takes several tables and the mode, which the
    // helper above does not handle.
    if (std::strcmp(key, kMainKey) == 0)
        return FindMain(name, mode, controlType);
    // An edit box is caught by the first row of this table whatever its name, so a row added for a
    // particular edit has to go above that one.
    if (std::strcmp(key, kCutterKey) == 0)
        return in(HintMatcher(kCutterHints, kExact));
    if (std::strcmp(key, kChannelsKey) == 0)
        return in(HintMatcher(kChannelsHints, kExact));
    if (std::strcmp(key, kPreferencesKey) == 0)
        return in(HintMatcher(kPreferencesHints, kExact));
    if (std::strcmp(key, kPresetsKey) == 0)
        return in(HintMatcher(kPresetsHints, kExact));
    // One key stands for all the effect windows. The table tells their elements apart by the end
    // of the name, so a new effect window that follows the naming pattern gets the shared hints
    // without a table of its own.
    if (std::strcmp(key, kEffectKey) == 0)
        return in(HintMatcher(kEffectHints, kExact));
    // An unknown or null key is not treated as an error; the caller gets the neutral text.
    return kReadyBelow;
}

// Tables are asked from the most binding to the most general, and the first text found is
// returned. For Main_Relayout, Puzzle mode finds nothing in its own table and returns the common
// text about the Cutter window, while Layout mode stops at the knife rows with "Enabled in the
// Puzzle mode only." A catch-all row in an earlier table would cut off everything after it.
const char* JigsawHints::FindMain(const char* name, uint8_t mode, uint8_t controlType)
{
    // Uses the lookup that returns null on no match, since a fallback text here would end the
    // search before the mode is considered. Close and Help are answered at this point, so mode
    // rows for them would have no effect.
    if (const char* text = HintMatcher(kMainAlwaysHints, kExact).Find(name, controlType))
        return text;
    // Stays null when the mode's tables have no row for the name, which is the signal to go on to
    // the common rows.
    const char* text = nullptr;
    // There is no default branch: a mode value outside the listed ones leaves the text null, so
    // only the common rows and the fallback can answer.
    switch (HintMode(mode)) {
    case HintMode::kPuzzle: text = HintMatcher(kMainPuzzleHints, kExact).Find(name, controlType); break;
    case HintMode::kPuzzleEffect: text = HintMatcher(kMainEffectHints, kExact).Find(name, controlType); break;
    // Both knife modes start from the same table; only what it does not answer is looked up by the
    // single mode.
    case HintMode::kLayout:
    case HintMode::kAdjust:
        text = HintMatcher(kMainKnivesHints, kExact).Find(name, controlType);
        // The shared rows take precedence, so the table of the single mode is not consulted once a
        // text is found.
        if (text == nullptr) {
            // Only two modes reach this branch, so anything other than Layout is Adjust here.
            // Another case label added to this branch would silently get the Adjust rows. For
            // Zone_Preview this choice decides between the hint on selecting knives and the one on
            // dragging knot handles.
            const HintMatcher zone = mode == uint8_t(HintMode::kLayout) ? HintMatcher(kMainLayoutHints, kExact)
                                                                        : HintMatcher(kMainAdjustHints, kExact);
            // May be null again: Zone_HVRulers, for example, is in neither knife table and gets
            // its text from the common rows.
            text = zone.Find(name, controlType);
        }
        break;
    }
    // Common rows are searched only when the mode gave nothing, which lets a mode override one of
    // them by listing the same name. The fallback makes the result non-null even for a name found
    // nowhere.
    return text != nullptr ? text : HintMatcher(kMainCommonHints, kExact).FindOr(name, controlType, kReadyBelow);
}
