// The plug-in's own files: plugin.conf and whole files of its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/host/HostBridge.h"
#include "platform/sys_control.h"
#include "support/TempFolder.h"

namespace {

// The folder is declared before the bridge, so the bridge is destroyed first and lets go of its
// files while the folder still exists.
class PluginFolderFiles : public ::testing::Test {
protected:
    void SetUp() override { bridge.SetPluginFolder(String(folder.WindowsFolder().c_str())); }

    TempFolder folder;
    HostBridge bridge;
};

TEST_F(PluginFolderFiles, ConfigStoreIsCreatedKeptAndReplacedWhenDamaged)
{
    EXPECT_EQ(bridge.GetConfigStore(), nullptr);
    ASSERT_TRUE(bridge.OpenConfigStore("plugin.conf"));
    ASSERT_NE(bridge.GetConfigStore(), nullptr);
    ASSERT_TRUE(bridge.GetConfigStore()->CreateFolder("Values"));
    // The > separates the folder from the value inside it, so the folder has to be created first.
    ASSERT_TRUE(bridge.GetConfigStore()->SetInt("Values>Runs", 3));
    ASSERT_TRUE(bridge.CloseConfigStore());
    EXPECT_EQ(bridge.GetConfigStore(), nullptr);

    ASSERT_TRUE(bridge.OpenConfigStore("plugin.conf"));
    int32_t runs = 0;
    EXPECT_TRUE(bridge.GetConfigStore()->GetInt("Values>Runs", runs));
    EXPECT_EQ(runs, 3);
    ASSERT_TRUE(bridge.CloseConfigStore());

    // Overwrites the store with text that cannot be read as one. Opening must still succeed, with
    // an empty store in its place.
    std::ofstream(folder.Path() / "plugin.conf", std::ios::trunc) << "QXLMSv40 but not much else";
    ASSERT_TRUE(bridge.OpenConfigStore("plugin.conf"));
    EXPECT_FALSE(bridge.GetConfigStore()->GetInt("Values>Runs", runs));
    // The replacement must accept values, and the next opening shows that they also reach the
    // file.
    EXPECT_TRUE(bridge.GetConfigStore()->SetByte("A", 1));
    // Opening again closes the store first.
    ASSERT_TRUE(bridge.OpenConfigStore("plugin.conf"));
    uint8_t a = 0;
    EXPECT_TRUE(bridge.GetConfigStore()->GetByte("A", a));
}

TEST_F(PluginFolderFiles, ConfigStoreInAMissingFolderFails)
{
    // Opening creates a missing file but not a missing folder, so this fails and leaves no
    // half-open store behind.
    bridge.SetPluginFolder(String(qx_sys_windows_path(folder.Path().c_str())) + "\\missing\\");
    EXPECT_FALSE(bridge.OpenConfigStore("plugin.conf"));
    EXPECT_NE(bridge.GetError(), 0);
    EXPECT_EQ(bridge.GetConfigStore(), nullptr);
}

TEST_F(PluginFolderFiles, WholeFilesOfTheFolder)
{
    const uint8_t data[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(bridge.WriteFolderFile(data, sizeof data, "last.data"));
    MemoryBuffer buffer;
    ASSERT_TRUE(bridge.ReadFolderFile(buffer, "LAST.DATA")) << "names match without regard to case";
    ASSERT_EQ(buffer.GetSize(), 5u);
    EXPECT_EQ(buffer.GetData()[4], 5);

    ASSERT_TRUE(bridge.WriteFolderFileFromBuffer(MemoryBuffer(), "empty.data"));
    // The buffer still holds five bytes from the read before; an empty file must bring it down to
    // 0.
    ASSERT_TRUE(bridge.ReadFolderFile(buffer, "empty.data"));
    EXPECT_EQ(buffer.GetSize(), 0u);

    EXPECT_FALSE(bridge.ReadFolderFile(buffer, "none.data"));
    EXPECT_EQ(bridge.GetError(), kErrorFileOpen);

    // Lets two of the five bytes through, so the write starts well and then falls short.
    qx_sys_set_write_limit(2);
    EXPECT_FALSE(bridge.WriteFolderFile(data, sizeof data, "short.data"));
    EXPECT_EQ(bridge.GetError(), kErrorFileWrite);
    // The limit reaches beyond this bridge, so it is lifted before other tests write files.
    qx_sys_set_write_limit(-1);
}

}  // namespace
