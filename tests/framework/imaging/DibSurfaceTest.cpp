/*
 * Runs DibSurface from creation through copying an image in to blitting onto a window, and reads
 * the result back from the emulated driver. The fixture resets the driver around each test, so
 * windows, pixels and handle counts do not leak between tests. A surface has to be created before
 * it is copied into or blitted. Failures are checked by return value, error code and the number of
 * live GDI handles.
 */
#include <gtest/gtest.h>

#include "framework/imaging/DibSurface.h"
#include "platform/driver.h"
#include "platform/win32.h"

namespace {

class DibSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { qx::driver::Reset(); }
    void TearDown() override { qx::driver::Reset(); }

    HWND MakeTarget(int x, int y, int w, int h)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "surface target";
        RegisterClassA(&windowClass);
        HWND hwnd = CreateWindowExA(0, "surface target", "", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        return hwnd;
    }
};

}  // namespace

TEST_F(DibSurfaceTest, RowsArePaddedToWholeWords)
{
    struct Case {
        uint16_t width;
        int32_t stride, tail;
    };
    // Three bytes per pixel, rounded up to a multiple of four: width 5 needs 15 bytes, so the
    // stride is 16 and the tail 1; width 4 needs 12 and has no tail.
    for (const Case& c : {Case{1, 4, 1}, Case{4, 12, 0}, Case{5, 16, 1}}) {
        DibSurface surface;
        ASSERT_TRUE(surface.Create(c.width, 3));
        EXPECT_EQ(surface.GetStride(), c.stride) << c.width;
        EXPECT_EQ(surface.GetRowTail(), c.tail) << c.width;
    }
    DibSurface empty;
    EXPECT_FALSE(empty.Create(0, 3));
    EXPECT_EQ(empty.GetError(), kErrorBadArgument);
}

TEST_F(DibSurfaceTest, CopiesPlanesIntoBottomUpBgrRows)
{
    PlanarImage image;
    ASSERT_TRUE(image.Create(2, 2, kRgb));
    image.Fill(0x00000000, 0x0F);
    image.GetPlane(0)[0] = 0xFF;  // top-left red
    DibSurface surface;
    ASSERT_TRUE(surface.Create(2, 2));
    ASSERT_TRUE(surface.CopyFromImage(image, 0, 0));
    // Rows are stored from the bottom up, so the top row of a two-row image is the second one in
    // memory. Red is the last byte of a BGR pixel.
    const uint8_t* secondRow = surface.GetBits() + surface.GetStride();
    EXPECT_EQ(secondRow[0], 0x00);
    EXPECT_EQ(secondRow[1], 0x00);
    EXPECT_EQ(secondRow[2], 0xFF);
    EXPECT_EQ(surface.GetBits()[2], 0x00);
}

TEST_F(DibSurfaceTest, BlitsRectanglesAndIgnoresOnesOutside)
{
    PlanarImage image;
    ASSERT_TRUE(image.Create(8, 8, kRgb));
    image.Fill(0x00336699, 0x0F);
    DibSurface surface;
    ASSERT_TRUE(surface.Create(8, 8));
    EXPECT_TRUE(surface.CopyFromImage(image, 0, 0, 20, 20, 30, 30));
    HWND target = MakeTarget(10, 10, 20, 20);
    HDC dc = GetDC(target);
    EXPECT_TRUE(surface.BlitToDC(dc, 0, 0, 40, 40, 50, 50));  // outside: nothing, still true
    // An 8 x 8 blit at the origin would cover (1, 1) but not (15, 15), so equal colours show that
    // nothing was drawn.
    EXPECT_EQ(qx::driver::CaptureWindow(target).Pixel(1, 1) & 0x00FFFFFF,
              qx::driver::CaptureWindow(target).Pixel(15, 15) & 0x00FFFFFF);
    ASSERT_TRUE(surface.CopyFromImage(image, 0, 0));
    ASSERT_TRUE(surface.BlitToDC(dc, 5, 6));  // the whole surface at (5, 6)
    const qx::driver::Image shot = qx::driver::CaptureWindow(target);
    // Eight pixels from (5, 6) end at (12, 13), which is the last one painted; (13, 14) is the
    // first beyond the corner.
    EXPECT_EQ(shot.Pixel(5, 6) & 0x00FFFFFF, 0x00336699u);
    EXPECT_EQ(shot.Pixel(12, 13) & 0x00FFFFFF, 0x00336699u);
    EXPECT_NE(shot.Pixel(13, 14) & 0x00FFFFFF, 0x00336699u);
    ReleaseDC(target, dc);
    EXPECT_FALSE(surface.BlitToDC(nullptr, 0, 0));
    EXPECT_EQ(surface.GetError(), kErrorBadArgument);
}

TEST_F(DibSurfaceTest, FailuresLeaveNoGdiHandleBehind)
{
    const size_t before = qx::driver::LiveGdiHandles();
    {
        DibSurface huge;
        EXPECT_FALSE(huge.Create(65535, 65535));  // more than the system gives one bitmap
        EXPECT_EQ(huge.GetError(), kErrorOutOfMemory);
        EXPECT_EQ(qx::driver::LiveGdiHandles(), before);

        DibSurface surface;
        ASSERT_TRUE(surface.Create(8, 8));
        EXPECT_EQ(qx::driver::LiveGdiHandles(), before + 1);  // its bitmap
        EXPECT_FALSE(surface.BlitToDC(reinterpret_cast<HDC>(uintptr_t(0x7777)), 0, 0));  // no such context
        EXPECT_EQ(surface.GetError(), kErrorBlitFailed);
        EXPECT_EQ(qx::driver::LiveGdiHandles(), before + 1);
        // Creating again on a live surface must release the earlier bitmap, or the count would
        // rise to before + 2.
        ASSERT_TRUE(surface.Create(4, 4));  // the old bitmap goes
        EXPECT_EQ(qx::driver::LiveGdiHandles(), before + 1);
    }
    EXPECT_EQ(qx::driver::LiveGdiHandles(), before);
}
