// Window positions in a settings store: the stored key, limits of each
// plug-in's own, and what reads as unset.
#include <gtest/gtest.h>

#include "framework/container/ResourceContainer.h"
#include "framework/host/WindowPositions.h"
#include "support/TempFolder.h"

namespace {

constexpr int32_t kUnset = WindowPositions::kUnsetCoord;

class WindowPositionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.Open(String(folder.PathOf("plugin.conf").c_str()), kCreate)); }
    void TearDown() override { (void)store.Close(); }  // each test checks what it needs of the store

    TempFolder folder;
    ResourceContainer store;
};

TEST_F(WindowPositionsTest, KeysNameTheWindowAndItsOpener)
{
    const struct {
        const char* window;
        const char* opener;
        const char* key;
    } cases[] = {
        {"Main", "ROOT", "Windows Positions>MAIN>ROOT>Left"},
        {" Pres Mng ", "cutter", "Windows Positions>PRES MNG>CUTTER>Left"},
        {"", "   ", "Windows Positions>-->-->Left"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(WindowPositions::Key(String(c.window), String(c.opener), "Left").CStr(), c.key) << c.window;
    EXPECT_STREQ(WindowPositions::Key(String("fxbevel"), String("Main"), nullptr).CStr(),
                 "Windows Positions>FXBEVEL>MAIN");
}

// Left and top may have limits of their own; values inside them come back
// as written, values outside come back at the limit.
TEST_F(WindowPositionsTest, EachEdgeIsClampedToItsOwnLimits)
{
    const WindowPositions positions({-100, 7000, -10, 6000});
    const struct {
        int32_t written[2];
        int32_t read[2];
    } cases[] = {
        {{7001, 6001}, {7000, 6000}},
        {{-101, -11}, {-100, -10}},
        {{-100, -10}, {-100, -10}},
        {{12, 34}, {12, 34}},
        {{INT32_MIN, INT32_MAX}, {-100, 6000}},
    };
    for (const auto& c : cases) {
        positions.Write(&store, String("Cutter"), String("Main"), c.written[0], c.written[1]);
        int32_t x = 0;
        int32_t y = 0;
        positions.Read(&store, String("cutter"), String("MAIN"), x, y);
        EXPECT_EQ(x, c.read[0]) << c.written[0];
        EXPECT_EQ(y, c.read[1]) << c.written[1];
    }
    int32_t stored = 0;
    ASSERT_TRUE(store.GetInt(String("Windows Positions>CUTTER>MAIN>Top"), stored));
    EXPECT_EQ(stored, INT32_MAX) << "written as given";
}

TEST_F(WindowPositionsTest, NoStoreMissingOrForeignValuesReadAsUnset)
{
    const WindowPositions positions({-10000, 10000, -10000, 10000});
    int32_t x = 0;
    int32_t y = 0;
    positions.Write(nullptr, String("Main"), String("ROOT"), 1, 2);
    positions.Read(nullptr, String("Main"), String("ROOT"), x, y);
    EXPECT_EQ(x, kUnset);
    EXPECT_EQ(y, kUnset);

    // A top stored as a byte is not a position.
    positions.Write(&store, String("Main"), String("ROOT"), 5, 6);
    ASSERT_TRUE(store.DeletePath(String("Windows Positions>MAIN>ROOT>Top")));
    ASSERT_TRUE(store.SetByte(String("Windows Positions>MAIN>ROOT>Top"), 6));
    positions.Read(&store, String("Main"), String("ROOT"), x, y);
    EXPECT_EQ(x, kUnset);
    EXPECT_EQ(y, kUnset);

    // Writing again over folders that exist replaces the values.
    ASSERT_TRUE(store.DeletePath(String("Windows Positions>MAIN>ROOT>Top")));
    positions.Write(&store, String("Main"), String("Root"), 7, 8);
    positions.Read(&store, String("Main"), String("ROOT"), x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

}  // namespace
