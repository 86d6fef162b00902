/*
 * Gives the seed writer and the fuzz target one shared numbering of skin paths, so a record can
 * name a path in a single byte. Controls() holds the table of controls with their folders and
 * keys, Paths() flattens it into a list, and PathNumber() searches that list. Both lists are built
 * on first use and then stay unchanged.
 */
#pragma once
// The skin the control fuzz target builds: its controls, and the paths that
// the input's records address by number (the seed writer uses them too).
#include <cstdint>
#include <string>
#include <vector>

#include "framework/windows/ControlCodes.h"

namespace skin_controls {

// Record types of the input.
enum RecordType : uint8_t {
    // These values are written as bytes into saved inputs, so changing one alters what existing
    // inputs mean.
    kPacked = 0,
    kUnpacked = 1,
    kShort = 2,
    kInt = 3,
    kByte = 4
};

struct Control {
    const char* name;
    uint8_t type;
    // Ends with '>', because Paths() appends the key directly.
    const char* folder;
    std::vector<const char*> keys;
};

inline const std::vector<Control>& Controls()
{
    static const std::vector<Control> controls = {
        {"B", kControlButton, "UIResources>Buttons>B>", {"Normal", "Highlighted", "Pressed", "Disabled", "Data"}},
        {"K",
         kControlCheckBox,
         "UIResources>Check Boxes>K>",
         {"Normal On", "Normal Off", "Highlighted On", "Pressed Off", "Disabled On", "Data"}},
        {"R", kControlRadioButton, "UIResources>Radio Buttons>R>", {"Normal On", "Normal Off", "Data", "Group ID"}},
        {"L",
         kControlSlider,
         "UIResources>Sliders>L>",
         {"Data_NumPoints", "Data_Coors", "Data_ValueStart", "Data_ValueEnd", "Data_Value_0", "Data_Value_1",
          "Background_Normal", "Background_Pressed", "Thumb_Normal", "Thumb_Highlighted", "Data_HotZone", "HotSpot_X",
          "HotSpot_Y"}},
        {"E", kControlEdit, "UIResources>Edits>E>", {"Rect Left", "Rect Top", "Rect Right", "Rect Bottom"}},
        {"C",
         kControlScrollBar,
         "UIResources>Scroll Bars>C>",
         {"Is Vertical", "Background_Normal", "Thumb_Normal", "Thumb_Pressed", "Thumb_Data", "Rect Left", "Rect Top",
          "Rect Right", "Rect Bottom"}},
        {"T",
         kControlListBox,
         "UIResources>Lists>T>",
         {"Background_Normal", "Foreground_Normal", "Background_Selected", "Foreground_Selected", "Rect Left",
          "Rect Top", "Rect Right", "Rect Bottom"}},
        {"P", kControlProgressBar, "UIResources>Progresses>P>", {"Normal", "Data"}},
        {"S", kControlStaticImage, "UIResources>Static Images>S>", {"Normal", "Disabled"}},
        {"X", kControlStaticText, "UIResources>Static Texts>X>", {"Normal", "Disabled"}},
    };
    return controls;
}

// The order is the numbering: the four window and font paths take 0 to 3, the button's keys 4 to
// 8, and the check box starts at 9. A key inserted in the middle shifts the numbers after it, so
// older inputs would address other paths.
inline const std::vector<std::string>& Paths()
{
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> all = {"UIResources>Windows>Fuzz>Background",
                                        "UIResources>Windows>Fuzz>Caption_Active", "UIResources>Windows>Fuzz>Drag_Area",
                                        "UIResources>Fonts>F"};
        for (const Control& c : Controls())
            for (const char* key : c.keys)
                all.push_back(std::string(c.folder) + key);
        return all;
    }();
    return paths;
}

// The number of a path in Paths().
inline uint8_t PathNumber(const std::string& path)
{
    const std::vector<std::string>& paths = Paths();
    for (size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == path)
            return uint8_t(i);
    // An unknown path also gives 0, the number of the window background, so a misspelt path is not
    // reported. The table's 59 paths fit the byte.
    return 0;
}

}  // namespace skin_controls
