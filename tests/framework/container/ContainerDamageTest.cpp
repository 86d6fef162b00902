/*
 * Feeds damaged container images to the reader and checks that each is refused with an error or
 * read without a crash. Most tests build a valid image in memory, spoil one thing (length, a byte,
 * a count, a parent id, the index), then open it as a file, from memory or both. Damage can
 * surface at two points: on opening, when the records are walked, or later, when a single value is
 * read. The offsets used rest on the layout: a 32-byte header, the records, for indexed files a
 * packed index with its length word, and an 8-byte trailer.
 */
#include <algorithm>
#include <cstring>

#include "ContainerFixture.h"
#include "framework/base/BlobCodec.h"
#include "framework/container/ContainerIndexer.h"

using ContainerDamage = ContainerTest;

namespace {

// A small container with every record type, two levels deep.
Bytes SampleContainer()
{
    // Each call gives the type, the parent's id, the record's own id, the name and the payload; a
    // parent of -1 means top level. A record takes 15 bytes plus name and payload, so UI at 32 is
    // 17 bytes long and Main starts at 49. Tests below use these offsets, so changing a record
    // here shifts them.
    Bytes records;
    PutRecord(records, kFolder, -1, 1, "UI", {});
    PutRecord(records, kFolder, 1, 2, "Main", {});
    PutRecord(records, kInt, 2, 3, "Left", {0, 0, 0, 9});
    // The length in front of the text counts the closing zero: "Hi" is stored with length 3.
    PutRecord(records, kString, 2, 4, "Title", {0, 0, 0, 3, 'H', 'i', 0});
    PutRecord(records, kBlob, 1, 5, "Art", {0, 0, 0, 4, 1, 2, 3, 4});
    PutRecord(records, kDouble, -1, 6, "Gamma", {0x40, 0, 0, 0, 0, 0, 0, 0});
    PutRecord(records, kShort, -1, 7, "S", {0, 1});
    PutRecord(records, kByte, -1, 8, "B", {1});
    // The header gets 8 as the record count and 8 as the highest id in use.
    return ImageOf(records, 8, 8);
}

// Turns a plain image into its indexed form in memory and returns it as a byte vector.
Bytes Indexed(const Bytes& plain)
{
    ContainerIndexer indexer;
    MemoryBuffer out;
    EXPECT_TRUE(indexer.Build(plain.data(), static_cast<uint32_t>(plain.size()), out));
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

// Reads every listed path every way; nothing may crash or read out of bounds.
void ReadEverything(ResourceContainer& c)
{
    String path;
    uint32_t offset = 0;
    // The listing itself ends the loop: GetPathAt returns false once i passes the last path.
    for (uint32_t i = 0; c.GetPathAt(i, path, offset); ++i) {
        uint8_t type = c.GetType(path);
        uint8_t scratch[8] = {};
        void* slot = nullptr;
        // For strings and blobs GetValue is given the address of a pointer, for other types a
        // plain buffer. Eight bytes are enough for the largest of those, a double.
        c.GetValue(path, (type == kString || type == kBlob) ? static_cast<void*>(&slot) : scratch);
        String text;
        MemoryBuffer blob;
        // A damaged file may refuse any read; the sweep looks for crashes and leaks.
        (void)c.GetString(path, text);
        (void)c.GetBlob(path, blob);
        int32_t n;
        (void)c.GetInt(path, n);
        double d;
        (void)c.GetDouble(path, d);
    }
}

// Writes the value with its high byte first, as the format stores numbers: i = 0 shifts by 24, i =
// 3 by 0. The caller makes sure that four bytes exist at the position.
void StoreU32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

// Cuts both the plain and the indexed image at each length from 0 to one byte short of whole. As
// the trailer sits at the very end, even the longest cut lacks part of it.
TEST_F(ContainerDamage, EveryTruncationFailsCleanly)
{
    for (const Bytes& whole : {SampleContainer(), Indexed(SampleContainer())}) {
        for (size_t length = 0; length < whole.size(); ++length) {
            Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
            Save("cut", cut);
            ResourceContainer file, memory;
            EXPECT_FALSE(file.Open(PathOf("cut").c_str(), kReadOnly)) << length;
            // An empty file is reported as a bad argument, any other cut as not a container.
            // Memory input makes no such difference and reports the latter even for length 0.
            EXPECT_EQ(file.GetError(), length == 0 ? kErrorBadArgument : kErrorNotContainer) << length;
            EXPECT_FALSE(memory.OpenFromMemory(cut.data(), static_cast<uint32_t>(cut.size()))) << length;
            EXPECT_EQ(memory.GetError(), kErrorNotContainer) << length;
        }
    }
}

// An indexed file shorter than its header and trailer holds no room for an
// index, whatever its length word says (a wrapped subtraction once let any
// length pass and sized a 4 GB buffer).
TEST_F(ContainerDamage, IndexedFilesTooShortForTheirTrailerAreRefused)
{
    // With no records the image is 40 bytes, so the files here have 40 to 43. Header, length word
    // and trailer together need 32 + 4 + 8 = 44.
    for (size_t extra = 0; extra < 4; ++extra) {
        for (uint8_t fill : {uint8_t(0x00), uint8_t(0x01), uint8_t(0xFF)}) {
            Bytes file = ImageOf({}, 0, 0);
            // 'S' in byte 7 marks the file as indexed, which makes the reader look for an index
            // length before the trailer.
            file[7] = 'S';
            file.insert(file.end() - 8, extra, fill);
            // Overwrites the four bytes where the length word is expected. With extra = 0 these
            // are the last four of the header, with extra = 3 one header byte and the three
            // inserted ones.
            std::fill(file.end() - 8 - 4, file.end() - 8, fill);
            Save("short", file);
            ResourceContainer c;
            EXPECT_FALSE(c.Open(PathOf("short").c_str(), kReadOnly)) << file.size() << " " << int(fill);
            EXPECT_EQ(c.GetError(), kErrorNotContainer) << file.size() << " " << int(fill);
        }
    }
}

TEST_F(ContainerDamage, FlippedBytesNeverCrash)
{
    for (const Bytes& whole : {SampleContainer(), Indexed(SampleContainer())}) {
        for (size_t at = 0; at < whole.size(); ++at) {
            // The masks flip the lowest bit, the highest bit and the whole byte, giving a small
            // change, a large one and a full inversion at each position.
            for (uint8_t mask : {0x01, 0x80, 0xFF}) {
                Bytes damaged = whole;
                damaged[at] ^= mask;
                Save("flip", damaged);
                ResourceContainer file, memory;
                // Some flips hit a name or a value and still leave a readable container, so both
                // outcomes are accepted. A refusal must set an error, though, and an accepted file
                // must survive a full read.
                if (file.Open(PathOf("flip").c_str(), kReadOnly))
                    ReadEverything(file);
                else
                    EXPECT_NE(file.GetError(), 0) << at;
                if (memory.OpenFromMemory(damaged.data(), static_cast<uint32_t>(damaged.size())))
                    ReadEverything(memory);
                else
                    EXPECT_NE(memory.GetError(), 0) << at;
            }
        }
    }
}

TEST_F(ContainerDamage, HugeCountsAndLengthsAreRefused)
{
    const Bytes sample = SampleContainer();
    // The positions are sums over the record layout: rest length at 0, type at 4, parent id at 5,
    // own id at 9, name length at 13, name at 15. Title's string length is thus at 91 + 15 + 5 =
    // 111. For the count, 175 bytes of records hold at most 175 / 15 = 11 records, so 12 is the
    // first impossible value.
    struct Case {
        const char* name;
        size_t at;  // where a big-endian u32 (or u16) is overwritten
        uint32_t value;
        // Width 4 stores value as a big-endian number; the two-byte case writes 0xFFFF directly
        // and does not look at value.
        int width;
        bool opens;  // the open itself succeeds; the damaged record fails on reading
        // The record to read, needed by the cases that open and null in the others.
        const char* path;
    };
    // Record offsets: UI 32, Main 49, Left 68, Title 91, Art 118.
    const Case cases[] = {
        {"record count", 24, 0xFFFFFFFF, 4, false, nullptr},
        {"record count just above what fits", 24, (uint32_t(sample.size()) - 40) / 15 + 1, 4, false, nullptr},
        // Records the count leaves out would be walked once a record is appended behind them.
        {"record count short of the records", 24, 7, 4, false, nullptr},
        {"rest length", 32, 0x7FFFFFF0, 4, false, nullptr},
        {"rest length below its name", 32, 11, 4, false, nullptr},
        {"name length", 32 + 13, 0xFFFF, 2, false, nullptr},
        {"string length", 91 + 15 + 5, 0xFFFFFFF0, 4, true, "UI>Main>Title"},
        {"string length 0", 91 + 15 + 5, 0, 4, true, "UI>Main>Title"},
        {"blob length", 118 + 15 + 3, 0x80000000, 4, true, "UI>Art"},
    };
    for (const Case& c : cases) {
        Bytes damaged = sample;
        if (c.width == 4)
            StoreU32(damaged, c.at, c.value);
        else
            damaged[c.at] = damaged[c.at + 1] = 0xFF;
        ResourceContainer container;
        bool opened = container.OpenFromMemory(damaged.data(), static_cast<uint32_t>(damaged.size()));
        ASSERT_EQ(opened, c.opens) << c.name;
        if (!opened) {
            EXPECT_EQ(container.GetError(), kErrorNotContainer) << c.name;
            continue;
        }
        String text;
        MemoryBuffer blob;
        // The damaged length is met here, when the payload is read; the open let it pass because
        // the record's own size is still consistent.
        bool read =
            container.GetType(c.path) == kString ? container.GetString(c.path, text) : container.GetBlob(c.path, blob);
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(container.GetError(), kErrorNotContainer) << c.name;
        // GetValue has to notice the same damage and answer kNoRecord instead of handing out a
        // pointer.
        void* slot = nullptr;
        EXPECT_EQ(container.GetValue(c.path, &slot), kNoRecord) << c.name;
    }
}

// Children are found by parent id, so repeated ids and loops could make a naive walk run for ever.
// Two limits stop it: a folder record is expanded once, and the listing may not have more paths
// than the file has records.
TEST_F(ContainerDamage, LoopingParentsAndRepeatedIdsEnd)
{
    Bytes records;
    PutRecord(records, kFolder, -1, 1, "Top", {});
    PutRecord(records, kFolder, 1, 1, "Again", {});  // same id as its parent
    PutRecord(records, kFolder, 7, 7, "Self", {});  // its own parent, unreachable
    PutRecord(records, kFolder, 9, 8, "Ring1", {});  // a ring of two, unreachable
    PutRecord(records, kFolder, 8, 9, "Ring2", {});
    PutRecord(records, kInt, 1, 10, "V", {0, 0, 0, 1});
    Bytes image = ImageOf(records, 6, 10);
    ResourceContainer c;
    // Top and Top>Again both hold id 1: each folder record is expanded once,
    // so the listing ends; unreachable rings are not listed at all.
    ASSERT_TRUE(c.OpenFromMemory(image.data(), static_cast<uint32_t>(image.size())));
    // Again and V both name parent 1, so they are listed under Top and once more under Top>Again.
    // The inner Again has already been expanded and adds nothing, which makes five paths for six
    // records.
    EXPECT_EQ(PathsOf(c), (std::vector<std::string>{"Top", "Top>Again", "Top>Again>Again", "Top>Again>V", "Top>V"}));

    // Listing more paths than the file has records is damage.
    records.clear();
    PutRecord(records, kFolder, -1, 1, "Top", {});
    PutRecord(records, kFolder, 1, 1, "Again", {});
    PutRecord(records, kFolder, 1, 1, "More", {});
    // Three records share id 1. Top and its two children already make three paths, and expanding
    // Again adds more, so the limit of three is passed.
    image = ImageOf(records, 3, 1);
    EXPECT_FALSE(c.OpenFromMemory(image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(c.GetError(), kErrorNotContainer);

    records.clear();
    PutRecord(records, kFolder, -1, 1, "Top", {});
    PutRecord(records, kFolder, 7, 7, "Self", {});
    PutRecord(records, kFolder, 9, 8, "Ring1", {});
    PutRecord(records, kFolder, 8, 9, "Ring2", {});
    PutRecord(records, kInt, 1, 10, "V", {0, 0, 0, 1});
    // Without the repeated id, the unreachable folders are no reason to refuse the file: they are
    // left out and the two reachable paths remain.
    image = ImageOf(records, 5, 10);
    ASSERT_TRUE(c.OpenFromMemory(image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_EQ(PathsOf(c), (std::vector<std::string>{"Top", "Top>V"}));
}

TEST_F(ContainerDamage, DamagedIndexesAreRefusedOrMended)
{
    const Bytes plain = SampleContainer();
    const Bytes indexed = Indexed(plain);
    ResourceContainer c;
    Save("indexed", indexed);
    ASSERT_TRUE(c.Open(PathOf("indexed").c_str(), kReadOnly));
    EXPECT_TRUE(c.IsIndexed());
    EXPECT_EQ(PathsOf(c), (std::vector<std::string>{"B", "Gamma", "S", "UI", "UI>Art", "UI>Main", "UI>Main>Left",
                                                    "UI>Main>Title"}));
    ResourceContainer check;
    EXPECT_TRUE(check.VerifyFile(PathOf("indexed").c_str()));
    // The same bytes that open as a file are refused as memory: an indexed container has to come
    // from a file.
    EXPECT_FALSE(check.OpenFromMemory(indexed.data(), static_cast<uint32_t>(indexed.size())));
    EXPECT_EQ(check.GetError(), kErrorNotContainer);

    // An index built from entries given here, in the order given.
    auto withIndex = [&](const std::vector<std::pair<std::string, uint32_t>>& entries) {
        Bytes raw;
        for (const auto& [path, offset] : entries) {
            // One entry is a two-byte path length, the path and a four-byte record offset, all
            // big-endian. {"UI", 32} becomes 00 02 55 49 00 00 00 20.
            raw.push_back(static_cast<uint8_t>(path.size() >> 8));
            raw.push_back(static_cast<uint8_t>(path.size()));
            raw.insert(raw.end(), path.begin(), path.end());
            Bytes field(4);
            StoreU32(field, 0, offset);
            raw.insert(raw.end(), field.begin(), field.end());
        }
        BlobCodec codec;
        MemoryBuffer packed;
        codec.SetInput(raw.data(), static_cast<uint32_t>(raw.size()));
        codec.SetOutput(&packed);
        EXPECT_TRUE(codec.Process());
        // Puts the file together in the order the reader expects: header and records, packed
        // index, its packed length, then the original trailer.
        Bytes out(plain.begin(), plain.end() - 8);
        out[7] = 'S';
        out.insert(out.end(), packed.GetData(), packed.GetData() + packed.GetSize());
        Bytes length(4);
        StoreU32(length, 0, packed.GetSize());
        out.insert(out.end(), length.begin(), length.end());
        out.insert(out.end(), plain.end() - 8, plain.end());
        return out;
    };
    // The records end at 207. An offset ten bytes earlier still lies inside the file but leaves
    // less than the 15 bytes a record needs at least.
    const uint32_t recordsEnd = static_cast<uint32_t>(plain.size() - 8);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, uint32_t>> entries;
        bool opens;
    };
    // An index in the wrong order is sorted and used; the remaining cases contradict the file and
    // are refused. The sample has eight records, so nine entries are one too many.
    const Case cases[] = {
        {"out of order, put in order", {{"UI>Main>Left", 68}, {"UI", 32}}, true},
        {"offset inside the header", {{"UI", 8}}, false},
        {"offset past the records", {{"UI", recordsEnd - 10}}, false},
        {"path longer than 999", {{std::string(1000, 'x'), 32}}, false},
        {"more entries than records", std::vector<std::pair<std::string, uint32_t>>(9, {"UI", 32}), false},
    };
    for (const Case& k : cases) {
        Save("k", withIndex(k.entries));
        ResourceContainer opened;
        ASSERT_EQ(opened.Open(PathOf("k").c_str(), kReadOnly), k.opens) << k.name;
        if (!k.opens) {
            EXPECT_EQ(opened.GetError(), kErrorNotContainer) << k.name;
            continue;
        }
        // Left is found although its entry was stored before that of UI, which shows that lookups
        // work on the sorted table.
        int32_t left = 0;
        EXPECT_TRUE(opened.GetInt("UI>Main>Left", left)) << k.name;
        EXPECT_EQ(left, 9);
    }

    Bytes hugeLength = indexed;
    // The length word sits 12 bytes from the end, just before the trailer; this value is far
    // larger than the file.
    StoreU32(hugeLength, hugeLength.size() - 12, 0xFFFFFFF0);
    Save("huge", hugeLength);
    EXPECT_FALSE(c.Open(PathOf("huge").c_str(), kReadOnly));
    EXPECT_EQ(c.GetError(), kErrorNotContainer);
}

// A header whose last id lags behind its records: what is appended gets ids
// of its own, so a new folder takes in no other folder's records.
TEST_F(ContainerDamage, ALaggingLastIdHandsOutFreshIds)
{
    Bytes records;
    PutRecord(records, kFolder, -1, 5, "Old", {});
    PutRecord(records, kInt, 5, 6, "V", {0, 0, 0, 1});
    // The header claims 4 as the last id while 5 and 6 are in use. Counting on from 4 would give
    // the new folder id 5, and V, whose parent is 5, would appear under New too.
    Save("lagging", ImageOf(records, 2, 4));
    ResourceContainer c;
    ASSERT_TRUE(c.Open(PathOf("lagging").c_str(), kReadWrite));
    ASSERT_TRUE(c.CreateFolder("New"));
    ASSERT_TRUE(c.SetInt("New>W", 2));
    ASSERT_TRUE(c.Close());
    // Reopening builds the paths from the stored ids again, so a clash of ids on disk would show
    // in this listing.
    ASSERT_TRUE(c.Open(PathOf("lagging").c_str(), kReadOnly));
    EXPECT_EQ(PathsOf(c), (std::vector<std::string>{"New", "New>W", "Old", "Old>V"}));
}
