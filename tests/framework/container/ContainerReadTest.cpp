/*
 * Checks how ResourceContainer reads images: opening from a path, a File or memory, listing paths,
 * typed reads, path splitting and digest checks. The tests build their input with the fixture's
 * helpers, so the expected offsets, values and errors follow from known bytes. Failed calls are
 * followed by a look at GetError, and several also check that the caller's variable kept its old
 * value.
 */
#include <cstring>

#include "ContainerFixture.h"
#include "framework/base/File.h"

using ContainerRead = ContainerTest;

// The same 76 bytes have to give the same paths, offsets and value whichever way they are opened.
TEST_F(ContainerRead, ExampleOpensFromFileAndFromMemory)
{
    Bytes example = ExampleContainer();
    ASSERT_EQ(example.size(), 76u);
    Save("example", example);

    ResourceContainer fromFile;
    ASSERT_TRUE(fromFile.Open(PathOf("example").c_str(), kReadOnly)) << fromFile.GetError();
    ResourceContainer fromMemory;
    ASSERT_TRUE(fromMemory.OpenFromMemory(example.data(), static_cast<uint32_t>(example.size())));
    for (ResourceContainer* container : {&fromFile, &fromMemory}) {
        String path;
        uint32_t offset = 0;
        ASSERT_EQ(container->GetPathCount(), 2u);
        ASSERT_TRUE(container->GetPathAt(0, path, offset));
        EXPECT_STREQ(path.CStr(), "A");
        // Records start after magic (8), digest (16), count (4) and last id (4), which puts the
        // first at 32.
        EXPECT_EQ(offset, 32u);
        ASSERT_TRUE(container->GetPathAt(1, path, offset));
        EXPECT_STREQ(path.CStr(), "A>B");
        // Folder A takes 4 length bytes and the 12 they announce, so the next record starts at 32
        // + 16 = 48.
        EXPECT_EQ(offset, 48u);
        int32_t value = 0;
        EXPECT_TRUE(container->GetInt("A>B", value));
        EXPECT_EQ(value, 5);
        EXPECT_EQ(container->GetType("A"), kFolder);
    }
    ResourceContainer check;
    EXPECT_TRUE(check.VerifyFile(PathOf("example").c_str()));
    EXPECT_TRUE(check.VerifyDigest(example.data(), 76));
}

TEST_F(ContainerRead, MagicsAndSizesDecideWhatIsAContainer)
{
    // The smallest container has no records: 8 + 16 + 4 + 4 + 8 = 40 bytes.
    Bytes empty = ImageOf({}, 0, 0);
    ASSERT_EQ(empty.size(), 40u);
    Bytes badEnd = empty;
    // Byte 39 is the last of the end magic, which now reads QXLMSv4S behind an unchanged start
    // magic.
    badEnd[39] = 'S';
    Bytes indexedStart = empty;
    indexedStart[7] = 'S';
    Bytes badStart = empty;
    badStart[0] = 'X';
    // One byte short of the minimum, which also cuts off the last character of the end magic.
    Bytes tooShort(empty.begin(), empty.begin() + 39);
    Bytes oneMagic(empty.begin(), empty.begin() + 8);  // its start magic is also its end magic

    struct Case {
        const char* name;
        Bytes bytes;
        bool fileOpens;
        bool memoryOpens;
    };
    const Case cases[] = {
        {"empty container", empty, true, true},
        {"end magic of the indexed form", badEnd, false, false},
        {"indexed start without an index", indexedStart, false, false},
        {"wrong start magic", badStart, false, false},
        {"39 bytes", tooShort, false, false},
        {"8 bytes", oneMagic, false, false},
    };
    for (const Case& c : cases) {
        // The same name is used in each round; opening the stream for output empties the old file
        // first.
        Save("c", c.bytes);
        ResourceContainer file, memory;
        EXPECT_EQ(file.Open(PathOf("c").c_str(), kReadOnly), c.fileOpens) << c.name;
        EXPECT_EQ(file.GetError(), c.fileOpens ? 0 : kErrorNotContainer) << c.name;
        // A file the caller opened is held to the same sizes and magics.
        File opened;
        ASSERT_TRUE(opened.Open(String(PathOf("c").c_str()), kFileRead));
        // Declared after the File, so it is destroyed first, while the File it was given still
        // exists.
        ResourceContainer object;
        EXPECT_EQ(object.OpenFromFileObject(&opened, kReadOnly), c.fileOpens) << c.name;
        EXPECT_EQ(object.GetError(), c.fileOpens ? 0 : kErrorNotContainer) << c.name;
        // The caller's file stays open whether the container was accepted or refused.
        EXPECT_TRUE(opened.IsOpen()) << c.name;
        EXPECT_EQ(memory.OpenFromMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.memoryOpens)
            << c.name;
        EXPECT_EQ(memory.GetError(), c.memoryOpens ? 0 : kErrorNotContainer) << c.name;
        // Zero in each case: the valid image has no records, and a refused one leaves no paths
        // behind.
        EXPECT_EQ(file.GetPathCount(), 0u);
    }
}

// Records name their parent by id, so a child may come before its folder. The list is in tree
// order, not file order: Early is the first record but comes out after Top.
TEST_F(ContainerRead, WalkFollowsParentsWhereverTheyAre)
{
    Bytes records;
    PutRecord(records, kInt, 2, 1, "Early", {0, 0, 0, 7});  // before its folder
    PutRecord(records, kFolder, -1, 2, "Top", {});
    PutRecord(records, kDeleted, -1, 3, "Gone", {});  // a deleted folder...
    PutRecord(records, kInt, 3, 4, "Hidden", {0, 0, 0, 1});  // ...hides what it held
    PutRecord(records, kFolder, 2, 5, "Sub", {});
    PutRecord(records, kByte, 5, 6, "Leaf", {9});
    // The count takes in the deleted record and the one beneath it, so six records yield only four
    // paths.
    Bytes image = ImageOf(records, 6, 6);

    ResourceContainer container;
    ASSERT_TRUE(container.OpenFromMemory(image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(PathsOf(container), (std::vector<std::string>{"Top", "Top>Early", "Top>Sub", "Top>Sub>Leaf"}));
    int32_t early = 0;
    EXPECT_TRUE(container.GetInt("Top>Early", early));
    EXPECT_EQ(early, 7);
}

// One record of each value type is stored big-endian under Main, then read with the matching
// getter and with wrong ones. A failed read must set the error and leave the output as it was.
TEST_F(ContainerRead, TypedReadsAndTheirErrors)
{
    Bytes records;
    PutRecord(records, kFolder, -1, 1, "Main", {});
    // 3F F0 followed by six zero bytes is 1.0 as a big-endian IEEE double.
    PutRecord(records, kDouble, 1, 2, "One", {0x3F, 0xF0, 0, 0, 0, 0, 0, 0});
    // The stored length counts the terminator: "hello" has 6 bytes, and the empty string in the
    // next record has 1.
    PutRecord(records, kString, 1, 3, "Text", {0, 0, 0, 6, 'h', 'e', 'l', 'l', 'o', 0});
    PutRecord(records, kString, 1, 4, "Empty", {0, 0, 0, 1, 0});
    PutRecord(records, kShort, 1, 5, "Short", {0xFF, 0xFE});
    PutRecord(records, kByte, 1, 6, "Byte", {200});
    PutRecord(records, kBlob, 1, 7, "Blob", {0, 0, 0, 3, 1, 2, 3});
    PutRecord(records, kInt, 1, 8, "Int", {0xFF, 0xFF, 0xFF, 0xFE});
    Bytes image = ImageOf(records, 8, 8);
    ResourceContainer c;
    ASSERT_TRUE(c.OpenFromMemory(image.data(), static_cast<uint32_t>(image.size())));

    double one = 0;
    EXPECT_EQ(c.GetValue("Main>One", &one), kDouble);
    EXPECT_EQ(one, 1.0);

    // A null slot receives the stored length; a given one receives the bytes.
    void* slot = nullptr;
    EXPECT_EQ(c.GetValue("Main>Text", &slot), kString);
    uint32_t length = 0;
    // The length was written into the pointer variable itself, so its first four bytes are copied
    // out; slot is not an address at this point.
    std::memcpy(&length, &slot, sizeof length);
    EXPECT_EQ(length, 6u);
    char text[6];
    // The buffer must have room for the stored length, here 6 bytes with the terminator.
    slot = text;
    EXPECT_EQ(c.GetValue("Main>Text", &slot), kString);
    EXPECT_STREQ(text, "hello");

    // Starts non-empty, so a read that left the string alone would be noticed.
    String s = "preset";
    EXPECT_TRUE(c.GetString("Main>Empty", s));
    EXPECT_STREQ(s.CStr(), "");
    int16_t shortValue = 0;
    EXPECT_TRUE(c.GetShort("Main>Short", shortValue));
    // FF FE is -2 as a signed 16-bit value, while the byte 200 below must stay unsigned and not
    // turn into -56.
    EXPECT_EQ(shortValue, -2);
    uint8_t byteValue = 0;
    EXPECT_TRUE(c.GetByte("Main>Byte", byteValue));
    EXPECT_EQ(byteValue, 200);
    MemoryBuffer blob;
    EXPECT_TRUE(c.GetBlob("Main>Blob", blob));
    ASSERT_EQ(blob.GetSize(), 3u);
    EXPECT_EQ(blob.GetData()[2], 3);

    EXPECT_EQ(c.GetType("Main>Missing"), kNoRecord);
    EXPECT_EQ(c.GetError(), kErrorPathNotFound);
    EXPECT_EQ(c.GetType("main"), kNoRecord);  // paths are case-sensitive

    int32_t value = 42;
    // A folder exists but holds no integer, so the error is the wrong type and not a missing path.
    EXPECT_FALSE(c.GetInt("Main", value));
    EXPECT_EQ(c.GetError(), kErrorWrongType);
    EXPECT_FALSE(c.GetInt("Main>Nothing", value));
    EXPECT_EQ(c.GetError(), kErrorPathNotFound);
    EXPECT_EQ(value, 42);
    double d = 3;
    // Numbers are not converted: an i32 read as a double is refused, and d keeps its 3.
    EXPECT_FALSE(c.GetDouble("Main>Int", d));
    EXPECT_EQ(c.GetError(), kErrorWrongType);
    EXPECT_EQ(d, 3);
    s = "keep";
    EXPECT_FALSE(c.GetString("Main>Nothing", s));
    EXPECT_STREQ(s.CStr(), "keep");
    EXPECT_FALSE(c.GetString("Main>Blob", s));
    EXPECT_EQ(c.GetError(), kErrorWrongType);
}

TEST_F(ContainerRead, SplitPath)
{
    struct Case {
        const char* path;
        const char* name;
        const char* parent;
    };
    // The split is at the last separator, so "A>B>C" gives "C" under "A>B". Without a separator
    // the whole path is the name, and a separator at either end leaves that side empty.
    const Case cases[] = {{"A>B>C", "C", "A>B"}, {"ABC", "ABC", ""}, {"A>", "", "A"}, {">B", "B", ""}, {"", "", ""}};
    for (const Case& c : cases) {
        // Both start non-empty, so the cases that expect "" show that the outputs were really
        // cleared.
        String name = "x", parent = "y";
        ResourceContainer::SplitPath(c.path, name, parent);
        EXPECT_STREQ(name.CStr(), c.name) << c.path;
        EXPECT_STREQ(parent.CStr(), c.parent) << c.path;
    }
}

TEST_F(ContainerRead, Digests)
{
    Bytes example = ExampleContainer();
    ResourceContainer c;
    Bytes changed = example;
    // Byte 30 lies in the last id (bytes 28 to 31), inside the digested range, so flipping one bit
    // must break the match.
    changed[30] ^= 1;
    EXPECT_FALSE(c.VerifyDigest(changed.data(), static_cast<uint32_t>(changed.size())));
    EXPECT_EQ(c.GetError(), kErrorDigestMismatch);
    // 24 bytes end right after the digest, which is reported as not being a container rather than
    // as a mismatch.
    EXPECT_FALSE(c.VerifyDigest(example.data(), 24));
    EXPECT_EQ(c.GetError(), kErrorNotContainer);

    Save("empty", {});
    // An empty file passes the check, while a missing one fails with an open error.
    EXPECT_TRUE(c.VerifyFile(PathOf("empty").c_str()));
    EXPECT_FALSE(c.VerifyFile(PathOf("missing").c_str()));
    EXPECT_EQ(c.GetError(), kErrorFileOpen);

    // From the file's current position: a container behind a 6-byte tag.
    Bytes tagged = {'Q', 'X', 'Q', 'D', '2', '0'};
    tagged.insert(tagged.end(), example.begin(), example.end());
    Save("tagged", tagged);
    File file;
    ASSERT_TRUE(file.Open(PathOf("tagged").c_str(), kFileRead));
    // Skips the tag. Read from position 0, the magic and digest would be looked for six bytes too
    // early.
    ASSERT_EQ(file.Seek(6), 6);
    EXPECT_TRUE(c.VerifyFileObject(&file));
}
