/*
 * Checks the byte format in which LayoutBlob stores a puzzle layout, and how damaged bytes are
 * refused or brought into range. Typically a test builds a layout, turns it into bytes with
 * BlobBytes, changes chosen bytes and hands them to LayoutBlob::Read. Several tests then pass the
 * same bytes to ExpectFrameAgrees, which runs LayoutBlob::ReadFrame and compares the outcomes, so
 * a change to one reader has to be matched in the other. Offsets are worked out by hand for
 * big-endian fields, so a change in the order or size of a field means working them out again.
 */
#include "jigsaw-plugin/engine/LayoutBlob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "LayoutSamples.h"
#include "framework/base/ByteOrder.h"

using jigsaw_test::BlobBytes;
using jigsaw_test::EvenLayout;
using jigsaw_test::VariedLayout;
using jigsaw_test::VariedRecords;

namespace {

// Lines, knots and settings, in a layout or in the engine's frame of one.
template <typename A, typename B>
void ExpectSameGrid(const A& a, const B& b)
{
    // A failed ASSERT returns from this helper alone and the calling test goes on. The two counts
    // are asserted first because they decide how many floats the memcmp calls below read.
    ASSERT_EQ(a.vLineCount, b.vLineCount);
    ASSERT_EQ(a.hLineCount, b.hLineCount);
    // Positions are compared as raw bytes, so 0.0 and -0.0 would count as different. Just the
    // entries in use are compared: 12 bytes for three lines, none for zero lines, which passes.
    EXPECT_EQ(0, std::memcmp(a.vLinePos, b.vLinePos, sizeof(float) * a.vLineCount));
    EXPECT_EQ(0, std::memcmp(a.hLinePos, b.hLinePos, sizeof(float) * a.hLineCount));
    ASSERT_EQ(a.knots.size(), b.knots.size());
    for (size_t i = 0; i < a.knots.size(); ++i) {
        EXPECT_EQ(a.knots[i].dx, b.knots[i].dx);
        EXPECT_EQ(a.knots[i].dy, b.knots[i].dy);
    }
    EXPECT_EQ(a.knifeThickness, b.knifeThickness);
    EXPECT_EQ(a.knobSize, b.knobSize);
    EXPECT_EQ(a.antiAliasing, b.antiAliasing);
}

void ExpectSameLayout(const KnifeLayout& a, const KnifeLayout& b)
{
    ExpectSameGrid(a, b);
    // Needed even after ExpectSameGrid, whose fatal failures do not stop this function: the loops
    // below index both vectors up to the size of the first.
    ASSERT_EQ(a.vSegments.size(), b.vSegments.size());
    ASSERT_EQ(a.hSegments.size(), b.hSegments.size());
    for (size_t i = 0; i < a.vSegments.size(); ++i) {
        EXPECT_TRUE(a.vSegments[i].SameShape(b.vSegments[i])) << "vertical " << i;
    }
    for (size_t i = 0; i < a.hSegments.size(); ++i) {
        EXPECT_TRUE(a.hSegments[i].SameShape(b.hSegments[i])) << "horizontal " << i;
    }
}

// The engine's reader takes exactly the blobs Read takes, with the same
// values apart from the knives, which it leaves in the bytes.
void ExpectFrameAgrees(const std::vector<uint8_t>& bytes, bool read, const LayoutBlob::Contents& contents)
{
    LayoutBlob::Frame frame;
    ASSERT_EQ(LayoutBlob::ReadFrame(bytes.data(), bytes.size(), 2, frame), read);
    // After a refusal there is nothing to compare, and contents may still hold the result of an
    // earlier read, so callers can pass it as it is.
    if (!read) {
        return;
    }
    EXPECT_EQ(frame.listsPieces, contents.listsPieces);
    EXPECT_EQ(frame.savedInLayoutMode, contents.savedInLayoutMode);
    EXPECT_EQ(frame.recordsDropped, contents.recordsDropped);
    EXPECT_EQ(frame.records.size(), contents.records.size());
    ExpectSameGrid(frame, contents.layout);
    // With the 2 passed to ReadFrame above, the expected number of parts is half the knives,
    // rounded up: 5 knives give (5 + 1) / 2 = 3, and none give 0.
    EXPECT_EQ(frame.verticalParts.size(), (contents.layout.vSegments.size() + 1) / 2);
    EXPECT_EQ(frame.horizontalParts.size(), (contents.layout.hSegments.size() + 1) / 2);
}

void PutFloat(std::vector<uint8_t>& bytes, size_t at, float value)
{
    // The float's bits are copied to an integer and stored high byte first, so 0.25 becomes 3E 80
    // 00 00 on a host of either byte order. The caller must leave four bytes free from the given
    // offset.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    StoreBigEndian32(bytes.data() + at, bits);
}

}  // namespace

// The smallest layout: 6 header bytes, a knot count of 4, four knots of 8 bytes, two knife counts
// of 4 and a trailer of 5 give 6 + 4 + 32 + 4 + 4 + 5 = 55. Without the puzzle flag no record
// count follows the trailer.
TEST(LayoutBlobTest, LayoutWithoutLinesIs55Bytes)
{
    const std::vector<uint8_t> bytes = BlobBytes(EvenLayout(1, 1, false), false);
    const std::vector<uint8_t> expected = {
        0, 0, 0, 0,   0, 0,  // puzzle twice, B, A
        0, 0, 0, 4,  // four knots
        0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // no vertical, no horizontal knives
        0, 0, 0, 100, 1};  // thickness 0, knob 100 %, anti-aliasing
    EXPECT_EQ(bytes, expected);
}

TEST(LayoutBlobTest, FieldsLieWhereTheFormatPutsThem)
{
    // One vertical line gives (1 + 2) x (0 + 2) = 6 knots, since the border lines count too, and a
    // single vertical knife. Each value set below differs from its neighbours, so swapped fields
    // would show.
    KnifeLayout layout = EvenLayout(2, 1, false);  // one vertical line, no horizontal
    layout.vLinePos[0] = 0.25f;
    layout.knots[1].dx = -0.5f;
    KnifeSegment& knife = layout.vSegments[0];
    knife.flipU = 1;
    knife.selected = 1;
    knife.anchorCount = 1;
    knife.u[0] = 0.5f;
    knife.h[0] = -1.0f;
    knife.s[0] = 2.0f;
    layout.knifeThickness = 0x0102;
    layout.knobSize = 0x0304;
    const std::vector<uint8_t> bytes = BlobBytes(layout, true, {PieceEffects{}});
    // 23 is the header (6), the counts of knots, vertical and horizontal knives (12) and the
    // trailer (5). Then come one line position, six knots, a knife of 3 bytes plus 12 for its
    // anchor, the record count and one record: 166 bytes.
    ASSERT_EQ(bytes.size(), 23u + 4 + 8 * 6 + 3 + 12 + 4 + 72);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(LoadBigEndian16(&bytes[2]), 0);  // B
    EXPECT_EQ(LoadBigEndian16(&bytes[4]), 1);  // A
    EXPECT_EQ(LoadBigEndian32(&bytes[6]), 0x3E800000u);
    EXPECT_EQ(LoadBigEndian32(&bytes[10]), 6u);
    EXPECT_EQ(LoadBigEndian32(&bytes[14 + 8]), 0xBF000000u);  // knot 1's dx
    // The knots start at 14, after 6 header bytes, one position and the knot count, so the
    // vertical knives' count lies at 14 + 48 = 62.
    size_t at = 14 + 48;
    EXPECT_EQ(LoadBigEndian32(&bytes[at]), 1u);  // one vertical knife
    EXPECT_EQ(bytes[at + 4], 2 | 8);  // flip U, selected
    EXPECT_EQ(LoadBigEndian16(&bytes[at + 5]), 1);
    EXPECT_EQ(LoadBigEndian32(&bytes[at + 7]), 0x3F000000u);
    EXPECT_EQ(LoadBigEndian32(&bytes[at + 11]), 0xBF800000u);
    EXPECT_EQ(LoadBigEndian32(&bytes[at + 15]), 0x40000000u);
    // Steps over the knife count (4), the flags (1), the anchor count (2) and one anchor's U, H
    // and S (12).
    at += 19;
    EXPECT_EQ(LoadBigEndian32(&bytes[at]), 0u);  // no horizontal knives
    EXPECT_EQ(LoadBigEndian16(&bytes[at + 4]), 0x0102);
    EXPECT_EQ(LoadBigEndian16(&bytes[at + 6]), 0x0304);
    EXPECT_EQ(bytes[at + 8], 1);
    EXPECT_EQ(LoadBigEndian32(&bytes[at + 9]), 1u);
    // The record is compared with what Store writes by itself, so this test fixes where the record
    // lies and leaves the order of its fields to the PieceEffects tests.
    uint8_t record[PieceEffects::kStoredSize];
    PieceEffects{}.Store(record);
    EXPECT_EQ(0, std::memcmp(&bytes[at + 13], record, sizeof record));
}

TEST(LayoutBlobTest, RoundTripsByteForByte)
{
    struct Case {
        KnifeLayout layout;
        bool puzzle;
        uint32_t records;
    };
    // 101 columns and rows need 100 lines each way, the most a blob may have, and 101 x 101 =
    // 10201 records. The thickness of 100 is also the top of its range, so nothing here may be
    // clamped.
    KnifeLayout full = EvenLayout(101, 101, true);
    full.knifeThickness = 100;
    Case cases[] = {{EvenLayout(1, 1, false), false, 0}, {VariedLayout(), false, 0},
                    {VariedLayout(), true, 12},          {EvenLayout(7, 5, true), true, 35},
                    {std::move(full), true, 10201},      {EvenLayout(3, 3, false), true, 0}};
    for (Case& c : cases) {
        const std::vector<PieceEffects> records = VariedRecords(c.records);
        const std::vector<uint8_t> bytes = BlobBytes(c.layout, c.puzzle, records);
        // StoredSize must predict exactly what Write produces, for layouts with and without a
        // record list.
        ASSERT_EQ(bytes.size(), LayoutBlob::StoredSize(c.layout, c.puzzle, c.records));
        LayoutBlob::Contents contents;
        ASSERT_TRUE(LayoutBlob::Read(bytes.data(), bytes.size(), contents));
        EXPECT_EQ(contents.listsPieces, c.puzzle ? 1 : 0);
        EXPECT_EQ(contents.savedInLayoutMode, c.puzzle ? 0 : 1);
        // The last case lists pieces but has no records: an empty list is a valid one and does not
        // count as dropped.
        EXPECT_EQ(contents.recordsDropped, 0);
        ASSERT_EQ(contents.records.size(), c.records);
        ExpectSameLayout(contents.layout, c.layout);
        // Writing the result again and comparing bytes covers each stored field, including the
        // contents of the records, of which just the number was checked above.
        EXPECT_EQ(BlobBytes(contents.layout, c.puzzle, contents.records), bytes);
    }
}

TEST(LayoutBlobTest, WriterRefusesWhatItsFieldsCannotHold)
{
    MemoryBuffer buffer;
    // Starts at a value no refused write may leave behind: the first failure below has to set it
    // to 0.
    uint32_t length = 99;
    KnifeLayout layout = EvenLayout(2, 2, false);
    // One more than the 16-bit thickness field can hold; 0xFFFF is the largest that fits.
    layout.knifeThickness = 0x10000;
    EXPECT_FALSE(LayoutBlob::Write(layout, false, nullptr, 0, buffer, length));
    EXPECT_EQ(length, 0u);
    layout = EvenLayout(2, 2, false);
    layout.vSegments[0].anchorCount = 65;
    EXPECT_FALSE(LayoutBlob::Write(layout, false, nullptr, 0, buffer, length));
    layout = EvenLayout(2, 2, false);
    // A 2 x 2 layout has one line each way and so 3 x 3 = 9 knots; with 8 the knots no longer
    // match the lines.
    layout.knots.pop_back();
    EXPECT_FALSE(LayoutBlob::Write(layout, false, nullptr, 0, buffer, length));
    layout = EvenLayout(2, 2, false);
    EXPECT_FALSE(LayoutBlob::Write(layout, true, nullptr, LayoutBlob::kMaxRecords + 1, buffer, length));
    // A null record pointer is accepted with a count of 0, as in the calls above, but not with a
    // count of 3.
    EXPECT_FALSE(LayoutBlob::Write(layout, true, nullptr, 3, buffer, length));
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(LayoutBlob::Write(layout, false, nullptr, 0, buffer, length));
    EXPECT_EQ(buffer.GetError(), kErrorOutOfMemory);
    // The failure setting belongs to the class, not to this buffer, so it has to be cleared before
    // the last write and for the tests that follow. That write also shows that the buffer can be
    // used again after a failed allocation.
    MemoryBuffer::FailAllocations(0);
    EXPECT_TRUE(LayoutBlob::Write(layout, false, nullptr, 0, buffer, length));
}

TEST(LayoutBlobTest, ValuesAreClampedAndNonFiniteValuesRefused)
{
    KnifeLayout layout = EvenLayout(2, 2, false);
    KnifeSegment& knife = layout.vSegments[0];
    // One anchor gives the knife the U, H and S fields that the offsets below point at. The first
    // knife starts at 18 + 9 x 8 + 4 = 94, and its flags and anchor count take 3 bytes, which puts
    // U at 97.
    knife.anchorCount = 1;
    const std::vector<uint8_t> base = BlobBytes(layout, false);
    // Offsets in this blob: positions at 6 (h) and 10 (v), knot 0 at 18,
    // the first knife's anchor U, H, S at 97, 101, 105, the trailer at the end.
    const size_t trailer = base.size() - 5;
    struct Case {
        size_t at;
        float stored;
        float expected;
        float (*read)(const KnifeLayout&);
    };
    // The stored values lie outside their ranges, on one side or the other, and must come back as
    // the nearest limit: -7 for H becomes -3. The last row is the exception, a negative S within
    // its range of -2 to 2 that must come back unchanged.
    const Case cases[] = {
        {6, 1.5f, 1.0f, [](const KnifeLayout& l) { return l.hLinePos[0]; }},
        {10, -0.5f, 0.0f, [](const KnifeLayout& l) { return l.vLinePos[0]; }},
        {18, -4.0f, -1.0f, [](const KnifeLayout& l) { return l.knots[0].dx; }},
        {22, 9.0f, 1.0f, [](const KnifeLayout& l) { return l.knots[0].dy; }},
        {97, 1.25f, 1.0f, [](const KnifeLayout& l) { return l.vSegments[0].u[0]; }},
        {101, -7.0f, -3.0f, [](const KnifeLayout& l) { return l.vSegments[0].h[0]; }},
        {105, 2.5f, 2.0f, [](const KnifeLayout& l) { return l.vSegments[0].s[0]; }},
        {105, -1.0f, -1.0f, [](const KnifeLayout& l) { return l.vSegments[0].s[0]; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = base;
        PutFloat(bytes, c.at, c.stored);
        LayoutBlob::Contents contents;
        ASSERT_TRUE(LayoutBlob::Read(bytes.data(), bytes.size(), contents)) << c.at;
        EXPECT_EQ(c.read(contents.layout), c.expected) << c.at;
        ExpectFrameAgrees(bytes, true, contents);
        // Clamping cannot repair these: NaN has no nearest limit, and infinity is refused too
        // instead of becoming one, although 9.0 is accepted and clamped.
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
            PutFloat(bytes, c.at, bad);
            EXPECT_FALSE(LayoutBlob::Read(bytes.data(), bytes.size(), contents)) << c.at;
            ExpectFrameAgrees(bytes, false, contents);
        }
    }
    std::vector<uint8_t> bytes = base;
    StoreBigEndian16(&bytes[trailer], 500);
    StoreBigEndian16(&bytes[trailer + 2], 0xFFFF);
    bytes[trailer + 4] = 2;
    LayoutBlob::Contents contents;
    ASSERT_TRUE(LayoutBlob::Read(bytes.data(), bytes.size(), contents));
    EXPECT_EQ(contents.layout.knifeThickness, 100u);
    EXPECT_EQ(contents.layout.knobSize, 100u);
    EXPECT_EQ(contents.layout.antiAliasing, 0) << "only exactly 1 switches anti-aliasing on";
    // The stored knife has no place for meanU, as its 15 bytes hold flags, anchor count, U, H and
    // S, so this value is not copied from the blob.
    EXPECT_FLOAT_EQ(contents.layout.vSegments[0].meanU, 0.0f);
}

TEST(LayoutBlobTest, CountsMustMatchTheLines)
{
    std::vector<uint8_t> bytes = BlobBytes(EvenLayout(3, 3, false), false);
    LayoutBlob::Contents contents;
    struct Case {
        size_t at;
        uint32_t value;
        bool wide;
    };
    const size_t knotsAt = 6 + 4 * 4;
    const size_t verticalAt = knotsAt + 4 + 8 * 16;
    // The sound blob has two lines each way, hence 4 x 4 = 16 knots and 2 x 3 = 6 vertical knives;
    // 15 and 5 are each one short.
    const Case cases[] = {
        {4, 120, false},  // 120 vertical lines in a blob too short for 100
        {knotsAt, 15, true},  // knot count
        {verticalAt, 5, true},  // vertical knife count
        {verticalAt + 4 + 1, 65, false},  // an anchor count beyond 64
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        // The field's width matters: four bytes written at a 16-bit count would also change the
        // two bytes after it, and the refusal could then have another cause.
        if (c.wide) {
            StoreBigEndian32(&damaged[c.at], c.value);
        } else {
            StoreBigEndian16(&damaged[c.at], uint16_t(c.value));
        }
        EXPECT_FALSE(LayoutBlob::Read(damaged.data(), damaged.size(), contents)) << c.at;
    }
    // A null pointer is refused even with a length that promises data, and 5 bytes are one short
    // of the header.
    EXPECT_FALSE(LayoutBlob::Read(nullptr, 100, contents));
    EXPECT_FALSE(LayoutBlob::Read(bytes.data(), 5, contents));
}

TEST(LayoutBlobTest, PieceListThatDoesNotFitIsDroppedAndTheLayoutKept)
{
    const KnifeLayout layout = EvenLayout(3, 2, false);
    const std::vector<uint8_t> bytes = BlobBytes(layout, true, VariedRecords(6));
    // Six records of 72 bytes end the blob, with their 4-byte count just before them.
    const size_t countAt = bytes.size() - 6 * 72 - 4;
    struct Case {
        size_t length;
        uint32_t count;
    };
    // Cut inside the list, cut inside the count, a count whose 72 x N wraps
    // 32 bits to a small number, a count beyond the limit.
    const Case cases[] = {{bytes.size() - 1, 6}, {countAt + 2, 6}, {bytes.size(), 0x038E38E4}, {bytes.size(), 100000}};
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + c.length);
        // The count is rewritten just when all four of its bytes survive the cut; otherwise the
        // store would run past the end of the vector.
        if (c.length >= countAt + 4) {
            StoreBigEndian32(&damaged[countAt], c.count);
        }
        LayoutBlob::Contents contents;
        ASSERT_TRUE(LayoutBlob::Read(damaged.data(), damaged.size(), contents)) << c.length;
        EXPECT_EQ(contents.recordsDropped, 1);
        EXPECT_TRUE(contents.records.empty());
        ExpectSameLayout(contents.layout, layout);
    }
    // Byte 0 alone says whether records are listed, and only 1 lists them;
    // byte 1 alone the mode.
    for (uint8_t first : {0, 2, 255}) {
        // Cast to int so that the trace shows a number and not a character.
        SCOPED_TRACE(int(first));
        std::vector<uint8_t> listed = bytes;
        listed[0] = first;
        LayoutBlob::Contents contents;
        ASSERT_TRUE(LayoutBlob::Read(listed.data(), listed.size(), contents));
        EXPECT_EQ(contents.listsPieces, 0);
        // Byte 1 is still 1 from the puzzle blob, so the mode stays as it was while the list is
        // ignored. The record bytes left after the trailer do not make the blob invalid.
        EXPECT_EQ(contents.savedInLayoutMode, 0);
        EXPECT_TRUE(contents.records.empty());
        ExpectFrameAgrees(listed, true, contents);
    }
}

// 99,999 records, the most a cut gives, are all kept; a list of 100,000
// is dropped whole, though every record is there.
TEST(LayoutBlobTest, TheLargestPieceListIsKept)
{
    std::vector<uint8_t> bytes = BlobBytes(EvenLayout(2, 2, false), true, VariedRecords(99999));
    LayoutBlob::Contents contents;
    ASSERT_TRUE(LayoutBlob::Read(bytes.data(), bytes.size(), contents));
    EXPECT_EQ(contents.recordsDropped, 0);
    ASSERT_EQ(contents.records.size(), 99999u);
    // The last record has index 99998, so its depth is 999 - 998 = 1. The layout has just four
    // pieces: the reader does not compare the number of records with the grid.
    EXPECT_EQ(contents.records.back().blocks.bevel.depth, VariedRecords(99999).back().blocks.bevel.depth);
    ExpectFrameAgrees(bytes, true, contents);

    const size_t countAt = bytes.size() - 99999 * PieceEffects::kStoredSize - 4;
    StoreBigEndian32(&bytes[countAt], 100000);
    bytes.insert(bytes.end(), bytes.end() - PieceEffects::kStoredSize, bytes.end());
    ASSERT_TRUE(LayoutBlob::Read(bytes.data(), bytes.size(), contents));
    EXPECT_EQ(contents.recordsDropped, 1);
    EXPECT_TRUE(contents.records.empty());
    ExpectFrameAgrees(bytes, true, contents);
}

// A header of more than 100 lines each way is read as 100: a blob that
// would hold 120 lines whole, as short as 120 lines allow, then has its
// knot count where the twenty more positions lie, and both readers refuse
// it, without a position past the hundredth.
TEST(LayoutBlobTest, MoreThanAHundredLinesAreRefusedWhateverFollows)
{
    for (const auto& [a, b] : {std::pair{120u, 0u}, std::pair{0u, 120u}, std::pair{120u, 120u}}) {
        SCOPED_TRACE(testing::Message() << a << " vertical, " << b << " horizontal lines");
        const uint32_t knots = KnifeLayout::KnotCount(a, b);
        const uint32_t vertical = KnifeLayout::VerticalCount(a, b);
        const uint32_t horizontal = KnifeLayout::HorizontalCount(a, b);
        // Knives without anchors take 3 bytes each, which makes this the shortest whole blob. For
        // 120 vertical lines alone it is 6 + 480 + 4 + 1952 + 4 + 360 + 4 + 0 + 5 = 2815 bytes.
        std::vector<uint8_t> bytes(6 + 4 * (a + b) + 4 + 8 * knots + 4 + 3 * vertical + 4 + 3 * horizontal + 5, 0);
        StoreBigEndian16(&bytes[2], uint16_t(b));
        StoreBigEndian16(&bytes[4], uint16_t(a));
        size_t at = 6;
        for (uint32_t i = 0; i < a + b; ++i, at += 4) {
            // Also the value a reader that stops at 100 lines takes for the knot count. With 120
            // and 0 lines it looks at offset 406 and finds 0x3F000000 where 102 x 2 = 204 knots
            // would be right.
            StoreBigEndian32(&bytes[at], 0x3F000000u);  // 0.5
        }
        StoreBigEndian32(&bytes[at], knots);
        at += 4 + 8 * knots;
        StoreBigEndian32(&bytes[at], vertical);
        at += 4 + 3 * vertical;
        StoreBigEndian32(&bytes[at], horizontal);
        at += 4 + 3 * horizontal;
        bytes[at + 3] = 100;  // knob size
        LayoutBlob::Contents contents;
        EXPECT_FALSE(LayoutBlob::Read(bytes.data(), bytes.size(), contents));
        ExpectFrameAgrees(bytes, false, contents);
    }
}

TEST(LayoutBlobTest, DamagedBlobsAreRefusedOrReadWithinRanges)
{
    const std::vector<uint8_t> bytes = BlobBytes(VariedLayout(), true, VariedRecords(12));
    LayoutBlob::Contents kept;
    ASSERT_TRUE(LayoutBlob::Read(bytes.data(), bytes.size(), kept));
    const size_t listStart = bytes.size() - 12 * 72 - 4;
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
        LayoutBlob::Contents contents = LayoutBlob::Contents{};
        // A marker that differs from the stored thickness of 7, so a refused read that had already
        // written to its output would show.
        contents.layout.knifeThickness = 77;
        const bool read = LayoutBlob::Read(cut.data(), cut.size(), contents);
        // From listStart on, the layout and its trailer are complete. A cut there loses some or
        // all of the count or the records, which costs the list but not the layout.
        EXPECT_EQ(read, length >= listStart) << length;
        ExpectFrameAgrees(cut, read, contents);
        if (!read) {
            EXPECT_EQ(contents.layout.knifeThickness, 77u) << "a refused blob leaves the output alone";
        } else {
            EXPECT_EQ(contents.recordsDropped, 1);
        }
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Flips the lowest bit, the highest bit and then all bits of each byte in turn, which
        // reaches small changes, sign changes and large counts.
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] ^= flip;
            LayoutBlob::Contents contents;
            const bool read = LayoutBlob::Read(damaged.data(), damaged.size(), contents);
            ExpectFrameAgrees(damaged, read, contents);
            if (!read) {
                continue;
            }
            const KnifeLayout& l = contents.layout;
            for (uint16_t i = 0; i < l.vLineCount; ++i) {
                // Written as comparisons that are false for NaN, so a NaN that got through would
                // fail here as well.
                ASSERT_TRUE(l.vLinePos[i] >= 0.0f && l.vLinePos[i] <= 1.0f);
            }
            for (const GridNode& knot : l.knots) {
                ASSERT_TRUE(std::fabs(knot.dx) <= 1.0f && std::fabs(knot.dy) <= 1.0f);
            }
            for (const KnifeSegment& k : l.vSegments) {
                ASSERT_LE(k.anchorCount, 64u);
                for (uint32_t j = 0; j < k.anchorCount; ++j) {
                    ASSERT_TRUE(k.u[j] >= 0.0f && k.u[j] <= 1.0f && std::fabs(k.h[j]) <= 3.0f &&
                                std::fabs(k.s[j]) <= 2.0f);
                }
            }
            ASSERT_LE(l.knifeThickness, 100u);
            ASSERT_LE(l.knobSize, 100u);
            // What was read writes back to a blob that reads the same again.
            const std::vector<uint8_t> again = BlobBytes(l, contents.listsPieces, contents.records);
            LayoutBlob::Contents second;
            ASSERT_TRUE(LayoutBlob::Read(again.data(), again.size(), second));
            // Compared with the rewritten blob, not the damaged one, since clamping changes bytes:
            // a thickness of 7 with its top bit flipped is 135, is read as 100 and is written as
            // 100.
            ASSERT_EQ(BlobBytes(second.layout, second.listsPieces, second.records), again);
        }
    }
}
