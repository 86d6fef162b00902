/*
 * Checks region arithmetic and how a region clips a window. Regions are made from rectangles,
 * combined or moved, and then compared as text through Picture, by single points, or by their
 * bounding box. The last test hands one to a window and reads the painted pixels back from a
 * capture.
 */
#include "ui_fixture.h"

using namespace uitest;

namespace {

// Pixels of a region inside a small box, row by row, '#' inside.
std::string Picture(HRGN region, int width, int height)
{
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The right and bottom edges lie outside a region: (0,0)-(3,2) fills columns 0 to 2 of
            // rows 0 and 1.
            out += PtInRegion(region, x, y) ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

}  // namespace

TEST_F(UiTest, CombineRgnModes)
{
    struct Case {
        int mode;
        int complexity;
        const char* picture;
    };
    // a = (0,0)-(3,2), b = (2,1)-(5,3)
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, ".....\n..#..\n.....\n"},  {RGN_OR, COMPLEXREGION, "###..\n#####\n..###\n"},
        {RGN_XOR, COMPLEXREGION, "###..\n##.##\n..###\n"}, {RGN_DIFF, COMPLEXREGION, "###..\n##...\n.....\n"},
        {RGN_COPY, SIMPLEREGION, "###..\n###..\n.....\n"},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 3, 2);
        HRGN b = CreateRectRgn(2, 1, 5, 3);
        // CombineRgn needs an existing region to write to; the empty one here is replaced by the
        // result.
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
        EXPECT_EQ(Picture(out, 5, 3), c.picture) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

TEST_F(UiTest, XorOfTwoRectanglesCutsAHoleAndOffsetMovesIt)
{
    // A clip region with a hole where a child window sits.
    HRGN outer = CreateRectRgn(0, 0, 8, 6);
    HRGN hole = CreateRectRgn(2, 2, 5, 4);
    // The hole lies wholly inside, so XOR equals cutting it out: 48 pixels less 6. The target may
    // also be one of the sources.
    EXPECT_EQ(CombineRgn(outer, outer, hole, RGN_XOR), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(outer, 3, 3));
    EXPECT_TRUE(PtInRegion(outer, 1, 3));
    EXPECT_EQ(OffsetRgn(outer, 10, 0), COMPLEXREGION);
    RECT box;
    GetRgnBox(outer, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 18);
    // The hole moves along: (3,3) was in it before, and 3 + 10 gives 13.
    EXPECT_FALSE(PtInRegion(outer, 13, 3));
}

TEST_F(UiTest, ExtCreateRegionTakesARectangleListAndRejectsShortData)
{
    struct {
        RGNDATAHEADER header;
        RECT rects[3];
    } data{};
    data.header = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 3, sizeof(data.rects), RECT{0, 0, 4, 3}};
    data.rects[0] = RECT{0, 0, 2, 1};
    data.rects[1] = RECT{2, 0, 4, 1};  // touches the first: one span
    data.rects[2] = RECT{1, 2, 3, 3};
    HRGN region = ExtCreateRegion(nullptr, sizeof(data), reinterpret_cast<RGNDATA*>(&data));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(Picture(region, 4, 3), "####\n....\n.##.\n");
    // Called without a buffer, it answers the size needed. The first two rectangles have become
    // (0,0)-(4,1), so two are stored, not three.
    EXPECT_EQ(GetRegionData(region, 0, nullptr), sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));

    // The header still announces three rectangles while the size given has room for one, so the
    // call must refuse rather than read on.
    EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + sizeof(RECT), reinterpret_cast<RGNDATA*>(&data)),
              nullptr);
}

TEST_F(UiTest, SetWindowRgnTakesTheRegionAndClipsPainting)
{
    HWND hwnd = ShowNew("w", 0, 0, 4, 4);
    HRGN region = CreateRectRgn(1, 1, 3, 3);
    EXPECT_EQ(SetWindowRgn(hwnd, region, TRUE), 1);
    EXPECT_FALSE(DeleteObject(region));  // the window owns it now
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // The window hands out a copy, written into a region the caller has made.
    EXPECT_EQ(GetWindowRgn(hwnd, copy), SIMPLEREGION);

    HDC dc = GetDC(hwnd);
    // The fill covers the whole window, so only the region can be what keeps the corners at alpha
    // 0.
    RECT all{0, 0, 4, 4};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(hwnd, dc);
    qx::driver::Image img = qx::driver::CaptureWindow(hwnd);
    ASSERT_EQ(img.width, 4);
    EXPECT_EQ(img.Pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(img.Alpha(0, 0), 0);
    EXPECT_EQ(img.Alpha(3, 3), 0);
}
