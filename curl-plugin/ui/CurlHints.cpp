/*
 * Picks the status line's text for a control and writes the progress line with its bar of strokes.
 * A lookup passes through the window, the edit type, the exact names, the slider endings and the
 * areas, and the first match wins, so the order of these steps is part of the result. The texts
 * are constants that callers may keep; the progress line goes into the caller's buffer. Nothing is
 * stored between calls.
 */
#include "curl-plugin/ui/CurlHints.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kTypeSlider = 1;
constexpr uint8_t kTypeEdit = 8;
// The answer whenever no hint applies: another window, no window name, or an unknown control.
constexpr const char* kReady = "Ready...";

struct Hint {
    const char* name;
    const char* text;
};

// By control name, whatever the control's type.
constexpr Hint kByName[] = {
    {"Main_CloseX", "Click to close the plug-in without applying the effect."},
    {"Main_Help", "Click for \"Help\" and \"About\"."},
    {"Main_MnMain", "Click and choose the menu item."},
    {"Main_MnAdjust", "Click and choose the menu item."},
    {"Main_Cancel", "Click to close the plug-in window and cancel all of your recent activity in the plug-in."},
    {"Main_Apply", "Click the button if you are satisfied with the effect and want to see it inside your host."},
    {"Main_Options", "Click to get access to the Main Preview options menu."},
    {"Main_Reset", "Click to cancel all changes (without closing the plug-in window) to the values you had prior "
                   "to your changes."},
    {"Main_Defaults", "Click to cancel all changes (without closing the plug-in window) to the values that were "
                      "specified as default values by Tarnell"},
    {"Main_DefineFS", "Click to get access to the menu for operating with the content of the Front side of the "
                      "page."},
    {"Main_DefineBS", "Click to get access to the menu for operating with the content of the Back side of the "
                      "page."},
    {"Main_Swap", "Click to swap the content of the page's sides. "},
    {"Main_Preview", "Click to perform the high-quality rendering of the effect's current stage and display the "
                     "result in the Main Preview area."},
    {"Main_MnQuality", "Click to choose one of the render quality levels (High, Normal, Low or Draft), or the Auto "
                       "mode."},
    {"Main_Export", "Click to export the created effect (the result of the render) as a PSD file."},
    {"Main_FlipVB", "Click to perform the Flip Vertical operation for the content of the page's Back Side."},
    {"Main_FlipVF", "Click to perform the Flip Vertical operation for the content of the page's Front Side."},
    {"Main_FlipHB", "Click to perform the Flip Horizontal operation for the content of the page's Back Side"},
    {"Main_FlipHF", "Click to perform the Flip Horizontal operation for the content of the page's Front Side."},
    {"Main_Curl", "Click to choose the Quendle effect."},
    {"Main_Fold", "Click to choose the Page Fold effect."},
    {"Main_Up", "Click to specify the upward direction of Quendleing or folding."},
    {"Main_Down", "Click to specify the downward direction of Quendleing or folding."},
};

// Sliders, by the end of their name.
constexpr Hint kSliders[] = {
    {"Main_Angle", "The Angle slider. Angle and Level together let you specify the part of the page, which will be "
                   "used for curling or folding."},
    {"Main_Level", "The Level slider. Level and Angle together let you specify the part of the page, which will be "
                   "used for curling or folding."},
    {"Main_FoldAngle", "Click and drag to specify the desired value of the folding angle. The greater the value, the "
                       "greater the fold is obtained."},
    {"Main_Radius", "Click and drag to specify the desired value of the radius of the page's curl."},
    {"Main_Obliquity", "Click and drag to specify the desired obliquity. Set 0 for the cylindrical look in the "
                       "curled part and 100% (-100%) for the conical one."},
    {"Main_Torsion", "Click and drag to specify the desired value of the torsion. The greater the value, the more "
                     "the torsion is obtained."},
    {"Main_Shading", "Click and drag for the desired shading. Lets you make the simple emulation of the page's "
                     "material."},
    {"Main_Opacity", "Click and drag to adjust the opacity of the entire page."},
    {"Main_COpacity", "Click and drag to adjust the visibility factor of the page's back side through the front "
                      "side and vice versa."},
    {"Main_BDOpacity", "Click and drag to adjust the opacity of the backdrop for the Main Preview area."},
};

// The preview and the four zones of the window.
constexpr Hint kAreas[] = {
    {"Main_NoContent", "Displays the current stage of the effect. Right-click on the mouse for Main Preview "
                       "options."},
    {"Zone_ForeContent", "Displays the content of the page's Front side."},
    {"Zone_BackContent", "Displays the content of the page's Back side."},
    {"Zone_Quality", "Displays the current level of the Render Quality."},
    {"Zone_LevelPreview", "The red-colored overlay displays the part of the page, to which the current effect "
                          "(Quendle or Page Fold) is applied."},
};

// Folds only the letters A to Z, independent of the locale; other bytes pass unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Compares without regard to ASCII case; neither pointer may be null.
bool CurlHints::SameName(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (Lower(*a) != Lower(*b))
            return false;
    }
    // At least one name has ended here, so they are equal only if both have: "Main_Up" against
    // "Main_UpX" compares the terminator with X and fails.
    return *a == *b;
}

bool CurlHints::EndsWith(const char* name, const char* key)
{
    const size_t n = std::strlen(name);
    const size_t k = std::strlen(key);
    // The length test comes first, because a name shorter than the key would put the start of the
    // comparison before the string.
    return n >= k && SameName(name + n - k, key);
}

const char* CurlHints::Find(const char* controlName, const char* windowName, uint8_t controlType)
{
    // A null name becomes an empty one, which matches no table entry but still gets the edit hint
    // when the type says so.
    const char* name = controlName != nullptr ? controlName : "";
    if (windowName == nullptr || !SameName(windowName, "Main"))
        return kReady;
    // Tested before the tables, so an edit box gets this text whatever its name is.
    if (controlType == kTypeEdit)
        return "Click and enter the desired value of the parameter. To confirm, press Enter. To cancel, press ESC.";
    for (const Hint& hint : kByName) {
        if (SameName(name, hint.name))
            return hint.text;
    }
    // The keys keep their "Main_" part, so the endings stay distinct: "Main_FoldAngle" does not
    // end with "Main_Angle", nor "Main_COpacity" with "Main_Opacity". A prefix before the key is
    // accepted. Controls of other types skip this table, even with a matching name.
    if (controlType == kTypeSlider) {
        for (const Hint& hint : kSliders) {
            if (EndsWith(name, hint.name))
                return hint.text;
        }
    }
    for (const Hint& hint : kAreas) {
        if (SameName(name, hint.name))
            return hint.text;
    }
    return kReady;
}

// Writes the text, the percentage, a tab, an arrow and then a bar with one stroke per percent. The
// line is cut to fit the buffer and stays terminated; a null or empty buffer is left alone.
void CurlHints::FormatProgressLine(const char* text, uint8_t percent, char* line, uint32_t size)
{
    if (line == nullptr || size == 0)
        return;
    // The return value is the length the full text would need, which can exceed the buffer. In
    // that case the loop and the final terminator below are both skipped, and the terminator
    // written by this call stands.
    int used = std::snprintf(line, size, "%s %d%%\t->", text != nullptr ? text : "", percent);
    // After a formatting error the bar starts at the beginning of the line.
    if (used < 0)
        used = 0;
    // Two characters per percent and one more; at zero there is no bar at all.
    const int bar = percent > 0 ? 2 * percent + 1 : 0;
    // Strokes sit at even positions up to 2 * percent - 2. For 3 percent the bar has 7 characters:
    // strokes at 0, 2 and 4, blanks at 1, 3, 5 and 6. The bound keeps one byte free for the
    // terminator.
    for (int i = 0; i < bar && uint32_t(used) + 1 < size; ++i)
        line[used++] = (i % 2 == 0 && i <= 2 * percent - 2) ? '|' : ' ';
    if (uint32_t(used) < size)
        line[used] = '\0';
}
