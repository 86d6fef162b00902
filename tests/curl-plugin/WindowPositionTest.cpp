// Window positions kept in plugin.conf by the filter object: the stored
// names, the clamp on reading and the unset position.
#include <gtest/gtest.h>

#include "curl-plugin/filter/CurlPlugin.h"
#include "framework/container/ResourceContainer.h"
#include "support/TempFolder.h"

namespace {

class WindowPosition : public ::testing::Test {
protected:
    void SetUp() override { plugin.SetPluginFolder(String(folder.WindowsFolder().c_str())); }
    void TearDown() override { (void)plugin.CloseConfigStore(); }  // each test checks what it needs of the store

    TempFolder folder;
    CurlPlugin plugin;
};

TEST_F(WindowPosition, UnsetWithoutTheStoreOrTheKeys)
{
    int32_t x = 0;
    int32_t y = 0;
    plugin.WriteWindowPos(String("Main"), String("ROOT"), 10, 20);  // no store: nothing kept
    plugin.ReadWindowPos(String("Main"), String("ROOT"), x, y);
    EXPECT_EQ(x, CurlPlugin::kUnsetCoord);
    EXPECT_EQ(y, CurlPlugin::kUnsetCoord);

    ASSERT_TRUE(plugin.OpenConfigStore("plugin.conf"));
    plugin.ReadWindowPos(String("Main"), String("ROOT"), x, y);
    EXPECT_EQ(x, CurlPlugin::kUnsetCoord);
    // Left alone is not a position.
    ResourceContainer* store = plugin.GetConfigStore();
    ASSERT_TRUE(store->CreateFolder("Windows Positions"));
    ASSERT_TRUE(store->CreateFolder("Windows Positions>MAIN"));
    ASSERT_TRUE(store->CreateFolder("Windows Positions>MAIN>ROOT"));
    ASSERT_TRUE(store->SetInt("Windows Positions>MAIN>ROOT>Left", 40));
    plugin.ReadWindowPos(String("Main"), String("ROOT"), x, y);
    EXPECT_EQ(x, CurlPlugin::kUnsetCoord);
    EXPECT_EQ(y, CurlPlugin::kUnsetCoord);
}

TEST_F(WindowPosition, NamesAreTrimmedAndUpperCasedAndValuesClamped)
{
    ASSERT_TRUE(plugin.OpenConfigStore("plugin.conf"));
    plugin.WriteWindowPos(String(" main "), String(""), 30000, 5);
    ResourceContainer* store = plugin.GetConfigStore();
    int32_t stored = 0;
    ASSERT_TRUE(store->GetInt("Windows Positions>MAIN>-->Left", stored));
    EXPECT_EQ(stored, 30000);  // stored as given, clamped when read

    const struct {
        int32_t written[2];
        int32_t read[2];
    } cases[] = {
        {{30000, 5}, {10000, 5}},
        {{10000, 9999}, {10000, 9999}},
        {{-10001, -10000}, {-10000, -10000}},
        {{-32000, 0}, {-10000, 0}},
    };
    for (const auto& c : cases) {
        plugin.WriteWindowPos(String("Main"), String("--"), c.written[0], c.written[1]);
        int32_t x = 0;
        int32_t y = 0;
        plugin.ReadWindowPos(String("MAIN "), String("  "), x, y);
        EXPECT_EQ(x, c.read[0]) << c.written[0];
        EXPECT_EQ(y, c.read[1]) << c.written[1];
    }

    // Kept across a close and a new Start's open.
    ASSERT_TRUE(plugin.CloseConfigStore());
    ASSERT_TRUE(plugin.OpenConfigStore("plugin.conf"));
    int32_t x = 0;
    int32_t y = 0;
    plugin.ReadWindowPos(String("main"), String(""), x, y);
    EXPECT_EQ(x, -10000);
    EXPECT_EQ(y, 0);
}

}  // namespace
