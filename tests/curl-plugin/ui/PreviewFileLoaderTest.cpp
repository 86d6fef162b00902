/*
 * Feeds image files to the loader that fills a page side's content bitmap, and checks the pixels,
 * message and caption that come out. Test files are written to a temporary folder, as raw bytes or
 * through the PSD codec, and are then opened by the folder's other path form. The fixture's Load
 * makes a new loader on each call but keeps one content bitmap and one progress sink, copying the
 * loader's texts so that a test can read them afterwards.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "curl-plugin/ui/PreviewFileLoader.h"
#include "framework/base/File.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/PsdCodec.h"
#include "framework/windows/StatusLineProgress.h"
#include "support/EncodedImages.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

namespace {

// Writes a w x h PSD through the codec: colour planes of the mode with values, optional alpha.
void WritePsd(const std::string& path, uint8_t mode, int w, int h, const std::vector<uint8_t>& values, bool alpha)
{
    // There is one value per colour plane, so the length of the list must match the mode: 1 for
    // grey, 3 for RGB, 4 for CMYK.
    const int colours = static_cast<int>(values.size());
    std::vector<std::vector<uint8_t>> planes;
    for (int c = 0; c < colours; ++c)
        planes.emplace_back(size_t(w) * h, values[c]);
    // The last plane is written in either case; without alpha it is 255 throughout, which makes
    // the layer opaque.
    planes.emplace_back(size_t(w) * h, alpha ? 128 : 255);
    PsdDocumentInfo info;
    info.width = static_cast<int16_t>(w);
    info.height = static_cast<int16_t>(h);
    info.colorMode = mode;
    PsdLayerInfo layer;
    layer.width = info.width;
    layer.height = info.height;
    // Five entries hold at most four inks and the alpha; entries past the last plane stay null.
    const uint8_t* pointers[5] = {};
    for (size_t i = 0; i < planes.size(); ++i)
        pointers[i] = planes[i].data();
    // Declared before the codec, which is given its address, so the file is destroyed after the
    // codec.
    File file;
    ASSERT_TRUE(file.Open(String(path.c_str()), kFileWrite));
    PsdCodec codec;
    // The chain stops at the first step that fails. A failed ASSERT only leaves this helper, so
    // the calling test goes on and fails again at its Load.
    ASSERT_TRUE(codec.SetOutput(&file) && codec.SetDocumentInfo(info) && codec.AddLayer(layer, pointers, w) &&
                codec.Write());
}

class PreviewFileLoaderTest : public ::testing::Test {
protected:
    // A tenth of the 500 x 400 page in each direction, which is the scale the tiling test counts
    // on.
    void SetUp() override { ASSERT_TRUE(content.Create(50, 40, kRgba)); }
    // Loads the file for a 500 x 400 page.
    bool Load(const std::string& name, bool tile, int32_t sourceWidth = 500, uint8_t documentPlanes = 0)
    {
        PreviewFileLoader loader(sourceWidth, 400, &progress);
        // With 0, the default here, grey, RGB and CMYK files are all taken; the tests that pass no
        // plane count rely on that.
        loader.SetDocumentColorPlanes(documentPlanes);
        const bool ok = loader.Load(folder.PathOf(name).c_str(), tile, content);
        // A std::string must not be assigned a null pointer, so a missing message becomes an empty
        // one. The texts are copied here because the loader ends with this call.
        message = loader.GetMessage() != nullptr ? loader.GetMessage() : "";
        caption = loader.GetCaption();
        return ok;
    }
    // Rows follow each other without padding, so the index is y * width + x.
    uint8_t Sample(int x, int y, int plane) { return content.GetPlane(plane)[y * content.GetWidth() + x]; }

    TempFolder folder;
    PlanarImage content;
    StatusLineProgress progress;
    std::string message;
    std::string caption;
};

TEST_F(PreviewFileLoaderTest, ReportsWhyAFileCannotBeUsed)
{
    WriteFileBytes(folder.LinuxPath("empty.png"), {});
    WriteFileBytes(folder.LinuxPath("junk.png"), std::vector<uint8_t>(100, 7));
    WriteFileBytes(folder.LinuxPath("deep.psd"), encoded::RawPsd(4, 4, 16, 3, 3));
    WriteFileBytes(folder.LinuxPath("wide.psd"), encoded::RawPsd(70000, 1, 8, 3, 3));
    // 60000 x 60000 is 3.6 billion pixels, more than a signed 32-bit count can hold.
    WriteFileBytes(folder.LinuxPath("huge.png"), encoded::PngDeclaring(60000, 60000));
    std::vector<uint8_t> cut = encoded::PngDeclaring(40, 40);
    // Twelve bytes is the size of a PNG chunk without data: length, type and checksum of four
    // bytes each.
    cut.resize(cut.size() - 12);
    WriteFileBytes(folder.LinuxPath("cut.png"), cut);
    const std::vector<uint8_t> jpeg = encoded::EncodeJpeg(8, 8, 3, JCS_RGB, std::vector<uint8_t>(8 * 8 * 3, 90));
    // The prefixes need an encoded JPEG of at least 300 bytes, or the end iterator would run past
    // the vector. Two bytes keep just the start-of-image marker.
    for (size_t length : {2, 40, 300})
        WriteFileBytes(folder.LinuxPath("cut" + std::to_string(length) + ".jpg"),
                       std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(length)));
    WriteFileBytes(folder.LinuxPath("deep.jpg"), encoded::TwelveBitJpeg());
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"missing.png", "Cannot open file..."},
        {"empty.png", "File corrupt... (0-length file)"},
        {"junk.png", "Unknow file format or file corrupt..."},
        {"cut.png", "Unknow file format or file corrupt..."},
        {"cut2.jpg", "Unknow file format or file corrupt..."},
        {"cut40.jpg", "Unknow file format or file corrupt..."},
        {"cut300.jpg", "Unknow file format or file corrupt..."},
        {"deep.psd", "Unsupported file type..."},
        {"deep.jpg", "Unsupported file type..."},
        // Refused only for their size.
        {"wide.psd", "Memory allocation problem..."},
        {"huge.png", "Memory allocation problem..."},
    };
    for (const auto& c : cases) {
        // Load overwrites message and caption each time, so every row is checked against its own
        // texts.
        EXPECT_FALSE(Load(c.name, false)) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(caption, "Error!") << c.name;
    }
}

// A file of another colour mode than the document is refused when it is
// chosen, with the message the final render would give.
TEST_F(PreviewFileLoaderTest, RefusesAFileOfAnotherColourModeThanTheDocument)
{
    WritePsd(folder.LinuxPath("grey.psd"), kColorModeGrey, 8, 8, {90}, false);
    WritePsd(folder.LinuxPath("rgb.psd"), kColorModeRgb, 8, 8, {1, 2, 3}, false);
    WritePsd(folder.LinuxPath("cmyk.psd"), kColorModeCmyk, 8, 8, {1, 2, 3, 4}, false);
    const struct {
        const char* name;
        uint8_t documentPlanes;
        bool taken;
    } cases[] = {
        {"grey.psd", 3, false}, {"cmyk.psd", 3, false}, {"rgb.psd", 1, false}, {"rgb.psd", 4, false},
        {"grey.psd", 1, true},  {"rgb.psd", 3, true},   {"cmyk.psd", 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in a document of " + std::to_string(c.documentPlanes) + " planes");
        // The document's count leaves out alpha: grey matches 1, RGB 3 and CMYK 4, though each
        // file also carries an alpha plane.
        EXPECT_EQ(Load(c.name, false, 500, c.documentPlanes), c.taken);
        if (!c.taken) {
            EXPECT_EQ(message,
                      "Document and imgae in file are in different color modes.\nRendering will be canceled...");
            EXPECT_EQ(caption, "Warning!");
        }
    }
}

TEST_F(PreviewFileLoaderTest, StretchesAnRgbFileOverTheContentAndFillsMissingAlpha)
{
    WritePsd(folder.LinuxPath("rgb.psd"), kColorModeRgb, 8, 8, {10, 20, 30}, false);
    ASSERT_TRUE(Load("rgb.psd", false)) << message;
    // Each plane has a single value, so scaling 8 x 8 up to 50 x 40 must not change it; (49, 39)
    // is the last pixel and shows that the image reaches the far corner.
    EXPECT_EQ(Sample(49, 39, 0), 10);
    EXPECT_EQ(Sample(0, 0, 2), 30);
    EXPECT_EQ(Sample(25, 20, 3), 255);
    EXPECT_STREQ(progress.GetText().CStr(), "Opening File: Processing");
}

TEST_F(PreviewFileLoaderTest, CmykShowsItsInksDarkenedByBlack)
{
    WritePsd(folder.LinuxPath("cmyk.psd"), kColorModeCmyk, 4, 4, {200, 100, 50, 128}, false);
    ASSERT_TRUE(Load("cmyk.psd", false)) << message;
    // The inks are multiplied by the black plane's value: 200 * 128 >> 8 is 100, and 50 * 128 >> 8
    // is 25.
    EXPECT_EQ(Sample(10, 10, 0), 200 * 128 >> 8);
    EXPECT_EQ(Sample(10, 10, 2), 50 * 128 >> 8);
}

TEST_F(PreviewFileLoaderTest, TilesAtThePageScaleAndRefusesTilesUnderOnePixel)
{
    WritePsd(folder.LinuxPath("grey.psd"), kColorModeGrey, 20, 20, {90}, false);
    ASSERT_TRUE(Load("grey.psd", true)) << message;  // tile 2 x 2 at a tenth of the page
    EXPECT_EQ(Sample(49, 39, 1), 90);
    // For a page 5000 wide the scale is 50 / 5000, so a 20 pixel tile would be 0.2 pixel wide and
    // is refused.
    EXPECT_FALSE(Load("grey.psd", true, 5000));
    EXPECT_EQ(message, "Image too small...");
}

}  // namespace
