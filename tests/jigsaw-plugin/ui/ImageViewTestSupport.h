#pragma once
// A small preview window for the image view: the view at (60, 40)-(460, 340)
// with a horizontal and a vertical scroll bar, a ruler above and one to the
// left, and a navigator to the right; the view's notifications are logged
// with their extras decoded.
#include <string>

#include "framework/controls/Ruler.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/ScrollBarTestSupport.h"
#include "framework/controls/StaticImage.h"
#include "jigsaw-plugin/ui/ImageView.h"

namespace view_test {

using namespace ctl;

constexpr int kViewLeft = 60;
constexpr int kViewTop = 40;
constexpr int kViewRight = 460;
constexpr int kViewBottom = 340;
constexpr PixelRect kRulerTop{40, 20, 460, 36};
constexpr PixelRect kRulerLeft{20, 30, 36, 340};
constexpr PixelRect kNavigator{490, 40, 630, 140};
constexpr PixelRect kHorizontalTrack{60, 344, 460, 356};
constexpr PixelRect kVerticalTrack{464, 40, 476, 340};

// The view's notifications as "320 zoom", "321 x,y", "322 x,y", "323 x,y".
class PreviewWindow : public LogWindow {
public:
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override
    {
        if (type != kControlImageView)
            return LogWindow::OnControlNotify(code, id, name, type, extra);
        if (code == kNotifyZoomChanged) {
            events.push_back("320 " + std::to_string(*static_cast<uint8_t*>(extra)));
        } else {
            const ImageViewPoint* p = static_cast<const ImageViewPoint*>(extra);
            if (code != kNotifyCursorPixel || logCursor)
                events.push_back(std::to_string(code) + " " + std::to_string(p->x) + "," + std::to_string(p->y));
        }
        return true;
    }
    bool logCursor = false;
};

// Test pictures: red and green follow x and y, blue is constant, opaque.
inline void FillRamp(PlanarImage& image, uint8_t blue = 77)
{
    const size_t w = image.GetWidth();
    for (size_t y = 0; y < image.GetHeight(); ++y)
        for (size_t x = 0; x < w; ++x) {
            const size_t at = y * w + x;
            image.GetPlane(0)[at] = uint8_t(x);
            image.GetPlane(1)[at] = uint8_t(y);
            image.GetPlane(2)[at] = blue;
            image.GetPlane(3)[at] = 255;
        }
}

class ImageViewTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(skin->Window("Test", 640, 420, [](int, int) { return kBackground; }));
        MakeScrollBar(*skin, "ScrollH", false, kHorizontalTrack);
        MakeScrollBar(*skin, "ScrollV", true, kVerticalTrack);
        ASSERT_TRUE(
            skin->Image("UIResources>Static Images>RulerTop>Normal", kRulerTop, 4, [](int, int) { return kWhite; }));
        ASSERT_TRUE(
            skin->Image("UIResources>Static Images>RulerLeft>Normal", kRulerLeft, 4, [](int, int) { return kWhite; }));
        ASSERT_TRUE(
            skin->Image("UIResources>Static Images>Navigator>Normal", kNavigator, 4, [](int, int) { return kGreen; }));
    }

    // Opens the window with its controls and the view over `image` at zoom 4.
    void Open(PlanarImage& image)
    {
        ASSERT_TRUE(skin->Close());
        ASSERT_TRUE(app->OpenSkinFromFile(String(skin->WindowsPath().c_str()), false));
        window = std::make_unique<PreviewWindow>();
        ASSERT_TRUE(window->CreateFromSkin("Test", kWindowX, kWindowY, nullptr));
        window->Show();
        qx::driver::Pump();
        horizontalBar = Add<ScrollBar>("ScrollH", kControlScrollBar);
        verticalBar = Add<ScrollBar>("ScrollV", kControlScrollBar);
        topRuler = Add<Ruler>("RulerTop", kControlRuler);
        leftRuler = Add<Ruler>("RulerLeft", kControlRuler);
        navigator = Add<StaticImage>("Navigator", kControlStaticImage);
        ASSERT_TRUE(horizontalBar && verticalBar && topRuler && leftRuler && navigator);
        ASSERT_GE(window->AddControlObject(&view), 0);
        ASSERT_TRUE(view.Attach(PixelRect{kViewLeft, kViewTop, kViewRight, kViewBottom}, &image, verticalBar,
                                horizontalBar, topRuler, leftRuler, navigator));
        view.RefreshView(true, false);
        // The window shows what it has composed, as a program's OnCreate does.
        window->ComposeRect();
        window->PaintRect();
        window->Take();
    }
    PreviewWindow& Preview() { return static_cast<PreviewWindow&>(*window); }

    // The view's pixel at view point (x, y) in the window's background sprite.
    uint32_t ViewPixel(int x, int y) const
    {
        return PixelOf(*window->GetSprite(0), kViewLeft + x, kViewTop + y) | 0xFF000000u;
    }
    // The same pixel as the screen shows it.
    uint32_t ScreenViewPixel(int x, int y) const { return ScreenPixel(kViewLeft + x, kViewTop + y) | 0xFF000000u; }
    static uint32_t Rgb(int r, int g, int b)
    {
        return 0xFF000000u | uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r);
    }

    // Mouse in view coordinates, with Space (and Alt or Ctrl) held around the press.
    static void HoldSpace(bool down)
    {
        down ? qx::driver::KeyDown(VK_SPACE) : qx::driver::KeyUp(VK_SPACE);
        qx::driver::Pump();
    }
    static void HoldKey(int key, bool down)
    {
        down ? qx::driver::KeyDown(key) : qx::driver::KeyUp(key);
        qx::driver::Pump();
    }
    static void MoveInView(int x, int y) { Move(kViewLeft + x, kViewTop + y); }

    ImageView view;
    ScrollBar* horizontalBar = nullptr;
    ScrollBar* verticalBar = nullptr;
    Ruler* topRuler = nullptr;
    Ruler* leftRuler = nullptr;
    StaticImage* navigator = nullptr;
};

}  // namespace view_test
