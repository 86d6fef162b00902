#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "curl-plugin/ui/PreviewFileLoader.h"
#include "framework/windows/StatusLineProgress.h"
#include "framework/base/File.h"
#include "support/TempFolder.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/PsdCodec.h"

namespace {

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

// A PSD of the given header with empty sections and raw image data.
std::vector<uint8_t> PsdBytes(uint32_t width, uint32_t height, uint16_t depth, uint16_t mode, uint16_t channels)
{
    std::vector<uint8_t> b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    Put16(b, channels);
    Put32(b, height);
    Put32(b, width);
    Put16(b, depth);
    Put16(b, mode);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put16(b, 0);
    b.resize(b.size() + size_t(width) * height * channels * (depth / 8), 100);
    return b;
}

// Writes a w x h PSD through the codec: colour planes of the mode with values, optional alpha.
void WritePsd(const std::string& path, uint8_t mode, int w, int h, const std::vector<uint8_t>& values, bool alpha)
{
    const int colours = static_cast<int>(values.size());
    std::vector<std::vector<uint8_t>> planes;
    for (int c = 0; c < colours; ++c)
        planes.emplace_back(size_t(w) * h, values[c]);
    planes.emplace_back(size_t(w) * h, alpha ? 128 : 255);
    PsdDocumentInfo info;
    info.width = static_cast<int16_t>(w);
    info.height = static_cast<int16_t>(h);
    info.colorMode = mode;
    PsdLayerInfo layer;
    layer.width = info.width;
    layer.height = info.height;
    const uint8_t* pointers[5] = {};
    for (size_t i = 0; i < planes.size(); ++i)
        pointers[i] = planes[i].data();
    File file;
    ASSERT_TRUE(file.Open(String(path.c_str()), kFileWrite));
    PsdCodec codec;
    ASSERT_TRUE(codec.SetOutput(&file) && codec.SetDocumentInfo(info) && codec.AddLayer(layer, pointers, w) &&
                codec.Write());
}

class PreviewFileLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(content.Create(50, 40, kRgba)); }
    // Loads the file for a 500 x 400 page.
    bool Load(const std::string& name, bool tile, int32_t sourceWidth = 500)
    {
        PreviewFileLoader loader(sourceWidth, 400, &progress);
        const bool ok = loader.Load(folder.PathOf(name).c_str(), tile, content);
        message = loader.GetMessage() != nullptr ? loader.GetMessage() : "";
        return ok;
    }
    uint8_t Sample(int x, int y, int plane) { return content.GetPlane(plane)[y * content.GetWidth() + x]; }

    TempFolder folder;
    PlanarImage content;
    StatusLineProgress progress;
    std::string message;
};

TEST_F(PreviewFileLoaderTest, ReportsWhyAFileCannotBeUsed)
{
    WriteAll(folder.LinuxPath("empty.png"), {});
    WriteAll(folder.LinuxPath("junk.png"), std::vector<uint8_t>(100, 7));
    WriteAll(folder.LinuxPath("deep.psd"), PsdBytes(4, 4, 16, 3, 3));
    WriteAll(folder.LinuxPath("wide.psd"), PsdBytes(70000, 1, 8, 3, 3));
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"missing.png", "Cannot open file..."},
        {"empty.png", "File corrupt... (0-length file)"},
        {"junk.png", "Unknow file format or file corrupt..."},
        {"deep.psd", "Unsupported file type..."},
        {"wide.psd", "Unsupported file type..."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Load(c.name, false)) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST_F(PreviewFileLoaderTest, StretchesAnRgbFileOverTheContentAndFillsMissingAlpha)
{
    WritePsd(folder.LinuxPath("rgb.psd"), kColorModeRgb, 8, 8, {10, 20, 30}, false);
    ASSERT_TRUE(Load("rgb.psd", false)) << message;
    EXPECT_EQ(Sample(49, 39, 0), 10);
    EXPECT_EQ(Sample(0, 0, 2), 30);
    EXPECT_EQ(Sample(25, 20, 3), 255);
    EXPECT_STREQ(progress.GetText().CStr(), "Opening File: Processing");
}

TEST_F(PreviewFileLoaderTest, CmykShowsItsInksDarkenedByBlack)
{
    WritePsd(folder.LinuxPath("cmyk.psd"), kColorModeCmyk, 4, 4, {200, 100, 50, 128}, false);
    ASSERT_TRUE(Load("cmyk.psd", false)) << message;
    EXPECT_EQ(Sample(10, 10, 0), 200 * 128 >> 8);
    EXPECT_EQ(Sample(10, 10, 2), 50 * 128 >> 8);
}

TEST_F(PreviewFileLoaderTest, TilesAtThePageScaleAndRefusesTilesUnderOnePixel)
{
    WritePsd(folder.LinuxPath("grey.psd"), kColorModeGrey, 20, 20, {90}, false);
    ASSERT_TRUE(Load("grey.psd", true)) << message;  // tile 2 x 2 at a tenth of the page
    EXPECT_EQ(Sample(49, 39, 1), 90);
    EXPECT_FALSE(Load("grey.psd", true, 5000));
    EXPECT_EQ(message, "Image too small...");
}

} // namespace
