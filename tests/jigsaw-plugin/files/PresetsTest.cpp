/*
 * Checks how shape presets are packed into 836-byte records, turned into shapes and back, and kept
 * in a library that is edited, sorted and saved as ckss.data. Small helpers build presets with
 * predictable numbers, and several tests compare whole records byte for byte, so that a change in
 * a field no assertion names still shows. Some tests make file creation, writing or memory
 * allocation fail through global switches, which the fixture turns off after each test. The files
 * are written to a temporary folder that belongs to the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "framework/base/ByteOrder.h"
#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/files/PresetLibrary.h"
#include "jigsaw-plugin/files/ShapePreset.h"
#include "platform/sys_control.h"

using namespace jigsaw_files_test;

namespace {

// Base shifts u and h in opposite directions, so presets made with different bases have different
// anchors. With base 0.25, entry 1 gets u = 0.26, h = -0.27 and s = 0.501. Entries from count on
// stay as the constructor sets them, and count must not go beyond the 64 entries a record holds.
ShapePreset Preset(const char* name, uint8_t count, float base = 0.0f)
{
    ShapePreset preset;
    preset.SetName(name);
    preset.count = count;
    for (uint32_t i = 0; i < count; ++i) {
        preset.u[i] = base + 0.01f * float(i);
        preset.h[i] = -base - 0.02f * float(i);
        preset.s[i] = 0.5f + 0.001f * float(i);
    }
    return preset;
}

Bytes Record(const ShapePreset& preset)
{
    Bytes bytes(ShapePreset::kSize);
    preset.Store(bytes.data());
    return bytes;
}

std::vector<std::string> Names(const PresetLibrary& library)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < library.GetCount(); ++i) {
        names.emplace_back(library.NameAt(i));
    }
    return names;
}

// Clears first, so one library can serve several cases. The count is the position plus one, which
// marks where a record came from: after a sort, count 2 belongs to the name that was given second.
PresetLibrary& Fill(PresetLibrary& library, const std::vector<const char*>& names)
{
    library.Clear();
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(library.Append(Preset(names[i], uint8_t(i + 1), float(i))));
    }
    return library;
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void SetFloat(Bytes& record, uint32_t offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    StoreLittleEndian32(record.data() + offset, bits);
}

class PresetsTest : public ::testing::Test {
protected:
    // The switches are global and outlive a test that stops at a failed ASSERT; left on, they
    // would disturb the tests that run later. Minus one lifts the write limit.
    void TearDown() override
    {
        qx_sys_fail_create(nullptr);
        qx_sys_set_write_limit(-1);
        MemoryBuffer::FailAllocations(0);
    }
    TempFolder folder;
};

}  // namespace

TEST_F(PresetsTest, RecordsAreLaidOutAndReadAsStored)
{
    const ShapePreset preset = Preset("Knob", 3, 0.25f);
    const Bytes record = Record(preset);
    // 64 name bytes, 4 for the count and filler, then three arrays of 64 floats: 68 + 3 * 256 =
    // 836. So u starts at 68, h at 324 and s at 580.
    ASSERT_EQ(record.size(), 836u);
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data()), "Knob");
    EXPECT_EQ(record[64], 3);
    EXPECT_EQ(LoadLittleEndian32(record.data() + 68 + 4), Bits(preset.u[1]));
    EXPECT_EQ(LoadLittleEndian32(record.data() + 324 + 8), Bits(preset.h[2]));
    EXPECT_EQ(LoadLittleEndian32(record.data() + 580), 0x3F000000u);  // S[0] = 0.5f
    // "Knob" and its NUL take bytes 0 to 4, which leaves 64 - 5 = 59 bytes of zero padding.
    EXPECT_EQ(std::count(record.begin() + 5, record.begin() + 64, 0), 59);

    ShapePreset read;
    read.Load(record.data());
    EXPECT_EQ(Record(read), record);

    // A count above 64, a name without its NUL, values that are not finite,
    // filler and entries past the count: held to the file's rules.
    Bytes damaged = record;
    std::memset(damaged.data(), 'n', 64);
    damaged[64] = 200;
    damaged[65] = 7;
    // The count of 200 is cut to 64, so entry 63 is in use and its 0 comes from the check for
    // finite values, not from clearing the unused tail. Offset 68 + 4 * 63 = 320 is the last u,
    // right before h.
    SetFloat(damaged, 68 + 4 * 63, std::numeric_limits<float>::quiet_NaN());
    SetFloat(damaged, 324 + 4 * 5, std::numeric_limits<float>::infinity());
    SetFloat(damaged, 580 + 4 * 10, 1e30f);
    read.Load(damaged.data());
    EXPECT_EQ(read.count, 64);
    EXPECT_EQ(std::strlen(read.name), 63u);
    EXPECT_EQ(read.u[63], 0.0f);
    EXPECT_EQ(read.h[5], 0.0f);
    // Large but finite values pass Load unchanged; ToShape is what limits them.
    EXPECT_EQ(read.s[10], 1e30f);
    const Bytes stored = Record(read);
    EXPECT_EQ(stored[63], 0);
    EXPECT_EQ(stored[65], 0);

    // Entries past the count are written as 0.
    damaged = record;
    SetFloat(damaged, 68 + 4 * 40, 5.0f);
    read.Load(damaged.data());
    EXPECT_EQ(Record(read), record);
}

TEST_F(PresetsTest, ShapesBecomePresetsAndBack)
{
    KnifeShape shape;
    shape.SetDefault();
    shape.points[2].h = 0.1;  // not a float: rounded to the nearest one
    ShapePreset preset;
    const std::string longName(70, 'x');
    preset.FromShape(longName.c_str(), shape);
    EXPECT_EQ(std::string(preset.name), std::string(63, 'x'));
    EXPECT_EQ(preset.count, 5);
    EXPECT_EQ(preset.h[2], 0.1f);
    EXPECT_EQ(preset.u[1], 0.3515f);
    KnifeShape back;
    preset.ToShape(back);
    EXPECT_EQ(back.count, 5);
    // The double does not return to 0.1: the rounding to float stays, so the comparison is with
    // double(0.1f).
    EXPECT_EQ(back.points[2].h, double(0.1f));
    // ToShape selects the five anchors it fills and leaves the next one unselected.
    EXPECT_EQ(back.selected[4], 1);
    EXPECT_EQ(back.selected[5], 0);

    // A library's far-off values stay in the preset but reach the Cutter
    // within the ranges a layout holds (they stalled the knives' drawing).
    const struct {
        float u, h, s;
        double shapeU, shapeH, shapeS;
    } cases[] = {
        {1e30f, -1e6f, 1e9f, 1.0, -3.0, 2.0},
        {-5.0f, 3e38f, -100.0f, 0.0, 3.0, -2.0},
        {0.25f, -2.5f, 1.5f, 0.25, -2.5, 1.5},
    };
    // u is held to 0..1, h to -3..3 and s to -2..2; the third row lies inside and must come back
    // unchanged. Its values are exact in binary, so plain equality works.
    for (const auto& c : cases) {
        preset.count = 1;
        preset.u[0] = c.u;
        preset.h[0] = c.h;
        preset.s[0] = c.s;
        preset.ToShape(back);
        EXPECT_EQ(preset.h[0], c.h);
        EXPECT_EQ(back.points[0].u, c.shapeU) << c.u;
        EXPECT_EQ(back.points[0].h, c.shapeH) << c.h;
        EXPECT_EQ(back.s[0], c.shapeS) << c.s;
    }
}

TEST_F(PresetsTest, TheLibraryIsReadFromWholeRecords)
{
    PresetLibrary library;
    // A folder without ckss.data counts as an empty library, not as a failure.
    EXPECT_TRUE(library.ReadFile(FolderName(folder)));
    EXPECT_EQ(library.GetCount(), 0u);

    // 1,000 bytes: one preset; the 164 left over are not listed.
    Bytes file = Record(Preset("only", 2));
    file.resize(1000, 0x5A);
    WriteLinux(folder.LinuxPath("ckss.data"), file);
    ASSERT_TRUE(library.ReadFile(FolderName(folder)));
    EXPECT_EQ(Names(library), std::vector<std::string>{"only"});
    EXPECT_EQ(library.NameAt(1), nullptr);

    WriteLinux(folder.LinuxPath("ckss.data"), {});
    ASSERT_TRUE(library.ReadFile(FolderName(folder)));
    EXPECT_EQ(library.GetCount(), 0u);

    // A ckss.data that is there but cannot be read is no library.
    std::filesystem::remove(folder.LinuxPath("ckss.data"));
    std::filesystem::create_directory(folder.LinuxPath("ckss.data"));
    // Filled first, so the count of 0 shows that a failed read empties the library instead of
    // keeping the old records.
    Fill(library, {"a"});
    EXPECT_FALSE(library.ReadFile(FolderName(folder)));
    EXPECT_EQ(library.GetCount(), 0u);
}

TEST_F(PresetsTest, SortingIsAnExchangeSortByBytes)
{
    PresetLibrary library;
    std::vector<uint32_t> order;
    ASSERT_TRUE(Fill(library, {"b", "B", "a", "ab"}).SortByName(order));
    EXPECT_EQ(Names(library), (std::vector<std::string>{"B", "a", "ab", "b"}));
    // order[i] is the old index of the record now at i. "B" (0x42) sorts before "a" (0x61), and
    // "b" goes from place 0 to 3.
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3, 0}));
    ShapePreset moved;
    EXPECT_TRUE(library.GetAt(0, moved));
    EXPECT_EQ(moved.count, 2);  // the record moved with its name

    // Two equal names: never swapped with each other, they keep their
    // order; the exchange with a third name can still turn them round.
    ASSERT_TRUE(Fill(library, {"x", "x"}).SortByName(order));
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1}));
    ASSERT_TRUE(Fill(library, {"a", "x", "x"}).SortByName(order));
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_TRUE(Fill(library, {"x", "x", "a"}).SortByName(order));
    // "a" is exchanged with the "x" at 0, which lands at 2, behind the other "x". A stable sort
    // would give {2, 0, 1}.
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 0}));

    ASSERT_TRUE(Fill(library, {"\xE9t\xE9", "zz", ""}).SortByName(order));
    // Bytes compare as unsigned: 0xE9 (233) comes after "z" (122). As a signed char it would be
    // negative and sort first.
    EXPECT_EQ(Names(library), (std::vector<std::string>{"", "zz", "\xE9t\xE9"}));

    ASSERT_TRUE(Fill(library, {}).SortByName(order));
    EXPECT_TRUE(order.empty());
}

TEST_F(PresetsTest, EditsLeaveTheLibraryWholeWhenMemoryRunsOut)
{
    PresetLibrary library;
    Fill(library, {"a", "b", "c", "d"});
    // One flag for each record, non-zero for those to go: "b" and "d" leave.
    ASSERT_TRUE(library.Delete({0, 1, 0, 1}));
    EXPECT_EQ(Names(library), (std::vector<std::string>{"a", "c"}));
    ASSERT_TRUE(library.Rename(1, ""));
    ASSERT_TRUE(library.Rename(0, std::string(70, 'r').c_str()));
    EXPECT_EQ(Names(library), (std::vector<std::string>{std::string(63, 'r'), ""}));
    EXPECT_FALSE(library.Rename(2, "none"));

    // Copied whole, so the loop below catches changes in counts or anchors as well as in names.
    const Bytes before(library.GetBytes(), library.GetBytes() + library.GetByteSize());
    std::vector<uint32_t> order;
    PresetLibrary other;
    Fill(other, {"e", "f"});
    const std::vector<std::pair<const char*, std::function<bool()>>> edits = {
        {"append", [&] { return library.Append(Preset("z", 1)); }},
        {"append a set", [&] { return library.AppendLibrary(other); }},
        {"delete",
         [&] {
             return library.Delete({1, 0});
         }},
        {"sort", [&] { return library.SortByName(order); }},
    };
    for (const auto& [name, edit] : edits) {
        MemoryBuffer::FailAllocations(100);
        EXPECT_FALSE(edit()) << name;
        MemoryBuffer::FailAllocations(0);
        EXPECT_EQ(library.GetError(), kErrorOutOfMemory) << name;
        EXPECT_EQ(Bytes(library.GetBytes(), library.GetBytes() + library.GetByteSize()), before) << name;
    }
    ASSERT_TRUE(library.AppendLibrary(other));
    EXPECT_EQ(Names(library), (std::vector<std::string>{std::string(63, 'r'), "", "e", "f"}));
}

TEST_F(PresetsTest, AppendPresetAddsToTheFileOrLeavesIt)
{
    const String where = FolderName(folder);
    KnifeShape shape;
    shape.SetDefault();
    ASSERT_EQ(PresetLibrary::AppendPreset(where, "first", shape), PresetLibrary::Result::kOk);
    ASSERT_EQ(PresetLibrary::AppendPreset(where, "second", shape), PresetLibrary::Result::kOk);
    const Bytes two = ReadLinux(folder.LinuxPath("ckss.data"));
    ASSERT_EQ(two.size(), 2u * 836u);
    EXPECT_STREQ(reinterpret_cast<const char*>(two.data() + 836), "second");

    // The file cannot be replaced, memory runs out: the library on disk
    // stays whole and the user is told.
    qx_sys_fail_create("*ckss.data.tmp");
    const PresetLibrary::Result failed = PresetLibrary::AppendPreset(where, "third", shape);
    qx_sys_fail_create(nullptr);
    EXPECT_EQ(failed, PresetLibrary::Result::kCannotUpdate);
    EXPECT_STREQ(PresetLibrary::MessageFor(failed), "Cannot update presets file...");
    // The limit lies between one record (836 bytes) and the three that the new file needs (2,508).
    qx_sys_set_write_limit(900);
    EXPECT_EQ(PresetLibrary::AppendPreset(where, "third", shape), PresetLibrary::Result::kCannotUpdate);
    qx_sys_set_write_limit(-1);
    // Every allocation of the append in turn fails: the append is refused
    // and the file stays, or (where nothing needed that allocation) it
    // goes through.
    int refused = 0;
    // Each round lets skip allocations succeed and refuses the next one. Once skip reaches the
    // number the append makes, nothing fails and the result is kOk, so the two records are put
    // back for the next round.
    for (uint32_t skip = 0; skip < 40; ++skip) {
        MemoryBuffer::FailAllocations(1, skip);
        const PresetLibrary::Result result = PresetLibrary::AppendPreset(where, "third", shape);
        MemoryBuffer::FailAllocations(0);
        if (result == PresetLibrary::Result::kOk) {
            EXPECT_EQ(ReadLinux(folder.LinuxPath("ckss.data")).size(), 3u * 836u) << skip;
            WriteLinux(folder.LinuxPath("ckss.data"), two);
        } else {
            ++refused;
            EXPECT_EQ(ReadLinux(folder.LinuxPath("ckss.data")), two) << skip;
        }
    }
    // Guards against a loop in which the switch had no effect and the appends simply passed.
    EXPECT_GE(refused, 3);
    EXPECT_STREQ(PresetLibrary::MessageFor(PresetLibrary::Result::kNoMemory), "Memory allocation problem...");
    WriteLinux(folder.LinuxPath("ckss.data"), two);
    EXPECT_EQ(ReadLinux(folder.LinuxPath("ckss.data")), two);
    EXPECT_FALSE(std::filesystem::exists(folder.LinuxPath("ckss.data.tmp")));

    // A library written whole replaces the file.
    PresetLibrary library;
    ASSERT_TRUE(library.ReadFile(where));
    // Drops "first"; what is written must equal the second record's bytes, from 836 on.
    ASSERT_TRUE(library.Delete({1, 0}));
    ASSERT_TRUE(library.WriteFile(where));
    EXPECT_EQ(ReadLinux(folder.LinuxPath("ckss.data")), Bytes(two.begin() + 836, two.end()));
    library.Clear();
    ASSERT_TRUE(library.WriteFile(where));
    EXPECT_TRUE(ReadLinux(folder.LinuxPath("ckss.data")).empty());
}
