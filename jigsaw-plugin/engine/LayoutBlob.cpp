/*
 * Converts a knife layout to and from its stored bytes. Writing first computes the exact size,
 * which also proves the layout can be stored, and then fills the buffer without further bounds
 * checks. Reading goes through ReadFrame, which checks the bytes in order and notes where knives
 * start; Read then decodes the knives from those offsets with ReadKnife. Results are built in
 * locals and moved out at the end, so a failed read leaves the caller's object alone. A change to
 * the field order or a field's width must be made in the size sum, the writer and the reader
 * together.
 */
#include "jigsaw-plugin/engine/LayoutBlob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "framework/base/ByteOrder.h"
#include "framework/base/TryGrow.h"

namespace {

constexpr uint32_t kHeaderSize = 6;
constexpr uint32_t kTrailerSize = 5;
constexpr uint32_t kMaxSetting = 100;
constexpr uint8_t kFlagFlipH = 1;
constexpr uint8_t kFlagFlipU = 2;
constexpr uint8_t kFlagHidden = 4;
constexpr uint8_t kFlagSelected = 8;

// Copies the bits rather than converting the value, so 1.0 becomes 0x3F800000.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Sequential big-endian writing into a buffer sized beforehand.
class BlobWriter {
public:
    // Nothing here checks for the end of the buffer: the caller must have made room for StoredSize
    // bytes.
    explicit BlobWriter(uint8_t* out) : m_out(out) {}
    void U8(uint8_t value) { m_out[m_at++] = value; }
    void U16(uint16_t value)
    {
        StoreBigEndian16(m_out + m_at, value);
        m_at += 2;
    }
    void U32(uint32_t value)
    {
        StoreBigEndian32(m_out + m_at, value);
        m_at += 4;
    }
    void F32(float value) { U32(FloatBits(value)); }
    // Hands out the next count bytes for the caller to fill and moves past them at once.
    uint8_t* Take(uint32_t count)
    {
        uint8_t* at = m_out + m_at;
        m_at += count;
        return at;
    }
    uint32_t Length() const { return m_at; }

private:
    uint8_t* m_out;
    uint32_t m_at = 0;
};

// Sequential big-endian reading that fails, rather than reads past the end.
class BlobReader {
public:
    BlobReader(const uint8_t* data, size_t size, size_t at = 0) : m_data(data), m_size(size), m_at(at) {}
    size_t At() const { return m_at; }
    // The start offset must not exceed the size, or this unsigned difference would wrap.
    size_t Remaining() const { return m_size - m_at; }
    // Compares with what is left instead of adding to the position, so a huge count cannot
    // overflow the test.
    bool Has(uint64_t count) const { return count <= Remaining(); }
    bool U8(uint8_t& value)
    {
        if (!Has(1))
            return false;
        value = m_data[m_at++];
        return true;
    }
    bool U16(uint16_t& value)
    {
        if (!Has(2))
            return false;
        value = LoadBigEndian16(m_data + m_at);
        m_at += 2;
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (!Has(4))
            return false;
        value = LoadBigEndian32(m_data + m_at);
        m_at += 4;
        return true;
    }
    // A finite float clamped to lo..hi; false for a missing or non-finite value.
    bool F32(float& value, float lo, float hi)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        float raw;
        std::memcpy(&raw, &bits, sizeof raw);
        if (!std::isfinite(raw))
            return false;
        value = std::clamp(raw, lo, hi);
        return true;
    }
    const uint8_t* Take(uint64_t count)
    {
        if (!Has(count))
            return nullptr;
        const uint8_t* at = m_data + m_at;
        m_at += size_t(count);
        return at;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at;
};

uint64_t SegmentsSize(const std::vector<KnifeSegment>& knives)
{
    uint64_t size = 0;
    for (const KnifeSegment& knife : knives) {
        // Flags take 1 byte and the anchor count 2, then each anchor has three 4-byte floats: five
        // anchors make 63 bytes.
        size += 3 + 12ull * knife.anchorCount;
    }
    return size;
}

// WriteSegments indexes the fixed arrays up to anchorCount, so a larger count must be refused
// before writing.
bool Storable(const std::vector<KnifeSegment>& knives)
{
    return std::all_of(knives.begin(), knives.end(),
                       [](const KnifeSegment& k) { return k.anchorCount <= KnifeSegment::kMaxAnchors; });
}

void WriteSegments(BlobWriter& out, const std::vector<KnifeSegment>& knives)
{
    out.U32(uint32_t(knives.size()));
    for (const KnifeSegment& k : knives) {
        out.U8(uint8_t((k.flipH ? kFlagFlipH : 0) | (k.flipU ? kFlagFlipU : 0) | (k.hidden ? kFlagHidden : 0) |
                       (k.selected ? kFlagSelected : 0)));
        out.U16(uint16_t(k.anchorCount));
        // All U values go first, then all H, then all S, not anchor by anchor; ReadKnifeRecord
        // relies on this order.
        for (const float* values : {k.u, k.h, k.s}) {
            for (uint32_t i = 0; i < k.anchorCount; ++i) {
                out.F32(values[i]);
            }
        }
    }
}

// One knife record: flags, anchor count (at most 64) and its U, H and S
// values, each finite.
bool ReadKnifeRecord(BlobReader& in, KnifeSegment& k)
{
    uint8_t flags;
    uint16_t n;
    // The limit on n has to hold before the loops below, which write into arrays of 64 entries.
    if (!in.U8(flags) || !in.U16(n) || n > KnifeSegment::kMaxAnchors || !in.Has(12ull * n)) {
        return false;
    }
    k.flipH = (flags & kFlagFlipH) ? 1 : 0;
    k.flipU = (flags & kFlagFlipU) ? 1 : 0;
    k.hidden = (flags & kFlagHidden) ? 1 : 0;
    k.selected = (flags & kFlagSelected) ? 1 : 0;
    k.anchorCount = n;
    for (uint16_t i = 0; i < n; ++i) {
        if (!in.F32(k.u[i], 0.0f, 1.0f))
            return false;
    }
    for (uint16_t i = 0; i < n; ++i) {
        if (!in.F32(k.h[i], -3.0f, 3.0f))
            return false;
    }
    for (uint16_t i = 0; i < n; ++i) {
        if (!in.F32(k.s[i], -2.0f, 2.0f))
            return false;
    }
    // The mean is not stored, so it is worked out again, from the U values after clamping.
    k.UpdateMeanU();
    return true;
}

// What ReadKnifeRecord checks, without keeping the knife.
bool CheckKnifeRecord(BlobReader& in)
{
    uint8_t flags;
    uint16_t n;
    if (!in.U8(flags) || !in.U16(n) || n > KnifeSegment::kMaxAnchors) {
        return false;
    }
    // Takes the three value lists as one block, which also proves that they are all there.
    const uint8_t* values = in.Take(12ull * n);
    if (values == nullptr) {
        return false;
    }
    // Not finite: every exponent bit set.
    constexpr uint32_t kExponent = 0x7F800000u;
    bool finite = true;
    for (uint32_t i = 0; i < 3u * n; ++i) {
        // Infinity and NaN have all these bits set and fail; 1.0, stored as 0x3F800000, passes.
        // Byte order is handled by the load, so the mask applies to the value itself.
        finite &= (LoadBigEndian32(values + 4 * i) & kExponent) != kExponent;
    }
    return finite;
}

// The checks of `count` knife records, noting where every part-th starts.
bool CheckSegments(BlobReader& in, uint32_t count, uint32_t part, std::vector<size_t>& starts)
{
    uint32_t stored;
    // Rounds up: 10 knives with part 4 need 3 starts, for knives 0, 4 and 8. The sum is made in 64
    // bits because part may be UINT32_MAX, and part must not be 0.
    if (!in.U32(stored) || stored != count || !TryReserve(starts, size_t((uint64_t(count) + part - 1) / part))) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (i % part == 0) {
            // The offset is noted before the check moves the reader past the record.
            starts.push_back(in.At());
        }
        if (!CheckKnifeRecord(in)) {
            return false;
        }
    }
    return true;
}

// The flags and line counts (each read clamped to 100) of a blob at least
// as long as these counts need.
bool ReadHeader(BlobReader& in, size_t size, uint8_t& listsPieces, uint8_t& savedInLayoutMode, uint16_t& a, uint16_t& b)
{
    if (size < kHeaderSize) {
        return false;
    }
    uint8_t first = 0, second = 0;
    // These four results can be ignored, since the size test above covers the 6 header bytes.
    in.U8(first);
    in.U8(second);
    // The horizontal line count is stored before the vertical one, as Write puts it.
    in.U16(b);
    in.U16(a);
    // A first byte other than 1 means no piece list, and a second byte other than 0 means not
    // saved in layout mode.
    listsPieces = first == 1 ? 1 : 0;
    savedInLayoutMode = second == 0 ? 1 : 0;
    // A header beyond 100 lines is read as 100 lines; the knot count then fails.
    a = std::min(a, KnifeLayout::kMaxLines);
    b = std::min(b, KnifeLayout::kMaxLines);
    // The smallest blob these counts allow: shorter ones fail before any
    // knife is allocated.
    const uint64_t smallest = kHeaderSize + 4ull * (a + b) + 4 + 8ull * KnifeLayout::KnotCount(a, b) + 4 +
                              3ull * KnifeLayout::VerticalCount(a, b) + 4 + 3ull * KnifeLayout::HorizontalCount(a, b) +
                              kTrailerSize;
    // Knives are counted at their 3 bytes without anchors. The piece list is left out of the sum,
    // because a missing list does not make the blob malformed.
    return size >= smallest;
}

bool ReadPositions(BlobReader& in, float* positions, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        if (!in.F32(positions[i], 0.0f, 1.0f))
            return false;
    }
    return true;
}

// The stored count repeats what the line counts already imply; a mismatch fails the blob instead
// of shifting every later field.
bool ReadKnotCount(BlobReader& in, uint32_t count)
{
    uint32_t stored;
    return in.U32(stored) && stored == count;
}

bool ReadKnot(BlobReader& in, KnotOffset& knot)
{
    return in.F32(knot.dx, -1.0f, 1.0f) && in.F32(knot.dy, -1.0f, 1.0f);
}

bool ReadTrailer(BlobReader& in, uint32_t& knifeThickness, uint32_t& knobSize, uint8_t& antiAliasing)
{
    uint16_t thickness, knob;
    uint8_t flag;
    if (!in.U16(thickness) || !in.U16(knob) || !in.U8(flag)) {
        return false;
    }
    // Write stores these settings up to 65535 as they are, so a thickness of 150 is written as 150
    // but read back as 100.
    knifeThickness = std::min<uint32_t>(thickness, kMaxSetting);
    knobSize = std::min<uint32_t>(knob, kMaxSetting);
    antiAliasing = flag == 1 ? 1 : 0;
    return true;
}

// Problems are reported through dropped and not as a failure. The list comes last in the blob, so
// giving it up loses no other field.
void ReadRecords(BlobReader& in, std::vector<PieceEffects>& records, uint8_t& dropped)
{
    uint32_t n;
    // Checking that all the bytes are there before sizing the list means that Take below cannot
    // return null.
    if (!in.U32(n) || n > LayoutBlob::kMaxRecords || !in.Has(uint64_t(n) * PieceEffects::kStoredSize)) {
        dropped = 1;
        return;
    }
    if (!TryResize(records, n)) {
        dropped = 1;
        return;
    }
    for (PieceEffects& record : records) {
        record.Load(in.Take(PieceEffects::kStoredSize));
    }
}

}  // namespace

uint64_t LayoutBlob::StoredSize(const KnifeLayout& layout, bool puzzle, uint32_t recordCount)
{
    const uint32_t a = layout.vLineCount;
    const uint32_t b = layout.hLineCount;
    // The counts must agree with the vectors, because the reader derives the number of knots and
    // knives from the line counts alone. Returning 0 is unambiguous, as a storable layout needs at
    // least its header and trailer.
    if (a > KnifeLayout::kMaxLines || b > KnifeLayout::kMaxLines ||
        layout.knots.size() != KnifeLayout::KnotCount(a, b) ||
        layout.vSegments.size() != KnifeLayout::VerticalCount(a, b) ||
        layout.hSegments.size() != KnifeLayout::HorizontalCount(a, b) || !Storable(layout.vSegments) ||
        !Storable(layout.hSegments) || layout.knifeThickness > 0xFFFF || layout.knobSize > 0xFFFF ||
        (puzzle && recordCount > kMaxRecords)) {
        return 0;
    }
    // Each 4 standing alone is a stored count: of knots, vertical knives and horizontal knives.
    uint64_t size = kHeaderSize + 4ull * (a + b) + 4 + 8ull * layout.knots.size() + 4 + SegmentsSize(layout.vSegments) +
                    4 + SegmentsSize(layout.hSegments) + kTrailerSize;
    if (puzzle) {
        size += 4 + uint64_t(PieceEffects::kStoredSize) * recordCount;
    }
    return size;
}

bool LayoutBlob::Write(const KnifeLayout& layout, bool puzzle, const PieceEffects* records, uint32_t recordCount,
                       MemoryBuffer& buffer, uint32_t& length)
{
    length = 0;
    const uint64_t size = StoredSize(layout, puzzle, recordCount);
    // The buffer takes 32-bit sizes, so a larger blob is refused before the cast below. Null
    // records are accepted when the list is empty or not written.
    if (size == 0 || size > 0xFFFFFFFFull || (puzzle && recordCount != 0 && records == nullptr)) {
        buffer.SetError(kErrorBadArgument);
        return false;
    }
    // A larger buffer is kept as it is, so callers must go by length and not by the buffer's size.
    if (buffer.GetSize() < size && !buffer.Allocate(uint32_t(size))) {
        return false;
    }
    BlobWriter out(buffer.GetData());
    out.U8(puzzle ? 1 : 0);
    // Both bytes come from the same flag but are read apart: 1 here gives savedInLayoutMode 0, and
    // 0 gives 1.
    out.U8(puzzle ? 1 : 0);
    out.U16(layout.hLineCount);
    out.U16(layout.vLineCount);
    for (uint16_t j = 0; j < layout.hLineCount; ++j) {
        out.F32(layout.hLinePos[j]);
    }
    for (uint16_t i = 0; i < layout.vLineCount; ++i) {
        out.F32(layout.vLinePos[i]);
    }
    out.U32(uint32_t(layout.knots.size()));
    for (const GridNode& knot : layout.knots) {
        out.F32(knot.dx);
        out.F32(knot.dy);
    }
    WriteSegments(out, layout.vSegments);
    WriteSegments(out, layout.hSegments);
    // The casts lose nothing, since StoredSize has already refused settings above 0xFFFF.
    out.U16(uint16_t(layout.knifeThickness));
    out.U16(uint16_t(layout.knobSize));
    out.U8(layout.antiAliasing == 1 ? 1 : 0);
    if (puzzle) {
        out.U32(recordCount);
        for (uint32_t i = 0; i < recordCount; ++i) {
            records[i].Store(out.Take(PieceEffects::kStoredSize));
        }
    }
    length = out.Length();
    return true;
}

bool LayoutBlob::Read(const uint8_t* data, size_t size, Contents& out)
{
    // The frame makes every check; the knives are then read one after
    // another from the first of each direction.
    Frame frame;
    // With this part only knife 0 of each direction has its offset noted, which is enough for
    // reading in sequence.
    if (!ReadFrame(data, size, UINT32_MAX, frame)) {
        return false;
    }
    Contents parsed;
    KnifeLayout& layout = parsed.layout;
    // Comes before the copying, because the loops below run over the layout's own knots and
    // knives.
    if (!layout.SetCounts(frame.vLineCount, frame.hLineCount)) {
        return false;
    }
    std::copy(std::begin(frame.vLinePos), std::end(frame.vLinePos), layout.vLinePos);
    std::copy(std::begin(frame.hLinePos), std::end(frame.hLinePos), layout.hLinePos);
    for (size_t i = 0; i < layout.knots.size(); ++i) {
        layout.knots[i].dx = frame.knots[i].dx;
        layout.knots[i].dy = frame.knots[i].dy;
    }
    for (auto [knives, starts] :
         {std::pair{&layout.vSegments, &frame.verticalParts}, std::pair{&layout.hSegments, &frame.horizontalParts}}) {
        // The list of starts is empty when a direction has no knives; the 0 is then unused, as the
        // loop does not run.
        size_t at = starts->empty() ? 0 : starts->front();
        for (KnifeSegment& knife : *knives) {
            // Each call moves at to the next record. Records vary from 3 bytes to 771 (64
            // anchors), so a knife's place cannot be computed from its index.
            ReadKnife(data, size, at, knife);
        }
    }
    layout.knifeThickness = frame.knifeThickness;
    layout.knobSize = frame.knobSize;
    layout.antiAliasing = frame.antiAliasing;
    parsed.listsPieces = frame.listsPieces;
    parsed.savedInLayoutMode = frame.savedInLayoutMode;
    parsed.recordsDropped = frame.recordsDropped;
    parsed.records = std::move(frame.records);
    out = std::move(parsed);
    return true;
}

bool LayoutBlob::ReadFrame(const uint8_t* data, size_t size, uint32_t part, Frame& out)
{
    // A part of 0 would divide by zero in CheckSegments.
    if (data == nullptr || part == 0) {
        return false;
    }
    BlobReader in(data, size);
    Frame parsed;
    uint16_t a = 0;
    uint16_t b = 0;
    if (!ReadHeader(in, size, parsed.listsPieces, parsed.savedInLayoutMode, a, b)) {
        return false;
    }
    parsed.vLineCount = a;
    parsed.hLineCount = b;
    const uint32_t knots = KnifeLayout::KnotCount(a, b);
    // The || chain reads in stored order, horizontal positions before vertical, and stops at the
    // first failure. The knots are reserved once their count has matched.
    if (!ReadPositions(in, parsed.hLinePos, b) || !ReadPositions(in, parsed.vLinePos, a) || !ReadKnotCount(in, knots) ||
        !TryReserve(parsed.knots, knots)) {
        return false;
    }
    for (uint32_t i = 0; i < knots; ++i) {
        KnotOffset knot;
        if (!ReadKnot(in, knot))
            return false;
        parsed.knots.push_back(knot);
    }
    if (!CheckSegments(in, KnifeLayout::VerticalCount(a, b), part, parsed.verticalParts) ||
        !CheckSegments(in, KnifeLayout::HorizontalCount(a, b), part, parsed.horizontalParts) ||
        !ReadTrailer(in, parsed.knifeThickness, parsed.knobSize, parsed.antiAliasing)) {
        return false;
    }
    // Without a piece list, bytes after the trailer are ignored rather than refused.
    if (parsed.listsPieces) {
        ReadRecords(in, parsed.records, parsed.recordsDropped);
    }
    out = std::move(parsed);
    return true;
}

void LayoutBlob::ReadKnife(const uint8_t* data, size_t size, size_t& at, KnifeSegment& knife)
{
    // The result can be dropped because ReadFrame has made the same checks on these bytes; at must
    // be an offset it noted or one left by an earlier call.
    BlobReader in(data, size, at);
    (void)ReadKnifeRecord(in, knife);
    at = in.At();
}
