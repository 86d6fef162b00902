/*
 * Turns a window name, an element name and a control type into a status-line text, and separately
 * composes a text progress line. Lookup goes through one constant table: the window name is
 * checked first, then the rows are tried in order, and a fixed ready text stands in when nothing
 * fits. The same table can be walked by index, without any matching. Nothing here keeps state
 * between calls; the progress line is written only into the caller's buffer.
 */
#include "curl-plugin/filter/CurlHints.h"

#include <cstdio>
#include <cstring>

#include "framework/windows/ControlCodes.h"
#include "framework/windows/HintMatcher.h"

namespace {

using Match = HintRule::Match;
// The answer when no row applies. Like the row texts it is a string literal, so a returned pointer
// stays valid and must not be freed.
constexpr const char* kReady = "Ready...";

// The main window's hints, tried in order: the first row that fits the
// element gives the text. Slider rows fit by the end of the name and only
// sliders; a control of another type with such a name falls through.
constexpr HintRule kMainHints[] = {
    {Match::kAnyName, nullptr, kControlEdit,
     "Click and enter the desired value of the parameter. To confirm, press Enter. To cancel, press ESC."},
    {Match::kName, "Main_CloseX", HintRule::kAnyType, "Click to close the plug-in without applying the effect."},
    {Match::kName, "Main_Help", HintRule::kAnyType, "Click for \"Help\" and \"About\"."},
    {Match::kName, "Main_MnMain", HintRule::kAnyType, "Click and choose the menu item."},
    {Match::kName, "Main_MnAdjust", HintRule::kAnyType, "Click and choose the menu item."},
    {Match::kName, "Main_Cancel", HintRule::kAnyType,
     "Click to close the plug-in window and cancel all of your recent activity in the plug-in."},
    {Match::kName, "Main_Apply", HintRule::kAnyType,
     "Click the button if you are satisfied with the effect and want to see it inside your host."},
    {Match::kName, "Main_Options", HintRule::kAnyType, "Click to get access to the Main Preview options menu."},
    {Match::kName, "Main_Reset", HintRule::kAnyType,
     "Click to cancel all changes (without closing the plug-in window) to the values you had prior to your changes."},
    {Match::kName, "Main_Defaults", HintRule::kAnyType,
     "Click to cancel all changes (without closing the plug-in window) to the values that were specified as default "
     "values by Tarnell"},
    {Match::kName, "Main_DefineFS", HintRule::kAnyType,
     "Click to get access to the menu for operating with the content of the Front side of the page."},
    {Match::kName, "Main_DefineBS", HintRule::kAnyType,
     "Click to get access to the menu for operating with the content of the Back side of the page."},
    {Match::kName, "Main_Swap", HintRule::kAnyType, "Click to swap the content of the page's sides. "},
    {Match::kName, "Main_Preview", HintRule::kAnyType,
     "Click to perform the high-quality rendering of the effect's current stage and display the result in the Main "
     "Preview area."},
    {Match::kName, "Main_MnQuality", HintRule::kAnyType,
     "Click to choose one of the render quality levels (High, Normal, Low or Draft), or the Auto mode."},
    {Match::kName, "Main_Export", HintRule::kAnyType,
     "Click to export the created effect (the result of the render) as a PSD file."},
    {Match::kName, "Main_FlipVB", HintRule::kAnyType,
     "Click to perform the Flip Vertical operation for the content of the page's Back Side."},
    {Match::kName, "Main_FlipVF", HintRule::kAnyType,
     "Click to perform the Flip Vertical operation for the content of the page's Front Side."},
    {Match::kName, "Main_FlipHB", HintRule::kAnyType,
     "Click to perform the Flip Horizontal operation for the content of the page's Back Side"},
    {Match::kName, "Main_FlipHF", HintRule::kAnyType,
     "Click to perform the Flip Horizontal operation for the content of the page's Front Side."},
    {Match::kName, "Main_Curl", HintRule::kAnyType, "Click to choose the Quendle effect."},
    {Match::kName, "Main_Fold", HintRule::kAnyType, "Click to choose the Page Fold effect."},
    {Match::kName, "Main_Up", HintRule::kAnyType, "Click to specify the upward direction of Quendleing or folding."},
    {Match::kName, "Main_Down", HintRule::kAnyType,
     "Click to specify the downward direction of Quendleing or folding."},
    {Match::kSuffix, "Main_Angle", kControlSlider,
     "The Angle slider. Angle and Level together let you specify the part of the page, which will be used for "
     "curling or folding."},
    {Match::kSuffix, "Main_Level", kControlSlider,
     "The Level slider. Level and Angle together let you specify the part of the page, which will be used for "
     "curling or folding."},
    {Match::kSuffix, "Main_FoldAngle", kControlSlider,
     "Click and drag to specify the desired value of the folding angle. The greater the value, the greater the fold "
     "is obtained."},
    {Match::kSuffix, "Main_Radius", kControlSlider,
     "Click and drag to specify the desired value of the radius of the page's curl."},
    {Match::kSuffix, "Main_Obliquity", kControlSlider,
     "Click and drag to specify the desired obliquity. Set 0 for the cylindrical look in the curled part and 100% "
     "(-100%) for the conical one."},
    {Match::kSuffix, "Main_Torsion", kControlSlider,
     "Click and drag to specify the desired value of the torsion. The greater the value, the more the torsion is "
     "obtained."},
    {Match::kSuffix, "Main_Shading", kControlSlider,
     "Click and drag for the desired shading. Lets you make the simple emulation of the page's material."},
    {Match::kSuffix, "Main_Opacity", kControlSlider, "Click and drag to adjust the opacity of the entire page."},
    {Match::kSuffix, "Main_COpacity", kControlSlider,
     "Click and drag to adjust the visibility factor of the page's back side through the front side and vice versa."},
    {Match::kSuffix, "Main_BDOpacity", kControlSlider,
     "Click and drag to adjust the opacity of the backdrop for the Main Preview area."},
    {Match::kName, "Main_NoContent", HintRule::kAnyType,
     "Displays the current stage of the effect. Right-click on the mouse for Main Preview options."},
    {Match::kName, "Zone_ForeContent", HintRule::kAnyType, "Displays the content of the page's Front side."},
    {Match::kName, "Zone_BackContent", HintRule::kAnyType, "Displays the content of the page's Back side."},
    {Match::kName, "Zone_Quality", HintRule::kAnyType, "Displays the current level of the Render Quality."},
    {Match::kName, "Zone_LevelPreview", HintRule::kAnyType,
     "The red-colored overlay displays the part of the page, to which the current effect (Quendle or Page Fold) is "
     "applied."},
};

}  // namespace

// Does not return null: another window, a missing window name and an unmatched element all give
// the ready text, so a caller can show the result without checking it.
const char* CurlHints::Find(const char* controlName, const char* windowName, uint8_t controlType)
{
    // One constant serves both the window and the element comparison, so the two cannot drift
    // apart: "MAIN" is accepted just as "main_help" is.
    constexpr HintMatcher::Case kCase = HintMatcher::Case::kIgnoreAscii;
    // The null test has to come first, so that SameName is reached only with a real name.
    if (windowName == nullptr || !HintMatcher::SameName(windowName, "Main", kCase))
        return kReady;
    // The control type matters as much as the name. An edit control named "Main_Angle" takes the
    // edit text, because that row comes first; a slider of that name reaches the Angle row; a
    // control of another type fits neither and gets the ready text.
    return HintMatcher(kMainHints, kCase).FindOr(controlName, controlType, kReady);
}

// Counts table rows only; the ready text is not one of them.
uint32_t CurlHints::GetCount()
{
    return static_cast<uint32_t>(sizeof kMainHints / sizeof kMainHints[0]);
}

// Every row has a text, so null comes back only for an index past the end. A caller may therefore
// count up from 0 until it meets null.
const char* CurlHints::GetTextAt(uint32_t index)
{
    return index < GetCount() ? kMainHints[index].text : nullptr;
}

// Builds "text percent%", a tab, "->" and then one bar mark per percent, cut to fit the buffer.
// For size above 0 the result is terminated even when it is cut.
void CurlHints::FormatProgressLine(const char* text, uint8_t percent, char* line, uint32_t size)
{
    // Size 0 leaves no room even for a terminator, so nothing may be written.
    if (line == nullptr || size == 0)
        return;
    // The return value is the full length the text needed, not what was stored. "Render" at 5%
    // needs 12 characters: with size 10 the buffer holds 9 and a terminator, yet used is 12.
    int used = std::snprintf(line, size, "%s %d%%\t->", text != nullptr ? text : "", percent);
    // A negative value cast to unsigned below would look like a huge length; starting from 0 puts
    // the bar at the front of the line instead.
    if (used < 0)
        used = 0;
    // Two characters per percent and one closing space; at 0 the line ends with the arrow. The sum
    // is done in int, so even 255 gives 511 without wrapping.
    const int bar = percent > 0 ? 2 * percent + 1 : 0;
    // Marks sit on even positions up to 2 * percent - 2, which makes exactly percent of them. For
    // 3 the bar has 7 characters: marks at 0, 2 and 4, spaces at 1, 3, 5 and 6. The + 1 keeps one
    // byte free for the terminator, and a text that was already cut skips the loop.
    for (int i = 0; i < bar && uint32_t(used) + 1 < size; ++i)
        line[used++] = (i % 2 == 0 && i <= 2 * percent - 2) ? '|' : ' ';
    // When the text was cut, used is at or beyond size and snprintf has already placed the
    // terminator, so writing here would land outside the buffer.
    if (uint32_t(used) < size)
        line[used] = '\0';
}
