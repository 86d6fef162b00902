#pragma once
// A built plug-in module copied into a folder of its own, loaded once for
// the test suite and run by filterhost in-process on a document the test
// describes. A plug-in's fixture derives from it and loads its module in
// its SetUpTestSuite.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/PluginModule.h"

class PluginModuleFixture : public ::testing::Test {
public:
    static std::string WindowsPath(const std::filesystem::path& path);

protected:
    // Copies the module into a fresh folder named after the suite and loads
    // it from there; a test failure when it cannot.
    static void LoadModule(const std::filesystem::path& module, const std::string& folderName);
    static void UnloadModule();

    // The host calls the module's entry; plugin.conf and the scripting file
    // of the previous test are gone; message boxes are answered OK.
    void SetUp() override;
    void TearDown() override;

    // The plug-in's folder.
    static std::filesystem::path Folder() { return s_folder; }

    // A layer whose plane k at row y holds Value(k, y); x does not matter.
    static uint8_t Value(int plane, int32_t y) { return static_cast<uint8_t>(20 + 4 * y + 50 * plane); }
    void MakeTarget(int16_t mode, bool alpha, int32_t width, int32_t height);

    // Runs the filter, keeping the document as it was in `before`.
    int16_t Run();
    uint8_t Pixel(int plane, int32_t x, int32_t y) const { return host.document.target.Pixel(plane, x, y); }
    // True when every byte of every plane equals the document before the run.
    bool Untouched() const;

    FilterHost host;
    HostImage before;

private:
    static inline std::filesystem::path s_folder;
    static inline PluginModule* s_module = nullptr;
};
