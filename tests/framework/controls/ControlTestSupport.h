#pragma once
// A test window for the controls: a plain skin window at a known place on
// the stand-in desktop, a skin container the test fills, and a log of every
// notification with its extra data decoded by the sender's kind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/StandardControls.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"
#include "support/TestSkin.h"

namespace ctl {

constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFF00FFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBackground = 0xFF202020;

// Where the test window lies on the screen.
constexpr int kWindowX = 100;
constexpr int kWindowY = 80;

inline uint32_t Solid(uint32_t colour)
{
    return colour;
}

// The colour of a sprite pixel as 0xAABBGGRR.
inline uint32_t PixelOf(const PlanarImage& image, int x, int y)
{
    const size_t at = size_t(y) * image.GetWidth() + size_t(x);
    uint32_t c = 0;
    for (int p = 0; p < image.GetPlaneCount(); ++p)
        c |= uint32_t(image.GetPlane(p)[at]) << (8 * p);
    return c;
}

// Colours equal within the compositor's rounding (alpha ignored).
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

inline std::string DecodeExtra(uint16_t code, uint8_t type, void* extra)
{
    if (!extra)
        return "null";
    switch (code) {
    case kNotifyClicked: return std::to_string(*static_cast<uint8_t*>(extra));
    case kNotifyValueChanged:
    case kNotifyValueChanging:
        if (type == kControlScrollBar)
            return std::to_string(*static_cast<uint32_t*>(extra));
        return std::to_string(*static_cast<int32_t*>(extra));
    case kNotifyTextChanged: return std::string("\"") + static_cast<String*>(extra)->CStr() + "\"";
    case kNotifyMouseMove:
    case kNotifyMouseDown:
    case kNotifyMouseUp: {
        int32_t xy[2];
        std::memcpy(xy, extra, sizeof xy);
        return std::to_string(xy[0]) + "," + std::to_string(xy[1]);
    }
    default: return "?";
    }
}

// Records notifications as "code name extra".
class LogWindow : public SkinWindow {
public:
    bool OnControlNotify(uint16_t code, int32_t, const char* name, uint8_t type, void* extra) override
    {
        events.push_back(std::to_string(code) + " " + (name ? name : "-") + " " + DecodeExtra(code, type, extra));
        if (onNotify)
            onNotify(code, name ? name : "");
        return true;
    }
    std::string Take()
    {
        std::string all;
        for (const std::string& e : events)
            all += (all.empty() ? "" : "|") + e;
        events.clear();
        return all;
    }
    std::vector<std::string> events;
    std::function<void(uint16_t, const std::string&)> onNotify;
};

// A fresh desktop, application and skin per test; the test fills the skin,
// then opens the window and adds its controls.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        RegisterStandardControls();
        app = std::make_unique<SkinApp>();
        SkinApp::SetGlobal(app.get());
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        skin = std::make_unique<TestSkin>(std::string("ctl_") + test->test_suite_name() + "_" + test->name());
        ASSERT_TRUE(skin->IsOpen());
        ASSERT_TRUE(skin->Window("Test", 300, 200, [](int, int) { return kBackground; }));
    }
    void TearDown() override
    {
        window.reset();
        SkinApp::SetGlobal(nullptr);
        app.reset();
        skin.reset();
        qx::driver::Reset();
    }
    // Closes the skin for writing, opens it as the application's skin and
    // shows the window.
    void OpenWindow()
    {
        ASSERT_TRUE(skin->Close());
        ASSERT_TRUE(app->OpenSkinFromFile(String(skin->WindowsPath().c_str()), false));
        window = std::make_unique<LogWindow>();
        ASSERT_TRUE(window->CreateFromSkin("Test", kWindowX, kWindowY, nullptr));
        window->Show();
        qx::driver::Pump();
    }
    template <class T>
    T* Add(const char* name, uint8_t type)
    {
        ControlRef<T> control;
        EXPECT_TRUE(window->AddControl(name, type, control)) << name << " error " << window->GetError();
        return control.Get();
    }

    // Input in window coordinates.
    static void Move(int x, int y)
    {
        qx::driver::MouseMove(kWindowX + x, kWindowY + y);
        qx::driver::Pump();
    }
    static void Down(int x, int y, bool shift = false, bool ctrl = false)
    {
        qx::driver::MouseMove(kWindowX + x, kWindowY + y);
        HoldModifiers(shift, ctrl, true);
        qx::driver::MouseDown(kWindowX + x, kWindowY + y);
        qx::driver::Pump();
        HoldModifiers(shift, ctrl, false);
    }
    static void Up(int x, int y)
    {
        qx::driver::MouseUp(kWindowX + x, kWindowY + y);
        qx::driver::Pump();
    }
    static void Click(int x, int y, bool shift = false, bool ctrl = false)
    {
        Down(x, y, shift, ctrl);
        Up(x, y);
    }
    static void Wheel(int x, int y, int notches, bool shift = false)
    {
        qx::driver::MouseMove(kWindowX + x, kWindowY + y);
        HoldModifiers(shift, false, true);
        qx::driver::Wheel(kWindowX + x, kWindowY + y, notches);
        qx::driver::Pump();
        HoldModifiers(shift, false, false);
    }
    static void Key(int vk, bool shift = false, bool ctrl = false)
    {
        qx::driver::Key(vk, shift, ctrl);
        qx::driver::Pump();
    }
    static void HoldModifiers(bool shift, bool ctrl, bool down)
    {
        if (shift)
            down ? qx::driver::KeyDown(VK_SHIFT) : qx::driver::KeyUp(VK_SHIFT);
        if (ctrl)
            down ? qx::driver::KeyDown(VK_CONTROL) : qx::driver::KeyUp(VK_CONTROL);
        qx::driver::Pump();
    }

    // The window's pixel at window coordinates, as the screen shows it.
    uint32_t ScreenPixel(int x, int y) const
    {
        const qx::driver::Image shot = qx::driver::CaptureWindow(window->GetHwnd());
        return shot.Pixel(x, y);
    }

    std::unique_ptr<SkinApp> app;
    std::unique_ptr<TestSkin> skin;
    std::unique_ptr<LogWindow> window;
};

}  // namespace ctl
