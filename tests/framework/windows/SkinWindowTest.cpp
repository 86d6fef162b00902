/*
 * Drives real window creation, painting and destruction through a driver that can capture windows
 * and the screen, list windows and count GDI handles, so results are read back as pixels,
 * rectangles and handle counts rather than from the window's own state. Painting runs in two
 * stages: composing updates the back-buffer, and painting brings it to the window. Shadow tests
 * follow the second, layered window from creation through a move to the unregistering of its
 * class. The last test needs no window and feeds the shadow renderer a plain pixel buffer.
 */
#include "WindowTestSupport.h"

#include <algorithm>

#include "framework/windows/WindowShadow.h"

namespace {

// The result points into the vector passed in, so that vector must outlive it. Callers that read
// the entry keep the list in a local; a temporary list will do only for a comparison with null.
// With several windows of one class the first in the list wins.
const qx::driver::WindowInfo* FindClass(const std::vector<qx::driver::WindowInfo>& windows, const char* name)
{
    for (const auto& w : windows)
        if (w.className == name)
            return &w;
    return nullptr;
}

}  // namespace

class SkinWindowTest : public WindowTest {};

TEST_F(SkinWindowTest, PlacesTheWindowCentredOrReachable)
{
    // x and y go into Create; left and top are where a 200 x 100 window must end up. Off-screen
    // requests are pulled back until 20 pixels remain reachable: x = -1000 gives 20 - 200 = -180,
    // x = 2000 gives 1024 - 20 = 1004, and y = 2000 gives 738 - 20 = 718. The top edge is held at
    // 0 instead, so y = -50 gives 0.
    struct Case {
        int32_t x, y;
        LONG left, top;
    };
    // The default desktop: 1024 x 768 with a 30-pixel task bar at the bottom.
    const Case cases[] = {
        {-32000, -32000, (1024 - 200) / 2, (738 - 100) / 2},
        {-32000, 50, -180, 50},  // only both coordinates mean "centred"
        {-1000, 2000, -180, 718},
        {2000, -50, 1004, 0},
        {30, 40, 30, 40},
    };
    for (const Case& c : cases) {
        // A fresh window per case, because a window that already exists refuses another Create.
        SkinWindow window;
        ASSERT_TRUE(window.Create("Placed", c.x, c.y, 200, 100, false, nullptr, false));
        RECT rect{};
        ASSERT_TRUE(window.GetScreenRect(rect));
        EXPECT_EQ(rect.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(rect.top, c.top) << c.x << "," << c.y;
        EXPECT_EQ(rect.right - rect.left, 200);
    }
}

TEST_F(SkinWindowTest, SecondCreateIsRefusedAndChangesNothing)
{
    SkinWindow window;
    ASSERT_TRUE(window.Create("Once", 10, 10, 120, 80, false, nullptr, false));
    HWND first = window.GetHwnd();
    EXPECT_FALSE(window.Create("Twice", 20, 20, 60, 60, false, nullptr, false));
    EXPECT_EQ(window.GetError(), kErrorWindowExists);
    // Same handle, width and name as before: the refusal has to come before any argument of the
    // second call is stored.
    EXPECT_EQ(window.GetHwnd(), first);
    EXPECT_EQ(window.GetWidth(), 120);
    EXPECT_STREQ(window.GetName().CStr(), "Once");
}

TEST_F(SkinWindowTest, PaintsTheBackbufferAndShapesThePlainRegion)
{
    RecordingWindow window;
    Sprite background;
    ASSERT_TRUE(MakeWindow(window, background, 40, 30, 60, 50));
    const qx::driver::Image shot = qx::driver::CaptureWindow(window.GetHwnd());
    ASSERT_EQ(shot.width, 60);
    EXPECT_EQ(shot.Pixel(5, 5) & 0x00FFFFFF, 0x00808080u);
    // Alpha tells whether a pixel lies in the window's region: 255 inside, 0 where the region cuts
    // it off.
    EXPECT_EQ(shot.Alpha(5, 5), 255);
    // The plain region leaves out the last column and row.
    EXPECT_EQ(shot.Alpha(59, 10), 0);
    EXPECT_EQ(shot.Alpha(10, 49), 0);
    // Hit testing must agree with the region. The window starts at x = 40 and is 60 wide, so
    // column 58 is the last that belongs to it and column 59 falls through to whatever lies below.
    EXPECT_EQ(WindowFromPoint(POINT{40 + 58, 30 + 10}), window.GetHwnd());
    EXPECT_NE(WindowFromPoint(POINT{40 + 59, 30 + 10}), window.GetHwnd());

    // A sprite change shows after compose and paint of its rectangle.
    Sprite dot;
    EXPECT_TRUE(dot.Create(10, 10, 4, 4, kRgb));
    dot.Fill(0x000000FF, 0x0F);
    const int32_t index = window.AddSprite(&dot);
    // The order matters: composing puts the sprite into the back-buffer, and painting then shows
    // that part. The dot covers 10 to 13 both ways, so pixel (11, 11) lies inside it.
    ASSERT_TRUE(window.ComposeSprite(index));
    ASSERT_TRUE(window.PaintSprite(index));
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Pixel(11, 11) & 0x00FFFFFF, 0x000000FFu);

    // Repainting through the system: the erase message paints the back-buffer.
    background.Fill(0x0000FF00, 0x0F);
    // The back-buffer must hold the new colour before the area is invalidated, or the erase
    // message would bring back the old grey.
    window.ComposeRect(0, 0, 8, 8);
    window.InvalidateArea(0, 0, 8, 8);
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Pixel(2, 2) & 0x00FFFFFF, 0x0000FF00u);
    PlanarImage picture;
    EXPECT_TRUE(picture.Create(60, 50, kRgb));
    picture.Fill(0x00FF0000, 0x0F);
    // The last two arguments are the right and bottom edges, not a size: (25, 25) turns to the
    // picture's colour while (31, 31) keeps the background. Read as a size, 30 would have reached
    // column 49.
    ASSERT_TRUE(window.PaintImageNow(picture, 20, 20, 30, 30));
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Pixel(25, 25) & 0x00FFFFFF, 0x00FF0000u);
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Pixel(31, 31) & 0x00FFFFFF, 0x00808080u);

    EXPECT_FALSE(window.PaintSprite(99));
    EXPECT_EQ(window.GetError(), kErrorBadSpriteIndex);
    EXPECT_EQ(window.GetSprite(99), nullptr);
}

TEST_F(SkinWindowTest, ShadowWindowSitsUnderTheWindowWhenLayeringExists)
{
    app->SetShadowSwitch(true);
    RecordingWindow window;
    Sprite background;
    ASSERT_TRUE(MakeWindow(window, background, 100, 100, 300, 200, nullptr, true));
    ASSERT_TRUE(window.HasShadow());
    // Kept in a local because the entry found below points into it.
    const auto windows = qx::driver::ListWindows();
    const qx::driver::WindowInfo* shadow = FindClass(windows, SkinWindow::kShadowClass);
    ASSERT_NE(shadow, nullptr);
    // The shadow starts 8 pixels left of and above the window and is 22 larger both ways, which
    // leaves 22 - 8 = 14 pixels beyond the right and bottom edges.
    EXPECT_EQ(shadow->rect.left, 92);
    EXPECT_EQ(shadow->rect.top, 92);
    EXPECT_EQ(shadow->rect.right - shadow->rect.left, 322);
    EXPECT_EQ(shadow->rect.bottom - shadow->rect.top, 222);
    EXPECT_TRUE(shadow->layered);
    EXPECT_TRUE(shadow->visible);
    EXPECT_EQ(shadow->owner, window.GetHwnd());
    EXPECT_EQ(shadow->title, "Tarnell Shadow.");
    // The window keeps its own region where it is; the shadow takes no clicks.
    EXPECT_EQ(WindowFromPoint(POINT{101, 101}), window.GetHwnd());
    // The far corner of the region: 100 + 298 = 398 and 100 + 198 = 298, so this y lies on its
    // last row as well.
    EXPECT_EQ(WindowFromPoint(POINT{398, 298}), window.GetHwnd());
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Alpha(1, 1), 255);

    // Only the part outside the window shows; it darkens the screen below.
    const qx::driver::Image screen = qx::driver::CaptureScreen();
    // The window's own grey must come through undimmed, which shows that the shadow does not
    // darken what it lies beneath.
    const uint32_t underWindow = screen.Pixel(150, 150) & 0x00FFFFFF;
    EXPECT_EQ(underWindow, 0x00808080u);
    // x = 401 is one pixel past the first column outside the window, well within the 14-pixel
    // overhang. One colour channel is compared with a distant spot, so the test does not depend on
    // the desktop colour.
    const uint32_t besideWindow = screen.Pixel(100 + 300 + 1, 250) & 0xFF;
    const uint32_t farAway = screen.Pixel(800, 600) & 0xFF;
    EXPECT_LT(besideWindow, farAway);

    // The shadow moves with the window.
    SetWindowPos(window.GetHwnd(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT moved{};
    GetWindowRect(window.GetShadowHwnd(), &moved);
    // The same 8-pixel offset after the move: 200 - 8 and 150 - 8.
    EXPECT_EQ(moved.left, 192);
    EXPECT_EQ(moved.top, 142);
}

TEST_F(SkinWindowTest, NoShadowWithoutLayeredWindowsOrTheSwitch)
{
    // Must come before the window is constructed, since the layering entry is looked up at that
    // moment; switching it later would not affect this window.
    qx::driver::SetLayeredWindowsAvailable(false);
    RecordingWindow window;
    Sprite background;
    ASSERT_TRUE(MakeWindow(window, background, 100, 100, 300, 200, nullptr, true));
    EXPECT_FALSE(window.HasShadow());
    EXPECT_EQ(FindClass(qx::driver::ListWindows(), SkinWindow::kShadowClass), nullptr);

    qx::driver::SetLayeredWindowsAvailable(true);
    RecordingWindow second;  // looks the entry up again at construction
    Sprite secondBackground;
    ASSERT_TRUE(MakeWindow(second, secondBackground, 100, 100, 300, 200, nullptr, false));
    EXPECT_FALSE(second.HasShadow());

    RecordingWindow third;
    // A blur of zero gives no kernel to draw with, so the setter refuses it.
    EXPECT_FALSE(third.SetShadowBlur(0));
}

TEST_F(SkinWindowTest, LeavesNoGdiHandleBehindWhetherMadeOrNot)
{
    app->SetShadowSwitch(true);
    // Taken before the first window exists. The inner blocks destroy windows, sprites and pictures
    // before the count is compared, so any handle still held then is a leak.
    const size_t before = qx::driver::LiveGdiHandles();
    {
        RecordingWindow window;
        Sprite background;
        ASSERT_TRUE(MakeWindow(window, background, 100, 100, 300, 200, nullptr, true));
        ASSERT_TRUE(window.HasShadow());
        PlanarImage picture;
        ASSERT_TRUE(picture.Create(300, 200, kRgb));
        ASSERT_TRUE(window.PaintImageNow(picture, 0, 0, 50, 50));
        ASSERT_TRUE(window.PaintRect(0, 0, 300, 200));
    }
    EXPECT_EQ(qx::driver::LiveGdiHandles(), before);
    {
        SkinWindow orphan;  // its host window is gone: no system window
        orphan.SetHostWindow(reinterpret_cast<HWND>(uintptr_t(0x7777)));
        EXPECT_FALSE(orphan.Create("Orphan", 10, 10, 120, 80, true, nullptr, false));
        EXPECT_EQ(orphan.GetError(), kErrorWindowCreateFailed);
    }
    EXPECT_EQ(qx::driver::LiveGdiHandles(), before);
}

// The last window takes its classes along, registered as they were for the
// application's module, even when that application has gone before it.
TEST_F(SkinWindowTest, TheLastWindowUnregistersItsClassesAfterItsApplicationHasGone)
{
    const HINSTANCE module = GetModuleHandleA(nullptr);
    // Set before the window is made, so that its classes are registered under the same module that
    // the lookups below ask about.
    app->SetInstance(module);
    // Held by pointer so the window can be destroyed in mid-test, after the application has been
    // withdrawn.
    auto window = std::make_unique<RecordingWindow>();
    Sprite background;
    ASSERT_TRUE(MakeWindow(*window, background, 100, 100, 300, 200, nullptr, true));
    ASSERT_TRUE(window->HasShadow());
    WNDCLASSA info{};
    ASSERT_TRUE(GetClassInfoA(module, SkinWindow::kWindowClass, &info));
    ASSERT_TRUE(GetClassInfoA(module, SkinWindow::kShadowClass, &info));

    SkinApp::SetGlobal(nullptr);
    window.reset();
    EXPECT_FALSE(GetClassInfoA(module, SkinWindow::kWindowClass, &info));
    EXPECT_FALSE(GetClassInfoA(module, SkinWindow::kShadowClass, &info));
}

TEST(WindowShadowTest, KernelAndDarkestAlpha)
{
    MemoryBuffer kernel;
    // The kernel has 4 * 4 - 1 = 15 symmetric weights, and the return value is their sum: 255 + 2
    // * 1071 = 2397.
    ASSERT_EQ(WindowShadow::BuildKernel(4, kernel), 2397u);
    const uint8_t expected[15] = {55, 82, 116, 154, 192, 225, 247, 255, 247, 225, 192, 154, 116, 82, 55};
    ASSERT_EQ(kernel.GetSize(), 15u);
    EXPECT_TRUE(std::equal(expected, expected + 15, kernel.GetData()));
    EXPECT_EQ(WindowShadow::BuildKernel(0, kernel), 0u);

    WindowShadow shadow;
    const RECT shape{0, 0, 100, 60};
    const int32_t w = 100 + shadow.GrowBy();
    const int32_t h = 60 + shadow.GrowBy();
    // Prefilled with 0xEE so that a pixel Render fails to write shows up as a non-zero colour. The
    // buffer must cover the shape's size plus GrowBy both ways, at four bytes a pixel.
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 0xEE);
    ASSERT_TRUE(shadow.Render(&shape, 1, 100, 60, w, h, pixels.data(), w * 4));
    uint8_t darkest = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // The shadow is pure black; only the fourth byte, alpha, varies.
        EXPECT_EQ(pixels[i] | pixels[i + 1] | pixels[i + 2], 0);
        darkest = std::max(darkest, pixels[i + 3]);
    }
    EXPECT_EQ(darkest, 200);
    EXPECT_EQ(pixels[3], 0);  // the corners stay clear
    shadow.blur = 0;
    EXPECT_FALSE(shadow.Render(&shape, 1, 100, 60, w, h, pixels.data(), w * 4));
}
