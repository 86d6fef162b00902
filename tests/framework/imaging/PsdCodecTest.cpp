/*
 * Exercises the PSD codec from both ends: documents are written from layers the tests build, then
 * checked byte by byte, by digest, by the codec's own reader and by outside tools. The usual path
 * runs from TestLayer through WritePsd to a file in a TempFolder, whose bytes go back into
 * ReadLayers for the layer records or Decode for the merged image. A writer needs an open File,
 * SetOutput and SetDocumentInfo before Write, and the File is closed before its bytes are read.
 * ExpectedMerged and PlaneOf compute the expected pixels independently of the codec. Further tests
 * feed hand-made, cut and overwritten files, and switch MemoryBuffer allocation failures on and
 * off around a call.
 */
#include "framework/imaging/PsdCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/base/Md5Digest.h"
#include "framework/base/String.h"
#include "support/DeclaredPsd.h"
#include "support/FileContents.h"
#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

// Reads four bytes as a big-endian number. Each byte is widened before its shift, because a byte
// of 0x80 or more shifted by 24 as a plain int would run into the sign bit. There is no bounds
// check, so callers first make sure that at + 3 lies inside the file.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Two bytes, high byte first. Here the shift by 8 fits in an int, so only the result needs
// narrowing. As with Big32, the caller answers for the range.
uint16_t Big16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] << 8 | b[at + 1]);
}

// Looks for the name in the printed version text, not at an exit code. Without the program the
// output lacks that name, and the test that asks is skipped instead of failing.
bool HasImageMagick()
{
    return RunCommand("/usr/bin/convert -version 2>/dev/null").find("ImageMagick") != std::string::npos;
}

// A layer the test owns: planes of its own with a row stride wider than the layer.
struct TestLayer {
    PsdLayerInfo info;
    // Counts alpha too, which is always the last plane: 2 for grey, 4 for RGB, 5 for CMYK.
    int planes = 4;
    int32_t stride = 0;
    std::vector<std::vector<uint8_t>> data;

    // The pixel values follow from seed, plane and position alone, so a wrong plane, row or offset
    // shows up as a wrong number. The name is cut to what info.name can hold.
    TestLayer(const char* name, int16_t left, int16_t top, int16_t width, int16_t height, int planeCount, uint8_t seed)
    {
        std::snprintf(info.name, sizeof info.name, "%s", name);
        info.left = left;
        info.top = top;
        info.width = width;
        info.height = height;
        planes = planeCount;
        // The three extra bytes in each row keep the 0xEE fill below. A writer that took the width
        // for the row distance would pack them into the file and fail the comparisons.
        stride = width + 3;
        for (int p = 0; p < planes; ++p) {
            std::vector<uint8_t> plane(size_t(stride) * height, 0xEE);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // The first third of each alpha row is opaque and the rest steps between 40
                    // and 180; with width 12, x 4 in row 0 gets 40 + 20 * 4 = 120. Colours change
                    // every three pixels: seed 20, plane 1, x 4, y 2 gives 20 + 60 + 7 + 22 = 109.
                    // Sums above 255 wrap in the cast.
                    const bool alpha = p == planes - 1;
                    // Runs and literals both: flat stretches with steps.
                    plane[size_t(y) * stride + x] = alpha ? uint8_t(x < width / 3 ? 255 : 40 + 20 * ((x + y) % 8))
                                                          : uint8_t(seed + p * 60 + (x / 3) * 7 + y * 11);
                }
            }
            data.push_back(plane);
        }
    }
    // Steps by stride, so the padding is never returned for x below the width. Nothing checks the
    // arguments; a layer of size 0 must not be asked for a pixel.
    uint8_t At(int plane, int x, int y) const { return data[size_t(plane)][size_t(y) * stride + x]; }
    bool Add(PsdCodec& codec) const
    {
        // Five slots cover the largest case, CMYK with alpha, and unused ones stay null. The
        // pointers lead into data, and the tests keep each layer alive until Write has returned.
        const uint8_t* pointers[5] = {};
        for (int p = 0; p < planes; ++p) {
            pointers[p] = data[size_t(p)].data();
        }
        return codec.AddLayer(info, pointers, stride);
    }
};

// The merged image this writer composes: white, then every visible layer in order.
std::vector<uint8_t> ExpectedMerged(const std::vector<const TestLayer*>& layers, int width, int height,
                                    int colourPlanes)
{
    // Planes follow one another in a single vector, each width * height bytes, and start out at
    // 255. A document without layers therefore expects nothing but 255.
    std::vector<uint8_t> merged(size_t(colourPlanes) * width * height, 255);
    for (int c = 0; c < colourPlanes; ++c) {
        for (const TestLayer* layer : layers) {
            if (!layer->info.visible) {
                continue;
            }
            for (int y = 0; y < layer->info.height; ++y) {
                for (int x = 0; x < layer->info.width; ++x) {
                    const int dx = layer->info.left + x;
                    const int dy = layer->info.top + y;
                    // Layers may hang over any edge or lie wholly outside. With left at -3, the
                    // columns x 0 to 2 are dropped and x 3 lands in column 0.
                    if (dx < 0 || dy < 0 || dx >= width || dy >= height) {
                        continue;
                    }
                    // Both divisions cut off the fraction, and the writer has to do the same since
                    // results are compared exactly. Alpha 120 at opacity 128 gives 15360 / 255 =
                    // 60; colour 109 over 255 then gives (195 * 255 + 109 * 60) / 255 = 220.
                    const uint32_t a = uint32_t(layer->At(layer->planes - 1, x, y)) * layer->info.opacity / 255;
                    // Only a shortcut: with a at 0 the formula below would return the old value
                    // unchanged.
                    if (a == 0) {
                        continue;
                    }
                    // A reference, because each layer blends over what the layers before it left
                    // here. That makes the order of the layers vector the stacking order, bottom
                    // first.
                    uint8_t& d = merged[size_t(c) * width * height + size_t(dy) * width + dx];
                    d = uint8_t(((255 - a) * d + layer->At(c, x, y) * a) / 255);
                }
            }
        }
    }
    return merged;
}

// The path is the Linux form, ready for commands run by a shell; bytes is the whole file as read
// back after closing.
struct Written {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Writes one document from start to end and returns its bytes. It uses EXPECT throughout because
// gtest's ASSERT macros return without a value and so cannot be used in a function that returns
// one; after a failure it carries on, and the caller's own checks run on whatever was written.
Written WritePsd(const TempFolder& folder, const std::string& name, const PsdDocumentInfo& info,
                 const std::vector<const TestLayer*>& layers)
{
    PsdCodec codec;
    File file;
    EXPECT_TRUE(file.Open(folder.PathOf(name).c_str(), kFileWrite));
    EXPECT_TRUE(codec.SetOutput(&file));
    EXPECT_TRUE(codec.SetDocumentInfo(info));
    for (const TestLayer* layer : layers) {
        EXPECT_TRUE(layer->Add(codec));
    }
    EXPECT_TRUE(codec.Write()) << codec.GetError();
    // Closing comes before FileBytes opens the same file by its Linux path, so what is compared is
    // the finished file.
    EXPECT_TRUE(file.Close());
    return {folder.LinuxPath(name), FileBytes(folder.LinuxPath(name))};
}

// Common settings for the tests. The resolution has a fraction on purpose, so that the layout test
// can see both halves of the stored number.
PsdDocumentInfo Document(int16_t width, int16_t height, uint8_t mode)
{
    PsdDocumentInfo info;
    info.width = width;
    info.height = height;
    info.colorMode = mode;
    info.resolution = 300.5;
    info.globalAngle = 130;
    return info;
}

// A null buffer becomes an empty vector, so an absent plane shows as a failed comparison and not
// as a crash. Null and empty look alike here; where the difference matters the tests check the
// pointer itself.
std::vector<uint8_t> Bytes(const MemoryBuffer* buffer)
{
    if (!buffer) {
        return {};
    }
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetSize());
}

// Gives the plane without its row padding, which is the shape the reader's buffers are expected to
// have: height rows of exactly width bytes.
std::vector<uint8_t> PlaneOf(const TestLayer& layer, int plane)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < layer.info.height; ++y) {
        for (int x = 0; x < layer.info.width; ++x) {
            out.push_back(layer.At(plane, x, y));
        }
    }
    return out;
}

}  // namespace

// Checks packing and unpacking together: fixed rows with known packed bytes, pseudo-random rows
// that must survive the round trip, and packed input that is odd or cut short.
TEST(PsdCodecTest, PackBits)
{
    struct Case {
        std::vector<uint8_t> row;
        std::vector<uint8_t> packed;
    };
    // A header byte up to 127 announces that many plus one literal bytes; above 128 it announces a
    // run of 257 minus the header. So 0x81 is a run of 128, 0xFF a run of 2 and 0x02 three
    // literals. A run holds at most 128 bytes, which is why 129 equal ones need a second packet,
    // here a single literal.
    const std::vector<Case> cases = {
        {{0x01, 0x02, 0x02, 0x03}, {0x00, 0x01, 0xFF, 0x02, 0x00, 0x03}},
        {std::vector<uint8_t>(128, 9), {0x81, 9}},
        {std::vector<uint8_t>(129, 7), {0x81, 7, 0x00, 7}},
        {{5}, {0x00, 5}},
        {{1, 2, 3}, {0x02, 1, 2, 3}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        uint8_t out[400];
        // Starts at a wrong value so that the encoder has to set the length, not add to it; for
        // the empty row it must come back as 0.
        uint32_t length = 99;
        PsdCodec::PackBitsEncode(c.row.data(), int32_t(c.row.size()), out, length);
        EXPECT_EQ(std::vector<uint8_t>(out, out + length), c.packed);
        // The spare byte gives even the empty row a buffer to point at. It is dropped again before
        // the comparison.
        std::vector<uint8_t> back(c.row.size() + 1, 0xAB);
        uint32_t consumed = 0;
        ASSERT_TRUE(PsdCodec::PackBitsDecode(out, length, back.data(), uint32_t(c.row.size()), consumed));
        EXPECT_EQ(consumed, c.row.empty() ? 0u : length);
        back.pop_back();
        EXPECT_EQ(back, c.row);
    }

    // Long rows of every shape come back unchanged and never grow past twice their size.
    uint32_t seed = 7;
    // The widths sit on both sides of 128 and 256, where a packet has to end and the next one
    // begin.
    for (int width : {2, 127, 128, 129, 255, 256, 1000}) {
        std::vector<uint8_t> row;
        for (int i = 0; i < width; ++i) {
            // Unsigned arithmetic wraps by definition, so this generator yields the same rows on
            // every run and a failure can be repeated.
            seed = seed * 1664525u + 1013904223u;
            // Roughly every third byte is 0x55, which lets short runs turn up among bytes that
            // rarely repeat.
            row.push_back(uint8_t((seed >> 24) % 3 == 0 ? 0x55 : seed >> 16));
        }
        // Larger than the bound checked below, so an encoder that goes somewhat over twice the
        // width fails the check before it overruns the buffer.
        std::vector<uint8_t> packed(size_t(width) * 3 + 1);
        uint32_t length = 0;
        PsdCodec::PackBitsEncode(row.data(), width, packed.data(), length);
        EXPECT_LE(length, uint32_t(width) * 2);
        std::vector<uint8_t> back(static_cast<size_t>(width));
        uint32_t consumed = 0;
        ASSERT_TRUE(PsdCodec::PackBitsDecode(packed.data(), length, back.data(), uint32_t(width), consumed));
        EXPECT_EQ(back, row) << width;
        EXPECT_EQ(consumed, length);
    }

    uint8_t out[4] = {};
    uint32_t consumed = 0;
    // 0x80 stands for no data at all: the decoder steps over it, then 0x01 announces two literals,
    // 2 and 1.
    const uint8_t skip[] = {0x80, 0x01, 0x02, 0x01};
    ASSERT_TRUE(PsdCodec::PackBitsDecode(skip, 4, out, 2, consumed));
    EXPECT_EQ(out[0], 0x02);
    EXPECT_EQ(out[1], 0x01);
    // The first packet yields one byte of the three wanted. The second is a header with nothing
    // after it, so decoding has to fail without reading on.
    const uint8_t lastIsHeader[] = {0x00, 0x05, 0x02};
    EXPECT_FALSE(PsdCodec::PackBitsDecode(lastIsHeader, 3, out, 3, consumed));
    // The header promises four literals and only two follow.
    const uint8_t shortLiteral[] = {0x03, 0x01, 0x02};
    EXPECT_FALSE(PsdCodec::PackBitsDecode(shortLiteral, 3, out, 4, consumed));
    const uint8_t longRun[] = {0xFD, 0x09};  // four bytes, only two wanted: stops inside the run
    ASSERT_TRUE(PsdCodec::PackBitsDecode(longRun, 2, out, 2, consumed));
    // Both input bytes count as used although half the run was left over, so a caller advancing by
    // this count arrives at the byte after the packet.
    EXPECT_EQ(consumed, 2u);
}

// Walks through the written file field by field. The document is tiny so that every offset can be
// worked out by hand; all numbers are big-endian.
TEST(PsdCodecTest, WrittenLayoutOfSmallDocument)
{
    TempFolder folder;
    TestLayer layer("ab", 0, 0, 2, 1, 4, 10);
    layer.info.opacity = 255;
    PsdDocumentInfo info = Document(2, 1, kColorModeRgb);
    const Written file = WritePsd(folder, "small.psd", info, {&layer});
    const std::vector<uint8_t>& b = file.bytes;
    // The layer record checks below reach up to offset 180, so this keeps them inside the file. It
    // must be an ASSERT, since going on would read past the vector.
    ASSERT_GT(b.size(), 200u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "8BPS");
    // Three channels, not four: the count belongs to the merged image, which carries no alpha even
    // though the layer does. Height comes before width in the two fields that follow.
    EXPECT_EQ(Big16(b, 12), 3);
    EXPECT_EQ(Big32(b, 14), 1u);
    EXPECT_EQ(Big32(b, 18), 2u);
    EXPECT_EQ(Big16(b, 24), 3);
    // Two resources fill the 44 bytes. Each has 12 bytes ahead of its data: the resolution takes
    // 12 + 16 and the angle 12 + 4, so the ids stand at 38 and 66 and the next section starts at
    // 34 + 44 = 78.
    EXPECT_EQ(Big32(b, 30), 44u);
    EXPECT_EQ(Big16(b, 38), 1005);
    // The resolution is stored as 16.16 fixed point: 300.5 becomes 300 in the upper half and 0.5 *
    // 65536 = 0x8000 in the lower.
    EXPECT_EQ(Big16(b, 46), 300);
    EXPECT_EQ(Big16(b, 48), 0x8000);
    EXPECT_EQ(Big16(b, 66), 1037);
    EXPECT_EQ(Big32(b, 74), 130u);
    // Layer and mask section at 78: lengths, count, the record.
    const uint32_t sectionLength = Big32(b, 78);
    const uint32_t infoLength = Big32(b, 82);
    EXPECT_EQ(infoLength % 2, 0u);
    // Beyond the layer information itself, the section counts the 4-byte length in front of it and
    // 4 more bytes after it.
    EXPECT_EQ(sectionLength, infoLength + 8);
    EXPECT_EQ(Big16(b, 86), 1);
    // The record starts at 88, behind the layer count, and its first 16 bytes are the rectangle.
    size_t at = 88 + 16;
    EXPECT_EQ(Big16(b, at), 4);
    // Channel ids in file order; 0xFFFF is -1, the alpha plane. Each entry is 6 bytes, a 2-byte id
    // and a 4-byte data length.
    const uint16_t ids[] = {0, 1, 2, 0xFFFF};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Big16(b, at + 2 + size_t(k) * 6), ids[k]);
    }
    at += 2 + 4 * 6;
    EXPECT_EQ(std::string(b.begin() + long(at), b.begin() + long(at) + 8), "8BIMnorm");
    // Opacity follows the blend key directly. The byte at + 10 holds the flags, which are 0 for
    // this visible layer.
    EXPECT_EQ(b[at + 8], 255);
    EXPECT_EQ(b[at + 10], 0);
    const uint32_t extra = Big32(b, at + 12);
    at += 16 + 8;  // extra length, mask and blending lengths
    // The name carries its length in front and is filled up to a multiple of four, so 1 + 2 bytes
    // take one zero more.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(at), b.begin() + long(at) + 4),
              (std::vector<uint8_t>{2, 'a', 'b', 0}));
    at += 4;
    EXPECT_EQ(std::string(b.begin() + long(at), b.begin() + long(at) + 8), "8BIMluni");
    // Ten bytes: a 4-byte character count, two 2-byte characters and a closing zero character. The
    // count at + 12 leaves that zero out.
    EXPECT_EQ(Big32(b, at + 8), 10u);
    EXPECT_EQ(Big32(b, at + 12), 2u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(at) + 16, b.begin() + long(at) + 22),
              (std::vector<uint8_t>{0, 'a', 0, 'b', 0, 0}));
    // The extra length covers the two 4-byte lengths for mask and blending, the 4-byte name and
    // the 22-byte Unicode block, which is 12 bytes of header and 10 of data.
    EXPECT_EQ(extra, 8u + 4 + 22);
    // Merged image: compression 1 and one row table of three entries.
    const size_t merged = 78 + 4 + sectionLength;
    EXPECT_EQ(Big16(b, merged), 1);
    // The row table has one 2-byte entry for each row of each plane, here 3 * 1. Adding up the
    // entries must lead exactly to the end of the file, which rules out stray bytes after the
    // image.
    uint32_t rows = 0;
    for (int c = 0; c < 3; ++c) {
        rows += Big16(b, merged + 2 + size_t(c) * 2);
    }
    EXPECT_EQ(merged + 2 + 6 + rows, b.size());
}

// Files this writer has always written, as MD5 digests: layout, padding,
// lengths and packing must not move by a byte.
TEST(PsdCodecTest, LayeredDocumentsKeepTheirBytes)
{
    // The digests only tell that some byte moved. The layout and round-trip tests in this file are
    // the place to look for which one.
    TempFolder folder;
    const uint8_t profile[5] = {9, 8, 7, 6, 5};
    TestLayer outside("Bottom layer", -3, 2, 12, 7, 4, 20);
    // Bytes above 0x7F and a name of 64 characters put both name forms to work: the short one with
    // its limit and the Unicode one with its converted letters.
    TestLayer named(("\x80\x9F\xE9 " + std::string(60, 'n')).c_str(), 4, 1, 5, 5, 4, 90);
    named.info.opacity = 128;
    TestLayer hidden("Hidden", 0, 0, 10, 8, 4, 200);
    hidden.info.visible = 0;
    TestLayer empty("", 0, 0, 0, 0, 4, 0);
    // Starts at 12, 9 in a 10 x 8 document, so it has a record and channel data but adds nothing
    // to the merged image.
    TestLayer beyond("beyond", 12, 9, 3, 3, 4, 7);
    // It covers columns -20 to 279 of a document 260 wide, so the merged image cuts it on both
    // sides.
    TestLayer wide("wide", -20, 1, 300, 3, 4, 33);  // rows longer than one PackBits run
    TestLayer greyA("odd", 1, 1, 5, 3, 2, 60);
    TestLayer greyB("four", 0, 2, 7, 3, 2, 61);
    TestLayer cmyk("cmyk", 1, 0, 4, 4, 5, 5);
    // Owns the layers, while many below only borrows their addresses; it has to outlive the
    // writing loop.
    std::vector<std::unique_ptr<TestLayer>> scattered;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "Piece " + std::to_string(i);
        // Small layers spread over the 40 x 30 document and past its edges. Piece 10 has left 70 %
        // 45 - 3 = 22, top 50 % 33 - 2 = 15, width 5 and height 2.
        scattered.push_back(std::make_unique<TestLayer>(name.c_str(), int16_t(i * 7 % 45 - 3), int16_t(i * 5 % 33 - 2),
                                                        int16_t(3 + i % 4), int16_t(2 + i % 5), 4, uint8_t(i)));
        // Opacity cycles through 255, 195 and 135, and every eleventh piece, starting with piece
        // 0, is hidden. Blending and the hidden flag thus both feed the digest.
        scattered.back()->info.opacity = uint8_t(255 - i % 3 * 60);
        scattered.back()->info.visible = i % 11 ? 1 : 0;
    }
    std::vector<const TestLayer*> many;
    for (const auto& layer : scattered) {
        many.push_back(layer.get());
    }
    PsdDocumentInfo withProfile = Document(10, 8, kColorModeRgb);
    withProfile.iccProfile = profile;
    withProfile.iccProfileSize = 5;
    // The field is unsigned, so a negative angle goes in as its 32-bit two's complement pattern.
    withProfile.globalAngle = uint32_t(-30);
    PsdDocumentInfo wideDocument = Document(260, 6, kColorModeRgb);
    wideDocument.resolution = 72.0;
    struct Case {
        const char* name;
        PsdDocumentInfo info;
        std::vector<const TestLayer*> layers;
        const char* md5;
    };
    // rgb.psd's layer information has an odd length: it takes a pad byte.
    const Case cases[] = {
        {"rgb.psd", withProfile, {&outside, &named, &hidden, &empty, &beyond}, "D0DB7AEDB8B300B416A8AD3BC16065B5"},
        {"wide.psd", wideDocument, {&wide, &named}, "C62D73F8FD8E5FBE5F34434D15A500B8"},
        {"grey.psd", Document(7, 5, kColorModeGrey), {&greyA, &greyB}, "C1F361338C87A289FD421C1E27406787"},
        {"cmyk.psd", Document(6, 4, kColorModeCmyk), {&cmyk}, "056C1D5D0C5946651665A9253AFAA37F"},
        {"many.psd", Document(40, 30, kColorModeRgb), many, "2C203CB643866D8921BC69D03AAE22DB"},
        {"none.psd", Document(3, 3, kColorModeRgb), {}, "4ACCB26CA28BD4C4EEE26A81C232C5FD"},
    };
    for (const Case& c : cases) {
        const Written file = WritePsd(folder, c.name, c.info, c.layers);
        uint8_t digest[Md5Digest::kDigestSize];
        Md5Digest::Compute(file.bytes.data(), file.bytes.size(), digest);
        String hex;
        // The comparison is case sensitive, so the expected digests have to stay in capitals.
        EXPECT_STREQ(hex.HexEncode(digest, Md5Digest::kDigestSize), c.md5) << c.name;
    }
}

TEST(PsdCodecTest, ProfileResourceIsPaddedToEvenLength)
{
    TempFolder folder;
    const uint8_t profile[5] = {1, 2, 3, 4, 5};
    PsdDocumentInfo info = Document(3, 2, kColorModeGrey);
    info.iccProfile = profile;
    info.iccProfileSize = 5;
    info.globalAngle = uint32_t(-30);
    TestLayer layer("g", 0, 0, 3, 2, 2, 1);
    const Written file = WritePsd(folder, "icc.psd", info, {&layer});
    const std::vector<uint8_t>& b = file.bytes;
    EXPECT_EQ(Big16(b, 12), 1);
    // The profile adds 12 bytes of resource header, 5 of data and 1 of padding to the usual 44,
    // which makes 62. Its block starts at 78, so the id is at 82, the length at 86 and the data
    // from 90 to 94.
    EXPECT_EQ(Big32(b, 30), 56u + 6);
    EXPECT_EQ(int32_t(Big32(b, 74)), -30);
    EXPECT_EQ(Big16(b, 82), 1039);
    // The stored length stays 5: the pad byte is counted in the section's length but not in the
    // resource's own.
    EXPECT_EQ(Big32(b, 86), 5u);
    EXPECT_EQ(b[95], 0);  // the pad byte
    PsdCodec reader;
    // Reading the layer back shows that the section after the padded resources is still found
    // where it should be.
    ASSERT_TRUE(reader.ReadLayers(b.data(), uint32_t(b.size())));
    ASSERT_EQ(reader.GetLayerCount(), 1);
    EXPECT_EQ(Bytes(reader.GetLayer(0)->Channel(0)), PlaneOf(layer, 0));
}

// Reads a written file both ways with the same codec, first as layers and then as the merged
// image.
TEST(PsdCodecTest, RoundTripThroughOwnReader)
{
    TempFolder folder;
    TestLayer bottom("Bottom layer", -3, 2, 12, 7, 4, 20);  // partly outside
    TestLayer middle(std::string(60, 'n').c_str(), 4, 1, 5, 5, 4, 90);
    middle.info.opacity = 128;
    TestLayer hidden("Hidden", 0, 0, 10, 8, 4, 200);
    hidden.info.visible = 0;
    TestLayer empty("", 0, 0, 0, 0, 4, 0);
    const std::vector<const TestLayer*> layers = {&bottom, &middle, &hidden, &empty};
    const Written file = WritePsd(folder, "round.psd", Document(10, 8, kColorModeRgb), layers);

    PsdCodec codec;
    ASSERT_TRUE(codec.ReadLayers(file.bytes.data(), uint32_t(file.bytes.size())));
    ASSERT_EQ(codec.GetLayerCount(), 4);
    const PsdLayerRecord* record = codec.GetLayer(0);
    EXPECT_STREQ(record->name, "Bottom layer");
    // The record keeps the full rectangle and all pixels, including the part outside the document.
    // Only the merged image is clipped.
    EXPECT_EQ(record->left, -3);
    EXPECT_EQ(record->top, 2);
    EXPECT_EQ(record->width, 12);
    EXPECT_EQ(record->height, 7);
    EXPECT_EQ(record->channelCount, 4);
    EXPECT_EQ(record->channelId[3], -1);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(Bytes(record->Channel(p)), PlaneOf(bottom, p)) << p;
    }
    EXPECT_EQ(Bytes(record->Channel(-1)), PlaneOf(bottom, 3));
    EXPECT_EQ(codec.GetLayer(1)->opacity, 128);
    // Sixty letters went in and 55 come back, so this is the length at which long names end.
    EXPECT_STREQ(codec.GetLayer(1)->name, std::string(55, 'n').c_str());
    EXPECT_EQ(codec.GetLayer(2)->visible, 0);
    EXPECT_EQ(codec.GetLayer(0)->visible, 1);
    EXPECT_STREQ(codec.GetLayer(3)->name, "background");  // unnamed
    EXPECT_EQ(codec.GetLayer(3)->Channel(0), nullptr);  // data length 2: no buffer
    EXPECT_EQ(codec.GetLayer(3)->channelLength[0], 2u);
    // One past the last index answers null, which is how the tests know that no further record
    // exists.
    EXPECT_EQ(codec.GetLayer(4), nullptr);

    // Decode on a codec that still holds layers has to drop them, as the count of 0 below shows.
    ASSERT_TRUE(codec.Decode(file.bytes.data(), uint32_t(file.bytes.size())));
    EXPECT_EQ(codec.GetLayerCount(), 0);
    const std::vector<uint8_t> expected = ExpectedMerged(layers, 10, 8, 3);
    std::vector<uint8_t> merged;
    for (int c = 0; c < 3; ++c) {
        const std::vector<uint8_t> plane = Bytes(codec.GetChannel(int8_t(c)));
        merged.insert(merged.end(), plane.begin(), plane.end());
    }
    EXPECT_EQ(merged, expected);
    // The merged image has just its three colour planes, so both the alpha id and a fourth colour
    // plane must answer null.
    EXPECT_EQ(codec.GetChannel(kAlphaChannel), nullptr);
    EXPECT_EQ(codec.GetChannel(3), nullptr);
}

TEST(PsdCodecTest, MergedImageEdgeCases)
{
    TempFolder folder;
    TestLayer clear("clear", 0, 0, 4, 3, 5, 5);
    // Fills the alpha plane with 0, row padding included. The layer then has a record and colour
    // data but must leave no trace in the merged image.
    std::fill(clear.data[4].begin(), clear.data[4].end(), 0);
    struct Case {
        std::string name;
        std::vector<const TestLayer*> layers;
    };
    const Case cases[] = {{"none.psd", {}}, {"clear.psd", {&clear}}};
    for (const Case& c : cases) {
        const Written file = WritePsd(folder, c.name, Document(4, 3, kColorModeCmyk), c.layers);
        PsdCodec codec;
        ASSERT_TRUE(codec.ReadLayers(file.bytes.data(), uint32_t(file.bytes.size()))) << c.name;
        EXPECT_EQ(codec.GetLayerCount(), int32_t(c.layers.size())) << c.name;
        ASSERT_TRUE(codec.Decode(file.bytes.data(), uint32_t(file.bytes.size())));
        EXPECT_EQ(codec.GetColorMode(), kColorModeCmyk);
        for (int p = 0; p < 4; ++p) {
            // Twelve bytes for 4 x 3 pixels, all 255: with nothing painted, the background
            // remains, in CMYK as well.
            EXPECT_EQ(Bytes(codec.GetChannel(int8_t(p))), std::vector<uint8_t>(12, 255)) << c.name << p;
        }
    }
}

// 45 bytes claiming a 4098 x 63775 CMYK image of 20 RLE channels: the
// row-length table is missing, so nothing as large as the header says may
// be allocated before the refusal (a fuzzer found it taking seconds).
TEST(PsdCodecTest, ShortRleFileIsRefusedBeforeItsPlanesAreAllocated)
{
    // The header asks for 20 * 63775 row lengths of 2 bytes, about 2.5 MB, while only 5 bytes
    // remain after the compression code would begin at 38. One plane alone would take 4098 * 63775
    // bytes, some 261 MB.
    const std::vector<uint8_t> file = {0x38, 0x42, 0x50, 0x53, 0x00, 0x01, 0x00, 0xf9, 0x00, 0x14, 0x00, 0xf9,
                                       0x00, 0x14, 0x00, 0x00, 0xf9, 0x1f, 0x00, 0x00, 0x10, 0x02, 0x00, 0x08,
                                       0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 0x2b};
    PsdCodec codec;
    EXPECT_FALSE(codec.Decode(file.data(), uint32_t(file.size())));
    EXPECT_EQ(codec.GetError(), kErrorCorruptImage);
    for (int p = 0; p < 4; ++p) {
        const MemoryBuffer* channel = codec.GetChannel(int8_t(p));
        // Either no buffer or an empty one will do; what must not exist is a plane with a size.
        EXPECT_TRUE(channel == nullptr || channel->GetSize() == 0) << p;
    }
}

TEST(PsdCodecTest, WriterRefusesWhatItCannotWrite)
{
    TempFolder folder;
    PsdCodec codec;
    // With no output set Write returns false but leaves the code at 0, so callers must look at the
    // return value and not just at the error.
    EXPECT_FALSE(codec.Write());  // no output
    EXPECT_EQ(codec.GetError(), 0);

    File file;
    ASSERT_TRUE(file.Open(folder.PathOf("bad.psd").c_str(), kFileWrite));
    ASSERT_TRUE(codec.SetOutput(&file));
    // SetDocumentInfo accepts the unknown mode; it is Write that turns it down.
    EXPECT_TRUE(codec.SetDocumentInfo(Document(4, 4, 7)));
    EXPECT_FALSE(codec.Write());
    EXPECT_EQ(codec.GetError(), kErrorBadArgument);

    EXPECT_TRUE(codec.SetDocumentInfo(Document(4, 4, kColorModeRgb)));
    PsdLayerInfo info;
    info.width = 1;
    info.height = 1;
    const uint8_t pixel[1] = {0};
    // An RGB document takes four planes, so the fifth entry can stay null. All layers share one
    // pixel, which keeps filling the list cheap.
    const uint8_t* planes[5] = {pixel, pixel, pixel, pixel, nullptr};
    for (int i = 0; i < PsdCodec::kMaxLayers; ++i) {
        ASSERT_TRUE(codec.AddLayer(info, planes, 1));
    }
    // One layer more than kMaxLayers is refused at once, unlike bad planes, which are noticed
    // later.
    EXPECT_FALSE(codec.AddLayer(info, planes, 1));
    EXPECT_EQ(codec.GetError(), kErrorBadArgument);
    codec.Reset();
    EXPECT_EQ(codec.GetOutputLayerCount(), 0);

    // A null plane among those needed passes AddLayer and makes Write fail, so a successful
    // AddLayer does not vouch for the planes.
    const uint8_t* missing[5] = {pixel, pixel, nullptr, pixel, nullptr};
    ASSERT_TRUE(codec.AddLayer(info, missing, 1));
    EXPECT_FALSE(codec.Write());
    EXPECT_EQ(codec.GetError(), kErrorBadArgument);
}

TEST(PsdCodecTest, ImageLayersTakeTheImagesOwnPlanes)
{
    PlanarImage image;
    ASSERT_TRUE(image.Create(5, 3, kRgba));
    for (int p = 0; p < 4; ++p) {
        for (size_t i = 0; i < image.GetPlaneSize(); ++i) {
            // The planes hold separate ranges, 0 to 14, 50 to 64, 100 to 114 and 150 to 164, so
            // swapped planes cannot compare equal.
            image.GetPlane(p)[i] = uint8_t(p * 50 + i);
        }
    }
    PlanarImage rgb;
    ASSERT_TRUE(rgb.Create(5, 3, kRgb));
    PsdLayerInfo fits;
    fits.width = 5;
    fits.height = 3;
    PsdLayerInfo wider = fits;
    wider.width = 6;
    PsdLayerInfo taller = fits;
    taller.height = 4;
    struct Case {
        const char* name;
        uint8_t mode;
        const PsdLayerInfo* info;
        const PlanarImage* image;
        bool added;
    };
    const Case cases[] = {
        {"RGB document, RGBA image", kColorModeRgb, &fits, &image, true},
        {"unknown mode", 7, &fits, &image, false},
        {"CMYK takes five planes", kColorModeCmyk, &fits, &image, false},
        {"RGB image has no alpha", kColorModeRgb, &fits, &rgb, false},
        {"layer wider than the image", kColorModeRgb, &wider, &image, false},
        {"layer taller than the image", kColorModeRgb, &taller, &image, false},
    };
    for (const Case& c : cases) {
        PsdCodec codec;
        // The mode has to be set before the layer is added, because AddImageLayer judges the
        // image's planes by it: the same RGBA image passes for RGB and is refused for CMYK.
        EXPECT_TRUE(codec.SetDocumentInfo(Document(5, 3, c.mode))) << c.name;
        EXPECT_EQ(codec.AddImageLayer(*c.info, *c.image), c.added) << c.name;
        EXPECT_EQ(codec.GetError(), c.added ? 0 : kErrorBadArgument) << c.name;
        // A refused image must leave no half-added layer behind in the list.
        EXPECT_EQ(codec.GetOutputLayerCount(), c.added ? 1 : 0) << c.name;
    }

    TempFolder folder;
    PsdCodec codec;
    File file;
    ASSERT_TRUE(file.Open(folder.PathOf("image.psd").c_str(), kFileWrite));
    ASSERT_TRUE(codec.SetOutput(&file));
    ASSERT_TRUE(codec.SetDocumentInfo(Document(5, 3, kColorModeRgb)));
    ASSERT_TRUE(codec.AddImageLayer(fits, image));
    ASSERT_TRUE(codec.Write());
    ASSERT_TRUE(file.Close());
    const std::vector<uint8_t> bytes = FileBytes(folder.LinuxPath("image.psd"));
    PsdCodec reader;
    ASSERT_TRUE(reader.ReadLayers(bytes.data(), uint32_t(bytes.size())));
    ASSERT_EQ(reader.GetLayerCount(), 1);
    for (int p = 0; p < 4; ++p) {
        const std::vector<uint8_t> plane(image.GetPlane(p), image.GetPlane(p) + image.GetPlaneSize());
        // The image's fourth plane is its alpha, which the reader files under id -1 and not under
        // 3.
        EXPECT_EQ(Bytes(reader.GetLayer(0)->Channel(p == 3 ? -1 : p)), plane) << p;
    }
}

// Writing to this device fails with a full disk. The exact code is left open; it only has to
// differ from 0, which elsewhere stands for a cancelled write or one without output.
TEST(PsdCodecTest, FullDeviceFailsWithFileCode)
{
    File full;
    const std::string path = TempFolder::WindowsForm("/dev/full");
    if (!full.Open(path.c_str(), kFileWrite)) {
        GTEST_SKIP() << "no /dev/full";
    }
    TestLayer layer("x", 0, 0, 300, 300, 4, 3);
    PsdCodec codec;
    ASSERT_TRUE(codec.SetOutput(&full));
    EXPECT_TRUE(codec.SetDocumentInfo(Document(300, 300, kColorModeRgb)));
    ASSERT_TRUE(layer.Add(codec));
    EXPECT_FALSE(codec.Write());
    EXPECT_NE(codec.GetError(), 0);
}

// Each allocation of the write failing in turn: the file comes out whole
// and the same, or the write fails as out of memory.
TEST(PsdCodecTest, WriteOutOfMemoryFailsOrWritesTheSameBytes)
{
    TempFolder folder;
    TestLayer a("a", 0, 0, 40, 30, 4, 1);
    TestLayer b("b", 3, 2, 30, 20, 4, 2);
    const Written expected = WritePsd(folder, "whole.psd", Document(40, 30, kColorModeRgb), {&a, &b});
    int failures = 0;
    for (uint32_t skip = 0; skip < 12; ++skip) {
        PsdCodec codec;
        File file;
        ASSERT_TRUE(file.Open(folder.PathOf("oom.psd").c_str(), kFileWrite));
        ASSERT_TRUE(codec.SetOutput(&file));
        ASSERT_TRUE(codec.SetDocumentInfo(Document(40, 30, kColorModeRgb)));
        // Both layers are added before the failure is armed, so that the skip count applies to the
        // allocations that Write makes.
        ASSERT_TRUE(a.Add(codec) && b.Add(codec));
        MemoryBuffer::FailAllocations(1, skip);
        const bool written = codec.Write();
        // Switched off straight away, before the checks; an allocation failure left pending would
        // otherwise hit the next round.
        MemoryBuffer::FailAllocations(0);
        ASSERT_TRUE(file.Close());
        if (written) {
            // Write succeeds when skip lies beyond its last allocation, or when it can do without
            // the buffer it was denied. In both cases the bytes must match the undisturbed file.
            EXPECT_EQ(FileBytes(folder.LinuxPath("oom.psd")), expected.bytes) << skip;
        } else {
            EXPECT_EQ(codec.GetError(), kErrorOutOfMemory) << skip;
            ++failures;
        }
    }
    // Guards the test itself: if no round failed, the injected failures never reached Write and
    // the loop would have proved nothing.
    EXPECT_GT(failures, 0);
}

TEST(PsdCodecTest, ProgressAndCancel)
{
    class Sink : public ProgressSink {
    public:
        bool OnProgress(uint8_t percent, void*) override
        {
            reports.push_back(percent);
            // The report just stored counts, so cancelAt 1 cancels during the very first one. The
            // default of -1 never cancels.
            if (cancelAt >= 0 && int(reports.size()) >= cancelAt) {
                Cancel();
            }
            // Still true after Cancel, so it is the Cancel call that stops the write and not the
            // return value.
            return true;
        }
        std::vector<int> reports;
        int cancelAt = -1;
    };
    TempFolder folder;
    TestLayer a("a", 0, 0, 4, 4, 4, 1);
    TestLayer b("b", 1, 1, 4, 4, 4, 2);
    // Cancels at the start, among the early reports and at the first 60, besides one run left
    // alone.
    for (int cancelAt : {-1, 1, 4, 7}) {
        PsdCodec codec;
        Sink sink;
        sink.cancelAt = cancelAt;
        codec.SetProgressSink(&sink);
        File file;
        ASSERT_TRUE(file.Open(folder.PathOf("p.psd").c_str(), kFileWrite));
        EXPECT_TRUE(codec.SetOutput(&file));
        EXPECT_TRUE(codec.SetDocumentInfo(Document(5, 5, kColorModeRgb)));
        a.Add(codec);
        b.Add(codec);
        EXPECT_EQ(codec.Write(), cancelAt < 0) << cancelAt;
        // A cancelled write returns false without an error code, which is how it differs from one
        // that failed.
        EXPECT_EQ(codec.GetError(), 0);
        if (cancelAt < 0) {
            // The same value may come twice in a row, as 2 and 60 do. The end matches 40 percent
            // shared by three colour planes and rounded down: 60 + 13, 60 + 26, then 100.
            EXPECT_EQ(sink.reports, (std::vector<int>{0, 2, 2, 6, 10, 35, 60, 60, 73, 86, 100}));
        } else {
            // No report may follow the one that cancelled.
            EXPECT_EQ(int(sink.reports.size()), cancelAt);
        }
    }
}

namespace {

// A hand-made layered file: one RGB layer record with the given blend key, channel lengths and data.
std::vector<uint8_t> HandMadePsd(const char* blendKey, uint16_t depth, bool emptyLayerSection)
{
    // Builds the file front to back, appending each field in order, so moving a line changes the
    // format. Only the two section lengths are filled in afterwards.
    std::vector<uint8_t> b;
    auto u16 = [&](uint32_t v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    };
    auto u32 = [&](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    };
    // Appends the characters without the closing zero. A blend key passed in must therefore be
    // exactly four characters long, or the fields behind it shift.
    auto text = [&](const char* s) { b.insert(b.end(), s, s + std::strlen(s)); };
    text("8BPS");
    u16(1);
    b.resize(b.size() + 6, 0);
    u16(3);
    u32(2);  // height
    u32(2);  // width
    u16(depth);
    u16(3);
    u32(0);
    u32(0);  // no resources
    if (emptyLayerSection) {
        u32(0);
    } else {
        // Remembers where the two lengths stand. They are written as 0 for now because the size of
        // the record is not known yet.
        const size_t section = b.size();
        u32(0);
        u32(0);
        u16(1);
        u32(0);
        u32(0);
        u32(2);
        u32(2);  // top, left, bottom, right
        u16(2);
        u16(0);
        // Six bytes: a 2-byte compression code and the four pixels of the 2 x 2 layer.
        u32(6);  // red, raw
        // 0xFFFE is -2. Its 3 bytes are a compression code and one byte of data, which does not
        // fit the layer's size; a reader has to pass over it by its length.
        u16(0xFFFE);
        u32(3);  // a user mask: skipped
        text("8BIM");
        text(blendKey);
        b.push_back(255);
        b.push_back(0);
        b.push_back(0);
        b.push_back(0);
        // Twelve bytes follow: two empty 4-byte lengths for mask and blending, then the padded
        // name.
        u32(12);
        u32(0);
        u32(0);
        b.push_back(0);
        b.push_back(0);
        b.push_back(0);
        b.push_back(0);  // empty name
        // Channel data starts here in the order of the channel list: the code for raw, the four
        // red bytes, then the three bytes of the mask.
        u16(0);
        b.push_back(1);
        b.push_back(2);
        b.push_back(3);
        b.push_back(4);
        b.push_back(0);
        b.push_back(0);
        b.push_back(0);
        // The first length counts everything after itself, the second 4 bytes less. For this
        // record that comes to 73 and 69, both written high byte first.
        const uint32_t length = uint32_t(b.size() - section - 4);
        for (int i = 0; i < 4; ++i) {
            b[section + size_t(i)] = uint8_t(length >> (24 - 8 * i));
            b[section + 4 + size_t(i)] = uint8_t((length - 4) >> (24 - 8 * i));
        }
    }
    u16(0);  // raw merged image
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 4; ++i) {
            // Plane c holds 10 * c to 10 * c + 3, so the last one is 20 to 23 and tells itself
            // apart from the layer's 1 to 4.
            b.push_back(uint8_t(10 * c + i));
        }
    }
    return b;
}

}  // namespace

TEST(PsdCodecTest, ReaderRulesOnHandMadeFiles)
{
    PsdCodec codec;
    std::vector<uint8_t> file = HandMadePsd("norm", 8, false);
    ASSERT_TRUE(codec.ReadLayers(file.data(), uint32_t(file.size()))) << codec.GetError();
    ASSERT_EQ(codec.GetLayerCount(), 1);
    EXPECT_STREQ(codec.GetLayer(0)->name, "background");
    EXPECT_EQ(Bytes(codec.GetLayer(0)->Channel(0)), (std::vector<uint8_t>{1, 2, 3, 4}));
    // The record has a mask but no alpha channel; the mask must not be handed out as alpha.
    EXPECT_EQ(codec.GetLayer(0)->Channel(-1), nullptr);

    // The file differs from the one before only in its blend key, so the refusal comes from that.
    file = HandMadePsd("mul ", 8, false);
    EXPECT_FALSE(codec.ReadLayers(file.data(), uint32_t(file.size())));
    EXPECT_EQ(codec.GetError(), kErrorUnsupportedImage);

    file = HandMadePsd("norm", 16, false);
    // The header of a 16-bit file can be read and reports its depth; only decoding the pixels is
    // refused.
    ASSERT_TRUE(codec.ReadHeader(file.data(), uint32_t(file.size())));
    EXPECT_EQ(codec.GetDepth(), 16);
    EXPECT_FALSE(codec.Decode(file.data(), uint32_t(file.size())));
    EXPECT_EQ(codec.GetError(), kErrorUnsupportedImage);

    file = HandMadePsd("norm", 8, true);
    ASSERT_TRUE(codec.ReadLayers(file.data(), uint32_t(file.size())));
    // With an empty layer section ReadLayers still succeeds and supplies the merged planes
    // instead, so a count of 0 is not a failure.
    EXPECT_EQ(codec.GetLayerCount(), 0);
    EXPECT_EQ(Bytes(codec.GetChannel(2)), (std::vector<uint8_t>{20, 21, 22, 23}));

    file[5] = 2;  // version 2 (large documents) is not read
    EXPECT_FALSE(codec.ReadHeader(file.data(), uint32_t(file.size())));
    EXPECT_EQ(codec.GetError(), kErrorCorruptImage);
    // Puts the version back, so that the next refusal can only come from the mode. The two differ
    // in code: a wrong version counts as corrupt, an unread mode as unsupported.
    file[5] = 1;
    file[25] = 9;  // a mode without a reading here
    EXPECT_FALSE(codec.ReadHeader(file.data(), uint32_t(file.size())));
    EXPECT_EQ(codec.GetError(), kErrorUnsupportedImage);
}

TEST(PsdCodecTest, DamagedFilesFailCleanly)
{
    TempFolder folder;
    TestLayer one("one", 1, 1, 9, 6, 4, 30);
    TestLayer two("two", 0, 0, 4, 4, 4, 70);
    const Written file = WritePsd(folder, "d.psd", Document(10, 8, kColorModeRgb), {&one, &two});
    const std::vector<uint8_t>& good = file.bytes;
    // One codec serves all the attempts, so whatever a failed read leaves behind must not disturb
    // the next.
    PsdCodec codec;
    // Every cut: layers need the whole layer section, the merged image the whole file.
    const size_t layersEnd = 82 + 4 + Big32(good, 82);
    for (size_t cut = 0; cut < good.size(); ++cut) {
        if (cut < layersEnd) {
            EXPECT_FALSE(codec.ReadLayers(good.data(), uint32_t(cut))) << cut;
            EXPECT_NE(codec.GetError(), 0) << cut;
        }
        EXPECT_FALSE(codec.Decode(good.data(), uint32_t(cut))) << cut;
    }
    // Rectangles: negative, huge, and wrapping sizes in the first record (at 88).
    const int32_t rects[][4] = {
        {5, 0, 0, 4},  // bottom above top
        {0, 0, 4, -5},  // right left of left
        {0, -2147483647 - 1, 4, 2147483647},  // width wraps 32 bits
        {0, 0, 70000, 4},  // huge height
    };
    // The four numbers are in file order: top, left, bottom, right. In the third, right minus left
    // is 2^32 - 1, which in 32 bits would look like -1.
    for (const auto& rect : rects) {
        std::vector<uint8_t> damaged = good;
        for (int f = 0; f < 4; ++f) {
            for (int i = 0; i < 4; ++i) {
                damaged[88 + size_t(f) * 4 + size_t(i)] = uint8_t(uint32_t(rect[f]) >> (24 - 8 * i));
            }
        }
        EXPECT_FALSE(codec.ReadLayers(damaged.data(), uint32_t(damaged.size())));
        EXPECT_EQ(codec.GetError(), kErrorCorruptImage);
    }
    // Flipped bytes and huge lengths anywhere: any result, but a clean one.
    for (size_t at = 0; at < good.size(); at += 3) {
        for (uint8_t value : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x00)}) {
            std::vector<uint8_t> damaged = good;
            damaged[at] = value;
            // The new value may equal the old byte or hit one that does not matter, so success is
            // allowed. A failure must still name its reason.
            if (!codec.ReadLayers(damaged.data(), uint32_t(damaged.size()))) {
                EXPECT_NE(codec.GetError(), 0) << at;
            }
            (void)codec.Decode(damaged.data(), uint32_t(damaged.size()));  // refused or not: no crash
        }
    }
}

namespace {

// Every buffer allocation fails while it lives, as on an exhausted heap.
class NoBufferAllocations {
public:
    // The switch is shared by all buffers, so two of these must not overlap: the first to end
    // would lift the failures for the other as well.
    NoBufferAllocations() { MemoryBuffer::FailAllocations(UINT32_MAX); }
    ~NoBufferAllocations() { MemoryBuffer::FailAllocations(0); }
    // Not copyable, because the destructor of a copy would turn allocation back on while the
    // original is still in scope.
    NoBufferAllocations(const NoBufferAllocations&) = delete;
    NoBufferAllocations& operator=(const NoBufferAllocations&) = delete;
};

// Looks for leftovers after a refused read, over the alpha id -1 and the colour ids 0 to 3. A
// merged channel counts only if its buffer has a size, a layer's channel as soon as it has a
// buffer.
bool HoldsAnyPlane(PsdCodec& codec)
{
    for (int8_t id = -1; id <= 3; ++id) {
        const MemoryBuffer* plane = codec.GetChannel(id);
        if (plane && plane->GetSize() != 0) {
            return true;
        }
        for (int32_t i = 0; i < codec.GetLayerCount(); ++i) {
            if (codec.GetLayer(i)->Channel(id)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// A file that declares more image than the rest of it can hold is refused as
// damaged before anything of the declared size is allocated: with every
// buffer allocation failing, the answer is still 49, not 17. The same files
// holding all their data are read.
TEST(PsdCodecTest, DeclaredImagesTheFileCannotHoldAreRefusedBeforeAllocating)
{
    using declared_psd::ClaimsGigabytes, declared_psd::LayeredFile, declared_psd::MergedFile,
        declared_psd::PackedRowSize;
    const uint32_t rle300 = PackedRowSize(300);
    struct Case {
        const char* name;
        declared_psd::Bytes bytes;
        bool layered;  // read with ReadLayers, else Decode
    };
    // Most sizes are one byte below what the image needs, for example 300 * 200 - 1 = 59999. For
    // PackBits a row costs its 2-byte table entry plus its packed bytes. The CMYK case has table
    // entries for all five channels but is short in the fourth colour plane, so the reader has to
    // count the alpha rows in the table too.
    const Case refused[] = {
        {"42 bytes claiming 2.2 GB", ClaimsGigabytes(), false},
        {"42 bytes claiming 2.2 GB, layer reader", ClaimsGigabytes(), true},
        {"merged raw grey, a byte short", MergedFile(1, 1, 300, 200, 0, 300 * 200 - 1), false},
        {"merged raw RGB, a byte short", MergedFile(3, 3, 300, 200, 0, 3 * 300 * 200 - 1), true},
        {"merged raw RGB 65535 x 65535, 1000 bytes", MergedFile(3, 3, 65535, 65535, 0, 1000), false},
        {"merged PackBits grey, a byte short", MergedFile(1, 1, 300, 200, 1, 200 * (2 + rle300) - 1), false},
        {"merged PackBits CMYK and alpha, the last colour plane a byte short",
         MergedFile(4, 5, 65535, 2, 1, 5 * 2 * 2 + 4 * 2 * PackedRowSize(65535) - 1), true},
        {"merged PackBits 65535 x 65535, the row table only", MergedFile(1, 1, 65535, 65535, 1, 65535 * 2), false},
        {"layer raw, a byte short", LayeredFile(300, 200, 0, 300 * 200 - 1), true},
        {"layer raw 65535 x 65535, 1000 bytes", LayeredFile(65535, 65535, 0, 1000), true},
        {"layer PackBits, a byte short", LayeredFile(300, 200, 1, 200 * (2 + rle300) - 1), true},
        {"layer PackBits 65535 x 65535, the row table only", LayeredFile(65535, 65535, 1, 65535 * 2), true},
        {"100 layer records declared, 40 bytes each held", LayeredFile(2, 2, 0, 4, 100, 99 * 40), true},
    };
    for (const Case& c : refused) {
        PsdCodec codec;
        bool read = false;
        {
            // Lives only for the read. The checks below run with allocation working again.
            NoBufferAllocations heapExhausted;
            read = c.layered ? codec.ReadLayers(c.bytes.data(), uint32_t(c.bytes.size()))
                             : codec.Decode(c.bytes.data(), uint32_t(c.bytes.size()));
        }
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(codec.GetError(), kErrorCorruptImage) << c.name;
        EXPECT_FALSE(HoldsAnyPlane(codec)) << c.name;
        EXPECT_LE(codec.GetLayerCount(), 1) << c.name;  // no fixture holds more records
    }

    // The counterpart to the list above: the same kinds of image with all their data must be read,
    // which shows that the refusals come from the shortage and not from the shape.
    const Case whole[] = {
        {"merged raw grey", MergedFile(1, 1, 300, 200, 0), false},
        {"merged raw RGB", MergedFile(3, 3, 300, 200, 0), true},
        {"merged PackBits grey", MergedFile(1, 1, 300, 200, 1), false},
        {"merged PackBits CMYK and alpha", MergedFile(4, 5, 65535, 2, 1), true},
        {"layer raw", LayeredFile(300, 200, 0, UINT64_MAX), true},
        {"layer PackBits", LayeredFile(300, 200, 1, UINT64_MAX), true},
    };
    for (const Case& c : whole) {
        PsdCodec codec;
        const bool read = c.layered ? codec.ReadLayers(c.bytes.data(), uint32_t(c.bytes.size()))
                                    : codec.Decode(c.bytes.data(), uint32_t(c.bytes.size()));
        EXPECT_TRUE(read) << c.name << " " << codec.GetError();
        EXPECT_TRUE(HoldsAnyPlane(codec)) << c.name;
    }
    // The runs of a PackBits plane decode to their ramp steps: row 1's second run starts at x 128.
    PsdCodec codec;
    const declared_psd::Bytes grey = MergedFile(1, 1, 300, 200, 1);
    ASSERT_TRUE(codec.Decode(grey.data(), uint32_t(grey.size())));
    EXPECT_EQ(codec.GetChannelData(0)[300 + 128], 16 + 1);
}

TEST(PsdCodecTest, ReadBackByPsdTools)
{
    if (!HasPsdTools()) {
        GTEST_SKIP() << "python3 psd_tools is not installed";
    }
    TempFolder folder;
    TestLayer bottom("Bottom", -2, 1, 9, 6, 4, 20);
    // 0xE9 and 0x80 are é and the euro sign in cp1252. The expected UTF-8 name further down proves
    // that they were converted, not copied byte for byte.
    TestLayer top("Top \xE9t\xE9 \x80", 3, 2, 4, 5, 4, 120);  // cp1252 letters in the Unicode name
    top.info.opacity = 200;
    TestLayer hidden("Hidden", 0, 0, 3, 3, 4, 50);
    hidden.info.visible = 0;
    const std::vector<const TestLayer*> layers = {&bottom, &top, &hidden};
    const Written file = WritePsd(folder, "tools.psd", Document(8, 7, kColorModeRgb), layers);

    const std::string script = folder.LinuxPath("read.py");
    // The stream is a temporary, so it is closed at the end of this statement and the script is
    // complete before Python starts. Names are printed as hex because the spaces in them would
    // break the word-by-word reading below.
    std::ofstream(script) << R"(import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
print("doc", psd.width, psd.height, len(psd))
for layer in psd:
    img = layer.topil()
    print("layer", layer.name.encode("utf-8").hex(), layer.left, layer.top, layer.width, layer.height,
          layer.opacity, int(layer.visible), img.mode, img.tobytes().hex())
merged = psd.topil()
print("merged", merged.mode, merged.tobytes().hex())
)";
    // Error output is joined in, so that a Python traceback appears in the message of the first
    // failing check.
    std::istringstream out(RunCommand("/usr/bin/python3 " + script + " " + file.path + " 2>&1"));
    std::string word;
    int width = 0, height = 0, count = 0;
    out >> word >> width >> height >> count;
    ASSERT_EQ(word, "doc") << out.str();
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 7);
    // Must stop the test on a mismatch, because the loop below reads exactly three layer lines.
    ASSERT_EQ(count, 3);
    const std::string expectedNames[] = {"426f74746f6d", "546f7020c3a974c3a920e282ac", "48696464656e"};
    for (int i = 0; i < 3; ++i) {
        const TestLayer& layer = *layers[size_t(i)];
        std::string name, mode, pixels;
        int left = 0, topY = 0, w = 0, h = 0, opacity = 0, visible = 0;
        out >> word >> name >> left >> topY >> w >> h >> opacity >> visible >> mode >> pixels;
        EXPECT_EQ(name, expectedNames[i]);
        EXPECT_EQ(left, layer.info.left);
        EXPECT_EQ(topY, layer.info.top);
        EXPECT_EQ(w, layer.info.width);
        EXPECT_EQ(h, layer.info.height);
        EXPECT_EQ(opacity, layer.info.opacity);
        EXPECT_EQ(visible, layer.info.visible);
        ASSERT_EQ(mode, "RGBA");
        std::string expected;
        char hex[3];
        for (int y = 0; y < layer.info.height; ++y) {
            for (int x = 0; x < layer.info.width; ++x) {
                // The tool gives pixels interleaved while the layer holds planes, so the plane
                // index runs innermost: red, green, blue, alpha for each pixel. The values are the
                // stored ones, with the layer's opacity reported separately.
                for (int p = 0; p < 4; ++p) {
                    std::snprintf(hex, sizeof hex, "%02x", layer.At(p, x, y));
                    expected += hex;
                }
            }
        }
        EXPECT_EQ(pixels, expected) << i;
    }
    std::string mode, pixels;
    out >> word >> mode >> pixels;
    ASSERT_EQ(word, "merged");
    ASSERT_EQ(mode, "RGB");
    const std::vector<uint8_t> merged = ExpectedMerged(layers, 8, 7, 3);
    std::string expected;
    char hex[3];
    for (int i = 0; i < 8 * 7; ++i) {
        for (int c = 0; c < 3; ++c) {
            // 56 is the size of one merged plane, 8 * 7.
            std::snprintf(hex, sizeof hex, "%02x", merged[size_t(c) * 56 + size_t(i)]);
            expected += hex;
        }
    }
    EXPECT_EQ(pixels, expected);
}

TEST(PsdCodecTest, ReadsFilesMadeByPsdTools)
{
    if (!HasPsdTools()) {
        GTEST_SKIP() << "python3 psd_tools is not installed";
    }
    TempFolder folder;
    TestLayer first("First", 0, 0, 5, 4, 4, 10);
    TestLayer second("Second", 2, 1, 4, 3, 4, 90);
    const Written ours = WritePsd(folder, "ours.psd", Document(6, 5, kColorModeRgb), {&first, &second});
    // The tool rewrites our file with changed layer fields, and writes a flat file of its own.
    const std::string script = folder.LinuxPath("make.py");
    // As above, the temporary stream closes here, before the script is run.
    std::ofstream(script) << R"(import sys
from PIL import Image
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
layer = psd[1]
layer.name = "Renamed"
layer.opacity = 99
layer.visible = False
layer.offset = (1, 2)
psd.save(sys.argv[2])
img = Image.new("RGB", (4, 3))
img.putdata([(10 * i, 200 - i, 7 * i) for i in range(12)])
PSDImage.frompil(img).save(sys.argv[3])
print("ok")
)";
    const std::string changed = folder.LinuxPath("changed.psd");
    const std::string flat = folder.LinuxPath("flat.psd");
    // Compares the entire output, error text included, so a mere warning from the tool fails the
    // test too.
    ASSERT_EQ(RunCommand("/usr/bin/python3 " + script + " " + ours.path + " " + changed + " " + flat + " 2>&1"),
              "ok\n");

    std::vector<uint8_t> bytes = FileBytes(changed);
    PsdCodec codec;
    ASSERT_TRUE(codec.ReadLayers(bytes.data(), uint32_t(bytes.size()))) << codec.GetError();
    ASSERT_EQ(codec.GetLayerCount(), 2);
    // Points at a record of the codec and is used only before Decode is called on it again, since
    // that empties the list of layers.
    const PsdLayerRecord* layer = codec.GetLayer(1);
    EXPECT_STREQ(layer->name, "Renamed");
    EXPECT_EQ(layer->opacity, 99);
    EXPECT_EQ(layer->visible, 0);
    EXPECT_EQ(layer->left, 1);
    EXPECT_EQ(layer->top, 2);
    EXPECT_EQ(layer->width, 4);
    // The offset, name and flags were changed but not the pixels, so the planes must still be
    // those first written.
    EXPECT_EQ(Bytes(layer->Channel(2)), PlaneOf(second, 2));
    EXPECT_EQ(Bytes(layer->Channel(-1)), PlaneOf(second, 3));
    EXPECT_STREQ(codec.GetLayer(0)->name, "First");

    bytes = FileBytes(flat);
    std::vector<uint8_t> red, green;
    // Repeats the formula given to the tool, in its order, row by row; pixel 3 has red 30 and
    // green 197.
    for (int i = 0; i < 12; ++i) {
        red.push_back(uint8_t(10 * i));
        green.push_back(uint8_t(200 - i));
    }
    ASSERT_TRUE(codec.Decode(bytes.data(), uint32_t(bytes.size()))) << codec.GetError();
    EXPECT_EQ(Bytes(codec.GetChannel(0)), red);
    ASSERT_TRUE(codec.ReadLayers(bytes.data(), uint32_t(bytes.size())));  // no layers: the merged image
    EXPECT_EQ(codec.GetLayerCount(), 0);
    EXPECT_EQ(Bytes(codec.GetChannel(1)), green);
}

TEST(PsdCodecTest, ImageMagickReadsAndWrites)
{
    if (!HasImageMagick()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    TempFolder folder;
    TestLayer layer("Only", 1, 1, 5, 4, 4, 60);
    // Makes the layer opaque, since only the three colour values are compared below.
    std::fill(layer.data[3].begin(), layer.data[3].end(), 255);
    const Written file = WritePsd(folder, "im.psd", Document(7, 6, kColorModeRgb), {&layer});
    // Image 0 is the merged image, then one image per layer with its offset.
    const std::string info = RunCommand("/usr/bin/convert " + file.path + " -format '%w %h %X %Y\\n' info: 2>&1");
    // One line for each image: the merged one at the document's size, then the layer with its own
    // size and offset.
    EXPECT_EQ(info, "7 6 +0 +0\n5 4 +1 +1\n");
    // The -v matters: without it od replaces repeated lines with an asterisk, and reading numbers
    // would stop there. The quotes keep the shell from treating [1] as a pattern.
    const std::string pixels =
        RunCommand("/usr/bin/convert '" + file.path + "[1]' -depth 8 rgb:- 2>/dev/null | od -An -tu1 -v");
    std::istringstream values(pixels);
    std::vector<int> got;
    for (int v; values >> v;) {
        got.push_back(v);
    }
    std::vector<int> expected;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The rgb: output is interleaved, so the plane index runs innermost here as well.
            for (int p = 0; p < 3; ++p) {
                expected.push_back(layer.At(p, x, y));
            }
        }
    }
    EXPECT_EQ(got, expected);

    // A file written by ImageMagick: its merged image reads back here. (Its layer records carry
    // a byte-swapped blend key, which the layer reader refuses as an unknown mode.)
    const std::string made = folder.LinuxPath("magick.psd");
    RunCommand(
        "/usr/bin/convert -size 6x4 xc:'rgb(10,20,30)' \\( -size 3x2 xc:'rgb(200,100,50)' -page +2+1 \\) "
        "-depth 8 " +
        made + " 2>&1");
    const std::vector<uint8_t> bytes = FileBytes(made);
    PsdCodec codec;
    ASSERT_TRUE(codec.Decode(bytes.data(), uint32_t(bytes.size()))) << codec.GetError();
    uint16_t width = 0, height = 0;
    EXPECT_TRUE(codec.GetSize(width, height));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);
    // All 24 blue values are 30, those of the 6 x 4 image; the smaller image's 50 does not show in
    // the merged one.
    EXPECT_EQ(Bytes(codec.GetChannel(2)), std::vector<uint8_t>(24, 30));
}
