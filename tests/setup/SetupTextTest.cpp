// The wizard's texts and settings: the settings text, the destination
// join, the space line, and the line table of the text pages.
#include <gtest/gtest.h>

#include <string>

#include "setup/pellick/SetupDefaults.h"
#include "setup/pellick/SetupWindow.h"
#include "setup/pellick/TextLineTable.h"

namespace {

const char kShippedDefaults[] =
    "Path:PL //PL-plugins,PF-Program Files,NN-None\nAddIcons:YES //YES or NO\n"
    "HostPriority:PS,PE,JP //PS -photoshop,PE-Elements,JP-Jasc PSP";

TEST(SetupDefaults, SettingsTextIsReadAtFixedPlacesAfterItsLabels)
{
    const uint8_t PS = kHostPhotoshop, PE = kHostElements, JP = kHostJasc;
    const struct {
        const char* text;
        uint8_t pathMode;
        uint8_t addIcons;
        uint8_t hosts[3];
    } cases[] = {
        {kShippedDefaults, kPathPlugins, 1, {PS, PE, JP}},
        {"", kPathDriveC, 1, {PS, PE, JP}},  // nothing found: the defaults
        {"Path:PF", kPathProgramFiles, 1, {PS, PE, JP}},
        {"Path:pl", kPathPlugins, 1, {PS, PE, JP}},  // values ignore case
        {"Path:NN", kPathDriveC, 1, {PS, PE, JP}},
        {"Path:P", kPathDriveC, 1, {PS, PE, JP}},  // cut short: not PL
        {"AddIcons:yes", kPathDriveC, 1, {PS, PE, JP}},
        {"AddIcons:NO", kPathDriveC, 0, {PS, PE, JP}},
        {"addicons:NO", kPathDriveC, 1, {PS, PE, JP}},  // labels keep their case
        {"HostPriority:JP", kPathDriveC, 1, {JP, PE, JP}},
        {"HostPriority:ps,pe,jp", kPathDriveC, 1, {PS, PE, JP}},
        {"HostPriority:JP,PS,PE,JP", kPathDriveC, 1, {JP, PS, PE}},  // a fourth entry is ignored
        {"HostPriority:XX,JP", kPathDriveC, 1, {PS, JP, JP}},  // an unknown code keeps that default
        {"HostPriority:JP;PS", kPathDriveC, 1, {JP, PE, JP}},  // only commas go on
        {"x Path:PFAddIcons:NOHostPriority:PE", kPathProgramFiles, 0, {PE, PE, JP}},
    };
    for (const auto& c : cases) {
        SetupDefaults defaults;
        defaults.Parse(c.text);
        EXPECT_EQ(defaults.pathMode, c.pathMode) << c.text;
        EXPECT_EQ(defaults.addIcons, c.addIcons) << c.text;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(defaults.hostPriority[k], c.hosts[k]) << c.text << " entry " << k;
    }
}

TEST(SetupDestination, JoiningAddsTheProductFolderOnceAndAlwaysEndsInABackslash)
{
    const struct {
        const char* base;
        const char* additional;
        const char* joined;
    } cases[] = {
        {"C:\\Program Files", "Tarnell Quendle 2.0", "C:\\Program Files\\Tarnell Quendle 2.0\\"},
        {"C:\\", "Tarnell Quendle 2.0", "C:\\Tarnell Quendle 2.0\\"},
        {"D:\\Stuff\\Tarnell Quendle 2.0", "Tarnell Quendle 2.0", "D:\\Stuff\\Tarnell Quendle 2.0\\"},
        {"D:\\Stuff\\TARNELL quendle 2.0\\", "Tarnell Quendle 2.0", "D:\\Stuff\\TARNELL quendle 2.0\\"},
        {"C:\\Tarnell Quendle 2.0\\", "Tarnell Quendle 2.0", "C:\\Tarnell Quendle 2.0\\"},  // joined twice
        {"C:\\Plug-Ins", "", "C:\\Plug-Ins\\"},
        {"C:", "Product", "C:\\Product\\"},
        {"", "Product", "\\Product\\"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(SetupWindow::JoinDestination(c.base, c.additional).CStr(), c.joined) << c.base;
}

TEST(SetupDestination, SpaceFiguresSwitchUnitsAboveFourDigits)
{
    EXPECT_STREQ(SetupWindow::FormatAvailable(-1).CStr(), "???");
    EXPECT_STREQ(SetupWindow::FormatAvailable(0).CStr(), "0 MB");
    EXPECT_STREQ(SetupWindow::FormatAvailable(9999).CStr(), "9999 MB");
    EXPECT_STREQ(SetupWindow::FormatAvailable(12345).CStr(), "12.1 GB");
    EXPECT_STREQ(SetupWindow::FormatAvailable(INT32_MAX).CStr(), "2097152.0 GB");
    EXPECT_STREQ(SetupWindow::FormatRequired(2023).CStr(), "2023 KB");
    EXPECT_STREQ(SetupWindow::FormatRequired(9999).CStr(), "9999 KB");
    EXPECT_STREQ(SetupWindow::FormatRequired(10240).CStr(), "10.0 MB");
}

// The table breaks where the text sprite does: at each line feed.
TEST(TextLineTable, OneLinePerLineFeedAsTheTextIsDrawn)
{
    const struct {
        std::string text;
        uint32_t lines;
        uint32_t startOfLast;
    } cases[] = {
        {"", 1, 0},       {"one", 1, 0}, {"a\r\nb\r\nc", 3, 6},  // CR LF is one break
        {"a\n\nb", 3, 3},  // a blank line is a line
        {"a\r\rb", 1, 0},  // CRs alone draw nothing and break nothing
        {"a\n", 2, 2},  // an empty last line
    };
    for (const auto& c : cases) {
        TextLineTable table;
        table.Split(c.text.c_str(), uint32_t(c.text.size()));
        EXPECT_EQ(table.GetLineCount(), c.lines) << c.text;
        EXPECT_EQ(table.GetLineStart(table.GetLineCount() - 1), c.startOfLast) << c.text;
    }
}

TEST(TextLineTable, ALongTextKeepsItsFirstThousandLineStarts)
{
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    TextLineTable table;
    table.Split(text.c_str(), uint32_t(text.size()));
    ASSERT_EQ(table.GetLineCount(), TextLineTable::kMaxLines);
    EXPECT_EQ(text.compare(table.GetLineStart(999), 10, "line 999\r\n"), 0);
    EXPECT_EQ(table.GetLineStart(1000), 0u);  // beyond the table
}

}  // namespace
