/*
 * Stores a document description and a list of layers, then turns them into an 8-bit PSD stream.
 * SetDocumentInfo and AddLayer only collect; Write checks what was collected and builds the
 * header, the layer section and the merged image in turn in one ByteBuilder, sending each out
 * before the next is begun. A length not yet known is appended as zero and stored later at its
 * remembered offset. The last plane of a mode is the alpha: it is written with the layers and used
 * to flatten them, but left out of the merged image.
 */
#include "framework/imaging/PsdCodec.h"

#include <algorithm>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/base/ByteBuilder.h"
#include "framework/base/ByteOrder.h"
#include "framework/base/TryGrow.h"

// Writing: header and resources, layer records, PackBits channels and the
// merged image, each section built in memory and written in one piece.

namespace {

// With its length byte in front, a name of 55 characters fills 56 bytes, a multiple of four, so
// the longest name needs no padding.
constexpr int kNameLimit = 55;

// Image resources: resolution, global angle and ICC profile.
constexpr uint16_t kResourceResolution = 1005;
constexpr uint16_t kResourceGlobalAngle = 1037;
constexpr uint16_t kResourceIccProfile = 1039;
// Bytes of the resources section without a profile (the resolution and angle
// blocks) and what a profile block adds besides the profile itself.
constexpr uint32_t kResourcesSize = 44;
// Signature, id, empty name and length take 4 + 2 + 2 + 4 bytes. The same 12 stand before the 16
// bytes of resolution and the 4 of the angle, which gives the 28 + 16 = 44 above.
constexpr uint32_t kProfileBlockSize = 12;
constexpr uint32_t kResolutionSize = 16;
// Resolution units: pixels per inch, widths in inches.
constexpr uint16_t kUnitPixelsPerInch = 1;
constexpr uint16_t kUnitInches = 1;

// The 16-bit unit of an 8-bit name character: Windows code page 1252.
uint16_t NameUnit(uint8_t c)
{
    static const uint16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // Outside 0x80 to 0x9F the code page agrees with Latin-1, so the byte itself is already the
    // unit.
    return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}

// Bytes PackBits may take for a row: at most three for every two, and a little.
uint64_t PackedBound(int64_t width)
{
    // A width of 5 gives 5 + 2 + 2 = 9. The constant matters for narrow rows, where the half
    // rounds down to nothing: a width of 1 gives 3.
    return uint64_t(width + width / 2 + 2);
}

}  // namespace

// Nothing is checked here; Write rejects an unknown colour mode or an empty size, and refuses to
// run until this has been called.
bool PsdCodec::SetDocumentInfo(const PsdDocumentInfo& info)
{
    m_info = info;
    m_infoSet = true;
    return true;
}

// Copies the plane pointers and not the pixels, so the caller must keep the planes alive and
// unchanged until Write returns. Five entries are read from `planes` whatever the colour mode; an
// entry may be null here, as Write tests those the mode needs. Layers are composed in the order
// they are added, later ones over earlier ones.
bool PsdCodec::AddLayer(const PsdLayerInfo& info, const uint8_t* const planes[5], int32_t stride)
{
    if (m_outputLayers.size() >= size_t(kMaxLayers) || info.width < 0 || info.height < 0 || !planes) {
        SetError(kErrorBadArgument);
        return false;
    }
    PsdOutputLayer layer{};
    layer.info = info;
    // The name array may arrive full and unterminated; its last byte is given up for the
    // terminator.
    layer.info.name[sizeof layer.info.name - 1] = 0;
    std::copy(planes, planes + 5, layer.planes);
    layer.stride = stride;
    if (!TryPushBack(m_outputLayers, layer)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

// Drops the layers, and with them the pointers to the caller's planes. The document information
// stays set.
void PsdCodec::Reset()
{
    m_outputLayers.clear();
    m_outputLayers.shrink_to_fit();
}

// False means the user cancelled: callers return at once and set no error of their own.
bool PsdCodec::Checkpoint(double percent)
{
    ReportProgress(percent);
    return !IsCancelled();
}

bool PsdCodec::WriteSection(const ByteBuilder& section)
{
    // The builders append without testing each call, so a failure while building is picked up
    // here, before any byte of that section reaches the output.
    if (section.HasError()) {
        SetError(section.GetError());
        return false;
    }
    return WriteBytes(section.GetData(), section.GetSize());
}

// The order of the fields is fixed by the format. The section length at its head is computed
// beforehand, so a block added or resized here must also be counted in kResourcesSize or in the
// sum below.
void PsdCodec::BuildHeaderAndResources(ByteBuilder& out, int planes, uint16_t psdMode) const
{
    const uint32_t profileSize = m_info.iccProfile ? m_info.iccProfileSize : 0;
    // Resource data takes an even number of bytes. A 3-byte profile gets one zero, and the section
    // length becomes 44 + 12 + 3 + 1 = 60.
    const uint32_t profilePad = profileSize & 1;
    const double resolution = std::clamp(m_info.resolution, 0.0, 65535.0);
    const auto whole = uint16_t(TruncToInt(resolution));
    // The resolution is 16.16 fixed point: 72.5 becomes whole 72 and fraction 0.5 * 65536 = 32768.
    // The clamp above keeps the whole part within 16 bits.
    const auto fraction = uint16_t(std::clamp(TruncToInt((resolution - whole) * 65536.0), 0, 0xFFFF));
    // The angle is a signed 16-bit value; keep its sign in the 32-bit field.
    const auto angle = uint32_t(int32_t(int16_t(uint16_t(m_info.globalAngle))));
    out.Append("8BPS", 4);
    out.AppendBig16(1);
    out.AppendZeros(6);
    // Counts the channels of the merged image, which has no alpha, so four planes are announced as
    // three.
    out.AppendBig16(uint16_t(planes - 1));
    out.AppendBig32(uint32_t(int32_t(m_info.height)));
    out.AppendBig32(uint32_t(int32_t(m_info.width)));
    out.AppendBig16(8);
    out.AppendBig16(psdMode);
    // The colour mode data section, which is empty.
    out.AppendBig32(0);
    out.AppendBig32(profileSize ? kResourcesSize + kProfileBlockSize + profileSize + profilePad : kResourcesSize);
    out.Append("8BIM", 4);
    out.AppendBig16(kResourceResolution);
    out.AppendBig16(0);
    out.AppendBig32(kResolutionSize);
    for (int axis = 0; axis < 2; ++axis) {
        out.AppendBig16(whole);
        out.AppendBig16(fraction);
        out.AppendBig16(kUnitPixelsPerInch);
        out.AppendBig16(kUnitInches);
    }
    out.Append("8BIM", 4);
    out.AppendBig16(kResourceGlobalAngle);
    out.AppendBig16(0);
    out.AppendBig32(4);
    out.AppendBig32(angle);
    if (profileSize) {
        out.Append("8BIM", 4);
        out.AppendBig16(kResourceIccProfile);
        out.AppendBig16(0);
        // The block states the profile's true length; the padding counts only in the section's
        // length.
        out.AppendBig32(profileSize);
        out.Append(m_info.iccProfile, profileSize);
        out.AppendZeros(profilePad);
    }
}

// Appends one layer's record. The packed size of a channel is not known yet, so the position of
// each length field goes to `lengthOffsets`, which must have room for `planes` entries;
// BuildLayerChannels fills the fields in later.
void PsdCodec::BuildLayerRecord(ByteBuilder& out, const PsdOutputLayer& layer, int planes, uint32_t* lengthOffsets)
{
    const PsdLayerInfo& info = layer.info;
    const int32_t top = info.top;
    const int32_t left = info.left;
    out.AppendBig32(uint32_t(top));
    out.AppendBig32(uint32_t(left));
    out.AppendBig32(uint32_t(top + info.height));
    out.AppendBig32(uint32_t(left + info.width));
    out.AppendBig16(uint16_t(planes));
    for (int k = 0; k < planes; ++k) {
        // Colour channels are numbered from 0 and the alpha is -1, so four planes give 0, 1, 2,
        // -1.
        out.AppendBig16(uint16_t(k < planes - 1 ? int16_t(k) : int16_t(-1)));
        lengthOffsets[k] = out.GetSize();
        out.AppendBig32(0);
    }
    // In file order: opacity, clipping, flags and a filler byte.
    const uint8_t flags[4] = {info.opacity, 0, uint8_t(info.visible ? 0 : kLayerFlagHidden), 0};
    out.Append("8BIMnorm", 8);
    out.Append(flags, 4);
    const uint32_t extraOffset = out.GetSize();
    out.AppendZeros(12);  // the extra data's length, no mask, no blending ranges
    // At most 55, which the two arrays below are sized for: the padded name takes up to 56 bytes
    // and the units with their terminator up to 112.
    const auto n = uint8_t(std::min<size_t>(strnlen(info.name, sizeof info.name), kNameLimit));
    uint8_t name[kNameLimit + 4] = {};
    name[0] = n;
    std::memcpy(name + 1, info.name, n);
    uint8_t units[2 * (kNameLimit + 1)] = {};
    for (int i = 0; i < n; ++i) {
        StoreBigEndian16(units + 2 * i, NameUnit(uint8_t(info.name[i])));
    }
    // Length byte and name are padded together to a multiple of four: n = 3 gives 3 + 4 - 3 = 4
    // bytes, n = 4 gives 8.
    out.Append(name, uint32_t(n + 4 - n % 4));
    out.Append("8BIMluni", 8);
    // The block holds the 4-byte character count, 2n bytes of units and a 2-byte zero terminator.
    out.AppendBig32(2u * n + 6);
    out.AppendBig32(n);
    out.Append(units, 2u * n + 2);
    // The length covers what follows its own four bytes, hence the 4 taken off.
    out.StoreBig32(extraOffset, out.GetSize() - extraOffset - 4);
}

// Packs `count` rows and stores each packed length in the 16-bit table that the caller has already
// appended at `rowTable`. `packed` is scratch space and must hold PackedBound(width) bytes, as the
// encoder is not told its size.
void PsdCodec::PackRows(ByteBuilder& out, const uint8_t* plane, int64_t stride, int32_t count, uint32_t width,
                        uint8_t* packed, uint32_t rowTable)
{
    for (int32_t y = 0; y < count; ++y) {
        uint32_t packedLength = 0;
        PackBitsEncode(plane + y * stride, int32_t(width), packed, packedLength);
        out.Append(packed, packedLength);
        out.StoreBig16(rowTable + 2 * uint32_t(y), uint16_t(packedLength));
    }
}

// Must run for the layers in the same order as BuildLayerRecord, because channel data is matched
// to records by position alone.
void PsdCodec::BuildLayerChannels(ByteBuilder& out, const PsdOutputLayer& layer, int planes,
                                  const uint32_t* lengthOffsets, uint8_t* packed)
{
    const auto width = uint32_t(layer.info.width);
    const auto height = int32_t(layer.info.height);
    for (int k = 0; k < planes; ++k) {
        const uint32_t start = out.GetSize();
        // Compression code 1, PackBits. It and the row table count towards the channel's length,
        // so a layer without rows still has a length of 2.
        out.AppendBig16(1);
        const uint32_t rowTable = out.GetSize();
        out.AppendZeros(uint32_t(height) * 2);
        PackRows(out, layer.planes[k], layer.stride, height, width, packed, rowTable);
        out.StoreBig32(lengthOffsets[k], out.GetSize() - start);
    }
}

// Builds into an empty builder: the two lengths at the front are stored at the absolute offsets 0
// and 4.
bool PsdCodec::BuildLayerSection(ByteBuilder& out, int planes)
{
    const size_t count = m_outputLayers.size();
    std::vector<uint32_t> lengthOffsets;
    uint64_t bound = 16;
    int32_t widest = 0;
    for (const PsdOutputLayer& layer : m_outputLayers) {
        const int64_t height = layer.info.height;
        // Per plane, 8 is the 2-byte id, the 4-byte length and the 2-byte compression code; per
        // row, 2 is its entry in the row table.
        bound += 64 + 2 * kNameLimit + planes * (8 + height * (2 + PackedBound(layer.info.width)));
        widest = std::max<int32_t>(widest, layer.info.width);
    }
    MemoryBuffer packed;
    // One scratch row, as wide as the widest layer needs, serves every channel. The offsets hold
    // `planes` entries per layer, layer after layer.
    if (!TryResize(lengthOffsets, count * size_t(planes)) || !packed.Allocate(uint32_t(PackedBound(widest)))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // The bound only saves copies as the section grows; it need not be had.
    if (!out.Reserve(bound)) {
        out.Free();
    }
    out.AppendBig32(0);  // the section's length
    out.AppendBig32(0);  // the layer information's length
    out.AppendBig16(uint16_t(count));
    for (size_t i = 0; i < count; ++i) {
        if (!Checkpoint(2 + 8.0 * double(i) / double(count))) {
            return false;
        }
        BuildLayerRecord(out, m_outputLayers[i], planes, lengthOffsets.data() + i * size_t(planes));
    }
    // A second loop, since the format wants all records before the first channel's data.
    for (size_t i = 0; i < count; ++i) {
        if (!Checkpoint(10 + 50.0 * double(i) / double(count))) {
            return false;
        }
        BuildLayerChannels(out, m_outputLayers[i], planes, lengthOffsets.data() + i * size_t(planes), packed.GetData());
    }
    // The 8 bytes of the two length fields are not counted. Without layers the builder holds 10
    // bytes here, so this is 2, and the section's length below becomes 14 - 4 = 10.
    uint32_t infoLength = out.GetSize() - 8;
    if (infoLength & 1) {
        out.AppendZeros(1);
        ++infoLength;
    }
    out.StoreBig32(4, infoLength);
    out.AppendBig32(0);  // no global mask
    out.StoreBig32(0, out.GetSize() - 4);
    return true;
}

// Moves the set of layers that cover a row on to row `y`. Rows must come in ascending order, as
// `nextByTop` only moves forwards; to start again, the caller clears `active` and sets `nextByTop`
// to 0.
void PsdCodec::UpdateRowLayers(int32_t y, const std::vector<int32_t>& byTop, size_t& nextByTop,
                               std::vector<int32_t>& active) const
{
    const auto bottom = [this](int32_t i) {
        return int32_t(m_outputLayers[size_t(i)].info.top) + m_outputLayers[size_t(i)].info.height;
    };
    active.erase(std::remove_if(active.begin(), active.end(), [&](int32_t i) { return bottom(i) <= y; }), active.end());
    const size_t kept = active.size();
    for (; nextByTop < byTop.size() && m_outputLayers[size_t(byTop[nextByTop])].info.top <= y; ++nextByTop) {
        if (bottom(byTop[nextByTop]) > y) {
            active.push_back(byTop[nextByTop]);
        }
    }
    // Layers are composed in their order, whatever their tops.
    if (active.size() > kept) {
        // The erase kept the older entries sorted, so only the new ones need sorting before the
        // merge. If layer 3 starts at -5 and layer 0 at -2, row 0 appends 3, 0 and this makes it
        // 0, 3.
        std::sort(active.begin() + long(kept), active.end());
        std::inplace_merge(active.begin(), active.begin() + long(kept), active.end());
    }
}

// Flattens one row of one colour channel. Each layer in `active` must cover row `y`, otherwise the
// offset below points outside its planes.
void PsdCodec::ComposeRow(int channel, int planes, int32_t y, const std::vector<int32_t>& active, uint8_t* row) const
{
    const int32_t width = m_info.width;
    std::memset(row, 255, size_t(width));
    for (const int32_t index : active) {
        const PsdOutputLayer& layer = m_outputLayers[size_t(index)];
        const PsdLayerInfo& info = layer.info;
        const int64_t offset = int64_t(y - info.top) * layer.stride;
        const int32_t left = info.left;
        const uint32_t opacity = info.opacity;
        const uint8_t* colour = layer.planes[channel] + offset;
        const uint8_t* alpha = layer.planes[planes - 1] + offset;
        // Clips to the document: with a left of -3, column 0 reads the layer's sample 3.
        const int32_t first = std::max<int32_t>(left, 0);
        const int32_t last = std::min<int32_t>(left + info.width, width);
        // A zero coverage leaves the sample as it was, so no test is needed for it.
        for (int32_t x = first; x < last; ++x) {
            const uint32_t a = uint32_t(alpha[x - left]) * opacity / 255;
            // The weights add up to 255, so the result fits a byte. With alpha 128 at full
            // opacity, a colour of 0 over 255 gives 127 * 255 / 255 = 127.
            row[x] = uint8_t(((255 - a) * row[x] + colour[x - left] * a) / 255);
        }
    }
}

bool PsdCodec::BuildMerged(ByteBuilder& out, int planes)
{
    const int32_t width = m_info.width;
    const int32_t height = m_info.height;
    const int colourPlanes = planes - 1;
    // A hidden layer is not part of the flattened document, nor is one that covers none of it.
    std::vector<int32_t> byTop;
    std::vector<int32_t> active;
    MemoryBuffer work;
    // Both vectors get their full capacity here, so the later push_back calls, also those in
    // UpdateRowLayers, do not allocate. `work` holds the packed row followed by the composed one.
    if (!TryReserve(byTop, m_outputLayers.size()) || !TryReserve(active, m_outputLayers.size()) ||
        !work.Allocate(uint32_t(PackedBound(width) + width))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    for (size_t i = 0; i < m_outputLayers.size(); ++i) {
        const PsdLayerInfo& info = m_outputLayers[i].info;
        if (info.visible && info.width > 0 && info.height > 0 && info.left < width && info.left + info.width > 0 &&
            info.top < height && info.top + info.height > 0) {
            byTop.push_back(int32_t(i));
        }
    }
    std::sort(byTop.begin(), byTop.end(), [this](int32_t a, int32_t b) {
        const int16_t topA = m_outputLayers[size_t(a)].info.top;
        const int16_t topB = m_outputLayers[size_t(b)].info.top;
        // Equal tops fall back to the index, which gives a strict and repeatable order.
        return topA != topB ? topA < topB : a < b;
    });
    uint8_t* packed = work.GetData();
    uint8_t* row = packed + PackedBound(width);
    if (!out.Reserve(2 + uint64_t(colourPlanes) * height * (2 + PackedBound(width)))) {
        out.Free();
    }
    out.AppendBig16(1);
    const uint32_t rowTable = out.GetSize();
    // Unlike the layer channels, the merged image has one compression code and one row table for
    // all its channels, ahead of all the data.
    out.AppendZeros(uint32_t(colourPlanes * height * 2));
    for (int c = 0; c < colourPlanes; ++c) {
        if (!Checkpoint(60 + 40.0 * c / colourPlanes)) {
            return false;
        }
        // Every channel sweeps the rows from the top again.
        active.clear();
        size_t nextByTop = 0;
        for (int32_t y = 0; y < height; ++y) {
            UpdateRowLayers(y, byTop, nextByTop, active);
            ComposeRow(c, planes, y, active, row);
            // One row at a time, so the stride is unused. With a height of 10, row 3 of channel 2
            // has table entry 23, at byte 46.
            PackRows(out, row, 0, 1, uint32_t(width), packed, rowTable + 2 * uint32_t(c * height + y));
        }
    }
    return true;
}

// A false after the first section leaves the sections already sent in the output. A missing output
// returns false without setting an error.
bool PsdCodec::Write()
{
    if (!m_output) {
        return false;
    }
    if (!Checkpoint(0)) {
        return false;
    }
    const int planes = PlanesOfMode(m_info.colorMode);
    if (!m_infoSet || planes == 0 || m_info.width <= 0 || m_info.height <= 0 ||
        m_outputLayers.size() > size_t(kMaxLayers)) {
        SetError(kErrorBadArgument);
        return false;
    }
    // Layers without area may have null planes. For the rest each plane the mode uses must exist,
    // and the stride must reach the width, which also rules out negative strides.
    for (const PsdOutputLayer& layer : m_outputLayers) {
        const bool rows = layer.info.width > 0 && layer.info.height > 0;
        for (int k = 0; rows && k < planes; ++k) {
            if (!layer.planes[k] || layer.stride < layer.info.width) {
                SetError(kErrorBadArgument);
                return false;
            }
        }
    }
    const uint16_t psdMode = m_info.colorMode == kColorModeRgb ? 3 : m_info.colorMode == kColorModeGrey ? 1 : 4;
    ByteBuilder section;
    BuildHeaderAndResources(section, planes, psdMode);
    if (!WriteSection(section) || !Checkpoint(2)) {
        return false;
    }
    // Empties the builder, which BuildLayerSection relies on for its fixed offsets.
    section.Free();
    if (!BuildLayerSection(section, planes) || !WriteSection(section) || !Checkpoint(60)) {
        return false;
    }
    section.Free();
    if (!BuildMerged(section, planes) || !WriteSection(section)) {
        return false;
    }
    ReportProgress(100);
    return true;
}
