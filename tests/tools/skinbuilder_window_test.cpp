// The Quendle2 skin in real skinned windows on the stand-in's screen: the
// windows take their size, shape, caption and drag area from it, the skin's
// accelerators load, and a screenshot of each window is written to
// build/screenshots so that a person can look at it.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"
#include "platform/win32.h"

#ifdef QX_QUENDLE2_SKIN

namespace {

bool WritePng(const std::filesystem::path& path, const qx::driver::Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}

class QuendleSkinWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        qx::driver::SetWorkArea(RECT{0, 0, 1200, 900});
        m_app = std::make_unique<SkinApp>();
        SkinApp::SetGlobal(m_app.get());
        ASSERT_TRUE(m_app->OpenSkinFromFile(String(QX_QUENDLE2_SKIN), false)) << m_app->GetError();
        m_app->SetShadowSwitch(true);
    }
    void TearDown() override
    {
        SkinApp::SetGlobal(nullptr);
        m_app.reset();
        qx::driver::Reset();
    }

    // Shows the window at (40, 40) and writes the screen around it, shadow included.
    void Shoot(SkinWindow& window, const std::string& file)
    {
        ASSERT_TRUE(window.ComposeRect());
        window.Show();
        SetActiveWindow(window.GetHwnd());
        qx::driver::Pump();
        const qx::driver::Image shot =
            qx::driver::CaptureRect(RECT{20, 20, 40 + window.GetWidth() + 30, 40 + window.GetHeight() + 30});
        ASSERT_GT(shot.width, 0);
        const std::filesystem::path folder = std::filesystem::path(QX_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(WritePng(folder / file, shot));
    }

    std::unique_ptr<SkinApp> m_app;
};

TEST_F(QuendleSkinWindow, MainTakesItsShapeCaptionAndDragAreaFromTheSkin)
{
    SkinWindow window;
    ASSERT_TRUE(window.CreateFromSkin("Main", 40, 40, nullptr)) << window.GetError();
    EXPECT_EQ(window.GetWidth(), 736);
    EXPECT_EQ(window.GetHeight(), 650);
    EXPECT_TRUE(window.HasShadow());
    ASSERT_NE(window.GetCaptionSprite(), nullptr);
    // The title drags the window; the buttons and the panels below do not.
    EXPECT_TRUE(window.HitDragArea(100, 20));
    EXPECT_TRUE(window.HitDragArea(640, 6));
    EXPECT_FALSE(window.HitDragArea(674, 23));  // Main_Help
    EXPECT_FALSE(window.HitDragArea(530, 22));  // Main_MnMain
    EXPECT_FALSE(window.HitDragArea(200, 200));
    Shoot(window, "quendle2_skin_main.png");
    // The rounded corner lies outside the window's region.
    const qx::driver::Image own = qx::driver::CaptureWindow(window.GetHwnd());
    EXPECT_EQ(own.Alpha(0, 0), 0);
    EXPECT_EQ(own.Alpha(368, 325), 255);

    EXPECT_EQ(m_app->GetAcceleratorCount(), 4u);
    EXPECT_EQ(m_app->FindAccelerator('h', true, false, false), 1);
    EXPECT_EQ(m_app->FindAccelerator('S', true, false, true), 4);
    EXPECT_EQ(m_app->FindAccelerator('S', true, false, false), 2);
}

TEST_F(QuendleSkinWindow, AboutAndLayersOpen)
{
    SkinWindow about;
    ASSERT_TRUE(about.CreateFromSkin("About", 40, 40, nullptr)) << about.GetError();
    EXPECT_EQ(about.GetCaptionSprite(), nullptr);
    EXPECT_FALSE(about.HitDragArea(100, 20));
    Shoot(about, "quendle2_skin_about.png");
    about.Destroy();

    SkinWindow layers;
    ASSERT_TRUE(layers.CreateFromSkin("Layers", 40, 40, nullptr)) << layers.GetError();
    EXPECT_EQ(layers.GetWidth(), 384);
    EXPECT_TRUE(layers.HitDragArea(80, 20));
    EXPECT_FALSE(layers.HitDragArea(330, 22));  // Layers_Help
    int32_t l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(layers.GetSkinRect("Layers_Preview", l, t, r, b));
    EXPECT_EQ(r - l, 92);
    EXPECT_EQ(b - t, 92);
    Shoot(layers, "quendle2_skin_layers.png");
}

}  // namespace

#endif
