// The Quendle2 skin in real skinned windows on the stand-in's screen: the
// windows take their size, shape, caption and drag area from it, the skin's
// accelerators load, and a screenshot of each window is written to
// build/screenshots so that a person can look at it.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/controls/Button.h"
#include "framework/controls/Edit.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/RadioButton.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StandardControls.h"
#include "framework/controls/StaticText.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"
#include "platform/win32.h"
#include "support/ShotFolder.h"

#ifndef QX_QUENDLE2_SKIN
#error "QX_QUENDLE2_SKIN is not defined: the build drew no Quendle2 skin (skin builder, FreeType)"
#endif

namespace {

// Opens real windows from the skin on the driver's screen, checks their size, shape, drag area and
// controls, and saves pictures of them. The fixture installs a SkinApp holding the skin before a
// window is created and removes it after the test's windows are gone. MainControls and
// LayersControls add their controls in OnCreate, in a fixed order that later index arithmetic
// depends on. Shoot then composes, shows and captures a window and hands the pixels to WritePng,
// which returns false when the picture could not be written.
bool WritePng(const std::filesystem::path& path, const qx::driver::Image& image)
{
    png_image png{};
    // The simplified libpng interface rejects the structure unless version is set; the rest must
    // start out as zero.
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The pixels must be tightly packed, four bytes each: a row stride of 0 tells libpng to work
    // the stride out from the width. No colour map is needed for plain RGBA.
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}

// Builds the main window's controls from the skin in the order and with the
// settings the plug-in's main window uses.
class MainControls : public SkinWindow {
public:
    // Stops at the first thing that cannot be made and leaves its name in failure. The order of
    // the Add calls matters twice: each edit is fetched as the last control added, and the sliders
    // are addressed by their distance from the first one.
    bool OnCreate(Compositor*, uint16_t, uint16_t) override
    {
        const int32_t edit = LoadFont("Edit Font"), status = LoadFont("Status Font"),
                      display = LoadFont("Display Font");
        if (edit < 0 || status < 0 || display < 0)
            return Fail("a font");
        for (const char* name : {"Main_Help", "Main_CloseX", "Main_Cancel", "Main_Apply", "Main_Reset", "Main_Defaults",
                                 "Main_DefineBS", "Main_DefineFS", "Main_Swap", "Main_Preview", "Main_MnMain",
                                 "Main_MnAdjust", "Main_MnQuality", "Main_Options", "Main_Export"})
            if (!Add(name, kControlButton))
                return false;
        for (const char* name : {"Main_FlipVB", "Main_FlipVF", "Main_FlipHB", "Main_FlipHF"})
            if (!Add(name, kControlCheckBox))
                return false;
        for (const char* name : {"Main_Curl", "Main_Fold", "Main_Up", "Main_Down"})
            if (!Add(name, kControlRadioButton))
                return false;
        const struct {
            const char* name;
            const char* text;
        } edits[] = {{"Main_Opacity", "100"}, {"Main_COpacity", "100"}, {"Main_Shading", "50"}, {"Main_Torsion", "0.0"},
                     {"Main_Obliquity", "0"}, {"Main_RadAngle", "120"}, {"Main_Level", "50.0"}, {"Main_Angle", "45"}};
        for (const auto& e : edits) {
            if (!Add(e.name, kControlEdit))
                return false;
            // Add does not hand back the index, so the new edit is taken as the last control.
            // Nothing may be added between the two lines.
            auto* control = static_cast<Edit*>(GetControl(GetControlCount() - 1));
            control->SetFont(GetFont(edit));
            control->SetInputMode(true, false, false, false, -1);
            control->SetColors(0xFFCBE3E1, 0xFFC1F7FA, 0xFFE4F7F5, 0xFF0A6CBA, 0xFFCBE3E1, 0xFF0303B1, 0xFF0303B1,
                               0xFF000000, 0xFFFFFFFF, 0xFFAAC1BF);
            control->SetText(e.text, false);
        }
        if (!Add("Main_Status", kControlStaticText) || !Add("Main_Quality", kControlStaticText))
            return false;
        // Both texts have been added by now, so the last index would only find the second; they
        // are looked up by name instead.
        auto* statusText = static_cast<StaticText*>(GetControl(FindControl("Main_Status")));
        statusText->SetFont(GetFont(status));
        statusText->AddTabStop(190);
        statusText->SetText("Ready...", 7, 4, 15);
        auto* quality = static_cast<StaticText*>(GetControl(FindControl("Main_Quality")));
        quality->SetFont(GetFont(display));
        quality->SetText("AUTO", 4, 1, 15);
        for (const char* name : {"Main_Angle", "Main_Level", "Main_FoldAngle", "Main_Radius", "Main_Obliquity",
                                 "Main_Torsion", "Main_Shading", "Main_Opacity", "Main_COpacity", "Main_BDOpacity"})
            if (!Add(name, kControlSlider))
                return false;
        Slider(1)->SetClosed(true);
        // Fold angle, radius, obliquity and torsion vanish entirely when disabled. Fold angle and
        // radius share a place, so a disabled one that was still drawn would show through the
        // other.
        for (int i : {2, 3, 4, 5})
            Slider(i)->SetDisabledOpacity(0);
        Slider(2)->Enable(false);
        Slider(9)->SetDisabledOpacity(0);
        Slider(9)->Enable(false);
        Slider(9)->SetValue(50, false);
        // Values for the first nine sliders in the order they were added; the tenth,
        // Main_BDOpacity, was set just above. They are in slider units, not in those of the edit
        // texts: 100 on the 0 to 200 range of Main_Level stands beside the text "50.0", and 100 on
        // Main_Obliquity beside "0".
        const int32_t values[] = {45, 100, 90, 120, 100, 0, 50, 100, 100};
        for (int i = 0; i < 9; ++i)
            Slider(i)->SetValue(values[i], false);
        if (!Add("Main_NoContent", kControlStaticImage))
            return false;
        SetControlHidden(false, GetControlCount() - 1);
        // One button from each of the two radio groups, so the window starts in curl mode with Up
        // chosen.
        static_cast<RadioButton*>(GetControl(FindControl("Main_Curl")))->SetCheck(1, false);
        static_cast<RadioButton*>(GetControl(FindControl("Main_Up")))->SetCheck(1, false);
        return true;
    }

    ::Slider* Slider(int i) { return static_cast<::Slider*>(GetControl(m_firstSlider + i)); }
    // The fold mode's sliders in place of the curl mode's.
    void FoldMode()
    {
        // Relies on the disabled opacity of 0 set in OnCreate: disabling is what takes the radius,
        // obliquity and torsion sliders off the picture.
        Slider(2)->Enable(true);
        for (int i : {3, 4, 5})
            Slider(i)->Enable(false);
        static_cast<RadioButton*>(GetControl(FindControl("Main_Fold")))->SetCheck(1, true);
    }

    // Read by the test when the window cannot be created, to say which font or control was to
    // blame.
    std::string failure;

private:
    bool Add(const char* name, uint8_t type)
    {
        // Noted before the slider is added, while the count still equals the index it will get.
        // With 15 buttons, 4 check boxes, 4 radio buttons, 8 edits and 2 texts ahead of it,
        // Main_Angle becomes control 33.
        if (type == kControlSlider && m_firstSlider < 0)
            m_firstSlider = GetControlCount();
        return AddControl(name, type) >= 0 || Fail(name);
    }
    // Returns false in every case, so callers can use it as their own result or at the end of an
    // || chain.
    bool Fail(const std::string& what)
    {
        failure = what + " (code " + std::to_string(GetError()) + ")";
        return false;
    }
    int32_t m_firstSlider = -1;
};

// The document-layers window's controls.
class LayersControls : public SkinWindow {
public:
    bool OnCreate(Compositor*, uint16_t, uint16_t) override
    {
        // Checked further down together with the indices of the other controls, before any of them
        // is used.
        const int32_t font = LoadFont("List Font");
        for (const char* name : {"Layers_CloseX", "Layers_Cancel", "Layers_Ok", "Layers_Help"})
            if (AddControl(name, kControlButton) < 0)
                return false;
        const int32_t list = AddControl("Layers_List", kControlListBox);
        const int32_t bottom = AddControl("Layers_ScrollV_Bottom", kControlButton);
        const int32_t top = AddControl("Layers_ScrollV_TopNR", kControlButton);
        const int32_t bar = AddControl("Layers_ScrollV_NR", kControlScrollBar);
        if (font < 0 || list < 0 || bottom < 0 || top < 0 || bar < 0)
            return false;
        // The bar needs the indices of both arrows, so they are added first. The bottom arrow was
        // added before the top one, yet the top goes first here: with four buttons and the list
        // ahead of them, the call is LinkArrowButtons(6, 5).
        static_cast<ScrollBar*>(GetControl(bar))->LinkArrowButtons(top, bottom);
        auto* items = static_cast<ListBox*>(GetControl(list));
        items->SetFont(GetFont(font));
        // The last argument is the scroll bar's index, which ties the list to it; this is why the
        // bar has to exist before the list is set up.
        items->Configure(false, true, 16, 6, 2, bar);
        items->AddItem("--COMPOSITE--", 0, -1, true);
        for (const char* name : {"Texture", "Photo", "Paper", "Shadow", "Lettering", "Border", "Stamp", "Sky", "Grass",
                                 "Water", "Background"})
            items->AddItem(name, 0, 1, false);
        items->Select(0, 0, true, false, true, true, false);
        return true;
    }
};

class QuendleSkinWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        // Leaves room for the largest shot: Main at (40, 40) with a margin of 30 ends at 806 by
        // 720.
        qx::driver::SetWorkArea(RECT{0, 0, 1200, 900});
        m_app = std::make_unique<SkinApp>();
        // CreateFromSkin is passed no app, so the global one has to be in place before a test
        // creates its window.
        SkinApp::SetGlobal(m_app.get());
        ASSERT_TRUE(m_app->OpenSkinFromFile(String(QX_QUENDLE2_SKIN), false)) << m_app->GetError();
        RegisterStandardControls();
        m_app->SetShadowSwitch(true);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the app is destroyed, so it never points at a dead
        // object. The test's own windows went out of scope before this runs.
        SkinApp::SetGlobal(nullptr);
        m_app.reset();
        qx::driver::Reset();
    }

    // Shows the window at (40, 40) and writes the screen around it, shadow included.
    void Shoot(SkinWindow& window, const std::string& file)
    {
        // An ASSERT in a helper leaves only the helper; the test that called it carries on.
        ASSERT_TRUE(window.ComposeRect());
        window.Show();
        SetActiveWindow(window.GetHwnd());
        qx::driver::Pump();
        // The margin is 20 pixels at the left and top and 30 at the right and bottom. For Main the
        // shot is 786 by 700.
        const qx::driver::Image shot =
            qx::driver::CaptureRect(RECT{20, 20, 40 + window.GetWidth() + 30, 40 + window.GetHeight() + 30});
        ASSERT_GT(shot.width, 0);
        const std::filesystem::path folder = ShotFolder();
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
    // High in the title and left of the mask of Main_Help, which begins at x 654. The next point
    // is the centre of that button, where the drag area must have a hole.
    EXPECT_TRUE(window.HitDragArea(640, 6));
    EXPECT_FALSE(window.HitDragArea(674, 23));  // Main_Help
    EXPECT_FALSE(window.HitDragArea(530, 22));  // Main_MnMain
    EXPECT_FALSE(window.HitDragArea(200, 200));
    Shoot(window, "quendle2-skin-main.png");
    // The rounded corner lies outside the window's region.
    const qx::driver::Image own = qx::driver::CaptureWindow(window.GetHwnd());
    EXPECT_EQ(own.Alpha(0, 0), 0);
    EXPECT_EQ(own.Alpha(368, 325), 255);

    EXPECT_EQ(m_app->GetAcceleratorCount(), 4u);
    // The arguments after the key are control, alt and shift, and the result is the id from the
    // skin's table. A lower-case key finds the entry stored as 'H', and shift must match exactly:
    // with it S gives 4, without it 2.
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
    Shoot(about, "quendle2-skin-about.png");
    // Both windows open at (40, 40), so this one is removed before the next is captured there.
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
    Shoot(layers, "quendle2-skin-layers.png");
}

TEST_F(QuendleSkinWindow, MainBuildsEveryControlFromTheSkin)
{
    MainControls window;
    ASSERT_TRUE(window.CreateFromSkin("Main", 40, 40, nullptr)) << window.failure;
    // 15 buttons, 4 check boxes, 4 radio buttons, 8 edits, 2 texts, 10 sliders and 1 image.
    EXPECT_EQ(window.GetControlCount(), 44);
    Shoot(window, "quendle2-skin-controls-curl.png");
    window.FoldMode();
    Shoot(window, "quendle2-skin-controls-fold.png");
    // In fold mode the radius slider is gone; the fold angle's thumb is where
    // the radius' was.
    EXPECT_FALSE(window.Slider(3)->IsEnabled());
    EXPECT_TRUE(window.Slider(2)->IsEnabled());
}

TEST_F(QuendleSkinWindow, LayersBuildsItsListAndScrollBar)
{
    LayersControls window;
    ASSERT_TRUE(window.CreateFromSkin("Layers", 40, 40, nullptr)) << window.GetError();
    // Four buttons, the list, two arrow buttons and the scroll bar.
    EXPECT_EQ(window.GetControlCount(), 8);
    Shoot(window, "quendle2-skin-layers-list.png");
}

}  // namespace
