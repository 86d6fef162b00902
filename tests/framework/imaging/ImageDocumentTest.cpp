/*
 * Exercises the two sides of image file handling: a reader that loads a whole file before decoding
 * it, and a writer that appends or writes at a given position. Real files in a temporary folder
 * carry the data, and the tests look at the error codes as well as the results. A reader needs an
 * open file, and a writer needs an accepted output before it can write.
 */
#include "framework/imaging/ImageDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/imaging/ImageWriter.h"
#include "framework/imaging/PngReader.h"
#include "support/EncodedImages.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Adds nothing, so the writer test runs the output code of ImageWriter itself.
class PlainWriter : public ImageWriter {};

}  // namespace

TEST(ImageDocumentTest, ReaderLoadsWholeFile)
{
    TempFolder folder;
    encoded::PngDesc layout;
    layout.width = 3;
    layout.height = 2;
    layout.colorType = PNG_COLOR_TYPE_GRAY;
    layout.samples = {1, 2, 3, 4, 5, 6};
    WriteFile(folder.LinuxPath("a.png"), encoded::EncodePng(layout));
    WriteFile(folder.LinuxPath("empty.png"), {});

    PngReader reader;
    File file;
    ASSERT_TRUE(file.Open(folder.PathOf("a.png").c_str(), kFileRead));
    ASSERT_TRUE(reader.ReadHeaderFromFile(file));
    uint16_t width = 0, height = 0;
    EXPECT_TRUE(reader.GetSize(width, height));
    EXPECT_EQ(width, 3);
    // Decodes the bytes that ReadHeaderFromFile has already loaded, without being given the file
    // again.
    ASSERT_TRUE(reader.DecodeLoaded());
    EXPECT_EQ(reader.GetChannelData(0)[5], 6);
    // The file has been read once by now, and decoding from it again must still work.
    ASSERT_TRUE(reader.DecodeFromFile(file));

    File empty;
    ASSERT_TRUE(empty.Open(folder.PathOf("empty.png").c_str(), kFileRead));
    EXPECT_FALSE(reader.ReadHeaderFromFile(empty));
    // An empty file is refused without an error code, unlike the closed file below.
    EXPECT_EQ(reader.GetError(), 0);

    File closed;
    EXPECT_FALSE(reader.DecodeFromFile(closed));
    EXPECT_EQ(reader.GetError(), kErrorFileNotOpen);
    EXPECT_TRUE(reader.GetFirstString().GetLength() == 0 && reader.GetSecondString().GetLength() == 0);
}

TEST(ImageDocumentTest, WriterPositionedWritesComeBack)
{
    TempFolder folder;
    PlainWriter writer;
    EXPECT_FALSE(writer.WriteBytes("x", 1));
    EXPECT_EQ(writer.GetError(), 0);
    EXPECT_EQ(writer.SeekOutput(-1), -1);

    File readOnly;
    WriteFile(folder.LinuxPath("ro.bin"), {1, 2, 3});
    ASSERT_TRUE(readOnly.Open(folder.PathOf("ro.bin").c_str(), kFileRead));
    EXPECT_FALSE(writer.SetOutput(&readOnly));
    EXPECT_EQ(writer.GetError(), kErrorBadArgument);
    File closed;
    EXPECT_FALSE(writer.SetOutput(&closed));

    File out;
    ASSERT_TRUE(out.Open(folder.PathOf("out.bin").c_str(), kFileWrite));
    ASSERT_TRUE(writer.SetOutput(&out));
    ASSERT_TRUE(writer.WriteBytes("\0\0\0\0", 4));
    ASSERT_TRUE(writer.WriteBytes("body", 4));
    // A positioned write overwrites bytes 1 to 3 and then returns to the end, so the next plain
    // write lands at offset 8.
    ASSERT_TRUE(writer.WriteBytes("LEN", 3, 1));
    ASSERT_TRUE(writer.WriteBytes("!", 1));
    // The return value is the position before the seek: 4 + 4 + 1 = 9. The question mark then
    // replaces the E at offset 2.
    EXPECT_EQ(writer.SeekOutput(2), 9);
    ASSERT_TRUE(writer.WriteBytes("?", 1));
    EXPECT_TRUE(out.Close());
    const std::vector<uint8_t> bytes = FileBytes(folder.LinuxPath("out.bin"));
    // The explicit length is needed because the expected text begins with a zero byte.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\0L?Nbody!", 9));
}
