// Draws a test window with its shadow, caption and text and writes it as a
// PNG (build/screenshots/test-window.png) so that a person can look at it.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "WindowTestSupport.h"
#include "framework/imaging/TextSprite.h"
#include "support/EncodedImages.h"
#include "support/ShotFolder.h"
#include "support/TestSkin.h"
#include "tools/fontbuilder/FontRasterizer.h"

namespace {

// The row data is passed on as four bytes a pixel, red first, the layout the captured image
// already has.
bool WritePng(const std::filesystem::path& path, const qx::driver::Image& image)
{
    return encoded::WriteRgbaPng(path.string(), image.width, image.height, image.rgba.data());
}

// Inside a rounded rectangle of radius r: alpha with a soft edge.
uint8_t RoundedAlpha(int x, int y, int w, int h, int r)
{
    // The point is measured from the nearest corner centre, and along a straight edge from the
    // clamped coordinate alone. With w = 360 and r = 12, x = 0 gives 12 and x = 359 gives 347, so
    // both sides are 12 away.
    const int cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
    const int cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
    const double d = std::hypot(double(x - cx), double(y - cy));
    // The ramp is one pixel wide: for r = 12 a distance of 11 is still 255, 11.5 gives 127 and 12
    // gives 0. Pixel (0, 0) is about 16.97 away and so fully transparent.
    return d <= r - 1 ? 255 : (d >= r ? 0 : uint8_t(255 * (r - d)));
}

uint32_t Rgba(int r, int g, int b, int a)
{
    // Red is the low byte, which is why the checks below mask with 0xFF to read it. Nothing is
    // clamped here, so each argument has to stay within 0 to 255 or it spills into its neighbours.
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

}  // namespace

class ScreenshotTest : public WindowTest {};

TEST_F(ScreenshotTest, WritesAPictureOfATestWindow)
{
    constexpr int kW = 360, kH = 220;
    TestSkin skin("screenshot");
    ASSERT_TRUE(skin.Window("Shot", kW, kH, [](int x, int y) {
        // Falls from 236 at the top to 209 in row 219, so the subtractions below stay positive.
        const int shade = 236 - y / 8;
        return Rgba(shade - 10, shade - 4, shade, RoundedAlpha(x, y, kW, kH, 12));
    }));
    ASSERT_TRUE(skin.Image("UIResources>Windows>Shot>Caption_Active", {0, 0, kW, 30}, 4, [](int x, int y) {
        // The last caption row, 29, gives 237, still within a byte.
        const int blue = 150 + y * 3;
        return Rgba(40, 70 + y, blue, std::min<int>(RoundedAlpha(x, y, kW, kH, 12), 255));
    }));
    ASSERT_TRUE(skin.Close());
    ASSERT_TRUE(app->OpenSkinFromFile(String(skin.WindowsPath().c_str()), false));
    app->SetShadowSwitch(true);

    FontRasterizer rasterizer;
    MemoryBuffer fontData;
    ASSERT_TRUE(rasterizer.Open(QX_DEFAULT_FONT_FILE));
    // The span 32 to 191 takes in 0xB0 (176), the byte the body text uses after the angle.
    ASSERT_TRUE(rasterizer.Render(13, 32, 191, fontData));
    BitmapFont font;
    ASSERT_TRUE(font.LoadFromMemory(fontData.GetData(), fontData.GetSize()));

    RecordingWindow window;
    ASSERT_TRUE(window.CreateFromSkin("Shot", 60, 50, nullptr));
    TextSprite title, body;
    EXPECT_TRUE(title.SetBox(14, 8, false, 0, 0));
    title.font = &font;
    ASSERT_TRUE(title.SetText(String("Tarnell Test Window"), 0xFFFFFFFF, 15, 0, 0));
    EXPECT_TRUE(body.SetBox(20, 50, true, 320, 80));
    body.font = &font;
    body.tabStops.Append(120);
    ASSERT_TRUE(body.SetText(String("Level:\t42 %\nAngle:\t-15\xB0\nOpacity:\t80 %"), 0xFF303030, 20, 0, 0));
    Sprite button, buttonShade;
    // Lies two pixels right of and below the button and is added to the window before it, with the
    // label added last.
    EXPECT_TRUE(buttonShade.Create(238, 176, 100, 28, kRgba));
    buttonShade.Fill(0x40000000, 0x0F);
    EXPECT_TRUE(button.Create(236, 174, 100, 28, kRgba));
    button.Fill(0xFFC07838, 0x0F);
    TextSprite label;
    EXPECT_TRUE(label.SetBox(266, 180, false, 0, 0));
    label.font = &font;
    ASSERT_TRUE(label.SetText(String("Apply"), 0xFFFFFFFF, 15, 0, 0));
    window.AddSprite(&title);
    window.AddSprite(&body);
    window.AddSprite(&buttonShade);
    window.AddSprite(&button);
    window.AddSprite(&label);
    ASSERT_TRUE(window.ComposeRect());
    window.Show();
    SetActiveWindow(window.GetHwnd());
    qx::driver::Pump();

    // The window stands at (60, 50) and the picture starts at (30, 20), so a window pixel is found
    // 30 further right and down in the picture.
    const qx::driver::Image shot = qx::driver::CaptureRect(RECT{30, 20, 60 + kW + 40, 50 + kH + 40});
    ASSERT_GT(shot.width, 0);
    // The caption is drawn, the corner is cut, the shadow darkens the desktop.
    EXPECT_NEAR(int(shot.Pixel(30 + 340, 30 + 25) & 0xFF), 40, 1);
    EXPECT_EQ(qx::driver::CaptureWindow(window.GetHwnd()).Alpha(0, 0), 0);
    const uint32_t desktop = shot.Pixel(1, 1) & 0xFF;
    // One pixel beyond the right edge at half height, compared with a desktop pixel near the
    // corner of the picture, away from the window.
    EXPECT_LT(shot.Pixel(30 + kW + 1, 30 + kH / 2) & 0xFF, desktop);

    // The colour checks above do not end the test, so the picture is written even when one of them
    // fails; an empty capture does end it.
    const std::filesystem::path folder = ShotFolder();
    EXPECT_TRUE(WritePng(folder / "test-window.png", shot));
}
