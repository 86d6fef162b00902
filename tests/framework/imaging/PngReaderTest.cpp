/*
 * Encodes small PNG files from known samples, decodes them with PngReader and compares the 8-bit
 * planes that come out with planes worked out separately. Fill is the core: it puts samples into a
 * PngDesc and returns the matching Expected, encoded::EncodePng turns the same description into
 * file bytes, and Plane copies a decoded channel for comparison. Other tests cut, flip or patch
 * those bytes to see which error the reader reports. Error 0 after a failed Decode stands for a
 * cancel, so damage and oversized images must give errors of their own.
 */
#include "framework/imaging/PngReader.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/EncodedImages.h"
#include "support/RecordingSink.h"

using encoded::PngDesc;

namespace {

// Grey images use colour[0] alone and leave the other two empty; alpha has a value for every
// pixel, 255 where nothing is transparent.
struct Expected {
    std::vector<uint8_t> colour[3];
    std::vector<uint8_t> alpha;
};

// 16-bit samples keep only their high byte, and depths under 8 stretch to the full range: at depth
// 2 the value 2 becomes 2 x 255 / 3 = 170 and 3 becomes 255.
uint8_t ScaleTo8(uint16_t value, int bitDepth)
{
    switch (bitDepth) {
    case 16: return uint8_t(value >> 8);
    case 8: return uint8_t(value);
    default: return uint8_t(value * 255 / ((1 << bitDepth) - 1));
    }
}

// Pseudo-random samples for the layout's type and depth, and the 8-bit planes a reader must give.
Expected Fill(PngDesc& layout)
{
    const int channels = encoded::ChannelsOf(layout.colorType);
    const int maxValue = (1 << layout.bitDepth) - 1;
    // The seed depends only on colour type and depth, so a second Fill of the same layout produces
    // the same samples. TransparentColourBecomesAlpha relies on that.
    uint32_t seed = 12345u + uint32_t(layout.colorType * 100 + layout.bitDepth);
    layout.samples.clear();
    for (int i = 0; i < layout.width * layout.height * channels; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low bits, which repeat quickly in this kind of generator. At depth 16 the
        // divisor is 65536, so the result still fits uint16_t.
        layout.samples.push_back(uint16_t((seed >> 8) % uint32_t(maxValue + 1)));
    }
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        layout.palette.clear();
        layout.paletteAlpha.clear();
        // Makes one entry for each index the depth can express, so no sample points outside the
        // palette. The products wrap at 256: alpha 6 x 50 = 300 becomes 44.
        for (int i = 0; i <= maxValue; ++i) {
            layout.palette.push_back({uint8_t(i * 7), uint8_t(255 - i * 3), uint8_t(i * 13)});
            layout.paletteAlpha.push_back(uint8_t(i * 50));
        }
    }
    Expected expected;
    const bool grey = layout.colorType == PNG_COLOR_TYPE_GRAY || layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    for (int p = 0; p < layout.width * layout.height; ++p) {
        const uint16_t* s = &layout.samples[size_t(p) * channels];
        if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
            // A palette sample is an index, not an intensity, so it skips ScaleTo8; the entry's
            // colours are 8-bit already.
            const png_color& entry = layout.palette[s[0]];
            expected.colour[0].push_back(entry.red);
            expected.colour[1].push_back(entry.green);
            expected.colour[2].push_back(entry.blue);
            expected.alpha.push_back(layout.paletteAlpha[s[0]]);
            continue;
        }
        const int colourChannels = grey ? 1 : 3;
        for (int c = 0; c < colourChannels; ++c) {
            expected.colour[c].push_back(ScaleTo8(s[c], layout.bitDepth));
        }
        uint8_t alpha = 255;
        if (layout.colorType & PNG_COLOR_MASK_ALPHA) {
            // Samples are interleaved, so alpha follows the colours: s[1] for grey, s[3] for RGB.
            alpha = ScaleTo8(s[colourChannels], layout.bitDepth);
        } else if (layout.hasTransparentColour) {
            // Compares raw samples before scaling. At depth 16, 0x1201 and 0x1202 both scale to
            // 0x12, yet only the exact value is transparent.
            const bool match = grey ? s[0] == layout.transparentColour.gray
                                    : s[0] == layout.transparentColour.red && s[1] == layout.transparentColour.green &&
                                          s[2] == layout.transparentColour.blue;
            alpha = match ? 0 : 255;
        }
        expected.alpha.push_back(alpha);
    }
    return expected;
}

// A missing channel becomes an empty vector, which equals the unused colour planes of a grey
// Expected.
std::vector<uint8_t> Plane(PngReader& reader, int8_t channel)
{
    MemoryBuffer* buffer = reader.GetChannel(channel);
    if (!buffer) {
        return {};
    }
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetSize());
}

// Rewrites a chunk's CRC after the test edited its data.
void FixCrc(std::vector<uint8_t>& file, size_t chunkStart)
{
    // A PNG chunk is a 4-byte big-endian length, a 4-byte type, the data and a CRC over type and
    // data. For IHDR at 8, with 13 data bytes, the sum covers 17 bytes from 12 and is stored at
    // 29.
    const uint32_t length = uint32_t(file[chunkStart]) << 24 | uint32_t(file[chunkStart + 1]) << 16 |
                            uint32_t(file[chunkStart + 2]) << 8 | file[chunkStart + 3];
    const uLong crc = crc32(0, file.data() + chunkStart + 4, uInt(length + 4));
    for (int i = 0; i < 4; ++i) {
        file[chunkStart + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    }
}

}  // namespace

TEST(PngReaderTest, EveryColourTypeDepthAndInterlace)
{
    struct Type {
        int colorType;
        std::vector<int> depths;
    };
    const Type types[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},  {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
    };
    for (const Type& type : types) {
        for (int depth : type.depths) {
            for (bool interlaced : {false, true}) {
                PngDesc layout;
                // 13 is not a multiple of 8, so rows of 1, 2 or 4 bits per pixel end in a partly
                // used byte: 13 one-bit pixels take 2 bytes.
                layout.width = 13;
                layout.height = 9;
                layout.colorType = type.colorType;
                layout.bitDepth = depth;
                layout.interlaced = interlaced;
                const Expected expected = Fill(layout);
                const std::vector<uint8_t> file = encoded::EncodePng(layout);
                const std::string label = "type " + std::to_string(type.colorType) + " depth " + std::to_string(depth) +
                                          (interlaced ? " interlaced" : "");

                PngReader reader;
                ASSERT_TRUE(reader.ReadHeader(file.data(), uint32_t(file.size()))) << label;
                // This is the output depth, 8 even for 1-bit and 16-bit files.
                EXPECT_EQ(reader.GetDepth(), 8) << label;
                ASSERT_TRUE(reader.Decode(file.data(), uint32_t(file.size()))) << label;
                uint16_t width = 0, height = 0;
                EXPECT_TRUE(reader.GetSize(width, height));
                EXPECT_EQ(width, 13);
                EXPECT_EQ(height, 9);
                const bool grey = type.colorType == PNG_COLOR_TYPE_GRAY || type.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
                // Palette images count as RGB, since their indexes are resolved to colours.
                EXPECT_EQ(reader.GetColorMode(), grey ? kColorModeGrey : kColorModeRgb) << label;
                EXPECT_EQ(Plane(reader, 0), expected.colour[0]) << label;
                EXPECT_EQ(Plane(reader, 1), expected.colour[1]) << label;
                EXPECT_EQ(Plane(reader, 2), expected.colour[2]) << label;
                // Alpha isn't a fourth colour plane: channel 3 stays empty even for RGB with
                // alpha, which is read through kAlphaChannel.
                EXPECT_EQ(Plane(reader, 3), std::vector<uint8_t>()) << label;
                EXPECT_EQ(Plane(reader, kAlphaChannel), expected.alpha) << label;
            }
        }
    }
}

TEST(PngReaderTest, TransparentColourBecomesAlpha)
{
    for (int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB}) {
        PngDesc layout;
        layout.width = 6;
        layout.height = 5;
        layout.colorType = colorType;
        layout.bitDepth = colorType == PNG_COLOR_TYPE_GRAY ? 2 : 8;
        // This first Fill is run only to learn the samples, and its result is dropped. The second
        // one repeats them, now with the transparent colour taken into account.
        Fill(layout);
        // Make the first pixel's colour the transparent one.
        layout.hasTransparentColour = true;
        layout.transparentColour.gray = layout.samples[0];
        layout.transparentColour.red = layout.samples[0];
        layout.transparentColour.green = colorType == PNG_COLOR_TYPE_RGB ? layout.samples[1] : 0;
        layout.transparentColour.blue = colorType == PNG_COLOR_TYPE_RGB ? layout.samples[2] : 0;
        const Expected expected = Fill(layout);
        const std::vector<uint8_t> file = encoded::EncodePng(layout);
        PngReader reader;
        ASSERT_TRUE(reader.Decode(file.data(), uint32_t(file.size())));
        EXPECT_EQ(Plane(reader, kAlphaChannel), expected.alpha);
        // Pixel 0 supplied the transparent colour, so its alpha must be 0.
        EXPECT_EQ(Plane(reader, kAlphaChannel)[0], 0);
    }
}

TEST(PngReaderTest, GreyPixelWithoutTransparency)
{
    PngDesc layout;
    layout.width = 1;
    layout.height = 1;
    layout.colorType = PNG_COLOR_TYPE_GRAY;
    layout.samples = {77};
    const std::vector<uint8_t> file = encoded::EncodePng(layout);
    PngReader reader;
    ASSERT_TRUE(reader.Decode(file.data(), uint32_t(file.size())));
    EXPECT_EQ(Plane(reader, 0), std::vector<uint8_t>{77});
    EXPECT_EQ(Plane(reader, kAlphaChannel), std::vector<uint8_t>{255});
    EXPECT_EQ(reader.GetChannel(1), nullptr);
    EXPECT_EQ(reader.GetChannel(4), nullptr);
    EXPECT_EQ(reader.GetChannel(-2), nullptr);
    // int8_t(255) is -1, which must name the same channel as kAlphaChannel, while -2 above names
    // none.
    EXPECT_EQ(reader.GetChannelData(int8_t(255)), reader.GetChannelData(kAlphaChannel));
}

TEST(PngReaderTest, DamagedDataFailsCleanly)
{
    PngDesc layout;
    layout.width = 40;
    layout.height = 30;
    layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    Fill(layout);
    const std::vector<uint8_t> file = encoded::EncodePng(layout);

    PngReader reader;
    // Holds three bytes of the eight-byte PNG signature.
    const uint8_t three[3] = {0x89, 'P', 'N'};
    EXPECT_FALSE(reader.ReadHeader(three, 3));
    EXPECT_EQ(reader.GetError(), kErrorCorruptImage);
    EXPECT_FALSE(reader.Decode(three, 3));
    EXPECT_EQ(reader.GetError(), kErrorCorruptImage);
    EXPECT_FALSE(reader.Decode(nullptr, 100));
    EXPECT_EQ(reader.GetError(), kErrorCorruptImage);

    // Every cut through the file, and the header read on cuts through the
    // header: damage, not a lack of memory.
    for (size_t cut = 4; cut < file.size(); cut += cut < 60 ? 1 : 37) {
        // The cut grows by one byte up to 60 and by 37 after that. One reader serves all the cuts,
        // so each failure must leave it fit for the next call.
        EXPECT_FALSE(reader.Decode(file.data(), uint32_t(cut))) << cut;
        EXPECT_EQ(reader.GetError(), kErrorCorruptImage) << cut;
        // The signature takes 8 bytes and the IHDR chunk 25 (4 + 4 + 13 + 4), so any cut below 33
        // leaves the header incomplete.
        if (cut < 33) {
            EXPECT_FALSE(reader.ReadHeader(file.data(), uint32_t(cut))) << cut;
            EXPECT_EQ(reader.GetError(), kErrorCorruptImage) << cut;
        }
    }
    // Flipped bytes: any result, but no crash and no stray read.
    for (size_t at = 8; at < file.size(); at += 7) {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= 0x5A;
        // Success is allowed, but a failure has to carry an error, as 0 would look like a cancel.
        if (!reader.Decode(damaged.data(), uint32_t(damaged.size()))) {
            EXPECT_NE(reader.GetError(), 0) << at;
        }
    }
}

TEST(PngReaderTest, SizesBeyondSixteenBitsAreTooLargeToHold)
{
    PngDesc layout;
    layout.width = 2;
    layout.height = 2;
    layout.colorType = PNG_COLOR_TYPE_GRAY;
    layout.samples = {1, 2, 3, 4};
    std::vector<uint8_t> file = encoded::EncodePng(layout);
    // IHDR starts at 8; its width at 16.
    for (uint32_t width : {65536u, 70000u, 0x7FFFFFFFu}) {
        std::vector<uint8_t> huge = file;
        for (int i = 0; i < 4; ++i) {
            // PNG stores the width high byte first; 70000 becomes 00 01 11 70.
            huge[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
        }
        // Without a matching CRC the header would be rejected as corrupt, and the size would not
        // be what fails.
        FixCrc(huge, 8);
        PngReader reader;
        EXPECT_FALSE(reader.ReadHeader(huge.data(), uint32_t(huge.size()))) << width;
        // GetSize hands out uint16_t values, so 65535 is the limit; cut to 16 bits, 65536 would
        // read as 0 and 70000 as 4464.
        EXPECT_EQ(reader.GetError(), kErrorOutOfMemory) << width;
        EXPECT_FALSE(reader.Decode(huge.data(), uint32_t(huge.size()))) << width;
        EXPECT_EQ(reader.GetError(), kErrorOutOfMemory) << width;
    }
}

TEST(PngReaderTest, ProgressAndCancel)
{
    PngDesc layout;
    layout.width = 20;
    layout.height = 50;
    layout.colorType = PNG_COLOR_TYPE_RGB;
    // Interlacing makes the decoder go over the image in several passes, yet the reported progress
    // must not fall back between them.
    layout.interlaced = true;
    Fill(layout);
    const std::vector<uint8_t> file = encoded::EncodePng(layout);

    PngReader reader;
    RecordingSink sink;
    reader.SetProgressSink(&sink);
    ASSERT_TRUE(reader.Decode(file.data(), uint32_t(file.size())));
    ASSERT_FALSE(sink.reports.empty());
    EXPECT_EQ(sink.reports.front(), 1);
    EXPECT_EQ(sink.reports.back(), 100);
    EXPECT_TRUE(std::is_sorted(sink.reports.begin(), sink.reports.end()));
    EXPECT_NE(std::find(sink.reports.begin(), sink.reports.end(), 90), sink.reports.end());

    for (int cancelAt : {1, 3, 100, 360}) {
        RecordingSink cancelling;
        cancelling.cancelAt = cancelAt;
        // Each sink lives for one round of the loop, so the new one has to be set before the next
        // Decode.
        reader.SetProgressSink(&cancelling);
        EXPECT_FALSE(reader.Decode(file.data(), uint32_t(file.size()))) << cancelAt;
        // A cancel returns false with error 0, which tells it apart from damage and lack of
        // memory.
        EXPECT_EQ(reader.GetError(), 0) << cancelAt;
    }
}
