/*
 * Feeds JpegReader with JPEG files encoded in memory, some intact and others cut, altered or
 * mislabelled, and checks the decoded planes or the error code. Pattern supplies the samples, the
 * encoder turns them into a file, and MaxDifference compares the planes with the same samples.
 * Tests that alter the frame header find it through FrameHeader and overwrite bytes in place, so
 * the file's length and later offsets stay the same. The error codes separate damage, unsupported
 * kinds, sizes too large to hold, and cancelling, which leaves 0.
 */
#include "framework/imaging/JpegReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/EncodedImages.h"

namespace {

std::vector<uint8_t> Pattern(int width, int height, int components)
{
    std::vector<uint8_t> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                // A gentle ramp, offset for each component so that swapped planes show up. Sums
                // above 255 wrap: x 20, y 16, c 3 gives 278, stored as 22.
                samples.push_back(uint8_t(40 + x * 5 + y * 3 + c * 30));
            }
        }
    }
    return samples;
}

// Largest difference between the reader's planes and interleaved source samples.
int MaxDifference(JpegReader& reader, const std::vector<uint8_t>& samples, int components)
{
    int worst = 0;
    const size_t pixels = samples.size() / size_t(components);
    for (int c = 0; c < components; ++c) {
        const uint8_t* plane = reader.GetChannelData(int8_t(c));
        if (!plane) {
            // Larger than any difference between two bytes, so a missing plane fails every
            // tolerance check.
            return 1000;
        }
        for (size_t i = 0; i < pixels; ++i) {
            // The reader's planes are read as packed rows, one byte per pixel, while the source
            // interleaves its components.
            worst = std::max(worst, std::abs(int(plane[i]) - int(samples[i * components + c])));
        }
    }
    return worst;
}

// The baseline frame header: precision at +4, height at +5, width at +7.
size_t FrameHeader(const std::vector<uint8_t>& file)
{
    // 0xC0 marks baseline frames only; a progressive file uses another marker. Callers check for a
    // result above 0 before they write at an offset from it.
    return encoded::JpegMarker(file, 0xC0);
}

}  // namespace

TEST(JpegReaderTest, DecodesGreyRgbAndCmyk)
{
    struct Case {
        int components;
        J_COLOR_SPACE space;
        uint8_t mode;
        bool progressive;
    };
    const Case cases[] = {
        {1, JCS_GRAYSCALE, kColorModeGrey, false},
        {3, JCS_RGB, kColorModeRgb, false},
        {3, JCS_RGB, kColorModeRgb, true},
        {4, JCS_CMYK, kColorModeCmyk, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> samples = Pattern(21, 17, c.components);
        const std::vector<uint8_t> file = encoded::EncodeJpeg(21, 17, c.components, c.space, samples, c.progressive);
        const std::string label = std::to_string(c.components) + (c.progressive ? " progressive" : "");
        JpegReader reader;
        ASSERT_TRUE(reader.ReadHeader(file.data(), uint32_t(file.size()))) << label;
        EXPECT_EQ(reader.GetColorMode(), c.mode) << label;
        ASSERT_TRUE(reader.Decode(file.data(), uint32_t(file.size()))) << label;
        uint16_t width = 0, height = 0;
        EXPECT_TRUE(reader.GetSize(width, height));
        EXPECT_EQ(width, 21);
        EXPECT_EQ(height, 17);
        EXPECT_EQ(reader.GetDepth(), 8);
        // JPEG is lossy, so samples may come back up to 3 off.
        EXPECT_LE(MaxDifference(reader, samples, c.components), 3) << label;
        EXPECT_EQ(reader.GetChannel(kAlphaChannel), nullptr) << label;
        if (c.components < 4) {
            EXPECT_EQ(reader.GetChannel(int8_t(c.components)), nullptr) << label;
        }
    }
}

TEST(JpegReaderTest, SignatureAndDamage)
{
    const std::vector<uint8_t> samples = Pattern(32, 24, 3);
    const std::vector<uint8_t> file = encoded::EncodeJpeg(32, 24, 3, JCS_RGB, samples);
    JpegReader reader;

    // One byte is too short to hold the two-byte signature, which counts as damage. A complete
    // signature of another format counts as unsupported.
    const uint8_t one[1] = {0xFF};
    EXPECT_FALSE(reader.ReadHeader(one, 1));
    EXPECT_EQ(reader.GetError(), kErrorCorruptImage);
    const uint8_t png[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    EXPECT_FALSE(reader.ReadHeader(png, 8));
    EXPECT_EQ(reader.GetError(), kErrorUnsupportedImage);

    // Starts like a frame header but is no JPEG: the library refuses it as damage.
    std::vector<uint8_t> frame = {0xFF, 0xC0, 0, 17, 8, 0, 24, 0, 32, 3};
    frame.resize(64, 0);
    EXPECT_FALSE(reader.ReadHeader(frame.data(), uint32_t(frame.size())));
    EXPECT_EQ(reader.GetError(), kErrorCorruptImage);
    EXPECT_FALSE(reader.Decode(frame.data(), uint32_t(frame.size())));
    EXPECT_EQ(reader.GetError(), kErrorCorruptImage);

    // A header cut short is damage too, not a kind of file the reader refuses.
    ASSERT_GT(encoded::JpegMarker(file, 0xDA), 300u);  // the scan starts after the cuts
    for (size_t cut : {2, 40, 300}) {
        EXPECT_FALSE(reader.ReadHeader(file.data(), uint32_t(cut))) << cut;
        EXPECT_EQ(reader.GetError(), kErrorCorruptImage) << cut;
    }

    // A truncated file is damage, not an image with a grey end.
    for (size_t cut = 2; cut < file.size(); cut += cut < 700 ? 13 : 97) {
        EXPECT_FALSE(reader.Decode(file.data(), uint32_t(cut))) << cut;
        EXPECT_EQ(reader.GetError(), kErrorCorruptImage) << cut;
    }
    for (size_t at = 2; at < file.size(); at += 11) {
        std::vector<uint8_t> damaged = file;
        // The XOR always changes the byte, and starting at 2 leaves the signature alone. Some
        // changes still give a decodable image, so the only demand is that a failure carries an
        // error code.
        damaged[at] ^= 0xA5;
        if (!reader.Decode(damaged.data(), uint32_t(damaged.size()))) {
            EXPECT_NE(reader.GetError(), 0) << at;
        }
    }
}

TEST(JpegReaderTest, HugeDeclaredSizeWithoutDataFails)
{
    const std::vector<uint8_t> samples = Pattern(16, 16, 1);
    std::vector<uint8_t> file = encoded::EncodeJpeg(16, 16, 1, JCS_GRAYSCALE, samples);
    // Set the frame's height and width to 20000.
    const size_t frame = FrameHeader(file);
    ASSERT_GT(frame, 0u);
    // 0x4E20 is 20000. The header is well formed, so ReadHeader accepts it, but the data covers 16
    // x 16 pixels of the 400 million declared, and Decode has to report that as damage.
    file[frame + 5] = 0x4E;
    file[frame + 6] = 0x20;
    file[frame + 7] = 0x4E;
    file[frame + 8] = 0x20;
    JpegReader reader;
    ASSERT_TRUE(reader.ReadHeader(file.data(), uint32_t(file.size())));
    uint16_t width = 0, height = 0;
    EXPECT_TRUE(reader.GetSize(width, height));
    EXPECT_EQ(width, 20000);
    EXPECT_FALSE(reader.Decode(file.data(), uint32_t(file.size())));
    EXPECT_EQ(reader.GetError(), kErrorCorruptImage);
}

// Sound files that ask for what the reader cannot give are unsupported; one
// wider than the library's largest image is too large to hold.
TEST(JpegReaderTest, WellFormedFilesItCannotTakeSaySo)
{
    const std::vector<uint8_t> file = encoded::EncodeJpeg(16, 16, 1, JCS_GRAYSCALE, Pattern(16, 16, 1));
    const size_t frame = FrameHeader(file);
    ASSERT_GT(frame, 0u);
    // Each case overwrites bytes at an offset from the frame marker: +4 is the sample precision,
    // +1 the marker code that names the coding process, +7 the two width bytes. ReadHeader and
    // Decode must agree on the error.
    const struct {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        uint16_t error;
    } cases[] = {
        {"12-bit samples", frame + 4, {12}, kErrorUnsupportedImage},
        {"the lossless process", frame + 1, {0xC3}, kErrorUnsupportedImage},
        {"65535 pixels wide", frame + 7, {0xFF, 0xFF}, kErrorOutOfMemory},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> changed = file;
        std::copy(c.bytes.begin(), c.bytes.end(), changed.begin() + std::ptrdiff_t(c.at));
        JpegReader reader;
        EXPECT_FALSE(reader.ReadHeader(changed.data(), uint32_t(changed.size()))) << c.what;
        EXPECT_EQ(reader.GetError(), c.error) << c.what;
        EXPECT_FALSE(reader.Decode(changed.data(), uint32_t(changed.size()))) << c.what;
        EXPECT_EQ(reader.GetError(), c.error) << c.what;
    }
}

TEST(JpegReaderTest, CancelLeavesNoErrorCode)
{
    class CancelAfter : public ProgressSink {
    public:
        explicit CancelAfter(int n) : left(n) {}
        bool OnProgress(uint8_t, void*) override
        {
            // The count goes on below zero, so each later report cancels again. The method still
            // returns true: the stop comes from Cancel, not from the return value.
            if (--left <= 0) {
                Cancel();
            }
            return true;
        }
        int left;
    };
    const std::vector<uint8_t> samples = Pattern(16, 40, 3);
    const std::vector<uint8_t> file = encoded::EncodeJpeg(16, 40, 3, JCS_RGB, samples);
    // Cancels at the first, fourth and twentieth report. If a decode made fewer reports than that,
    // it would succeed and the test would fail.
    for (int n : {1, 4, 20}) {
        JpegReader reader;
        CancelAfter sink(n);
        reader.SetProgressSink(&sink);
        EXPECT_FALSE(reader.Decode(file.data(), uint32_t(file.size()))) << n;
        EXPECT_EQ(reader.GetError(), 0) << n;
    }
}
