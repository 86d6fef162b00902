/*
 * Saves curl settings to a file and reads them back, then tries damaged files. A settings file is
 * exactly 602 bytes and starts with a six-character mark. Read only hands over a raw block;
 * turning it into parameters is a separate step, done by CurlParams::Load after Read has returned
 * kOk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "curl-plugin/ui/CurlSettingsFile.h"
#include "framework/base/File.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

namespace {

// The caller's block must have room for CurlParams::kStoredSize bytes. The open is checked with
// EXPECT because ASSERT cannot be used in a function that returns a value.
CurlSettingsFile::ReadResult ReadFile(const TempFolder& folder, const std::string& name, uint8_t* block)
{
    File file;
    EXPECT_TRUE(file.Open(String(folder.PathOf(name).c_str()), kFileRead));
    return CurlSettingsFile::Read(file, block);
}

TEST(CurlSettingsFile, SavesSixHundredTwoBytesAndReadsThemBack)
{
    TempFolder folder;
    CurlParams params;
    params.SetDefaults();
    params.obliquity = -42.0f;
    std::strcpy(params.frontContent.path, "C:\\pictures\\paper.png");
    {
        // The block ends the File before the bytes are read back through another path.
        File file;
        ASSERT_TRUE(file.Open(String(folder.PathOf("a.qdst").c_str()), kFileWrite));
        ASSERT_TRUE(CurlSettingsFile::Write(file, params));
    }
    const std::vector<uint8_t> bytes = FileBytes(folder.LinuxPath("a.qdst"));
    ASSERT_EQ(bytes.size(), 602u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "QXQD20");

    uint8_t block[CurlParams::kStoredSize];
    ASSERT_EQ(ReadFile(folder, "a.qdst", block), CurlSettingsFile::ReadResult::kOk);
    CurlParams back;
    ASSERT_TRUE(back.Load(block, sizeof block));
    EXPECT_EQ(back.obliquity, -42.0f);
    EXPECT_STREQ(back.frontContent.path, "C:\\pictures\\paper.png");
}

TEST(CurlSettingsFile, RefusesDamagedFilesBeforeTakingAnything)
{
    TempFolder folder;
    // Zeros after the mark are enough for kOk, so this array is the smallest valid base, and each
    // damaged copy differs from it in one respect.
    std::vector<uint8_t> good(602, 0);
    std::memcpy(good.data(), "QXQD20", 6);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        CurlSettingsFile::ReadResult expected;
    };
    // One byte less and one byte more, 601 and 603, show that the length must match exactly.
    std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
    std::vector<uint8_t> longFile(good);
    longFile.push_back(0);
    std::vector<uint8_t> otherMagic(good);
    // Turns the mark into QXQD21; a change in its last character alone is enough for a refusal.
    otherMagic[5] = '1';
    const Case cases[] = {
        {"short.qdst", shortFile, CurlSettingsFile::ReadResult::kBadFormat},
        {"long.qdst", longFile, CurlSettingsFile::ReadResult::kBadFormat},
        {"magic.qdst", otherMagic, CurlSettingsFile::ReadResult::kBadFormat},
        {"empty.qdst", {}, CurlSettingsFile::ReadResult::kBadFormat},
        {"good.qdst", good, CurlSettingsFile::ReadResult::kOk},
    };
    for (const Case& c : cases) {
        WriteFileBytes(folder.LinuxPath(c.name), c.bytes);
        uint8_t block[CurlParams::kStoredSize];
        EXPECT_EQ(ReadFile(folder, c.name, block), c.expected) << c.name;
    }
    EXPECT_STREQ(CurlSettingsFile::MessageFor(CurlSettingsFile::ReadResult::kBadFormat),
                 "Unknow file format or file corrupt...");
    EXPECT_STREQ(CurlSettingsFile::MessageFor(CurlSettingsFile::ReadResult::kReadError), "Error reading data file...");
}

}  // namespace
