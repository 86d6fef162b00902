#pragma once
// Sliders for the controls' tests: a path of points laid down in a test skin,
// with plain images and a hot zone over the path.
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "framework/controls/Slider.h"

namespace ctl {

struct PathPoint {
    int x, y;
    bool key;
};

inline std::vector<uint8_t> Coords(const std::vector<PathPoint>& points)
{
    std::vector<uint8_t> bytes;
    for (const PathPoint& p : points)
        bytes.insert(bytes.end(), {uint8_t(p.x >> 8), uint8_t(p.x), uint8_t(p.y >> 8), uint8_t(p.y), uint8_t(p.key)});
    return bytes;
}

// A slider along `points` with its thumb's hot spot at the thumb image's centre.
inline void MakeSlider(TestSkin& skin, const std::string& name, const std::vector<PathPoint>& points, int32_t start,
                       int32_t end, const std::vector<int32_t>& keyValues)
{
    const std::string base = "UIResources>Sliders>" + name + ">";
    ASSERT_TRUE(skin.Raw(base + "Data_Coors", Coords(points)));
    ResourceContainer& c = skin.Container();
    ASSERT_TRUE(c.SetShort(String((base + "Data_NumPoints").c_str()), int16_t(points.size())));
    ASSERT_TRUE(c.SetInt(String((base + "Data_ValueStart").c_str()), start));
    ASSERT_TRUE(c.SetInt(String((base + "Data_ValueEnd").c_str()), end));
    for (size_t k = 0; k < keyValues.size(); ++k)
        ASSERT_TRUE(c.SetInt(String((base + "Data_Value_" + std::to_string(k)).c_str()), keyValues[k]));
    ASSERT_TRUE(skin.Image(base + "Background_Normal", {15, 45, 125, 55}, 4, [](int, int) { return kGrey; }));
    ASSERT_TRUE(skin.Image(base + "Thumb_Normal", {0, 0, 5, 5}, 4, [](int, int) { return kRed; }));
    ASSERT_TRUE(skin.Image(base + "Thumb_Highlighted", {0, 0, 5, 5}, 4, [](int, int) { return kGreen; }));
    ASSERT_TRUE(skin.Image(base + "Data_HotZone", {15, 45, 125, 55}, 1, [](int, int) { return 0xFF000000u; }));
    ASSERT_TRUE(c.SetShort(String((base + "HotSpot_X").c_str()), 2));
    ASSERT_TRUE(c.SetShort(String((base + "HotSpot_Y").c_str()), 2));
}

// `count` points along y = 50 from x0.
inline std::vector<PathPoint> Line(int count, int x0 = 20)
{
    std::vector<PathPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({x0 + i, 50, false});
    return points;
}

}  // namespace ctl
