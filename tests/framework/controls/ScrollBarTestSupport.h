/*
 * Builds the skin entries from which tests create scroll bars and their arrow buttons. A bar's
 * direction, thumb images, background, guide and track rectangle all go under one base path. Each
 * thumb slice has its own colour, so a single pixel shows which slice was drawn there. The helpers
 * write only to the skin; adding the controls is left to the test.
 */
#pragma once
// Skin pieces of scroll bars for the scroll-bar and list tests.
#include <string>

#include "ControlTestSupport.h"

namespace ctl {

// Red is the low byte and alpha the high one.
constexpr uint32_t kCapStart = 0xFF0000FF;  // red rows
constexpr uint32_t kTile = 0xFFFF0000;  // blue rows
constexpr uint32_t kCapEnd = 0xFF00FF00;  // green rows

// A bar with a thumb image of start + tile + end lines (coloured by their
// slice) and a guide marking `guideStart`, `guideTile` and `guideEnd` lines.
inline void MakeScrollBar(TestSkin& skin, const std::string& name, bool vertical, PixelRect track, int start = 4,
                          int tile = 3, int end = 4, int guideStart = -1, int guideTile = -1, int guideEnd = -1)
{
    // Only guideStart is tested, so pass all three guide counts or none; by default the guide
    // matches the thumb.
    if (guideStart < 0) {
        guideStart = start;
        guideTile = tile;
        guideEnd = end;
    }
    const std::string base = "UIResources>Scroll Bars>" + name + ">";
    skin.MakeParents(base + "x");
    // A failed ASSERT leaves only this helper, and the calling test runs on with a partial skin.
    ASSERT_TRUE(skin.Container().SetByte(String((base + "Is Vertical").c_str()), vertical ? 1 : 0));
    const int lines = start + tile + end;
    const auto slice = [=](int line) { return line < start ? kCapStart : (line < start + tile ? kTile : kCapEnd); };
    // The thumb may outgrow the track: 8 + 3 + 8 makes 19 lines even on a 10-pixel track.
    PixelRect thumb = vertical ? PixelRect{track.left, track.top, track.right, track.top + lines}
                               : PixelRect{track.left, track.top, track.left + lines, track.bottom};
    ASSERT_TRUE(skin.Image(base + "Thumb_Normal", thumb, 4, [=](int x, int y) { return slice(vertical ? y : x); }));
    ASSERT_TRUE(skin.Image(base + "Thumb_Pressed", thumb, 4, [](int, int) { return kWhite; }));
    ASSERT_TRUE(skin.Image(base + "Background_Normal", track, 4, [](int, int) { return kGrey; }));
    const int guideLines = guideStart + guideTile + guideEnd;
    // The guide is one pixel thick, and at least one long even when its counts add up to 0.
    PixelRect guide =
        vertical ? PixelRect{0, 0, 1, std::max(guideLines, 1)} : PixelRect{0, 0, std::max(guideLines, 1), 1};
    ASSERT_TRUE(skin.Image(base + "Thumb_Data", guide, 4, [=](int x, int y) -> uint32_t {
        const int line = vertical ? y : x;
        if (line < guideStart)
            return 0xFF0000FF;
        if (line < guideStart + guideTile)
            return 0xFFFF0000;
        return line < guideLines ? 0xFF00FF00 : 0;
    }));
    // Coordinates are stored as 16-bit values, so the track must fit that range.
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{{"Rect Left", track.left},
                                                                             {"Rect Top", track.top},
                                                                             {"Rect Right", track.right},
                                                                             {"Rect Bottom", track.bottom}})
        ASSERT_TRUE(skin.Container().SetShort(String((base + key).c_str()), int16_t(value)));
}

// A plain arrow button filling `face`.
inline void MakeArrow(TestSkin& skin, const std::string& name, PixelRect face)
{
    const std::string base = "UIResources>Buttons>" + name + ">";
    ASSERT_TRUE(skin.Image(base + "Normal", face, 4, [](int, int) { return kYellow; }));
    ASSERT_TRUE(skin.Image(base + "Data", face, 1, [](int, int) { return 0xFF000000u; }));
}

}  // namespace ctl
