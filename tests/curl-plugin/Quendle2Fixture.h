#pragma once
// Quendle2.8bf loaded from a folder of its own and run by filterhost
// in-process, with helpers to describe documents and parameters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "curl-plugin/CurlParams.h"
#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/PluginModule.h"

class Quendle2Fixture : public ::testing::Test {
public:
    static std::string WindowsPath(const std::filesystem::path& path);

protected:
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 48;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The plug-in's folder, its module and the scripting file.
    static std::filesystem::path Folder() { return s_folder; }

    // A layer whose plane k at row y holds Value(k, y); x does not matter,
    // so a sheet folded about a vertical line shows the same rows.
    static uint8_t Value(int plane, int32_t y) { return static_cast<uint8_t>(20 + 4 * y + 50 * plane); }
    void MakeTarget(int16_t mode, bool alpha, int32_t width = kWidth, int32_t height = kHeight);

    // The half-page fold: the right half turned flat over the left half, so
    // the left half shows the back and the right half is uncovered.
    static CurlParams HalfFold();
    // Writes the block as the scripting descriptor the next run plays back.
    void Script(const CurlParams& params, int16_t playInfo = kPlayDialogDontDisplay);

    int16_t Run();
    uint8_t Pixel(int plane, int32_t x, int32_t y) const { return host.document.target.Pixel(plane, x, y); }
    // True when every byte of every plane equals the document before the run.
    bool Untouched() const;

    FilterHost host;
    HostImage before;

private:
    static std::filesystem::path s_folder;
    static PluginModule* s_module;
};
