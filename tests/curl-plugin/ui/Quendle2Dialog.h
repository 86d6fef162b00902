#pragma once
// The built Quendle2 module with its skin, copied into a folder of the test's
// own, run by the filterhost command in dialog mode with a UI script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CurlUiTestSupport.h"
#include "tools/filterhost/FilterHostCommand.h"

namespace curltest {

class Quendle2Dialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        const std::filesystem::path module(QX_QUENDLE2);
        std::error_code error;
        std::filesystem::copy_file(module, folder.Path() / module.filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_TRUE(folder.InstallSkin(module.parent_path() / CurlApp::kSkinFile));
        modulePath = (folder.Path() / module.filename()).string();
    }
    void TearDown() override { qx::driver::Reset(); }

    std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }

    std::string WriteScript(const std::string& text, const std::string& name = "script.txt") const
    {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }

    int Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), modulePath);
        out.str("");
        err.str("");
        FilterHostCommand command;
        return command.Run(args, out, err);
    }

    PluginFolder folder{"dialog"};
    std::string modulePath;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace curltest
