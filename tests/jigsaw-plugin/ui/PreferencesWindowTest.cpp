// The preferences: the ten keys of plugin.conf, and the window through the
// driver: the opacity field's percent rule, the swatches and the colour
// picker, the preview of both areas, OK and Cancel.
#include <algorithm>

#include "LibraryDialogTestSupport.h"
#include "framework/container/ResourceContainer.h"
#include "jigsaw-plugin/engine/OpacityPercent.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"
#include "jigsaw-plugin/ui/PreferencesWindow.h"

using namespace librarytest;

namespace {

// Tests the preferences at three levels: the structure written to and read from a container, the
// percent arithmetic alone, and the window worked by clicks and keys. The fixture's values go into
// the window and come back changed only when it is accepted, so a test sets them, runs its queued
// steps and then compares them. They carry over from one run to the next within a test. Text and
// preview pixels exist only while the window is open, so the steps copy them into locals.
constexpr const char* kPreferencesSkin = PreferencesWindow::kSkinName;

// Gathers one pixel from the sprite's four colour planes into the layout the preferences use: red
// in the lowest byte, then green, blue and alpha. The const_cast is needed only to call PixelAt;
// nothing is written.
uint32_t PixelOf(const Sprite& sprite, uint16_t x, uint16_t y)
{
    Sprite& s = const_cast<Sprite&>(sprite);
    const uint8_t* p = s.PixelAt(x, y);
    const size_t plane = s.GetPlaneSize();
    return uint32_t(p[0]) | uint32_t(p[plane]) << 8 | uint32_t(p[2 * plane]) << 16 | uint32_t(p[3 * plane]) << 24;
}

class PreferencesTest : public LibraryDialogTest {
protected:
    bool RunWindow(IdleSteps& steps)
    {
        // Stays false unless the window is accepted; Cancel, the close button and Escape all give
        // false.
        bool accepted = false;
        Run(steps, [&](JigsawFilter& f) { accepted = PreferencesWindow::Run(nullptr, f, values); });
        return accepted;
    }
    // Looked up afresh in each step, as the window exists only during a run.
    static PreferencesWindow* Window() { return Top<PreferencesWindow>(kPreferencesSkin); }

    JigsawPreferences values;
};

TEST_F(PreferencesTest, KeysRoundTripAndColourBlobsOfAnotherSizeAreIgnored)
{
    TempFolder folder;
    const String path(folder.PathOf("plugin.conf").c_str());
    JigsawPreferences written;
    // The defaults are 1 here and 70 for the opacity, so 0 and 99 can only come from the file.
    written.fitOnLoad = 0;
    written.delKnifeOpacity = 99;
    written.alphaSolid = 1;
    written.extAlphaSolid = 1;
    written.alphaColor1 = 0xFF010203;
    written.alphaColor2 = 0xFF040506;
    written.alphaColorSolid = 0xFF070809;
    written.extAlphaColor1 = 0xFF0A0B0C;
    written.extAlphaColor2 = 0xFF0D0E0F;
    // An alpha other than 0xFF shows that the fourth byte is stored too.
    written.extAlphaColorSolid = 0x80101112;
    {
        ResourceContainer store;
        ASSERT_TRUE(store.Open(path, kCreate));
        ASSERT_TRUE(written.Write(store));
        // The first container is closed before a second one opens the same file.
        ASSERT_TRUE(store.Close());
    }
    ResourceContainer store;
    ASSERT_TRUE(store.Open(path, kReadWrite));
    JigsawPreferences read;
    read.Read(store);
    EXPECT_EQ(read.delKnifeOpacity, 99);
    EXPECT_EQ(read.fitOnLoad, 0);
    EXPECT_EQ(read.alphaSolid, 1);
    EXPECT_EQ(read.extAlphaSolid, 1);
    EXPECT_EQ(read.alphaColor2, 0xFF040506u);
    EXPECT_EQ(read.extAlphaColorSolid, 0x80101112u);
    uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    EXPECT_TRUE(store.SetBlob(String("Preferences>AlphaColor1"), bytes, 4));
    JigsawPreferences four;
    four.Read(store);
    EXPECT_EQ(four.alphaColor1, 0x44332211u) << "R, G, B, A in that order";
    // One byte too few and one too many, on either side of the only size that is taken.
    for (uint32_t size : {3u, 5u}) {
        const uint8_t blob[5] = {1, 2, 3, 4, 5};
        EXPECT_TRUE(store.SetBlob(String("Preferences>AlphaColor1"), blob, size));
        // A fresh structure, so that the default is in place when the blob is passed over.
        JigsawPreferences other;
        other.Read(store);
        EXPECT_EQ(other.alphaColor1, 0xFFFFFFFFu) << size << " bytes keep the default";
    }
}

TEST_F(PreferencesTest, PercentsAndOpacitiesConvertAsTheFieldShowsThem)
{
    // 27 is 10.5 tenths: only what lies above a half rounds up.
    const std::pair<uint8_t, int32_t> shown[] = {{70, 27}, {25, 10}, {127, 50}, {68, 27}, {27, 10}};
    // The conversion loses detail: 70 is 27.4 percent and 68 is 26.6, and both show as 27.
    for (const auto& [opacity, percent] : shown)
        EXPECT_EQ(OpacityPercent::FromByte(opacity), percent) << int(opacity);
    // Typed percents are held to 10 to 50 and the result is cut, not rounded: 49 * 255 / 100 =
    // 124.95 gives 124, and 5 counts as 10, which is 25.5 and gives 25.
    const std::pair<int32_t, uint8_t> typed[] = {{0, 25}, {5, 25}, {10, 25}, {30, 76}, {49, 124}, {50, 127}, {75, 127}};
    for (const auto& [percent, opacity] : typed)
        EXPECT_EQ(JigsawPreferences::PercentToOpacity(percent), opacity) << percent;
}

TEST_F(PreferencesTest, TheOpacityFieldTakesTypedPercentsAndShowsThemInRange)
{
    struct Case {
        const char* typed;
        uint8_t opacity;
        const char* shown;
    };
    // With nothing typed, leaving the field still reads its text back: the default 70 shows as 27,
    // and 27 * 255 / 100 = 68.85 gives 68. The longest number does not fit 32 bits and must still
    // end at the upper limit.
    const Case cases[] = {
        {"5", 25, "10"}, {"75", 127, "50"}, {"30", 76, "30"}, {nullptr, 68, "27"}, {"999999999999", 127, "50"}};
    for (const Case& c : cases) {
        // The previous case was accepted and has changed the values, so each case starts from the
        // defaults.
        values = JigsawPreferences{};
        std::string shown;
        IdleSteps steps;
        // Typing after the click has to replace the 27 in the field. If it were added to, 5 would
        // make a number above 50 and end at the upper limit instead of 10.
        steps.Add([&c] {
            ClickControl(*Window(), "Pref_DisOpacity", kControlEdit);
            if (c.typed != nullptr)
                qx::driver::Type(c.typed);
        });
        // Enter takes the typed text into the field's value and leaves the window open, so the
        // corrected text can be read in the next step.
        steps.Add([] { qx::driver::Key(VK_RETURN); });
        steps.Add([&] {
            shown = TextOf(*Window(), "Pref_DisOpacity");
            ClickIn(kPreferencesSkin, "Pref_Ok");
        });
        const char* what = c.typed != nullptr ? c.typed : "focus without typing";
        EXPECT_TRUE(RunWindow(steps)) << what;
        EXPECT_EQ(values.delKnifeOpacity, c.opacity) << what;
        EXPECT_EQ(shown, c.shown) << what;
    }
}

TEST_F(PreferencesTest, OkWithoutTouchingKeepsTheValuesAndCancelDropsChanges)
{
    std::string shown;
    IdleSteps ok;
    ok.Add([&] {
        shown = TextOf(*Window(), "Pref_DisOpacity");
        // Without a click in the field first, Enter accepts the whole window, and the opacity is
        // not read back from its text.
        qx::driver::Key(VK_RETURN);
    });
    EXPECT_TRUE(RunWindow(ok));
    EXPECT_EQ(shown, "27");
    EXPECT_EQ(values.delKnifeOpacity, 70) << "the field shows 27 but the value stays 70";

    IdleSteps cancel;
    cancel.Add([] { ClickIn(kPreferencesSkin, "Pref_TSolid"); });
    cancel.Add([] { ClickIn(kPreferencesSkin, "Pref_FitOnLoad"); });
    cancel.Add([] { ClickIn(kPreferencesSkin, "Pref_Cancel"); });
    EXPECT_FALSE(RunWindow(cancel));
    EXPECT_EQ(values.alphaSolid, 0);
    EXPECT_EQ(values.fitOnLoad, 1);

    // The same two clicks as in the cancelled run, now accepted. They start from the same values,
    // since Cancel stored nothing.
    IdleSteps changed;
    changed.Add([] { ClickIn(kPreferencesSkin, "Pref_TSolid"); });
    changed.Add([] { ClickIn(kPreferencesSkin, "Pref_FitOnLoad"); });
    changed.Add([] { ClickIn(kPreferencesSkin, "Pref_Ok"); });
    EXPECT_TRUE(RunWindow(changed));
    EXPECT_EQ(values.alphaSolid, 1);
    EXPECT_EQ(values.fitOnLoad, 0);
}

TEST_F(PreferencesTest, ASwatchTakesThePickedColourAndSwitchesItsAreaToItsMode)
{
    values.extAlphaSolid = 1;
    // The picker takes its answers in order: the first click on a swatch gets this colour, the
    // second is cancelled.
    ColorPickAnswer picked;
    picked.red = 10;
    picked.green = 20;
    picked.blue = 30;
    host.settings.pickAnswers.push_back(picked);
    ColorPickAnswer cancelled;
    cancelled.cancel = true;
    host.settings.pickAnswers.push_back(cancelled);
    uint32_t cornerBefore = 0;
    std::vector<uint32_t> cellsAfter;
    IdleSteps steps;
    steps.Add([&] {
        cornerBefore = PixelOf(Window()->GetPreview(), 0, 0);
        ClickIn(kPreferencesSkin, "Pref_FCB2");
    });
    steps.Add([] { ClickIn(kPreferencesSkin, "Pref_TSolid"); });  // the radio button
    steps.Add([&] {
        // Two pixels 8 apart fall into neighbouring cells. They are sorted because the test does
        // not depend on which colour comes first.
        cellsAfter = {PixelOf(Window()->GetPreview(), 0, 0), PixelOf(Window()->GetPreview(), 8, 0)};
        std::sort(cellsAfter.begin(), cellsAfter.end());
        ClickIn(kPreferencesSkin, "Pref_TCB1");  // cancelled in the picker
    });
    steps.Add([] { ClickIn(kPreferencesSkin, "Pref_Ok"); });
    EXPECT_TRUE(RunWindow(steps));
    EXPECT_EQ(cornerBefore, 0xFFC8C8C8u) << "the solid frame colour";
    // Red 10, green 20 and blue 30 are 0x0A, 0x14 and 0x1E, with red lowest and full alpha on top.
    EXPECT_EQ(values.extAlphaColor2, 0xFF1E140Au);
    EXPECT_EQ(values.extAlphaSolid, 0) << "picking a checkerboard colour shows the checkerboard";
    EXPECT_EQ(cellsAfter, (std::vector<uint32_t>{0xFF1E140Au, 0xFFCCCCCCu})) << "the frame's checkerboard cells";
    EXPECT_EQ(values.alphaColor1, 0xFFFFFFFFu) << "a cancelled pick changes nothing";
    // The cancelled pick of a checkerboard colour leaves the area solid as well, as the radio
    // button had set it.
    EXPECT_EQ(values.alphaSolid, 1);
}

TEST_F(PreferencesTest, BothAreasSolidShowTwoPlainRectanglesInsetBy22)
{
    values.alphaSolid = 1;
    values.extAlphaSolid = 1;
    // With red in the lowest byte this is opaque red for the inner area, and the next line is
    // opaque green for the frame.
    values.alphaColorSolid = 0xFF0000FF;
    values.extAlphaColorSolid = 0xFF00FF00;
    std::vector<uint32_t> pixels;
    IdleSteps steps;
    steps.Add([&] {
        const Sprite& preview = Window()->GetPreview();
        const uint16_t w = preview.GetWidth(), h = preview.GetHeight();
        // Pixels on both sides of the edge: 21 is the last of the frame and 22 the first inside;
        // at the far side w - 23 is the last inside and w - 22 is frame again.
        for (auto [x, y] : std::vector<std::pair<uint16_t, uint16_t>>{
                 {0, 0}, {21, 21}, {22, 22}, {uint16_t(w - 23), uint16_t(h - 23)}, {uint16_t(w - 22), 30}})
            pixels.push_back(PixelOf(preview, x, y));
        ClickIn(kPreferencesSkin, "Pref_CloseX");
    });
    EXPECT_FALSE(RunWindow(steps));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00}));
}

TEST_F(PreferencesTest, Screenshot)
{
    IdleSteps steps;
    // Lets the clock run before the picture is taken.
    steps.Add([] { qx::driver::RunFor(600); });
    steps.Add([this] {
        Shot(*Window(), "varnix2-preferences.png");
        qx::driver::Key(VK_ESCAPE);
    });
    EXPECT_FALSE(RunWindow(steps));
}

}  // namespace
