/*
 * Tests the MD5 class against fixed digests, its error codes and the system's md5sum. Both helpers
 * reduce a result to lower-case hex text, the form md5sum prints, so a mismatch shows as readable
 * strings. Two ways of feeding the class are exercised and must agree: one input followed by
 * Process, which leaves the digest in an output buffer, and a series of Update calls closed by
 * Finish, which writes to a caller's array.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "framework/base/Md5Digest.h"
#include "support/TempFolder.h"

namespace {

// Reads kDigestSize bytes from the pointer, so the caller must supply a full digest. HexEncode
// writes upper-case digits, which are lowered here to match the expected strings.
std::string Hex(const uint8_t* digest)
{
    String hex;
    hex.HexEncode(digest, Md5Digest::kDigestSize);
    std::string text = hex.CStr();
    for (char& c : text) {
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Uses EXPECT rather than ASSERT because ASSERT needs a function returning void.
std::string DigestOf(const std::string& text)
{
    Md5Digest md5;
    EXPECT_TRUE(md5.SetInputString(String(text.c_str(), static_cast<uint32_t>(text.size()))));
    EXPECT_TRUE(md5.Process());
    EXPECT_EQ(md5.GetOutput()->GetSize(), 16u);
    return Hex(md5.GetOutput()->GetData());
}

TEST(Md5Digest, RfcTestSuite)
{
    const struct {
        const char* text;
        const char* digest;
    } suite[] = {
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite) {
        EXPECT_EQ(DigestOf(c.text), c.digest) << c.text;
    }
    // The empty message goes through Compute because Process refuses an input of length zero, as
    // the next test shows.
    uint8_t digest[16];
    Md5Digest::Compute("", 0, digest);
    EXPECT_EQ(Hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Digest, NoInputAndBusy)
{
    Md5Digest md5;
    EXPECT_FALSE(md5.Process());
    EXPECT_EQ(md5.GetError(), kErrorDigestNoInput);
    // A valid pointer with length 0 still counts as no input.
    md5.SetInput("abc", 0);
    EXPECT_FALSE(md5.Process());
    EXPECT_EQ(md5.GetError(), kErrorDigestNoInput);

    MemoryBuffer mine;
    Md5Digest attached;
    attached.SetOutput(&mine);
    attached.SetInput("abc", 3);
    ASSERT_TRUE(attached.Process());
    EXPECT_EQ(Hex(mine.GetData()), "900150983cd24fb0d6963f7d28e17f72");

    Md5Digest noRoom;
    noRoom.SetOutput(&mine);
    // Freeing the attached buffer forces Process to allocate room for the digest, and that is the
    // allocation made to fail below.
    mine.Free();
    noRoom.SetInput("abc", 3);
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(noRoom.Process());
    EXPECT_EQ(noRoom.GetError(), kErrorOutOfMemory);
}

// Lengths around the 56- and 64-byte padding boundaries, fed whole and in
// uneven pieces, against the system's md5sum.
TEST(Md5Digest, MatchesMd5sumOnGeneratedData)
{
    TempFolder folder;
    // The fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(1321);
    const size_t lengths[] = {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000, 65536 + 17, 3 * 1048576 + 5};
    for (size_t length : lengths) {
        std::vector<uint8_t> data(length);
        for (auto& b : data) {
            b = static_cast<uint8_t>(random());
        }
        const std::string path = folder.LinuxPath("data.bin");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // md5sum opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(length));
        FILE* pipe = popen(("md5sum " + path).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[64] = {};
        ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
        pclose(pipe);
        // md5sum prints the 32 hex digits first, so it does not matter if the path after them is
        // cut off by the line buffer.
        const std::string expected(line, 32);

        Md5Digest whole;
        whole.SetInput(data.data(), static_cast<uint32_t>(length));
        ASSERT_TRUE(whole.Process());
        EXPECT_EQ(Hex(whole.GetOutput()->GetData()), expected) << length;

        Md5Digest pieces;
        size_t at = 0;
        for (size_t step = 1; at < length; step = step * 3 + 1) {
            // Steps run 1, 4, 13, 40, 121, giving pieces of 2, 5, 14, 41 and 25 bytes. No piece
            // exceeds 97, so they fall short of, cross and overrun the 64-byte block; the minimum
            // trims the last one.
            const size_t take = std::min(step % 97 + 1, length - at);
            pieces.Update(data.data() + at, take);
            at += take;
        }
        uint8_t digest[16];
        pieces.Finish(digest);
        EXPECT_EQ(Hex(digest), expected) << length << " in pieces";
    }
}

}  // namespace
