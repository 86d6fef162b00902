/*
 * Exports a rendered sheet as a one-layer PSD and reads it back, first with the project's own
 * codec and, where it is installed, with Python's psd_tools as an independent reader. The sheet's
 * plane count, alpha included, decides the PSD colour mode, and counts that match no mode are
 * refused. The sheet's fill pattern gives each plane and each half its own value, so a swapped
 * channel shows up.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "curl-plugin/PageTexture.h"
#include "curl-plugin/ui/CurlPsdExport.h"
#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/host/HostImageInfo.h"
#include "framework/imaging/PsdCodec.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

// A sheet of w x h with colour planes of 40 + 10 x plane and a left half opaque.
void FillSheet(PageTexture& t)
{
    // Alpha is the last plane, so the loop stops one short of it. Colour planes get 40, 50, 60 and
    // so on.
    for (uint8_t p = 0; p + 1 < t.GetPlaneCount(); ++p)
        t.FillPlane(p, static_cast<uint8_t>(40 + 10 * p));
    uint8_t* alpha = t.GetPlane(t.GetAlphaIndex());
    for (int32_t y = 0; y < t.GetHeight(); ++y)
        for (int32_t x = 0; x < t.GetWidth(); ++x)
            alpha[y * t.GetWidth() + x] = x < t.GetWidth() / 2 ? 255 : 0;
}

// Exports a filled sheet of the plane count for the document and reads the file's layers back.
void ExportAndRead(const TempFolder& folder, const std::string& name, const HostImageInfo& info, int32_t width,
                   int32_t height, uint8_t planes, PsdCodec& codec)
{
    PageTexture sheet;
    ASSERT_TRUE(sheet.Allocate(width, height, planes));
    FillSheet(sheet);
    const std::string path = folder.PathOf(name);
    {
        // The block ends the writing File before the same path is opened for reading.
        File file;
        ASSERT_TRUE(file.Open(String(path.c_str()), kFileWrite));
        ASSERT_EQ(CurlPsdExport::Write(file, sheet, info, nullptr), CurlPsdExport::Result::kOk);
    }
    File in;
    ASSERT_TRUE(in.Open(String(path.c_str()), kFileRead));
    // The layers go into the caller's codec, so they can still be examined once this file object
    // is gone.
    ASSERT_TRUE(codec.ReadLayersFromFile(in));
    ASSERT_EQ(codec.GetLayerCount(), 1);
}

TEST(CurlPsdExport, GreyDocumentWithoutTransparencyGivesOneGreyLayerWithAlpha)
{
    TempFolder folder;
    HostImageInfo info;
    info.colorMode = 0;
    // Without transparency the count covers the colour plane alone, and the sheet is given a
    // second plane for its alpha. With transparency, as in the RGB test, the count of 4 already
    // includes it.
    info.planeCount = 1;
    info.hasTransparency = 0;
    info.horizontalResolution = 72.0;
    info.verticalResolution = 300.0;
    PsdCodec codec;
    ExportAndRead(folder, "grey.psd", info, 40, 30, 2, codec);
    // A failed ASSERT in the helper returns from the helper only, so the test has to stop itself
    // before it touches layer 0.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(codec.GetColorMode(), kColorModeGrey);
    EXPECT_STREQ(codec.GetLayer(0)->name, "Quendle 2.0");
    EXPECT_EQ(codec.GetLayer(0)->width, 40);

    // The skip comes after the codec checks, so those count even on a machine without psd_tools.
    if (!HasPsdTools())
        GTEST_SKIP() << "python3 psd_tools is not installed";
    // PSD resolutions are 16.16 fixed point: 300 is stored as 19660800, and shifting right by 16
    // gives 300 again. A value of 65535 or less is printed as it is.
    const std::string script =
        "from psd_tools import PSDImage\n"
        "import sys\n"
        "p = PSDImage.open(sys.argv[1])\n"
        "l = list(p)[0]\n"
        "print(int(p.color_mode), p.width, p.height, len(list(p)), l.name, l.opacity, l.visible)\n"
        "h = int(p.image_resources.get_data(1005).horizontal)\n"
        "print(h >> 16 if h > 65535 else h)\n";
    std::ofstream(folder.LinuxPath("check.py")) << script;
    // Error output is merged in, so a Python failure appears in the message of the checks below.
    const std::string out =
        RunCommand("/usr/bin/python3 " + folder.LinuxPath("check.py") + " " + folder.LinuxPath("grey.psd") + " 2>&1");
    // In order: mode 1 for greyscale, width, height, layer count, name, opacity and visibility.
    EXPECT_NE(out.find("1 40 30 1 Quendle 2.0 255 True"), std::string::npos) << out;
    EXPECT_NE(out.find("\n300"), std::string::npos) << out;
}

TEST(CurlPsdExport, ModeFollowsThePlaneCountAndRefusesOthers)
{
    // One colour plane and alpha make 2, three make 4 and four make 5; 0 means that no mode fits.
    EXPECT_EQ(CurlPsdExport::ColorModeFor(2), kColorModeGrey);
    EXPECT_EQ(CurlPsdExport::ColorModeFor(4), kColorModeRgb);
    EXPECT_EQ(CurlPsdExport::ColorModeFor(5), kColorModeCmyk);
    EXPECT_EQ(CurlPsdExport::ColorModeFor(3), 0);

    TempFolder folder;
    HostImageInfo info;
    info.planeCount = 2;  // two colour planes and an alpha: no PSD mode has three
    info.hasTransparency = 0;
    PageTexture sheet;
    ASSERT_TRUE(sheet.Allocate(4, 4, 3));
    File file;
    ASSERT_TRUE(file.Open(String(folder.PathOf("x.psd").c_str()), kFileWrite));
    // The sheet is left unfilled, since the plane count alone gets it refused.
    EXPECT_EQ(CurlPsdExport::Write(file, sheet, info, nullptr), CurlPsdExport::Result::kUnsupportedPlanes);
}

TEST(CurlPsdExport, RgbWithTransparencyKeepsTheRenderedPlanes)
{
    TempFolder folder;
    HostImageInfo info;
    info.colorMode = 1;
    info.planeCount = 4;
    info.hasTransparency = 1;
    info.horizontalResolution = 150.0;
    info.verticalResolution = 72.0;
    PsdCodec codec;
    ExportAndRead(folder, "rgb.psd", info, 10, 6, 4, codec);
    ASSERT_FALSE(HasFatalFailure());
    const PsdLayerRecord* layer = codec.GetLayer(0);
    ASSERT_NE(layer->Channel(2), nullptr);
    // Channel 2 is the third colour plane, 40 + 10 * 2 = 60; channel -1 is the transparency.
    EXPECT_EQ(layer->Channel(2)->GetData()[0], 60);
    EXPECT_EQ(layer->Channel(-1)->GetData()[0], 255);
    // In a row of 10 pixels, 0 to 4 are opaque, so byte 9, the last of the first row, is clear.
    EXPECT_EQ(layer->Channel(-1)->GetData()[9], 0);
}

}  // namespace
