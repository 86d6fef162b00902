/*
 * Exercises writing to containers: creating, adding, overwriting, deleting, closing and reopening.
 * Most tests edit through a ResourceContainer, close it and open the file again, because the path
 * table kept while editing and the one rebuilt from the records must agree. New records are
 * appended and the trailer is written again behind them, whereas values that fit are replaced
 * where they stand. The remaining tests cover containers that refuse edits, simulated write and
 * close failures, and a file object owned by the caller.
 */
#include <algorithm>
#include <random>

#include "ContainerFixture.h"
#include "framework/base/File.h"
#include "framework/container/ContainerIndexer.h"
#include "platform/sys_control.h"

using ContainerEdit = ContainerTest;

namespace {

// Returns a copy of count bytes starting at from. The range is not checked, so from + count must
// not exceed the size.
Bytes Slice(const Bytes& bytes, size_t from, size_t count)
{
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
}

}  // namespace

// Follows the file length through each edit and then compares the closed file with the example, so
// any change to the format shows up here.
TEST_F(ContainerEdit, NewContainerIsByteForByteTheExample)
{
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("new").c_str(), kCreate));
    // Header and trailer are written on creation: 32 + 8 = 40 bytes.
    EXPECT_EQ(c.GetFileLength(), 40u);
    ASSERT_TRUE(c.CreateFolder("A"));
    // A folder record is 15 bytes plus its name, so "A" adds 16. The integer below adds 15 + 1 + 4
    // = 20, which gives 76.
    EXPECT_EQ(c.GetFileLength(), 56u);
    // The trailer has moved behind the new record while the container is still open; the example
    // has the same eight bytes at 68, after its two records.
    EXPECT_EQ(Slice(Load("new"), 48, 8), Slice(ExampleContainer(), 68, 8));
    ASSERT_TRUE(c.SetInt("A>B", 5));
    EXPECT_EQ(c.GetFileLength(), 76u);
    ASSERT_TRUE(c.Close());
    EXPECT_EQ(Load("new"), ExampleContainer());
}

TEST_F(ContainerEdit, EmptyContainerCreatedClosedAndReopened)
{
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("empty").c_str(), kCreate));
    ASSERT_TRUE(c.Close());
    Bytes bytes = Load("empty");
    // A container closed without any edit is already complete, with a record count and last id of
    // zero.
    EXPECT_EQ(bytes, ImageOf({}, 0, 0));
    ASSERT_TRUE(c.Open(PathOf("empty").c_str(), kReadOnly));
    EXPECT_EQ(c.GetPathCount(), 0u);

    // Read-only never writes: an empty file stays empty and does not open.
    Save("zero", {});
    EXPECT_FALSE(c.Open(PathOf("zero").c_str(), kReadOnly));
    EXPECT_EQ(c.GetError(), kErrorBadArgument);
    EXPECT_TRUE(Load("zero").empty());
    // Opening for reading and writing does not create the file; that takes kCreate.
    EXPECT_FALSE(c.Open(PathOf("absent").c_str(), kReadWrite));
    EXPECT_EQ(c.GetError(), kErrorFileOpen);
}

TEST_F(ContainerEdit, FoldersParentsAndExistingPaths)
{
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kCreate));
    // A missing parent and a parent that is a plain value, as in Value>B below, give the same
    // error. Parents are not created on the way.
    EXPECT_FALSE(c.SetInt("A>B", 5));
    EXPECT_EQ(c.GetError(), kErrorParentNotFolder);
    ASSERT_TRUE(c.SetInt("Value", 1));
    EXPECT_FALSE(c.SetInt("Value>B", 5));
    EXPECT_EQ(c.GetError(), kErrorParentNotFolder);
    ASSERT_TRUE(c.CreateFolder("A"));
    ASSERT_TRUE(c.SetInt("A>B", 5));
    EXPECT_FALSE(c.CreateFolder("A"));
    EXPECT_EQ(c.GetError(), kErrorPathExists);
    // CreateFolder does not replace an existing value, unlike SetInt, which may replace a folder.
    EXPECT_FALSE(c.CreateFolder("Value"));
    EXPECT_EQ(c.GetError(), kErrorPathExists);
    ContainerValue folder;
    EXPECT_FALSE(c.SetValue("A", folder));
    EXPECT_EQ(c.GetError(), kErrorPathExists);
    EXPECT_FALSE(c.CreateFolder(">X"));
    EXPECT_FALSE(c.CreateFolder(""));
    EXPECT_EQ(c.GetError(), kErrorBadArgument);
    ASSERT_TRUE(c.Close());

    // The child's parent id is the folder's id (2: the folder came second).
    Bytes bytes = Load("c");
    ResourceContainer reopened;
    ASSERT_TRUE(reopened.Open(PathOf("c").c_str(), kReadOnly));
    String path;
    uint32_t offset = 0;
    // Paths are listed in sorted order, A, A>B, Value, so index 1 is the child although it was
    // added last.
    ASSERT_TRUE(reopened.GetPathAt(1, path, offset));
    ASSERT_STREQ(path.CStr(), "A>B");
    // The parent id follows the four-byte rest length and the type byte. It is 2 because Value
    // took id 1 and the refused calls before A used up none.
    EXPECT_EQ(Slice(bytes, offset + 5, 4), (Bytes{0, 0, 0, 2}));
}

TEST_F(ContainerEdit, ValuesAreOverwrittenInPlaceWhenTheyFit)
{
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kCreate));
    ASSERT_TRUE(c.SetInt("N", 1));
    ASSERT_TRUE(c.SetInt("N", 2));
    EXPECT_EQ(c.GetRecordCount(), 1u);
    int32_t n = 0;
    EXPECT_TRUE(c.GetInt("N", n));
    EXPECT_EQ(n, 2);

    Bytes twenty(20, 7), ten(10, 8), thirty(30, 9);
    ASSERT_TRUE(c.SetBlob("B", twenty.data(), 20));
    uint32_t length = c.GetFileLength();
    // Ten bytes go into the room of the twenty: neither the file nor the record count grows, yet
    // reading returns the new length of 10.
    ASSERT_TRUE(c.SetBlob("B", ten.data(), 10));
    EXPECT_EQ(c.GetRecordCount(), 2u);
    EXPECT_EQ(c.GetFileLength(), length);
    MemoryBuffer blob;
    ASSERT_TRUE(c.GetBlob("B", blob));
    EXPECT_EQ(blob.GetSize(), 10u);
    // Thirty bytes do not fit, so a new record is appended. The old one stays in the file and in
    // the count, which rises to 3 while there are two paths.
    ASSERT_TRUE(c.SetBlob("B", thirty.data(), 30));
    EXPECT_EQ(c.GetRecordCount(), 3u);
    ASSERT_TRUE(c.GetBlob("B", blob));
    EXPECT_EQ(blob.GetSize(), 30u);
    EXPECT_EQ(blob.GetData()[29], 9);

    // Another type replaces the record; a folder goes with its whole tree.
    ASSERT_TRUE(c.CreateFolder("F"));
    ASSERT_TRUE(c.SetInt("F>X", 1));
    // F becomes an integer, so F>X has lost its folder and must vanish from the listing as well.
    ASSERT_TRUE(c.SetInt("F", 3));
    EXPECT_EQ(PathsOf(c), (std::vector<std::string>{"B", "F", "N"}));
    ASSERT_TRUE(c.SetString("N", "now text"));
    String text;
    EXPECT_TRUE(c.GetString("N", text));
    EXPECT_STREQ(text.CStr(), "now text");
    ASSERT_TRUE(c.SetString("N", ""));
    EXPECT_TRUE(c.GetString("N", text));
    EXPECT_STREQ(text.CStr(), "");
    ASSERT_TRUE(c.Close());

    // The replaced records are still in the file, so the reopen checks that none of them comes
    // back as a path.
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kReadOnly));
    EXPECT_EQ(PathsOf(c), (std::vector<std::string>{"B", "F", "N"}));
    EXPECT_TRUE(c.GetString("N", text));
    EXPECT_STREQ(text.CStr(), "");
}

// Deleting works on the path tree and not on the text prefix: A, A>B and A>B>C go, while A.x, A2
// and AB merely begin with the same letter and stay.
TEST_F(ContainerEdit, DeletePathRemovesTheTreeOnly)
{
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kCreate));
    for (const char* folder : {"A", "A>B", "AB", "A2"})
        ASSERT_TRUE(c.CreateFolder(folder));
    ASSERT_TRUE(c.SetInt("A>B>C", 1));
    ASSERT_TRUE(c.SetByte("A.x", 1));
    uint32_t length = c.GetFileLength(), count = c.GetRecordCount();
    ASSERT_TRUE(c.DeletePath("A"));
    EXPECT_EQ(PathsOf(c), (std::vector<std::string>{"A.x", "A2", "AB"}));
    // Deletion does not shrink the file or lower the count; the space of the removed records
    // remains.
    EXPECT_EQ(c.GetFileLength(), length);
    EXPECT_EQ(c.GetRecordCount(), count);
    EXPECT_FALSE(c.DeletePath("A"));
    EXPECT_EQ(c.GetError(), kErrorPathNotFound);
    ASSERT_TRUE(c.Close());
    // Opening again rebuilds the table from the file, which shows that the deletion was stored and
    // not just applied in memory.
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kReadWrite));
    EXPECT_EQ(PathsOf(c), (std::vector<std::string>{"A.x", "A2", "AB"}));
}

// Uses values at the edge of each type, so that a lost sign, a narrowed number or a swapped byte
// order would change the result.
TEST_F(ContainerEdit, EveryTypeRoundTrips)
{
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kCreate));
    ASSERT_TRUE(c.CreateFolder("Values"));
    ASSERT_TRUE(c.SetByte("Values>Byte", 0xAB));
    ASSERT_TRUE(c.SetShort("Values>Short", -32768));
    ASSERT_TRUE(c.SetInt("Values>Int", INT32_MIN));
    ASSERT_TRUE(c.SetDouble("Values>Double", -2.5e-300));
    ASSERT_TRUE(c.SetString("Values>String", "Tarnell Quendle 2.0"));
    const uint8_t bytes[] = {0, 255, 1};
    ASSERT_TRUE(c.SetBlob("Values>Blob", bytes, 3));
    // A null pointer is accepted together with a length of 0. The path then exists and reads back
    // as an empty blob, which differs from a missing path.
    ASSERT_TRUE(c.SetBlob("Values>Nothing", nullptr, 0));
    ASSERT_TRUE(c.Close());
    EXPECT_TRUE(DigestMatches(Load("c")));

    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kReadOnly));
    uint8_t b = 0;
    int16_t s = 0;
    int32_t i = 0;
    double d = 0;
    String text;
    MemoryBuffer blob;
    EXPECT_TRUE(c.GetByte("Values>Byte", b));
    EXPECT_TRUE(c.GetShort("Values>Short", s));
    EXPECT_TRUE(c.GetInt("Values>Int", i));
    EXPECT_TRUE(c.GetDouble("Values>Double", d));
    EXPECT_TRUE(c.GetString("Values>String", text));
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(d, -2.5e-300);
    EXPECT_STREQ(text.CStr(), "Tarnell Quendle 2.0");
    ASSERT_TRUE(c.GetBlob("Values>Blob", blob));
    EXPECT_EQ(Bytes(blob.GetData(), blob.GetData() + blob.GetSize()), Bytes(bytes, bytes + 3));
    EXPECT_TRUE(c.GetBlob("Values>Nothing", blob));
    EXPECT_EQ(blob.GetSize(), 0u);
}

TEST_F(ContainerEdit, InsertsKeepTheTableInPathOrder)
{
    // Prefixes, '>' against other punctuation and bytes above 0x7F: the
    // order must be String::Compare's, for inserts and for a reopen alike.
    std::vector<std::string> names;
    // 7919 and 1000 share no factor, so the 300 numbers are all different. The suffix goes by i %
    // 3: i = 0 gives "K0\xE9", i = 1 "K919.", i = 2 "K838".
    for (int i = 0; i < 300; ++i)
        names.push_back("K" + std::to_string(i * 7919 % 1000) + (i % 3 == 0 ? "\xE9" : i % 3 == 1 ? "." : ""));
    // The fixed seed repeats the same insertion order on each run, so a failure can be reproduced.
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kCreate));
    // None of the generated names is "K1", so no SetInt below replaces this folder.
    ASSERT_TRUE(c.CreateFolder("K1"));
    for (const std::string& name : names)
        ASSERT_TRUE(c.SetInt(name.c_str(), 1)) << name;
    std::vector<std::string> inserted = PathsOf(c);
    for (size_t i = 1; i < inserted.size(); ++i) {
        String earlier(inserted[i - 1].c_str());
        // A result of 1 means that the earlier text sorts first. Requiring it for each
        // neighbouring pair rules out equal paths too.
        EXPECT_EQ(earlier.CompareText(inserted[i].c_str()), 1) << inserted[i - 1] << " / " << inserted[i];
    }
    ASSERT_TRUE(c.Close());
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kReadOnly));
    // The file holds the records in shuffled order, so the table built on opening has to sort them
    // into the order that the single inserts produced.
    EXPECT_EQ(PathsOf(c), inserted);
}

TEST_F(ContainerEdit, ReadOnlyAndIndexedContainersRefuseEdits)
{
    Bytes example = ExampleContainer();
    Save("example", example);
    ContainerIndexer indexer;
    ASSERT_TRUE(indexer.WriteFile(PathOf("example").c_str(), PathOf("indexed").c_str()));

    ResourceContainer readOnly, memory, indexed;
    ASSERT_TRUE(readOnly.Open(PathOf("example").c_str(), kReadOnly));
    ASSERT_TRUE(memory.OpenFromMemory(example.data(), static_cast<uint32_t>(example.size())));
    // An indexed file can be opened with kReadWrite; it is the edits that are refused, since the
    // index would no longer match the records.
    ASSERT_TRUE(indexed.Open(PathOf("indexed").c_str(), kReadWrite));
    for (ResourceContainer* c : {&readOnly, &memory, &indexed}) {
        EXPECT_FALSE(c->SetInt("A>B", 6));
        EXPECT_EQ(c->GetError(), kErrorReadOnly);
        EXPECT_FALSE(c->CreateFolder("New"));
        EXPECT_EQ(c->GetError(), kErrorReadOnly);
        EXPECT_FALSE(c->DeletePath("A"));
        EXPECT_EQ(c->GetError(), kErrorReadOnly);
        EXPECT_TRUE(c->Close());
    }
    ResourceContainer closed;
    // With nothing open the error is a bad argument and not read-only, so callers can tell the two
    // apart.
    EXPECT_FALSE(closed.SetInt("X", 1));
    EXPECT_EQ(closed.GetError(), kErrorBadArgument);

    // Opened for writing but only read: closed unchanged, digest included.
    Bytes stale = example;
    // Byte 8 belongs to the digest. Opening does not check it, so the file still opens and reads.
    stale[8] ^= 0xFF;
    Save("stale", stale);
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("stale").c_str(), kReadWrite));
    int32_t value = 0;
    EXPECT_TRUE(c.GetInt("A>B", value));
    ASSERT_TRUE(c.Close());
    // Had Close written a fresh digest, the spoiled byte would be mended and the files would
    // differ. Without an edit it must leave the file alone.
    EXPECT_EQ(Load("stale"), stale);
    EXPECT_EQ(Load("example"), example);
}

TEST_F(ContainerEdit, FailedWritesAndClosesAreReported)
{
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kCreate));
    ASSERT_TRUE(c.SetInt("Kept", 1));
    ASSERT_TRUE(c.Close());

    // Lets only a few more bytes be written, too few for the record below, so the append breaks
    // off partway.
    qx_sys_set_write_limit(10);
    ASSERT_TRUE(c.Open(PathOf("c").c_str(), kReadWrite));
    EXPECT_FALSE(c.SetString("Long", "more than ten bytes of text"));
    EXPECT_EQ(c.GetError(), kErrorFileWrite);
    // A failed write is not forgotten: Close reports failure too, so a caller who checks Close
    // alone still learns of it.
    EXPECT_FALSE(c.Close());
    // The limit lies outside the container object and has to be lifted before the next container
    // is created.
    qx_sys_set_write_limit(-1);
    // The destructor lets the file go; nothing the failed append wrote is taken as stored.

    qx_sys_set_close_fails(true);
    ResourceContainer failing;
    ASSERT_TRUE(failing.Open(PathOf("d").c_str(), kCreate));
    ASSERT_TRUE(failing.SetInt("X", 1));
    EXPECT_FALSE(failing.Close());
    EXPECT_EQ(failing.GetError(), kErrorFileWrite);
    qx_sys_set_close_fails(false);
    // A failing close still ends the session: the container counts as closed, and the error stays
    // available through GetError.
    EXPECT_FALSE(failing.IsOpen());
}

// With OpenFromFileObject the container borrows the file. Its Close finishes the contents but
// leaves the File open, so the caller's own Close must still succeed.
TEST_F(ContainerEdit, FileObjectStaysTheCallers)
{
    File file;
    ASSERT_TRUE(file.Open(PathOf("shape").c_str(), kFileWriteUpdate));
    ResourceContainer c;
    ASSERT_TRUE(c.OpenFromFileObject(&file, kCreate));
    ASSERT_TRUE(c.SetInt("Version", 2));
    ASSERT_TRUE(c.Close());
    EXPECT_TRUE(file.Close());
    ResourceContainer check;
    // The file is complete once both are closed: it passes verification and opens by path like any
    // other.
    EXPECT_TRUE(check.VerifyFile(PathOf("shape").c_str()));
    ASSERT_TRUE(check.Open(PathOf("shape").c_str(), kReadOnly));
    int32_t version = 0;
    EXPECT_TRUE(check.GetInt("Version", version));
    EXPECT_EQ(version, 2);
    EXPECT_FALSE(check.OpenFromFileObject(nullptr, kReadOnly));
}
