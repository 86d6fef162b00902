// Quendle2's page content through filterhost: colours, the active layer with
// flips, document layers in place, tiled and resized, and image files.
#include "Quendle2Fixture.h"

#include <jpeglib.h>

#include <cstdio>
#include <fstream>

#include "framework/base/File.h"
#include "framework/imaging/PsdCodec.h"
#include "platform/driver.h"
#include "support/EncodedImages.h"
#include "tools/curlparams/ParamSettings.h"
#include "tools/filterhost/HostColorMath.h"
#include "tools/filterhost/ImageFiles.h"

namespace {

// Where the half fold shows the back: left half, away from crease and edge.
constexpr int32_t kBackX = 12;
constexpr int32_t kBackY = 20;

HostImage Solid(int16_t mode, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, bool alpha)
{
    HostImage image;
    EXPECT_TRUE(image.Create(mode, width, height, alpha));
    const uint8_t rgb[3] = {r, g, b};
    uint8_t colour[4] = {};
    RgbToModeColor(mode, rgb, colour);
    for (int k = 0; k < image.ColorPlanes(); ++k)
        std::fill(image.Plane(k), image.Plane(k) + image.PixelCount(), colour[k]);
    return image;
}

void WriteJpeg(const std::filesystem::path& path, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    for (int32_t x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    for (int32_t y = 0; y < height; ++y) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
}

void WritePsd(const std::filesystem::path& path, const HostImage& image)
{
    PsdCodec codec;
    PsdDocumentInfo info;
    info.width = static_cast<int16_t>(image.Width());
    info.height = static_cast<int16_t>(image.Height());
    info.colorMode = kColorModeRgb;
    PsdLayerInfo layer;
    layer.width = info.width;
    layer.height = info.height;
    const uint8_t* planes[5] = {image.Plane(0), image.Plane(1), image.Plane(2), image.Alpha(), nullptr};
    File file;
    ASSERT_TRUE(file.Open(String(Quendle2Fixture::WindowsPath(path).c_str()), kFileWrite));
    ASSERT_TRUE(codec.SetOutput(&file));
    ASSERT_TRUE(codec.SetDocumentInfo(info));
    ASSERT_TRUE(codec.AddLayer(layer, planes, image.Width()));
    ASSERT_TRUE(codec.Write());
}

class Quendle2Content : public Quendle2Fixture {
protected:
    // Runs the half fold with the given back and returns the result.
    int16_t RunBack(const PageContent& back)
    {
        CurlParams p = HalfFold();
        p.backContent = back;
        Script(p);
        return Run();
    }

    PageContent Side(uint8_t kind) const
    {
        PageContent side;
        side.kind = kind;
        return side;
    }

    PageContent FileSide(uint8_t kind, const std::filesystem::path& path) const
    {
        PageContent side = Side(kind);
        const std::string windows = WindowsPath(path);
        std::snprintf(side.path, sizeof side.path, "%s", windows.c_str());
        return side;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const qx::driver::JournalEntry& e : qx::driver::JournalOf(qx::driver::kMessageBox))
            texts.push_back(e.Field("caption") + ": " + e.Field("text"));
        return texts;
    }

    void ExpectBackColour(uint8_t r, uint8_t g, uint8_t b, int tolerance = 0)
    {
        EXPECT_NEAR(Pixel(0, kBackX, kBackY), r, tolerance);
        EXPECT_NEAR(Pixel(1, kBackX, kBackY), g, tolerance);
        EXPECT_NEAR(Pixel(2, kBackX, kBackY), b, tolerance);
        EXPECT_EQ(Pixel(3, kBackX, kBackY), 255);
    }
};

TEST_F(Quendle2Content, ColoursInTheDocumentsMode)
{
    host.document.backgroundRgb[0] = 90;
    host.document.backgroundRgb[1] = 80;
    host.document.backgroundRgb[2] = 70;
    ASSERT_EQ(RunBack(Side(kContentBackground)), kHostNoError);
    ExpectBackColour(90, 80, 70);

    MakeTarget(kHostModeCMYK, true);
    PageContent custom = Side(kContentCustomColor);
    custom.color = {1, 2, 3, 4, 11, 22, 33, 44};
    ASSERT_EQ(RunBack(custom), kHostNoError);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Pixel(k, kBackX, kBackY), 11 * (k + 1)) << k;

    MakeTarget(kHostModeGrayScale, true);
    ASSERT_EQ(RunBack(custom), kHostNoError);
    EXPECT_EQ(Pixel(0, kBackX, kBackY), 1);
}

// A colour typed for qx_curlparams ("back-color=R,G,B") is completed as the
// host's colour services complete one the dialog picks: the document shows
// that colour in every mode.
TEST_F(Quendle2Content, TypedColoursShowAsTheHostsColourInEveryMode)
{
    const uint8_t colours[][3] = {{240, 220, 160}, {200, 40, 90}, {0, 0, 0}, {255, 255, 255}};
    for (int16_t mode : {kHostModeGrayScale, kHostModeRGB, kHostModeCMYK}) {
        for (const auto& rgb : colours) {
            MakeTarget(mode, true);
            const std::string typed =
                std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
            SCOPED_TRACE(testing::Message() << "mode " << mode << " back-color=" << typed);
            CurlParams p = HalfFold();
            std::string error;
            ASSERT_TRUE(ParamSettings().Apply(p, "back=color", error)) << error;
            ASSERT_TRUE(ParamSettings().Apply(p, "back-color=" + typed, error)) << error;
            Script(p);
            ASSERT_EQ(Run(), kHostNoError) << host.LastError();
            uint8_t expected[4] = {};
            RgbToModeColor(mode, rgb, expected);
            for (int k = 0; k < ColorPlaneCount(mode); ++k)
                EXPECT_EQ(Pixel(k, kBackX, kBackY), expected[k]) << "plane " << k;
        }
    }
}

TEST_F(Quendle2Content, ActiveLayerIsMirroredByTheFoldAndItsFlips)
{
    // The fold maps rows to themselves: an unflipped back shows the row's
    // own values, a vertically flipped one the mirrored row's.
    ASSERT_EQ(RunBack(Side(kContentActiveLayer)), kHostNoError);
    EXPECT_EQ(Pixel(0, kBackX, kBackY), Value(0, kBackY));
    MakeTarget(kHostModeRGB, true);
    PageContent flipped = Side(kContentActiveLayer);
    flipped.flipVertical = 1;
    ASSERT_EQ(RunBack(flipped), kHostNoError);
    EXPECT_EQ(Pixel(0, kBackX, kBackY), Value(0, kHeight - 1 - kBackY));
    EXPECT_EQ(Pixel(2, kBackX, 3), Value(2, kHeight - 4));
}

TEST_F(Quendle2Content, DocumentLayersPlacedTiledAndResized)
{
    // A 10 x 10 red square at 40, 8 in an otherwise transparent 64 x 48 layer.
    DocumentLayer layer;
    layer.name = "square";
    layer.sheetId = 7;
    layer.image = Solid(kHostModeRGB, kWidth, kHeight, 0, 0, 0, true);
    std::fill(layer.image.Alpha(), layer.image.Alpha() + layer.image.PixelCount(), 0);
    for (int32_t y = 8; y < 18; ++y)
        for (int32_t x = 40; x < 50; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            layer.image.Plane(0)[i] = 250;
            layer.image.Alpha()[i] = 255;
        }
    host.document.layers.push_back(layer);

    PageContent side = Side(kContentLayerInPlace);
    side.layerKey = 7;
    ASSERT_EQ(RunBack(side), kHostNoError);
    // In place the square lies on the turned half and is folded over to
    // x 14..24. The sheet is only where both sides are, so elsewhere the
    // transparent back makes all of it transparent.
    EXPECT_EQ(Pixel(0, 19, 12), 250);
    EXPECT_EQ(Pixel(3, 19, 12), 255);
    EXPECT_EQ(Pixel(3, 10, 30), 0);
    EXPECT_EQ(Pixel(3, 50, 30), 0);

    for (uint8_t kind : {kContentLayerTile, kContentLayerResize}) {
        MakeTarget(kHostModeRGB, true);
        side.kind = kind;
        ASSERT_EQ(RunBack(side), kHostNoError) << int(kind);
        EXPECT_EQ(Pixel(0, kBackX, kBackY), 250) << int(kind);
        EXPECT_EQ(Pixel(3, kBackX, kBackY), 255) << int(kind);
    }

    side.layerKey = 99;  // no such layer
    MakeTarget(kHostModeRGB, true);
    EXPECT_EQ(RunBack(side), kHostUserCanceled);
    EXPECT_TRUE(Untouched());
}

TEST_F(Quendle2Content, DocumentLayerInPlaceOnAFloatingSelection)
{
    // The page's corner lies in the document at the floating offset plus
    // the filter rectangle: target 64 x 48 floats at 10, 5; the selection
    // 16, 8 - 48, 40 of the target puts the 32 x 32 page at 26, 13.
    host.settings.filterCase = kFilterCaseFloatingSelection;
    host.document.floating = true;
    host.document.floatLeft = 10;
    host.document.floatTop = 5;
    host.document.wholeWidth = 100;
    host.document.wholeHeight = 80;
    ASSERT_TRUE(host.document.SelectRect(16, 8, 48, 40));
    DocumentLayer layer;
    layer.sheetId = 3;
    layer.image = Solid(kHostModeRGB, 100, 80, 0, 0, 0, true);
    for (int32_t y = 15; y < 21; ++y)
        for (int32_t x = 46; x < 52; ++x)
            layer.image.Plane(0)[static_cast<size_t>(y) * 100 + x] = 250;
    host.document.layers.push_back(layer);
    PageContent side = Side(kContentLayerInPlace);
    side.layerKey = 3;
    ASSERT_EQ(RunBack(side), kHostNoError);
    // The square at page 20..26, 2..8 is folded over to page 6..12, which
    // is target 22..28, 10..16; the rest of the back is black.
    EXPECT_EQ(Pixel(0, 25, 13), 250);
    EXPECT_EQ(Pixel(0, 25, 25), 0);
    EXPECT_EQ(Pixel(0, 4, 13), Value(0, 13));
}

// A colour side that nothing shows through is one colour on the sheet, but
// the sheet's alpha is still the other side's.
TEST_F(Quendle2Content, AColourFrontTakesTheBacksTransparency)
{
    // The back: a layer transparent but for a 10 x 10 square at 40, 8.
    DocumentLayer layer;
    layer.sheetId = 7;
    layer.image = Solid(kHostModeRGB, kWidth, kHeight, 250, 0, 0, true);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            layer.image.Alpha()[static_cast<size_t>(y) * kWidth + x] = x >= 40 && x < 50 && y >= 8 && y < 18 ? 255 : 0;
    host.document.layers.push_back(layer);
    CurlParams p = HalfFold();
    p.frontContent.kind = kContentCustomColor;
    p.frontContent.color = {0, 10, 20, 30, 0, 0, 0, 0};
    p.backContent = Side(kContentLayerInPlace);
    p.backContent.layerKey = 7;
    Script(p);
    ASSERT_EQ(Run(), kHostNoError);
    // The square folded over to x 14..24 shows the back, over the front.
    EXPECT_EQ(Pixel(0, 19, 12), 250);
    EXPECT_EQ(Pixel(3, 19, 12), 255);
    // Where the back is transparent, so is the colour front.
    EXPECT_EQ(Pixel(3, 10, 30), 0);
    EXPECT_EQ(Pixel(3, 50, 30), 0);
}

TEST_F(Quendle2Content, HalfOpacityOnTwoColours)
{
    // The right quarter turned over onto the third: one layer at x 10, two
    // at x 40, none at x 60.
    CurlParams p = HalfFold();
    p.level = 25;
    p.opacity = 50;
    p.frontContent.kind = kContentCustomColor;
    p.frontContent.color = {0, 200, 0, 0, 0, 0, 0, 0};
    p.backContent.kind = kContentCustomColor;
    p.backContent.color = {0, 0, 0, 0, 0, 0, 0, 0};
    Script(p);
    ASSERT_EQ(Run(), kHostNoError);
    // 255 x 50 / 100 on one layer.
    EXPECT_EQ(Pixel(3, 10, kBackY), 127);
    EXPECT_EQ(Pixel(0, 10, kBackY), 200);
    // The back (0) over the front (200): A = 127 + 127 - 127 x 127 / 255 =
    // 191, C = 200 x (127 x 255 - 127 x 127) / (254 x 255 - 127 x 127) = 66.
    EXPECT_EQ(Pixel(3, 40, kBackY), 191);
    EXPECT_EQ(Pixel(0, 40, kBackY), 66);
    EXPECT_EQ(Pixel(3, 60, kBackY), 0);
}

TEST_F(Quendle2Content, ImageFilesTiledAndResized)
{
    const std::filesystem::path png = Folder() / "paper.png";
    const std::filesystem::path jpeg = Folder() / "paper.jpg";
    const std::filesystem::path psd = Folder() / "paper.psd";
    std::string error;
    ASSERT_TRUE(ImageFiles::SavePng(png.string(), Solid(kHostModeRGB, 7, 5, 30, 60, 90, true), error)) << error;
    WriteJpeg(jpeg, 9, 4, 200, 100, 50);
    WritePsd(psd, Solid(kHostModeRGB, 6, 6, 10, 220, 120, true));
    struct Case {
        std::filesystem::path file;
        uint8_t r, g, b;
        int tolerance;
    };
    const Case cases[] = {{png, 30, 60, 90, 0}, {jpeg, 200, 100, 50, 3}, {psd, 10, 220, 120, 0}};
    for (const Case& c : cases) {
        for (uint8_t kind : {kContentFileTile, kContentFileResize}) {
            SCOPED_TRACE(c.file.string() + " kind " + std::to_string(kind));
            MakeTarget(kHostModeRGB, true);
            ASSERT_EQ(RunBack(FileSide(kind, c.file)), kHostNoError);
            ExpectBackColour(c.r, c.g, c.b, c.tolerance);
        }
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Quendle2Content, FileTransparencyIsKept)
{
    HostImage image = Solid(kHostModeRGB, 4, 4, 30, 60, 90, true);
    std::fill(image.Alpha(), image.Alpha() + image.PixelCount(), 0);
    std::string error;
    ASSERT_TRUE(ImageFiles::SavePng((Folder() / "clear.png").string(), image, error));
    ASSERT_EQ(RunBack(FileSide(kContentFileTile, Folder() / "clear.png")), kHostNoError);
    // The sheet is only where both of its sides are: a transparent back
    // leaves nothing of it.
    for (int32_t x : {2, kBackX, 40})
        EXPECT_EQ(Pixel(3, x, kBackY), 0) << x;
}

TEST_F(Quendle2Content, BadFilesStopTheRenderWithTheirMessage)
{
    std::string error;
    ASSERT_TRUE(
        ImageFiles::SavePng((Folder() / "grey.png").string(), Solid(kHostModeGrayScale, 4, 4, 9, 9, 9, false), error));
    std::ofstream(Folder() / "empty.png").close();
    std::ofstream(Folder() / "junk.png") << "this is not an image at all";
    {
        // A PNG cut short after its header.
        std::ifstream in(Folder() / "grey.png", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(Folder() / "cut.png", std::ios::binary).write(bytes.data(), 40);
    }
    const auto write = [this](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(Folder() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const std::vector<uint8_t> jpeg = encoded::EncodeJpeg(8, 8, 3, JCS_RGB, std::vector<uint8_t>(8 * 8 * 3, 90));
    for (size_t length : {2, 40, 300})
        write(("cut" + std::to_string(length) + ".jpg").c_str(),
              std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(length)));
    // Refused at the header, before anything is decoded or allocated.
    write("deep.jpg", encoded::TwelveBitJpeg());
    write("huge.png", encoded::PngDeclaring(60000, 60000));
    write("deep.psd", encoded::RawPsd(4, 4, 16, 3, 3));
    write("lab.psd", encoded::RawPsd(4, 4, 8, 9, 3));
    write("indexed.psd", encoded::RawPsd(4, 4, 8, 2, 1));
    write("bitmap.psd", encoded::RawPsd(16, 4, 1, 0, 1));
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"missing.png", "Error!: Cannot open file..."},
        {"empty.png", "Error!: File corrupt... (0-length file)"},
        {"junk.png", "Error!: Unknow file format or file corrupt..."},
        {"cut.png", "Error!: Unknow file format or file corrupt..."},
        {"cut2.jpg", "Error!: Unknow file format or file corrupt..."},
        {"cut40.jpg", "Error!: Unknow file format or file corrupt..."},
        {"cut300.jpg", "Error!: Unknow file format or file corrupt..."},
        {"huge.png", "Error!: Memory allocation problem..."},
        {"deep.jpg", "Error!: Unsupported file type..."},
        {"deep.psd", "Error!: Unsupported file type..."},
        {"lab.psd", "Error!: Unsupported file type..."},
        {"indexed.psd", "Error!: Unsupported file type..."},
        {"bitmap.psd", "Error!: Unsupported file type..."},
        {"grey.png",
         "Warning!: Document and imgae in file are in different color modes.\nRendering will be canceled..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        qx::driver::ClearJournal();
        MakeTarget(kHostModeRGB, true);
        EXPECT_EQ(RunBack(FileSide(kContentFileResize, Folder() / c.file)), kHostUserCanceled);
        EXPECT_TRUE(Untouched());
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
}

// Escape in the host while an image file is read stops the render quietly:
// an abort is not a damaged file.
TEST_F(Quendle2Content, AnAbortWhileAFileIsReadSaysNothing)
{
    std::string error;
    ASSERT_TRUE(
        ImageFiles::SavePng((Folder() / "paper.png").string(), Solid(kHostModeRGB, 40, 30, 1, 2, 3, true), error));
    int aborted = 0;
    for (int32_t after = 1; after <= 60; ++after) {
        SCOPED_TRACE(after);
        qx::driver::ClearJournal();
        MakeTarget(kHostModeRGB, true);
        host.settings.abortAfter = after;
        if (RunBack(FileSide(kContentFileResize, Folder() / "paper.png")) != kHostUserCanceled)
            continue;
        ++aborted;
        EXPECT_TRUE(Messages().empty());
    }
    EXPECT_GT(aborted, 20);
}

}  // namespace
