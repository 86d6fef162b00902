/*
 * Packs data into a compressed blob, unpacks it again and checks both the bytes and the reported
 * error codes. A blob is a 16-byte header (8-byte tag, big-endian raw size at 8, big-endian stream
 * size at 12) followed by a zlib stream. Pack and Unpack wrap a short-lived codec: mode and input
 * are set first, then Process runs, then the output or error is read. Other cases drive one codec
 * directly to show that it recovers after a failure, and the DataTransform cases cover the copying
 * base class and who owns the output buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <zlib.h>

#include "framework/base/BlobCodec.h"
#include "framework/base/ByteOrder.h"

namespace {

// About a quarter of the bytes are random and the rest repeat a ten-character text. The same
// length and seed give the same data, so a failure can be reproduced.
std::vector<uint8_t> SampleData(size_t length, unsigned seed)
{
    // Text-like with some noise, so that every level has work to do.
    std::mt19937 random(seed);
    std::vector<uint8_t> data(length);
    for (size_t i = 0; i < length; ++i) {
        data[i] = (random() % 4 == 0) ? static_cast<uint8_t>(random()) : static_cast<uint8_t>("skin>font>"[i % 10]);
    }
    return data;
}

// Returns a copy of the output, since the codec and the buffer it made are gone once this returns.
// A failed Process is recorded but does not stop the caller.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& data, uint8_t mode = kBlobCompressBest)
{
    BlobCodec codec;
    codec.SetMode(mode);
    codec.SetInput(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_TRUE(codec.Process());
    const MemoryBuffer* out = codec.GetOutput();
    return std::vector<uint8_t>(out->GetData(), out->GetData() + out->GetSize());
}

// Decompresses into the caller's buffer and hands back the error code even on success. The
// allocation failure is armed last, just before Process, so that the setup calls cannot use it up.
// The default of 0 arms none.
bool Unpack(const std::vector<uint8_t>& blob, MemoryBuffer& out, uint16_t& error, uint32_t failAllocations = 0)
{
    BlobCodec codec;
    codec.SetMode(kBlobDecompress);
    codec.SetOutput(&out);
    codec.SetInput(blob.data(), static_cast<uint32_t>(blob.size()));
    MemoryBuffer::FailAllocations(failAllocations);
    const bool ok = codec.Process();
    error = codec.GetError();
    return ok;
}

TEST(BlobCodec, RoundTripsAtEveryLevel)
{
    const uint8_t modes[] = {kBlobCompressBest, kBlobCompressNormal, kBlobCompressFast};
    // The two largest lengths exceed deflate's 32 KB window, and 1 byte is the smallest input that
    // can be compressed.
    const size_t lengths[] = {1, 2, 100, 65536, 300007};
    for (uint8_t mode : modes) {
        for (size_t length : lengths) {
            const auto data = SampleData(length, static_cast<unsigned>(length + mode));
            const auto blob = Pack(data, mode);
            ASSERT_GE(blob.size(), 16u);
            EXPECT_EQ(std::memcmp(blob.data(), "QXCV2-01", 8), 0);
            EXPECT_EQ(LoadBigEndian32(blob.data() + 8), length);
            EXPECT_EQ(LoadBigEndian32(blob.data() + 12), blob.size() - 16);
            // The fixed 30 matters for tiny inputs: 1 byte is allowed 1 + 30 = 31 bytes, which has
            // to hold the 16-byte header and zlib's own overhead.
            EXPECT_LE(blob.size(), length * 12 / 10 + 30);

            // The stream is plain zlib.
            std::vector<uint8_t> direct(length);
            // In and out for zlib: the capacity going in, the decompressed length coming back.
            uLongf directLength = length;
            ASSERT_EQ(uncompress(direct.data(), &directLength, blob.data() + 16, blob.size() - 16), Z_OK);
            EXPECT_EQ(direct, data);

            MemoryBuffer out;
            uint16_t error = 0;
            ASSERT_TRUE(Unpack(blob, out, error)) << int(mode) << " " << length;
            EXPECT_EQ(error, kErrorNone);
            ASSERT_EQ(out.GetSize(), length);
            EXPECT_EQ(std::memcmp(out.GetData(), data.data(), length), 0);
        }
    }
}

TEST(BlobCodec, IncompressibleInputStaysWithinTheBound)
{
    std::mt19937 random(7);
    std::vector<uint8_t> noise(100000);
    for (auto& b : noise) {
        b = static_cast<uint8_t>(random());
    }
    const auto blob = Pack(noise);
    EXPECT_LE(blob.size(), noise.size() * 12 / 10 + 30);
}

TEST(BlobCodec, BytesAfterTheStreamAreIgnored)
{
    const auto data = SampleData(500, 1);
    auto blob = Pack(data);
    blob.insert(blob.end(), {1, 2, 3, 4, 5});
    MemoryBuffer out;
    uint16_t error = 0;
    ASSERT_TRUE(Unpack(blob, out, error));
    EXPECT_EQ(out.GetSize(), 500u);
}

TEST(BlobCodec, DamagedBlobsFailWith64)
{
    const auto data = SampleData(4000, 2);
    const auto good = Pack(data);
    const uint32_t packed = static_cast<uint32_t>(good.size() - 16);
    // One row describes one way to spoil a good blob. The size fields are int64_t so that -1 can
    // mean "keep" while 0xFFFFFFF0 and similar values remain usable as 32-bit sizes.
    struct Damage {
        const char* what;
        size_t keep;  // bytes kept from the good blob (0 = all)
        int tagByte;  // byte of the tag to change, -1 none
        int64_t rawSize;  // -1 keeps the field
        int64_t packedSize;  // -1 keeps the field
        int streamByte;  // stream byte to flip, -1 none
        uint16_t error;
    };
    // The wrapping size is picked so that a 32-bit sum looks harmless: 0xFFFFFFF8 + 16 becomes 8,
    // which is below the input length. The raw sizes 3999 and 4001 miss the true 4000 by one on
    // either side. The last row flips the final stream byte, which belongs to zlib's Adler-32
    // checksum, so the data decodes but must still be refused.
    const Damage cases[] = {
        {"15 bytes", 15, -1, -1, -1, -1, kErrorCorruptBlob},
        {"header only", 16, -1, -1, -1, -1, kErrorCorruptBlob},
        {"wrong tag", 0, 7, -1, -1, -1, kErrorCorruptBlob},
        {"compressed size past the input", 0, -1, -1, packed + 1, -1, kErrorCorruptBlob},
        {"compressed size that wraps in 32 bits", 0, -1, -1, 0xFFFFFFF8u, -1, kErrorCorruptBlob},
        {"truncated stream", 16 + packed / 2, -1, -1, -1, -1, kErrorCorruptBlob},
        {"raw size too small", 0, -1, 3999, -1, -1, kErrorCorruptBlob},
        {"raw size too large", 0, -1, 4001, -1, -1, kErrorCorruptBlob},
        {"raw size beyond any deflate ratio", 0, -1, 0xFFFFFFF0u, -1, -1, kErrorCorruptBlob},
        {"stream shorter than claimed", 0, -1, -1, packed / 2, -1, kErrorCorruptBlob},
        {"flipped stream byte", 0, -1, -1, -1, 40, kErrorCorruptBlob},
        {"flipped checksum", 0, -1, -1, -1, static_cast<int>(packed) - 1, kErrorCorruptBlob},
    };
    for (const auto& c : cases) {
        auto blob = good;
        if (c.keep != 0) {
            blob.resize(c.keep);
            // The stream size is rewritten to match the shortened blob, so the header agrees with
            // the input length and the cut has to be noticed while decoding. With 15 bytes there
            // is no complete size field to rewrite.
            if (c.keep >= 16) {
                StoreBigEndian32(blob.data() + 12, static_cast<uint32_t>(c.keep - 16));
            }
        }
        if (c.tagByte >= 0) {
            blob[c.tagByte] ^= 0x20;
        }
        if (c.rawSize >= 0) {
            StoreBigEndian32(blob.data() + 8, static_cast<uint32_t>(c.rawSize));
        }
        if (c.packedSize >= 0) {
            StoreBigEndian32(blob.data() + 12, static_cast<uint32_t>(c.packedSize));
        }
        if (c.streamByte >= 0) {
            blob[16 + c.streamByte] ^= 0x55;
        }
        MemoryBuffer out;
        uint16_t error = 0;
        EXPECT_FALSE(Unpack(blob, out, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(BlobCodec, RawSizeLimitRefusesBeforeAllocating)
{
    const auto data = SampleData(4000, 3);
    const auto blob = Pack(data);
    BlobCodec codec;
    codec.SetMode(kBlobDecompress);
    // One below the raw size of 4000 is refused and exactly 4000 is accepted, so the limit is
    // inclusive. The second Process reuses the input already set, which shows that a refusal
    // leaves the codec usable.
    codec.SetRawSizeLimit(3999);
    codec.SetInput(blob.data(), static_cast<uint32_t>(blob.size()));
    EXPECT_FALSE(codec.Process());
    EXPECT_EQ(codec.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(codec.GetOutput()->GetSize(), 0u);
    codec.SetRawSizeLimit(4000);
    EXPECT_TRUE(codec.Process());
}

TEST(BlobCodec, CompressFailures)
{
    BlobCodec codec;
    EXPECT_EQ(codec.GetMode(), kBlobCompressBest);
    EXPECT_FALSE(codec.Process());
    EXPECT_EQ(codec.GetError(), kErrorNothingToCompress);
    codec.SetInput("abc", 0);
    EXPECT_FALSE(codec.Process());
    EXPECT_EQ(codec.GetError(), kErrorNothingToCompress);
    codec.SetInput("abc", 3);
    // An unknown mode reports the same error as empty input, although three bytes are waiting.
    codec.SetMode(7);
    EXPECT_FALSE(codec.Process());
    EXPECT_EQ(codec.GetError(), kErrorNothingToCompress);

    codec.SetMode(kBlobCompressBest);
    // A count of 1 fails a single allocation, so the retry succeeds without setting the input
    // again and also resets the error to kErrorNone.
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(codec.Process());
    EXPECT_EQ(codec.GetError(), kErrorOutOfMemory);
    EXPECT_TRUE(codec.Process());
    EXPECT_EQ(codec.GetError(), kErrorNone);

    // Decompression into a buffer that cannot grow.
    const auto blob = Pack(SampleData(100, 4));
    MemoryBuffer out;
    uint16_t error = 0;
    EXPECT_FALSE(Unpack(blob, out, error, 1));
    EXPECT_EQ(error, kErrorOutOfMemory);
}

TEST(BlobCodec, StringInputAndOwnedOutput)
{
    BlobCodec pack;
    ASSERT_TRUE(pack.SetInputString(String("Values>AllCurlParams")));
    ASSERT_TRUE(pack.Process());
    // This buffer belongs to pack, which stays alive until unpack has finished reading from it.
    MemoryBuffer* blob = pack.GetOutput();

    BlobCodec unpack;
    unpack.SetMode(kBlobDecompress);
    unpack.SetInputBuffer(*blob);
    unpack.SetOutput(nullptr);  // a missing output is created on demand
    ASSERT_TRUE(unpack.Process());
    const MemoryBuffer* text = unpack.GetOutput();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->GetData()), text->GetSize()), "Values>AllCurlParams");
}

// Gives the test a way to set the busy flag, which otherwise would need a Process call already
// under way.
class BusyCodec : public BlobCodec {
public:
    void MarkBusy() { SetBusy(true); }
};

TEST(BlobCodec, BusyRefuses)
{
    BusyCodec codec;
    codec.SetInput("abc", 3);
    codec.MarkBusy();
    EXPECT_FALSE(codec.Process());
    EXPECT_EQ(codec.GetError(), kErrorCodecBusy);
}

TEST(DataTransform, BaseProcessCopiesTheInput)
{
    DataTransform copy;
    // The output exists from the start, so it is the missing input that makes this fail.
    EXPECT_FALSE(copy.Process());  // zero input length
    copy.SetInput("abcd", 4);
    ASSERT_TRUE(copy.Process());
    EXPECT_EQ(copy.GetOutput()->GetSize(), 4u);
    EXPECT_EQ(std::memcmp(copy.GetOutput()->GetData(), "abcd", 4), 0);
    // The base class fails without an output, whereas BlobCodec creates one on demand when
    // decompressing.
    copy.SetOutput(nullptr);
    EXPECT_FALSE(copy.Process());
}

TEST(DataTransform, ReleaseOutputDeletesOnlyAnOwnedOutput)
{
    DataTransform owned;
    owned.SetInput("ab", 2);
    ASSERT_NE(owned.GetOutput(), nullptr);
    owned.ReleaseOutput();
    EXPECT_EQ(owned.GetOutput(), nullptr);
    // Process does not bring a released output back; CreateOutput has to be called first. The
    // input set earlier is still in place afterwards.
    EXPECT_FALSE(owned.Process());
    owned.CreateOutput();
    EXPECT_TRUE(owned.Process());

    // An attached buffer stays with its owner, filled, and is no longer the output.
    MemoryBuffer mine;
    DataTransform attached;
    attached.SetOutput(&mine);
    attached.SetInput("xyz", 3);
    ASSERT_TRUE(attached.Process());
    attached.ReleaseOutput();
    EXPECT_EQ(attached.GetOutput(), nullptr);
    ASSERT_EQ(mine.GetSize(), 3u);
    EXPECT_EQ(std::memcmp(mine.GetData(), "xyz", 3), 0);
    // What is created afterwards is owned again (deleted with the transform).
    attached.CreateOutput();
    EXPECT_NE(attached.GetOutput(), &mine);
}

}  // namespace

namespace {

// Random damage anywhere in a blob never reads outside the input and never
// reports success with a length other than the raw size it claims.
TEST(BlobCodec, RandomDamageIsContained)
{
    const auto good = Pack(SampleData(3000, 5));
    std::mt19937 random(64);
    for (int round = 0; round < 3000; ++round) {
        auto blob = good;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k) {
            // The mask is 1 to 255, never 0, so a single flip does change its byte. Two flips can
            // still hit the same byte and cancel out, which is why a successful Unpack is allowed
            // below.
            blob[random() % blob.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        }
        if (random() % 4 == 0) {
            // The new length is below the old one, so at least one byte goes, and the blob may end
            // up empty.
            blob.resize(random() % blob.size());
        }
        MemoryBuffer out;
        uint16_t error = 0;
        if (Unpack(blob, out, error)) {
            ASSERT_GE(blob.size(), 16u);
            EXPECT_EQ(out.GetSize(), LoadBigEndian32(blob.data() + 8));
        } else {
            EXPECT_TRUE(error == kErrorCorruptBlob || error == kErrorOutOfMemory) << error;
        }
    }
}

}  // namespace
