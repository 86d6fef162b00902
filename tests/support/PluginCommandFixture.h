#pragma once
// A built plug-in module with the skin built beside it, copied into a folder
// of the test's own and run by the filterhost command (in dialog mode with a
// UI script, or without a dialog). A plug-in's fixture names its module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/host/PluginApp.h"
#include "platform/driver.h"
#include "support/TempFolder.h"
#include "tools/filterhost/FilterHostCommand.h"

class PluginCommandFixture : public ::testing::Test {
protected:
    explicit PluginCommandFixture(const std::filesystem::path& module) : m_module(module) {}

    void SetUp() override
    {
        qx::driver::Reset();
        ASSERT_TRUE(folder.CopyIn(m_module, m_module.filename().string())) << m_module;
        ASSERT_TRUE(folder.CopyIn(m_module.parent_path() / PluginApp::kSkinFile, PluginApp::kSkinFile));
        modulePath = folder.LinuxPath(m_module.filename().string());
    }
    void TearDown() override { qx::driver::Reset(); }

    std::string Path(const std::string& name) const { return folder.LinuxPath(name); }

    std::string WriteScript(const std::string& text, const std::string& name = "script.txt") const
    {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }

    // The command's exit code; what it printed is in out and err.
    int Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), modulePath);
        out.str("");
        err.str("");
        FilterHostCommand command;
        return command.Run(args, out, err);
    }

    TempFolder folder;
    std::string modulePath;
    std::ostringstream out;
    std::ostringstream err;

private:
    std::filesystem::path m_module;
};
