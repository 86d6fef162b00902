/*
 * Checks drawing by reading back pixels: DIB sections, blits, clip regions, painting, layered
 * windows and text. Most tests show a window, pump it so that its first paint is out of the way,
 * draw through a DC and then compare a captured image or GetPixel. Captured pixels read as alpha,
 * blue, green, red from the high byte down, while RGB() values carry no alpha. Objects are
 * selected out of a DC before they are deleted.
 */
#include <cstring>

#include "ui_fixture.h"

using namespace uitest;

namespace {

// Returns nullptr for a format that is refused. On success *pixels points at memory that belongs
// to the bitmap and goes away with it.
HBITMAP MakeDib(int width, int height, int bits, void** pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, pixels, nullptr, 0);
}

}  // namespace

TEST_F(UiTest, ABottomUpDibBlitsIntoTheWindowTheRightWayUp)
{
    HWND hwnd = ShowNew("w", 10, 10, 2, 2);
    // Gets the first erase and paint done now, so that they cannot later cover what the test
    // draws.
    qx::driver::Pump();
    void* bits = nullptr;
    HBITMAP dib = MakeDib(2, 2, 24, &bits);
    ASSERT_NE(dib, nullptr);
    auto* p = static_cast<uint8_t*>(bits);
    // Stride 8; the first row in memory is the bottom row of the picture.
    const uint8_t bottomLeftRed[] = {0x00, 0x00, 0xFF};
    const uint8_t topLeftBlue[] = {0xFF, 0x00, 0x00};
    // Two pixels of 3 bytes make 6, padded to 8 because rows start on 4-byte boundaries, so p + 8
    // is the top row. Bytes within a pixel run blue, green, red. The right column is not written
    // and therefore not checked.
    std::memcpy(p, bottomLeftRed, 3);
    std::memcpy(p + 8, topLeftBlue, 3);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, dib);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(SelectObject(memory, dib), dib);  // selecting again answers itself
    HDC dc = GetDC(hwnd);
    GdiFlush();
    EXPECT_TRUE(BitBlt(dc, 0, 0, 2, 2, memory, 0, 0, SRCCOPY));
    ReleaseDC(hwnd, dc);
    // A bitmap cannot be deleted while a DC holds it; putting the old one back first makes the
    // second attempt succeed.
    EXPECT_FALSE(DeleteObject(dib));  // still selected
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(dib));

    qx::driver::Image img = qx::driver::CaptureScreen();
    // The window sits at 10, 10 on the screen, so its top left pixel has those coordinates here.
    EXPECT_EQ(img.Pixel(10, 10), 0xFFFF0000u);  // blue, as R G B A bytes
    EXPECT_EQ(img.Pixel(10, 11), 0xFF0000FFu);  // red
}

TEST_F(UiTest, DibSectionsRejectUnsupportedFormatsAndStartUncleared)
{
    void* bits = nullptr;
    EXPECT_EQ(MakeDib(4, 4, 8, &bits), nullptr);
    // A refused format leaves the caller's pointer null as well.
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(MakeDib(0, 4, 24, &bits), nullptr);
    HBITMAP dib = MakeDib(5, 1, 24, &bits);
    ASSERT_NE(dib, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(dib, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    // Five pixels of 3 bytes are 15, rounded up to 16.
    EXPECT_EQ(bm.bmWidthBytes, 16);
    EXPECT_EQ(bm.bmBits, bits);
    // New pixel memory does not start as zeros here, so a caller has to write each pixel it relies
    // on.
    EXPECT_NE(static_cast<uint8_t*>(bits)[0], 0);
}

TEST_F(UiTest, ClipRegionsLimitWhatADcDraws)
{
    HWND hwnd = ShowNew("w", 0, 0, 6, 1);
    qx::driver::Pump();
    HDC dc = GetDC(hwnd);
    HRGN clip = CreateRectRgn(0, 0, 6, 1);
    HRGN hole = CreateRectRgn(2, 0, 4, 1);
    // The hole lies wholly inside the strip, so XOR removes columns 2 and 3 and keeps 0, 1, 4 and
    // 5.
    CombineRgn(clip, clip, hole, RGN_XOR);
    SelectClipRgn(dc, clip);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 6, 1};
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    // The fill spans the whole window, but this column is clipped out and keeps its black.
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 0));
    ReleaseDC(hwnd, dc);
    DeleteObject(red);
}

TEST_F(UiTest, BeginPaintErasesFirstAndClipsToTheUpdateRegion)
{
    HWND hwnd = ShowNew("w", 0, 0, 4, 1);
    qx::driver::Pump();
    // Only column 1 becomes dirty; TRUE asks for an erase before the paint.
    RECT part{1, 0, 2, 1};
    InvalidateRect(hwnd, &part, TRUE);
    int erased = 0;
    Handlers()[hwnd] = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_ERASEBKGND) {
            ++erased;
            // A non-zero result says the background is done, so nothing else erases it.
            r = 1;
            return true;
        }
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            // BeginPaint sends the pending WM_ERASEBKGND, limits the DC to the dirty area and
            // marks that area as valid. Without it the window would stay dirty and WM_PAINT would
            // keep coming.
            HDC dc = BeginPaint(h, &ps);
            EXPECT_EQ(ps.rcPaint.left, 1);
            EXPECT_EQ(ps.rcPaint.right, 2);
            RECT all{0, 0, 4, 1};
            // Asks for all four columns, yet only column 1 turns white; column 0 stays black,
            // which proves the clipping.
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            EndPaint(h, &ps);
            return true;
        }
        return false;
    };
    qx::driver::Pump();
    EXPECT_EQ(erased, 1);
    qx::driver::Image img = qx::driver::CaptureWindow(hwnd);
    EXPECT_EQ(img.Pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(img.Pixel(0, 0), 0xFF000000u);
}

TEST_F(UiTest, RedrawWindowEraseNowSendsTheEraseAtOnceAndLeavesThePaintPending)
{
    HWND hwnd = ShowNew("w", 0, 0, 4, 4);
    qx::driver::Pump();
    Log().clear();
    // RDW_ERASENOW sends the erase from inside the call. Without RDW_UPDATENOW the WM_PAINT is
    // left for the message loop.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<UINT>{WM_ERASEBKGND}));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(UiTest, LayeredWindowsShowTheirPremultipliedBitmapInTheScreenCapture)
{
    HWND below = ShowNew("below", 0, 0, 4, 4);
    qx::driver::Pump();
    HDC dc = GetDC(below);
    RECT all{0, 0, 4, 4};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &all, white);
    ReleaseDC(below, dc);

    HWND shadow = CreateWindowExA(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE, kClass, "shadow", WS_POPUP, 0,
                                  0, 4, 4, below, nullptr, nullptr, nullptr);
    // Shows the window without activating it.
    ShowWindow(shadow, SW_SHOWNA);
    void* bits = nullptr;
    HBITMAP dib = MakeDib(2, 1, 32, &bits);
    auto* p = static_cast<uint8_t*>(bits);
    // Colours must already be multiplied by alpha; for black that changes nothing.
    const uint8_t pixels[] = {0, 0, 0, 128, 0, 0, 0, 0};  // half-transparent black, then clear
    std::memcpy(p, pixels, sizeof(pixels));
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, dib);
    POINT at{1, 1};
    SIZE size{2, 1};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Looked up by name at run time because the function may be absent, as the end of this test
    // shows.
    auto update = reinterpret_cast<decltype(&UpdateLayeredWindow)>(qx_ui_export("UpdateLayeredWindow"));
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update(shadow, nullptr, &at, &size, memory, &origin, 0, &blend, ULW_ALPHA));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);

    qx::driver::Image img = qx::driver::CaptureRect(RECT{0, 0, 4, 4});
    // White shows through at 255 - 128 = 127, which is 7F in each channel.
    EXPECT_EQ(img.Pixel(1, 1) & 0xFFFFFF, 0x7F7F7Fu);
    // Alpha 0 leaves the white below untouched.
    EXPECT_EQ(img.Pixel(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(img.Pixel(0, 0), 0xFFFFFFFFu);
    RECT rc;
    GetWindowRect(shadow, &rc);
    // The window was created 4 pixels wide; the update resized it to the bitmap's 2.
    EXPECT_EQ(rc.right - rc.left, 2);

    qx::driver::SetLayeredWindowsAvailable(false);
    EXPECT_EQ(qx_ui_export("UpdateLayeredWindow"), nullptr);
}

TEST_F(UiTest, TextIsMeasuredAndDrawnInTheTextColourInsideItsRectangle)
{
    HWND hwnd = ShowNew("w", 0, 0, 120, 30);
    qx::driver::Pump();
    HDC dc = GetDC(hwnd);
    // A negative height asks for the character height, without the internal leading.
    HFONT bold = CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                             VARIABLE_PITCH | FF_SWISS, nullptr);
    HGDIOBJ old = SelectObject(dc, bold);
    SIZE one{};
    SIZE two{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "C:\\", 3, &one));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "C:\\Program Files", 16, &two));
    EXPECT_GT(two.cx, one.cx);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    // The height of a text extent comes from the font, not from the letters measured.
    EXPECT_EQ(one.cy, tm.tmHeight);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);

    RECT box{10, 5, 60, 25};
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    // Sixteen capitals are far wider than the 50 pixel box, so the text has to be cut at its edge.
    // The -1 means the string ends at its null.
    DrawTextA(dc, "MMMMMMMMMMMMMMMM", -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The font must leave the DC before it can be deleted.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    DeleteObject(bold);

    qx::driver::Image img = qx::driver::CaptureWindow(hwnd);
    int reddish = 0;
    int outside = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            uint32_t p = img.Pixel(x, y);
            // Strong red with weak green accepts smoothed glyph edges, but neither the white box
            // (green 255) nor the black around it (red 0).
            bool red = (p & 0xFF) > 150 && ((p >> 8) & 0xFF) < 100;
            bool inBox = x >= 10 && x < 60 && y >= 5 && y < 25;
            reddish += red && inBox;
            outside += red && !inBox;
        }
    }
    EXPECT_GT(reddish, 20);
    EXPECT_EQ(outside, 0);
}
