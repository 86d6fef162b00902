// The README's demo command on a photograph: scripts/demo.sh runs what the
// build made (Quendle2, filterhost, qx_curlparams) on a JPEG in curl mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hostapi/HostTypes.h"
#include "support/EncodedImages.h"
#include "support/FileContents.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "tools/filterhost/ImageFiles.h"

namespace {

// The demo's curl is sized for the picture it is given: a JPEG whose header
// names its density (72 x 72 dots per inch) before its size still has a
// good part of its corner turned, and the rest of the page kept.
TEST(Quendle2Demo, CurlsTheCornerOfAJpeg)
{
    TempFolder folder;
    constexpr int kWidth = 400;
    constexpr int kHeight = 300;
    std::vector<uint8_t> samples(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i % 3 == 0 ? 240 : (i / 3 / kWidth) * 200 / kHeight);
    std::vector<uint8_t> jpeg = encoded::EncodeJpeg(kWidth, kHeight, 3, JCS_RGB, samples);
    ASSERT_EQ(std::memcmp(jpeg.data() + 6, "JFIF", 4), 0);
    const uint8_t dotsPerInch72[] = {1, 0, 72, 0, 72};  // units, then x and y density
    std::memcpy(jpeg.data() + 13, dotsPerInch72, sizeof dotsPerInch72);
    const std::string photo = folder.LinuxPath("photo.jpg");
    const std::string result = folder.LinuxPath("curled.png");
    ASSERT_TRUE(WriteFileBytes(photo, jpeg));

    const CommandResult run =
        RunCommandFor(std::string("QX_NO_BUILD=1 QX_BUILD_DIR='") + QX_BINARY_DIR + "' '" + QX_SOURCE_DIR +
                      "/scripts/demo.sh' --in '" + photo + "' --out '" + result + "' 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    HostImage curled;
    std::string error;
    ASSERT_TRUE(ImageFiles::Load(result, kHostModeRGB, curled, error)) << error;
    ASSERT_EQ(curled.Width(), kWidth);
    ASSERT_EQ(curled.Height(), kHeight);
    ASSERT_TRUE(curled.HasAlpha());
    size_t bare = 0;
    for (size_t i = 0; i < curled.PixelCount(); ++i)
        bare += curled.Alpha()[i] == 0;
    EXPECT_EQ(curled.Pixel(3, 0, 0), 255);
    EXPECT_EQ(curled.Pixel(3, kWidth - 1, kHeight - 1), 0);
    EXPECT_GT(bare, curled.PixelCount() / 20) << "the turned corner uncovers the page";
    EXPECT_LT(bare, curled.PixelCount() / 2);
}

}  // namespace
