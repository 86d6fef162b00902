/*
 * Writes the selected presets of a library into one container and reads such containers back,
 * whole, altered and damaged. A set holds a Version text, a TotalShapes number and a blob for each
 * shape, named Shape_0, Shape_1 and so on. The fixture writes to set.vxsk and reads from in.vxsk,
 * so a test can change the bytes in between. Read is held to two rules: it replaces the caller's
 * library only on success, and the presets it gives stay within the limits of a record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "framework/base/ByteOrder.h"
#include "jigsaw-plugin/files/PresetLibrary.h"
#include "jigsaw-plugin/files/ShapeSetFile.h"
#include "platform/sys_control.h"

using namespace jigsaw_files_test;

namespace {

// The steps are exact binary fractions (1/64, 1/32 and 1/2), so the values survive storage and can
// be compared with plain equality: u[2] is 0.03125. A full preset of 64 ends at u = 63/64.
ShapePreset SamplePreset(const std::string& name, uint8_t count)
{
    ShapePreset preset;
    preset.SetName(name.c_str());
    preset.count = count;
    for (uint32_t i = 0; i < count; ++i) {
        preset.u[i] = 0.015625f * float(i);
        preset.h[i] = -1.5f + 0.03125f * float(i);
        preset.s[i] = float(i % 3) * 0.5f;
    }
    return preset;
}

// ASSERT_TRUE needs a function that returns void; on failure it leaves only this helper, and the
// caller goes on.
void AddRecord(PresetLibrary& library, const ShapePreset& preset)
{
    ASSERT_TRUE(library.Append(preset));
}

// A blob has 68 bytes of header and 12 for each anchor, so 5 anchors take 128 bytes and 64 take
// 836.
Bytes Blob(const ShapePreset& preset)
{
    Bytes blob(ShapePreset::BlobSize(preset.count));
    preset.StoreBlob(blob.data());
    return blob;
}

// A set container made record by record.
Bytes SetContainer(const TempFolder& folder, const char* version, const std::vector<Bytes>& blobs, int32_t total,
                   bool withTotal = true)
{
    // The total is given apart from the blobs, so a case can state a count that does not fit them.
    return MakeContainer(folder, [&](ResourceContainer& c) {
        EXPECT_TRUE(c.SetString("Version", version));
        for (size_t i = 0; i < blobs.size(); ++i) {
            String key;
            EXPECT_TRUE(c.SetBlob(key.Format("Shape_%zu", i), blobs[i].data(), uint32_t(blobs[i].size())));
        }
        if (withTotal) {
            EXPECT_TRUE(c.SetInt("TotalShapes", total));
        }
    });
}

class ShapeSetFileTest : public ::testing::Test {
protected:
    void TearDown() override { qx_sys_set_write_limit(-1); }

    // shown travels as the callback's user pointer, because the callback has no captures; null
    // drops the messages. The File is local, so its life ends before the caller reads set.vxsk.
    bool WriteSet(const PresetLibrary& library, const std::vector<uint8_t>& selected, std::vector<std::string>* shown)
    {
        File file;
        EXPECT_TRUE(file.Open(String(folder.PathOf("set.vxsk").c_str()), kFileWriteUpdate));
        return ShapeSetFile::Write(
            file, library, selected,
            [](const String& text, void* user) {
                if (user != nullptr) {
                    static_cast<std::vector<std::string>*>(user)->emplace_back(text.CStr());
                }
            },
            shown);
    }

    ShapeSetFile::ReadResult ReadSet(const Bytes& bytes, PresetLibrary& shapes)
    {
        WriteLinux(folder.LinuxPath("in.vxsk"), bytes);
        File file;
        EXPECT_TRUE(file.Open(String(folder.PathOf("in.vxsk").c_str()), kFileRead));
        return ShapeSetFile::Read(file, shapes);
    }

    TempFolder folder;
};

}  // namespace

TEST_F(ShapeSetFileTest, TheSelectedShapesTravelInOrder)
{
    PresetLibrary library;
    for (int i = 0; i < 4; ++i) {
        AddRecord(library, SamplePreset("shape " + std::to_string(i), uint8_t(i == 1 ? 5 : 64)));
    }
    std::vector<std::string> shown;
    // The flags pick library entries 1 and 3, which become Shape_0 and Shape_1.
    ASSERT_TRUE(WriteSet(library, {0, 1, 0, 1}, &shown));
    EXPECT_EQ(shown, (std::vector<std::string>{"Writing shape 1 of 2", "Writing shape 2 of 2", "Writing complete"}));

    // The records a reader of the format finds.
    {
        ResourceContainer container;
        ASSERT_TRUE(container.Open(String(folder.PathOf("set.vxsk").c_str()), kReadOnly));
        int32_t total = 0;
        ASSERT_TRUE(container.GetInt("TotalShapes", total));
        EXPECT_EQ(total, 2);
        MemoryBuffer blob;
        ASSERT_TRUE(container.GetBlob("Shape_0", blob));
        ASSERT_EQ(blob.GetSize(), 128u);
        EXPECT_STREQ(reinterpret_cast<const char*>(blob.GetData()), "shape 1");
        EXPECT_EQ(LoadLittleEndian32(blob.GetData() + 64), 5u);
        EXPECT_FALSE(container.GetBlob("Shape_2", blob));
        ASSERT_TRUE(container.GetBlob("Shape_1", blob));
        EXPECT_EQ(blob.GetSize(), 68u + 12u * 64u);
    }

    PresetLibrary read;
    ASSERT_EQ(ReadSet(ReadLinux(folder.LinuxPath("set.vxsk")), read), ShapeSetFile::ReadResult::kOk);
    ASSERT_EQ(read.GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        ShapePreset a, b;
        EXPECT_TRUE(read.GetAt(i, a));
        // Set entry 0 came from library entry 1, and set entry 1 from library entry 3.
        EXPECT_TRUE(library.GetAt(2 * i + 1, b));
        Bytes ra(ShapePreset::kSize), rb(ShapePreset::kSize);
        a.Store(ra.data());
        b.Store(rb.data());
        EXPECT_EQ(ra, rb) << i;
    }

    // Replacing the library with a set of three leaves 2,508 bytes.
    ASSERT_TRUE(WriteSet(library, {1, 1, 0, 1}, nullptr));
    // The library still holds the two shapes read before. Three records on disk show that they
    // were replaced; adding would give five, or 4,180 bytes.
    ASSERT_EQ(ReadSet(ReadLinux(folder.LinuxPath("set.vxsk")), read), ShapeSetFile::ReadResult::kOk);
    ASSERT_TRUE(read.WriteFile(FolderName(folder)));
    EXPECT_EQ(ReadLinux(folder.LinuxPath("ckss.data")).size(), 2508u);

    EXPECT_FALSE(WriteSet(library, {0, 0, 0, 0}, nullptr));
    // The four blobs alone need 3 * 836 + 128 = 2,636 bytes, far above this limit.
    qx_sys_set_write_limit(300);
    EXPECT_FALSE(WriteSet(library, {1, 1, 1, 1}, nullptr));
}

TEST_F(ShapeSetFileTest, SetsAreCheckedBeforeAnythingIsTaken)
{
    const Bytes five = Blob(SamplePreset("five", 5));
    Bytes sixtyFive = Blob(SamplePreset("big", 64));
    // The stored count and the blob's length both say 65 (68 + 12 * 65 = 848 bytes), so it is the
    // limit of 64 anchors that refuses it.
    sixtyFive[64] = 65;
    sixtyFive.resize(ShapePreset::BlobSize(65), 0);
    Bytes sealedDamage = SetContainer(folder, ShapeSetFile::kVersion, {five}, 1);
    // Changed after the container was finished, so its digest no longer fits.
    sealedDamage[30] ^= 1;
    using R = ShapeSetFile::ReadResult;
    struct Case {
        const char* name;
        Bytes bytes;
        R result;
    };
    // The damaged blobs sit in containers made in the normal way, so their kCorrupt comes from the
    // shape checks and not from the digest: 127 bytes where 5 anchors need 128, and 60 where the
    // header alone needs 68. A missing or unfitting TotalShapes ends as kReadError instead.
    const Case cases[] = {
        {"version in lower case", SetContainer(folder, "tarnell varnix shape set 2.0", {five}, 1), R::kOk},
        {"no shapes", SetContainer(folder, ShapeSetFile::kVersion, {}, 0), R::kEmpty},
        {"wrong digest", sealedDamage, R::kCorrupt},
        {"other version", SetContainer(folder, "Tarnell Varnix Shape 2.0", {five}, 1), R::kReadError},
        {"no count", SetContainer(folder, ShapeSetFile::kVersion, {five}, 1, false), R::kReadError},
        {"count below 0", SetContainer(folder, ShapeSetFile::kVersion, {five}, -1), R::kReadError},
        {"count beyond the records", SetContainer(folder, ShapeSetFile::kVersion, {five}, 0x7FFFFFFF), R::kReadError},
        {"a shape missing", SetContainer(folder, ShapeSetFile::kVersion, {five, five}, 3), R::kReadError},
        {"blob short of its anchors",
         SetContainer(folder, ShapeSetFile::kVersion, {Bytes(five.begin(), five.end() - 1)}, 1), R::kCorrupt},
        {"blob short of its header",
         SetContainer(folder, ShapeSetFile::kVersion, {Bytes(five.begin(), five.begin() + 60)}, 1), R::kCorrupt},
        {"65 anchors", SetContainer(folder, ShapeSetFile::kVersion, {sixtyFive}, 1), R::kCorrupt},
        {"not a container", Bytes(200, 'Q'), R::kCorrupt},
        {"empty file", {}, R::kReadError},
    };
    for (const Case& c : cases) {
        PresetLibrary shapes;
        // Starts with one record, so a refused read that cleared the library or added to it would
        // be seen.
        AddRecord(shapes, SamplePreset("kept", 2));
        const R result = ReadSet(c.bytes, shapes);
        EXPECT_EQ(result, c.result) << c.name;
        if (result != R::kOk) {
            ASSERT_EQ(shapes.GetCount(), 1u) << c.name;
            EXPECT_STREQ(shapes.NameAt(0), "kept");
        }
    }
    EXPECT_EQ(ShapeSetFile::MessageFor(R::kEmpty), nullptr);
    EXPECT_STREQ(ShapeSetFile::MessageFor(R::kCorrupt), "Unknow file format or file corrupt...");
    EXPECT_STREQ(ShapeSetFile::MessageFor(R::kReadError), "Error reading data file...");
    EXPECT_STREQ(ShapeSetFile::MessageFor(R::kNoMemory), "Memory allocation problem...");

    // A name without its NUL, a count field whose higher bytes are set, a
    // value that is not finite: read as ckss.data would hold them.
    Bytes odd = five;
    std::memset(odd.data(), 'n', 64);
    // As a full 32-bit number the field would be 0x00FF0005; only its low byte is used, so the
    // count stays 5.
    odd[66] = 0xFF;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Anchors are interleaved as u, h, s: 24 bytes skip two anchors and 4 more skip u, which leads
    // to h[2]. The neighbouring u[2] must survive.
    std::memcpy(odd.data() + 68 + 12 * 2 + 4, &nan, 4);
    PresetLibrary shapes;
    ASSERT_EQ(ReadSet(SetContainer(folder, ShapeSetFile::kVersion, {odd}, 1), shapes), R::kOk);
    ShapePreset preset;
    EXPECT_TRUE(shapes.GetAt(0, preset));
    EXPECT_EQ(std::strlen(preset.name), 63u);
    EXPECT_EQ(preset.count, 5);
    EXPECT_EQ(preset.h[2], 0.0f);
    EXPECT_EQ(preset.u[2], 0.03125f);
}

TEST_F(ShapeSetFileTest, DamagedSetsNeverGiveBadRecords)
{
    PresetLibrary library;
    AddRecord(library, SamplePreset("a", 3));
    // With no anchors the blob is the 68-byte header alone, the shortest one a set can hold.
    AddRecord(library, SamplePreset("b", 0));
    AddRecord(library, SamplePreset("c", 7));
    ASSERT_TRUE(WriteSet(library, {1, 1, 1}, nullptr));
    const Bytes good = ReadLinux(folder.LinuxPath("set.vxsk"));
    int taken = 0;
    ForEachDamaged(good, 2, true, [&](const Bytes& bytes) {
        PresetLibrary shapes;
        // Damage may leave a set that still reads. It is then checked against the record limits:
        // at most 64 anchors and a name that ends within 64 bytes.
        if (ReadSet(bytes, shapes) != ShapeSetFile::ReadResult::kOk) {
            EXPECT_EQ(shapes.GetCount(), 0u);
            return;
        }
        ++taken;
        ASSERT_LE(shapes.GetCount(), 3u);
        for (uint32_t i = 0; i < shapes.GetCount(); ++i) {
            ShapePreset preset;
            EXPECT_TRUE(shapes.GetAt(i, preset));
            ASSERT_LE(preset.count, 64);
            ASSERT_LT(std::strlen(shapes.NameAt(i)), 64u);
        }
    });
    // Without one accepted set, the checks on the records would not have run at all.
    EXPECT_GT(taken, 0);
}
