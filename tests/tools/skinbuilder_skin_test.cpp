// The Quendle2 skin as the build drew it: every element the plug-in's windows
// create is there with the right kind, place and size, and every blob reads.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/container/ContainerFormat.h"
#include "framework/container/ResourceContainer.h"
#include "framework/controls/SliderPath.h"
#include "framework/imaging/BitmapFont.h"
#include "tools/skinbuilder_blob.h"

#ifndef QX_QUENDLE2_SKIN
#error "QX_QUENDLE2_SKIN is not defined: the build drew no Quendle2 skin (skin builder, FreeType)"
#endif

namespace {

// Opens the built skin as a ResourceContainer afresh for each test and compares what it holds with
// tables of expected names, sizes and positions. A path such as
// "UIResources>Buttons>Main_Help>Normal" goes to ReadImage, which unpacks the blob, checks its
// size against its header and returns an Image whose pixels At looks up in window coordinates;
// Short, Int and RectKeys fetch plain numbers. These readers record a failure and still return a
// value, so one bad entry does not hide the next. The tables of buttons, edits and sliders serve
// the tests of single entries and also the last test, which lays the mouse masks over one another.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && y >= top && x < right && y < bottom; }
};

// Pixels are stored plane after plane, not interleaved: all of plane 0 row by row, then all of
// plane 1. In four-plane images 0 to 2 are red, green and blue and plane 3 tells inside from
// outside; masks have a single plane.
struct Image {
    Rect rect;
    int planes = 0;
    std::vector<uint8_t> data;  // after the header

    // Takes window coordinates, not offsets into the image, and the point must lie inside rect.
    // For a mask at left 654, top 4, 40 pixels wide, At(0, 655, 6) reads data[2 * 40 + 1], which
    // is byte 81.
    uint8_t At(int plane, int x, int y) const
    {
        int w = rect.right - rect.left, h = rect.bottom - rect.top;
        return data[size_t(plane) * w * h + size_t(y - rect.top) * w + (x - rect.left)];
    }
};

class QuendleSkin : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a container that
    // did not open.
    void SetUp() override { ASSERT_TRUE(m_skin.Open(QX_QUENDLE2_SKIN, kReadOnly)) << m_skin.GetError(); }

    std::vector<uint8_t> Decompressed(const std::string& path) { return DecompressedBlob(m_skin, path); }

    // A SkinImageBlob whose size must match its header and plane count.
    Image ReadImage(const std::string& path, int planes)
    {
        std::vector<uint8_t> blob = Decompressed(path);
        Image image;
        // Checked before the header is read, since the lambda below indexes the blob directly. The
        // empty Image returned has a zero rect, so loops over its pixels do nothing.
        if (blob.size() < 8) {
            ADD_FAILURE() << path << " is shorter than its header";
            return image;
        }
        // The header's numbers are big-endian: bytes 0x02 0xE0 give 2 * 256 + 224 = 736.
        auto u16 = [&](size_t at) { return int(blob[at]) << 8 | blob[at + 1]; };
        image.rect = {u16(0), u16(2), u16(4), u16(6)};
        image.planes = planes;
        const size_t w = size_t(image.rect.right - image.rect.left), h = size_t(image.rect.bottom - image.rect.top);
        EXPECT_GT(w * h, 0u) << path;
        // Main's background, 736 by 650 in four planes, must be 8 + 4 * 478400 = 1913608 bytes.
        // Passing the wrong plane count fails here too, so the callers' 4 or 1 is itself part of
        // the check.
        EXPECT_EQ(blob.size(), 8 + planes * w * h) << path;
        image.data.assign(blob.begin() + 8, blob.end());
        // After a size mismatch the test goes on. Padding or cutting the data to the size the
        // header promises keeps At within the vector for points inside rect.
        image.data.resize(planes * w * h);
        return image;
    }

    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void. A missing entry therefore yields 0 along with the recorded failure.
    int16_t Short(const std::string& path)
    {
        int16_t value = 0;
        EXPECT_TRUE(m_skin.GetShort(path.c_str(), value)) << path;
        return value;
    }
    int32_t Int(const std::string& path)
    {
        int32_t value = 0;
        EXPECT_TRUE(m_skin.GetInt(path.c_str(), value)) << path;
        return value;
    }
    // Also used to prove absence: a path with nothing behind it is expected to give kNoRecord.
    uint8_t Type(const std::string& path) { return m_skin.GetType(path.c_str()); }
    // Some controls have no image to take their place from, and their rectangle is stored as four
    // separate numbers below the folder. Right and bottom are exclusive, as in an image header.
    Rect RectKeys(const std::string& folder)
    {
        return {Short(folder + ">Rect Left"), Short(folder + ">Rect Top"), Short(folder + ">Rect Right"),
                Short(folder + ">Rect Bottom")};
    }

    ResourceContainer m_skin;
};

const char* const kMainButtons[] = {"Main_Help",     "Main_CloseX",   "Main_Cancel",    "Main_Apply",   "Main_Reset",
                                    "Main_Defaults", "Main_DefineBS", "Main_DefineFS",  "Main_Swap",    "Main_Preview",
                                    "Main_MnMain",   "Main_MnAdjust", "Main_MnQuality", "Main_Options", "Main_Export"};
const char* const kMainEdits[] = {"Main_Opacity",   "Main_COpacity", "Main_Shading", "Main_Torsion",
                                  "Main_Obliquity", "Main_RadAngle", "Main_Level",   "Main_Angle"};

// What one slider must hold. The values run from first to last inclusive, while points counts the
// positions along its path. The two need not agree: Main_Angle has 360 values on 397 points
// because some values repeat, and Main_Radius spreads 2 to 6200 over 211 points and so skips many.
struct SliderCase {
    const char* name;
    int first, last, points;
    // The values stored explicitly for flagged points, in path order. An empty list means that no
    // point is flagged.
    std::vector<int> keys;
};

// Both the path test and the overlap test walk this table, so a slider added here is checked for
// its data and for its claim on the mouse.
const SliderCase kMainSliders[] = {
    {"Main_Angle", 0, 359, 397, {1,   44,  45,  46,  89,  90,  91,  134, 135, 136, 179,
                                 180, 181, 224, 225, 226, 269, 270, 271, 314, 315, 316}},
    {"Main_Level", 0, 200, 201, {99, 100, 101}},
    {"Main_FoldAngle", 0, 180, 181, {44, 45, 46, 89, 90, 91, 134, 135, 136}},
    {"Main_Radius", 2, 6200, 211, {100, 500, 1000}},
    {"Main_Obliquity", 0, 200, 201, {99, 100, 101}},
    {"Main_Torsion", 0, 200, 201, {1}},
    {"Main_Shading", 0, 100, 101, {}},
    {"Main_Opacity", 0, 100, 101, {99}},
    {"Main_COpacity", 0, 100, 101, {99}},
    {"Main_BDOpacity", 0, 100, 101, {99}},
};

TEST_F(QuendleSkin, IsIndexedWithWindowsOfTheirSizes)
{
    EXPECT_TRUE(m_skin.IsIndexed());
    const struct {
        const char* name;
        int width, height;
        // Whether the window has a title to draw and drag by. The three entries belonging to it
        // are expected to be there together or missing together.
        bool captions;
    } windows[] = {{"Main", 736, 650, true}, {"About", 440, 270, false}, {"Layers", 384, 272, true}};
    for (const auto& w : windows) {
        const std::string folder = std::string("UIResources>Windows>") + w.name;
        Image background = ReadImage(folder + ">Background", 4);
        EXPECT_EQ(background.rect.left, 0);
        EXPECT_EQ(background.rect.top, 0);
        EXPECT_EQ(background.rect.right, w.width) << w.name;
        EXPECT_EQ(background.rect.bottom, w.height) << w.name;
        // Rounded corners are outside the region, the middle inside.
        EXPECT_LE(background.At(3, 0, 0), 128) << w.name;
        EXPECT_GT(background.At(3, w.width / 2, w.height / 2), 128) << w.name;
        const uint8_t captionType = w.captions ? kBlob : kNoRecord;
        EXPECT_EQ(Type(folder + ">Caption_Active"), captionType) << w.name;
        EXPECT_EQ(Type(folder + ">Caption_Inactive"), captionType) << w.name;
        EXPECT_EQ(Type(folder + ">Drag_Area"), captionType) << w.name;
        if (w.captions) {
            Image active = ReadImage(folder + ">Caption_Active", 4);
            Image inactive = ReadImage(folder + ">Caption_Inactive", 4);
            // The two captions stand in for each other when the window gains or loses activation,
            // so they must hold the same number of pixels.
            EXPECT_EQ(active.data.size(), inactive.data.size());
            EXPECT_LE(active.rect.right, w.width);
            ReadImage(folder + ">Drag_Area", 1);
        }
    }
}

TEST_F(QuendleSkin, MainHasItsRectanglesFontsAndAccelerators)
{
    const struct {
        const char* name;
        Rect rect;
    } rects[] = {{"Main_Preview", {42, 46, 408, 412}},
                 {"Main_Front", {38, 478, 138, 578}},
                 {"Main_Back", {314, 478, 414, 578}},
                 {"Main_Zone", {483, 122, 583, 222}},
                 {"Layers_Preview", {270, 70, 362, 162}}};
    for (const auto& r : rects) {
        Rect got = RectKeys(std::string("UIResources>Rects>") + r.name);
        EXPECT_EQ(got.left, r.rect.left) << r.name;
        EXPECT_EQ(got.top, r.rect.top) << r.name;
        EXPECT_EQ(got.right, r.rect.right) << r.name;
        EXPECT_EQ(got.bottom, r.rect.bottom) << r.name;
    }
    // Loading is asserted because the measurements that follow need a usable font. The bounds on
    // width and line height are loose on purpose: they catch an empty or badly scaled font without
    // tying the test to exact glyph shapes.
    for (const char* name : {"Status Font", "Edit Font", "Display Font", "List Font"}) {
        BitmapFont font;
        ASSERT_TRUE(font.Load(m_skin, (std::string("UIResources>Fonts>") + name).c_str())) << name;
        EXPECT_EQ(font.GetFirstChar(), 32) << name;
        EXPECT_EQ(font.GetLastChar(), 191) << name;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(font.MeasureText("Ready...", 15, width, height));
        EXPECT_GT(width, 20) << name;
        EXPECT_LT(font.GetLineHeight(), 20) << name;
    }

    std::vector<uint8_t> table = Decompressed("UIResources>Accelerators");
    // Four records of 108 bytes, 432 in all. This has to be fatal, as the loop below reads through
    // raw pointers into the table.
    ASSERT_EQ(table.size(), 4 * 108u);
    const struct {
        uint8_t ctrl, alt, shift, key;
        uint16_t id;
        const char* name;
    } expected[] = {{1, 0, 0, 'H', 1, "QXFACCEL_SHOWCLIPPING"},
                    {1, 0, 0, 'S', 2, "QXFACCEL_SAVESETTINGS"},
                    {1, 0, 0, 'L', 3, "QXFACCEL_LOADSETTINGS"},
                    {1, 0, 1, 'S', 4, "QXFACCEL_EXPORTPSD"}};
    // Record layout as checked here: three modifier bytes, a byte that is 1, the key, the id at
    // offset 6 and the name from offset 8 to the end.
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t* r = &table[i * 108];
        EXPECT_EQ(r[0], expected[i].ctrl);
        EXPECT_EQ(r[1], expected[i].alt);
        EXPECT_EQ(r[2], expected[i].shift);
        EXPECT_EQ(r[3], 1);
        EXPECT_EQ(r[4], expected[i].key);
        // The id is little-endian, unlike the numbers in an image header: bytes 4 and 0 give 4.
        EXPECT_EQ(r[6] | r[7] << 8, expected[i].id);
        EXPECT_STREQ(reinterpret_cast<const char*>(r + 8), expected[i].name);
        // The name field takes the last 100 bytes of the record, so a zero in byte 107 means that
        // even the longest name is terminated inside its own record.
        EXPECT_EQ(r[107], 0);
    }
}

TEST_F(QuendleSkin, MainControlsHaveEveryImageTheirKindNeeds)
{
    for (const char* name : kMainButtons) {
        const std::string folder = std::string("UIResources>Buttons>") + name;
        ASSERT_EQ(Type(folder), kFolder) << name;
        // Five looks in four planes each, and then Data, the one-plane mask that says where the
        // button takes the mouse. The mask is separate so that it can differ from the picture in
        // size and shape.
        for (const char* key : {">Normal", ">Highlighted", ">Pressed", ">Pressed Mouse Out", ">Disabled"})
            ReadImage(folder + key, 4);
        ReadImage(folder + ">Data", 1);
    }
    // The help button's images sit where the menus' anchors expect them.
    Image help = ReadImage("UIResources>Buttons>Main_Help>Normal", 4);
    EXPECT_EQ(help.rect.left, 662);
    EXPECT_EQ(help.rect.top, 11);
    EXPECT_EQ(help.rect.right, 686);
    EXPECT_EQ(help.rect.bottom, 35);
    // The mask is larger than the picture: 40 by 40 against 24 by 24. It reaches 8 pixels beyond
    // it on the left and right, 7 above and 9 below.
    Image helpMask = ReadImage("UIResources>Buttons>Main_Help>Data", 1);
    EXPECT_EQ(helpMask.rect.left, 654);
    EXPECT_EQ(helpMask.rect.top, 4);
    EXPECT_EQ(helpMask.rect.right, 694);
    EXPECT_EQ(helpMask.rect.bottom, 44);

    for (const char* name : {"Main_FlipVB", "Main_FlipVF", "Main_FlipHB", "Main_FlipHF"}) {
        const std::string folder = std::string("UIResources>Check Boxes>") + name;
        // Each state exists twice, checked and unchecked, which makes ten images for a check box.
        // Note the space before On and Off in the entry names.
        for (const char* state : {"Normal", "Disabled", "Highlighted", "Pressed", "Pressed Mouse Out"}) {
            ReadImage(folder + ">" + state + " On", 4);
            ReadImage(folder + ">" + state + " Off", 4);
        }
        ReadImage(folder + ">Data", 1);
    }
    const struct {
        const char* name;
        uint8_t group;
    } radios[] = {{"Main_Curl", 1}, {"Main_Fold", 1}, {"Main_Up", 2}, {"Main_Down", 2}};
    for (const auto& radio : radios) {
        const std::string folder = std::string("UIResources>Radio Buttons>") + radio.name;
        // Unlike a check box, a radio button has a single image for highlighted and for each
        // pressed state, whether it is on or off. Only the normal and disabled looks come in
        // pairs.
        for (const char* key : {">Normal On", ">Normal Off", ">Disabled On", ">Disabled Off", ">Highlighted",
                                ">Pressed", ">Pressed Mouse Out"})
            ReadImage(folder + key, 4);
        ReadImage(folder + ">Data", 1);
        // The group says which buttons exclude one another: Curl with Fold in group 1, Up with
        // Down in group 2. A wrong number would tie the two choices together.
        uint8_t group = 0;
        EXPECT_TRUE(m_skin.GetByte((folder + ">Group ID").c_str(), group));
        EXPECT_EQ(group, radio.group) << radio.name;
    }
    // Edits carry a rectangle and no images in this test, so what is checked is that there is room
    // for a few characters in a line of text.
    for (const char* name : kMainEdits) {
        Rect r = RectKeys(std::string("UIResources>Edits>") + name);
        EXPECT_GT(r.right - r.left, 30) << name;
        EXPECT_GE(r.bottom - r.top, 15) << name;
    }
    for (const char* name : {"Main_Status", "Main_Quality"})
        ReadImage(std::string("UIResources>Static Texts>") + name + ">Normal", 4);
    Image noContent = ReadImage("UIResources>Static Images>Main_NoContent>Normal", 4);
    // These are the left and bottom edges of the Main_Preview rectangle, where the image is shown.
    EXPECT_EQ(noContent.rect.left, 42);
    EXPECT_EQ(noContent.rect.bottom, 412);
}

TEST_F(QuendleSkin, SlidersCarryTheirPathsValuesAndKeyPoints)
{
    for (const SliderCase& c : kMainSliders) {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("UIResources>Sliders>") + c.name;
        const int n = Short(folder + ">Data_NumPoints");
        EXPECT_EQ(n, c.points);
        EXPECT_EQ(Int(folder + ">Data_ValueStart"), c.first);
        EXPECT_EQ(Int(folder + ">Data_ValueEnd"), c.last);
        MemoryBuffer coors;
        ASSERT_TRUE(m_skin.GetBlob((folder + ">Data_Coors").c_str(), coors));
        // Five bytes per point. Fatal, because the loop below indexes the raw bytes.
        ASSERT_EQ(coors.GetSize(), 5u * n);
        std::vector<int> keys;
        for (int i = 0; i < n; ++i) {
            // The fifth byte of a point is its flag, and 1 means that the point has a value entry
            // of its own. The four bytes before it are left to SliderPath.
            uint8_t flag = coors.GetData()[i * 5 + 4];
            ASSERT_LE(flag, 1);
            // The entries are numbered by flagged points, not by path points, so the count of keys
            // found so far is the next number. For Main_Level the third flagged point reads
            // Data_Value_2, which must be 101.
            if (flag)
                keys.push_back(Int(folder + ">Data_Value_" + std::to_string(keys.size())));
        }
        EXPECT_EQ(keys, c.keys);
        // One past the last key must be absent: with three keys there is no Data_Value_3. A
        // surplus entry would mean that flags and values have come apart.
        EXPECT_EQ(Type(folder + ">Data_Value_" + std::to_string(keys.size())), kNoRecord);

        // Decoded as the slider decodes it: every point lies where the slider
        // answers the mouse, and every value of the range is reachable.
        Image zone = ReadImage(folder + ">Data_HotZone", 1);
        SliderPath path;
        ASSERT_TRUE(
            path.Decode(coors.GetData(), coors.GetSize(), uint16_t(n), c.first, c.last, [&](int32_t k, int32_t& value) {
                return m_skin.GetInt((folder + ">Data_Value_" + std::to_string(k)).c_str(), value);
            }));
        for (int i = 0; i < n; ++i) {
            const SliderPoint& point = path.GetPoint(uint16_t(i));
            // Must stay ahead of the At call and be fatal, since At may only be asked about points
            // inside the rectangle.
            ASSERT_TRUE(zone.rect.Contains(point.x, point.y)) << "point " << i;
            EXPECT_GT(zone.At(0, point.x, point.y), 128) << "point " << i;
        }
        // Holds when there are at least as many points as values. Main_Level has 200 < 201 and is
        // checked value by value; Main_Radius has 6198 against 211 points, so most of its values
        // have no point and the round trip cannot hold.
        if (c.last - c.first < n) {
            for (int v = c.first; v <= c.last; ++v)
                EXPECT_EQ(path.GetPoint(uint16_t(path.IndexOfValue(v))).value, v) << "value " << v;
        }
        for (const char* layer : {">Background_Normal", ">Thumb_Normal", ">Background_Highlighted", ">Thumb_Pressed"})
            ReadImage(folder + layer, 4);
        // The hot spot is the middle of the thumb images.
        Image thumb = ReadImage(folder + ">Thumb_Normal", 4);
        // Integer halves, so an odd sum rounds down: edges 90 and 111 give 100. The skin builder
        // has to round the same way.
        EXPECT_EQ(Short(folder + ">HotSpot_X"), (thumb.rect.left + thumb.rect.right) / 2);
        EXPECT_EQ(Short(folder + ">HotSpot_Y"), (thumb.rect.top + thumb.rect.bottom) / 2);
    }
}

TEST_F(QuendleSkin, AngleDialIsOpenUntilClosedAndSnapsToItsMarks)
{
    const std::string folder = "UIResources>Sliders>Main_Angle";
    MemoryBuffer coors;
    ASSERT_TRUE(m_skin.GetBlob((folder + ">Data_Coors").c_str(), coors));
    SliderPath path;
    // The numbers repeat the Main_Angle row of kMainSliders: 397 points for the values 0 to 359.
    // They must be changed together.
    ASSERT_TRUE(path.Decode(coors.GetData(), coors.GetSize(), 397, 0, 359, [&](int32_t k, int32_t& value) {
        return m_skin.GetInt((folder + ">Data_Value_" + std::to_string(k)).c_str(), value);
    }));
    EXPECT_FALSE(path.EndsMeet()) << "the window closes the dial itself";
    // Counts the path positions that carry one value. More than one means the thumb can move a
    // little without the value changing, which is what makes a mark feel sticky.
    auto positions = [&](int value) {
        int count = 0;
        for (uint16_t i = 0; i < path.GetCount(); ++i)
            count += path.GetPoint(i).value == value;
        return count;
    };
    // Covers the seven marks from 45 to 315; 0 is left out because it lies at the start of the
    // path. An ordinary angle such as 30 has exactly one position.
    for (int mark = 45; mark < 360; mark += 45)
        EXPECT_GE(positions(mark), 3) << mark;
    EXPECT_EQ(positions(30), 1);
    // The dial turns counter-clockwise from the right, as angles do.
    const SliderPoint& right = path.GetPoint(uint16_t(path.IndexOfValue(0)));
    const SliderPoint& up = path.GetPoint(uint16_t(path.IndexOfValue(90)));
    // Screen y grows downwards, so 90 degrees, at the top of the dial, must have the smaller y. A
    // dial running clockwise would put 90 at the bottom and fail the second check.
    EXPECT_GT(right.x, up.x);
    EXPECT_LT(up.y, right.y);
}

TEST_F(QuendleSkin, LayersWindowHasItsListAndScrollBar)
{
    const std::string list = "UIResources>Lists>Layers_List";
    Rect area = RectKeys(list);
    EXPECT_EQ(area.left, 29);
    EXPECT_EQ(area.top, 70);
    EXPECT_EQ(area.right, 237);
    EXPECT_EQ(area.bottom, 235);
    Image selected = ReadImage(list + ">Background_Selected", 4);
    // The image for a selected row spans the whole list, 208 by 165, not the height of one row.
    EXPECT_EQ(selected.rect.left, area.left);
    EXPECT_EQ(selected.rect.top, area.top);
    EXPECT_EQ(selected.rect.right, area.right);
    EXPECT_EQ(selected.rect.bottom, area.bottom);
    for (const char* key : {">Background_Normal", ">Background_Highlighted", ">Background_Working",
                            ">Foreground_Normal", ">Foreground_Selected"})
        ReadImage(list + key, 4);

    const std::string bar = "UIResources>Scroll Bars>Layers_ScrollV_NR";
    uint8_t vertical = 0;
    EXPECT_TRUE(m_skin.GetByte((bar + ">Is Vertical").c_str(), vertical));
    EXPECT_EQ(vertical, 1);
    Rect track = RectKeys(bar);
    EXPECT_EQ(track.bottom - track.top, 141);
    Image guide = ReadImage(bar + ">Thumb_Data", 4);
    ASSERT_EQ(guide.rect.bottom - guide.rect.top, 11);
    // The leftmost column marks rows by pure colour. Each counter adds the rows in which its plane
    // is 255, and 4 + 3 + 4 accounts for all 11 rows of the image.
    int red = 0, blue = 0, green = 0;
    for (int y = guide.rect.top; y < guide.rect.bottom; ++y) {
        red += guide.At(0, guide.rect.left, y) == 255;
        green += guide.At(1, guide.rect.left, y) == 255;
        blue += guide.At(2, guide.rect.left, y) == 255;
    }
    EXPECT_EQ(red, 4);
    EXPECT_EQ(blue, 3);
    EXPECT_EQ(green, 4);
    // The arrows close the track at both ends.
    Rect top = ReadImage("UIResources>Buttons>Layers_ScrollV_TopNR>Normal", 4).rect;
    Rect bottom = ReadImage("UIResources>Buttons>Layers_ScrollV_Bottom>Normal", 4).rect;
    // Equal edges leave neither gap nor overlap, because bottom is exclusive: the first row of the
    // track directly follows the last row of the top arrow.
    EXPECT_EQ(top.bottom, track.top);
    EXPECT_EQ(bottom.top, track.bottom);
    for (const char* name : {"Layers_CloseX", "Layers_Cancel", "Layers_Ok", "Layers_Help"})
        ReadImage(std::string("UIResources>Buttons>") + name + ">Data", 1);
    EXPECT_EQ(Type("UIResources>Scroll Bars>Layers_ScrollV_MAC"), kFolder);
    EXPECT_EQ(Type("UIResources>Buttons>Layers_ScrollV_TopMAC"), kFolder);
}

// Where each control of Main takes the mouse. No two may claim one pixel (the
// topmost would steal the other's clicks), except the radius and fold-angle
// sliders, which share a place and are never enabled together; and the drag
// area never lies on a control.
TEST_F(QuendleSkin, MainControlsDoNotOverlapEachOtherOrTheDragArea)
{
    std::map<std::string, Image> hits;
    for (const char* name : kMainButtons)
        hits[name] = ReadImage(std::string("UIResources>Buttons>") + name + ">Data", 1);
    for (const char* name : {"Main_FlipVB", "Main_FlipVF", "Main_FlipHB", "Main_FlipHF"})
        hits[name] = ReadImage(std::string("UIResources>Check Boxes>") + name + ">Data", 1);
    for (const char* name : {"Main_Curl", "Main_Fold", "Main_Up", "Main_Down"})
        hits[name] = ReadImage(std::string("UIResources>Radio Buttons>") + name + ">Data", 1);
    // The prefixes keep the map keys apart. Main_Angle, for one, is both a slider and an edit, and
    // without them the edit would replace the slider's mask and that slider would drop out of the
    // check.
    for (const SliderCase& c : kMainSliders)
        hits[std::string("slider ") + c.name] =
            ReadImage(std::string("UIResources>Sliders>") + c.name + ">Data_HotZone", 1);
    for (const char* name : kMainEdits) {
        Image edit;
        edit.rect = RectKeys(std::string("UIResources>Edits>") + name);
        edit.planes = 1;
        // An edit has no mask, so its whole rectangle is filled with 255 to make it count as
        // taking the mouse everywhere.
        edit.data.assign(size_t(edit.rect.right - edit.rect.left) * (edit.rect.bottom - edit.rect.top), 255);
        hits[std::string("edit ") + name] = edit;
    }
    // One byte per pixel of Main, holding an index into names. Zero means unclaimed, which is why
    // names starts with a placeholder. The 41 controls gathered above fit easily in a byte.
    std::vector<uint8_t> owners(736 * 650, 0);
    std::vector<std::string> names(1);
    for (const auto& [name, image] : hits) {
        names.push_back(name);
        for (int y = image.rect.top; y < image.rect.bottom; ++y) {
            for (int x = image.rect.left; x < image.rect.right; ++x) {
                if (image.At(0, x, y) <= 128)
                    continue;
                uint8_t& owner = owners[size_t(y) * 736 + x];
                // The reference stays valid through the loops because names grows only before a
                // control's pixels are walked.
                const std::string& other = names[owner];
                // Both orders are accepted, so the exception does not depend on how the map sorts
                // its keys. As it sorts now, the fold-angle slider claims the pixels first and the
                // radius slider then finds them taken.
                bool shared = (name == "slider Main_Radius" && other == "slider Main_FoldAngle") ||
                              (name == "slider Main_FoldAngle" && other == "slider Main_Radius");
                ASSERT_TRUE(owner == 0 || shared)
                    << name << " and " << other << " both take (" << x << ", " << y << ")";
                owner = uint8_t(names.size() - 1);
            }
        }
    }
    // Comes last because owners must hold every control by now. A pixel fails only if it is in the
    // drag mask and also claimed, and the message names the claimant.
    Image drag = ReadImage("UIResources>Windows>Main>Drag_Area", 1);
    for (int y = drag.rect.top; y < drag.rect.bottom; ++y)
        for (int x = drag.rect.left; x < drag.rect.right; ++x)
            ASSERT_FALSE(drag.At(0, x, y) > 128 && owners[size_t(y) * 736 + x]) << names[owners[size_t(y) * 736 + x]];
}

}  // namespace
