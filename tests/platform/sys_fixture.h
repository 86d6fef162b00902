#pragma once
// A fresh drives root per test, every system switch off.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sys_control.h"
#include "platform/win32.h"

class SysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qx-sys-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        qx_sys_reset();
        qx_sys_set_drives_root(m_root.c_str());
    }

    void TearDown() override
    {
        qx_sys_reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // An empty drives root again, every switch off: the next case of a table.
    void FreshRoot()
    {
        qx_sys_reset();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        qx_sys_set_drives_root(m_root.c_str());
    }

    // A Linux path below the drives root ("C/a/b").
    std::string Disk(const std::string& relative) const { return m_root + "/" + relative; }

    void Put(const std::string& relative, const std::string& content) const
    {
        std::filesystem::create_directories(std::filesystem::path(Disk(relative)).parent_path());
        std::ofstream(Disk(relative), std::ios::binary) << content;
    }

    std::string Get(const std::string& relative) const
    {
        std::ifstream in(Disk(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(Disk(relative)); }

    std::string m_root;
};
