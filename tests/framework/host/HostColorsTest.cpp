// Colours through the host's colour services and the bridge's fallbacks.
#include "BridgeFixture.h"

#include <vector>

#include "platform/driver.h"
#include "tools/filterhost/HostWindow.h"

namespace {

using HostColors = BridgeFixture;

// Runs three Starts, one each for the ways FillGreyAndCmyk can come by its values: no colour
// services, working services, and services whose conversion fails.
TEST_F(HostColors, GreyAndCmykWithAndWithoutColourServices)
{
    host.settings.colorServices = false;
    RunStart([](HostBridge& b) {
        HostColor colour;
        colour.red = 255;
        ASSERT_TRUE(b.FillGreyAndCmyk(&colour));
        // The fallback grey is the plain average of the channels: (255 + 0 + 0) / 3 = 85.
        EXPECT_EQ(colour.grey, 85);
        // Without colour services the separation is naive, but stored as the planes hold it.
        EXPECT_EQ((std::vector<int>{colour.cyan, colour.magenta, colour.yellow, colour.black}),
                  (std::vector<int>{255, 0, 0, 255}));
        // A null colour is refused with false, so a caller may pass one without a check.
        EXPECT_FALSE(b.FillGreyAndCmyk(nullptr));
    });
    EXPECT_TRUE(host.EndSession(false));
    host.settings.colorServices = true;
    RunStart([](HostBridge& b) {
        HostColor colour;
        colour.red = 255;
        ASSERT_TRUE(b.FillGreyAndCmyk(&colour));
        // 76 instead of 85 tells the two roads apart: the host weighs the channels, while the
        // fallback averages them.
        EXPECT_EQ(colour.grey, 76);
        // The host's CMYK is as its planes hold it: 255 for no ink.
        EXPECT_EQ((std::vector<int>{colour.cyan, colour.magenta, colour.yellow, colour.black}),
                  (std::vector<int>{255, 0, 0, 255}));
    });
    EXPECT_TRUE(host.EndSession(false));
    // The services stay switched on here and only the conversion fails. The call must still
    // succeed, using the same naive values as without services.
    host.settings.colorConversionFails = true;
    RunStart([](HostBridge& b) {
        HostColor colour;
        colour.green = 90;
        ASSERT_TRUE(b.FillGreyAndCmyk(&colour));
        // Grey is (0 + 90 + 0) / 3 = 30, and magenta takes the green value 90 unchanged, since
        // planes count missing ink upwards to 255.
        EXPECT_EQ(colour.grey, 30);
        EXPECT_EQ(colour.magenta, 90);
    });
}

// Reads the host's two colours in several document modes and expects packed RGB with full alpha.
TEST_F(HostColors, ForegroundAndBackgroundAsRgb)
{
    struct Case {
        int16_t mode;
        bool services;
        bool ok;
    };
    // RGB needs no services. CMYK works only with them, so the last row must report failure for
    // both colours.
    const Case cases[] = {{kHostModeRGB, false, true},
                          {kHostModeGrayScale, true, true},
                          {kHostModeCMYK, true, true},
                          {kHostModeCMYK, false, false}};
    for (const Case& c : cases) {
        host.document.target = MakeLayer(c.mode, 8, 8, false);
        // Only the foreground is set. The background keeps the document's default, which the test
        // expects to read as white.
        host.document.foregroundRgb[0] = host.document.foregroundRgb[1] = host.document.foregroundRgb[2] = 102;
        host.settings.colorServices = c.services;
        RunStart([&](HostBridge& b) {
            uint32_t fore = 0;
            uint32_t back = 0;
            EXPECT_EQ(b.GetForegroundColor(fore), c.ok);
            EXPECT_EQ(b.GetBackgroundColor(back), c.ok);
            if (c.ok) {
                // 102 is 0x66 in each channel, under an alpha byte of 0xFF.
                EXPECT_EQ(fore, 0xFF666666u);
                EXPECT_EQ(back, 0xFFFFFFFFu);
            }
        });
        EXPECT_TRUE(host.EndSession(false));
    }
}

TEST_F(HostColors, CmykPlanesToRgbKeepPaperWhite)
{
    host.document.target = MakeLayer(kHostModeCMYK, 8, 8, false);
    RunStart([](HostBridge& b) {
        // Read these by column, one pixel each. A channel is its ink plane times black over 255:
        // pixel 2 has green 255 * 128 / 255 = 128 and blue 10 * 128 / 255 = 5, while pixel 0 has
        // 255 everywhere and stays white.
        const uint8_t c[3] = {255, 128, 0}, m[3] = {255, 255, 255}, y[3] = {255, 0, 10}, k[3] = {255, 255, 128};
        uint8_t r[3], g[3], bl[3];
        const uint8_t* source[4] = {c, m, y, k};
        uint8_t* destination[3] = {r, g, bl};
        ASSERT_TRUE(b.PlanesToRgb(source, destination, 3));
        EXPECT_EQ((std::vector<int>{r[0], g[0], bl[0]}), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ((std::vector<int>{r[1], g[1], bl[1]}), (std::vector<int>{128, 255, 0}));
        EXPECT_EQ((std::vector<int>{r[2], g[2], bl[2]}), (std::vector<int>{0, 128, 5}));
    });
    EXPECT_TRUE(host.EndSession(false));
    // The host now reports Lab although the layer is still CMYK. Both conversions go by the
    // reported mode and must refuse it.
    host.settings.reportedImageMode = kHostModeLab;
    RunStart([](HostBridge& b) {
        uint8_t plane[1] = {0};
        const uint8_t* source[4] = {plane, plane, plane, plane};
        uint8_t* destination[3] = {plane, plane, plane};
        EXPECT_FALSE(b.PlanesToRgb(source, destination, 1));
        uint32_t colour = 0;
        const uint8_t mode[4] = {1, 2, 3, 4};
        EXPECT_FALSE(b.ModeColorToRgb(mode, colour));
    });
}

TEST_F(HostColors, PickingThroughTheHostPicker)
{
    // The picker gives these answers in order: the first chooses 10, 20, 30 and the second
    // cancels.
    host.settings.pickAnswers = {{false, 10, 20, 30}, {true, 0, 0, 0}};
    RunStart([](HostBridge& b) {
        // Red sits in the lowest byte, so this is red 0x11, green 0x22, blue 0x33. The picker must
        // be opened with those values.
        uint32_t colour = 0x00332211;
        ASSERT_TRUE(b.PickColor(&colour));
        EXPECT_EQ(colour, 0xFF1E140Au);
        EXPECT_FALSE(b.PickColor(&colour)) << "the user cancelled";
        // A cancelled pick leaves the caller's colour as the first pick set it: 30, 20, 10 as
        // 0x1E, 0x14, 0x0A under alpha 0xFF.
        EXPECT_EQ(colour, 0xFF1E140Au);
        EXPECT_FALSE(b.PickColor(nullptr));
    });
    // Two picks for three calls: the null pointer was turned away before the host was asked.
    ASSERT_EQ(host.Picks().size(), 2u);
    EXPECT_EQ(host.Picks()[0].red, 0x11);
    EXPECT_EQ(host.Picks()[0].blue, 0x33);
}

TEST_F(HostColors, PickingThroughTheSystemDialog)
{
    // Empties the journal and the queued answers first, because the test later counts the dialogs
    // and reads them by index.
    qx::driver::Reset();
    HostWindow window;
    ASSERT_NE(window.Create("host"), nullptr);
    bridge.SetOwnerWindow(window.Handle());
    host.settings.colorServices = false;
    // The leading 1 accepts the dialog and the 0 below cancels it. The colour has red in its low
    // byte, so 0x00405060 comes back as 0x60, 0x50, 0x40.
    qx::driver::QueueAnswer(qx::driver::kChooseColor, {1, "", 0x00405060, 0, false});
    qx::driver::QueueAnswer(qx::driver::kChooseColor, {0, "", 0, 0, false});
    RunStart([](HostBridge& b) {
        HostColor colour;
        colour.red = 1;
        colour.green = 2;
        colour.blue = 3;
        ASSERT_TRUE(b.PickCustomColor(&colour));
        EXPECT_EQ((std::vector<int>{colour.red, colour.green, colour.blue}), (std::vector<int>{0x60, 0x50, 0x40}));
        // Without services the picked colour also gets its grey and CMYK from the naive rules.
        EXPECT_EQ(colour.grey, (0x60 + 0x50 + 0x40) / 3);
        EXPECT_EQ(colour.cyan, 0x60) << "no cyan ink is 255, as the planes hold it";
        EXPECT_FALSE(b.PickCustomColor(&colour));
    });
    const std::vector<qx::driver::JournalEntry> dialogs = qx::driver::JournalOf(qx::driver::kChooseColor);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].Field("flags"), "0x103");
    char owner[32];
    std::snprintf(owner, sizeof owner, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window.Handle())));
    EXPECT_EQ(dialogs[0].Field("owner"), owner) << "no application window: the host's window owns the dialog";
    // The dialog opens on the caller's colour: red 1, green 2 and blue 3 pack to 0x030201.
    EXPECT_EQ(dialogs[0].Field("color"), "0x30201");
    EXPECT_EQ(dialogs[0].Field("custom"), "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0");
    qx::driver::Reset();
}

}  // namespace
