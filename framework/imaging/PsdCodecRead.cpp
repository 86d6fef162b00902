/*
 * Reads Photoshop documents from a memory block, either as one merged image or as separate layers.
 * Both ways check the header, then walk a bounds-checked Cursor over the colour data and resources
 * to the layer section. Decode skips that section and unpacks the merged planes; ReadLayers parses
 * all layer records first and their channel data afterwards, and falls back to the merged image
 * when there are no layers. Claimed sizes are compared with the bytes actually left before memory
 * is allocated. Both paths end in DecodeChannel, which handles raw and PackBits data.
 */
#include "framework/imaging/PsdCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/base/ByteOrder.h"
#include "framework/base/TryGrow.h"

// Reading: the header, the merged image and the layers with their channels.

namespace {

// ReadHeader refuses anything shorter, so a cursor that starts at this offset begins inside the
// block.
constexpr uint32_t kHeaderSize = 26;
// Layer sides beyond 16 bits cannot be held; such records are damage.
constexpr int64_t kMaxLayerSide = 65535;
// The smallest layer record: rectangle, channel count, blend mode, flags and
// extra length, and in its extra data the mask and blending range lengths
// and an empty name.
constexpr uint64_t kMinLayerRecord = 46;

// Fewest bytes that PackBits rows of this size can take: a run of two bytes
// for every 128 pixels of a row.
uint64_t MinPackedRows(uint64_t width, uint64_t height)
{
    // A row of 300 pixels needs 3 runs, since 427 / 128 is 3, and therefore at least 6 bytes.
    return height * 2 * ((width + 127) / 128);
}

}  // namespace

// Reads big-endian fields inside one block; every read is bounds-checked.
struct PsdCodec::Cursor {
    const uint8_t* data;
    uint64_t size;
    uint64_t position;

    // The position stays at or below size, so the subtraction cannot wrap. Adding count to
    // position instead could overflow. All other reads depend on this test.
    bool Has(uint64_t count) const { return count <= size - position; }
    uint64_t Left() const { return size - position; }
    const uint8_t* Here() const { return data + position; }
    bool Skip(uint64_t count)
    {
        if (!Has(count)) {
            return false;
        }
        position += count;
        return true;
    }
    bool U8(uint8_t& value)
    {
        if (!Has(1)) {
            return false;
        }
        value = data[position++];
        return true;
    }
    bool U16(uint16_t& value)
    {
        if (!Has(2)) {
            return false;
        }
        value = LoadBigEndian16(Here());
        position += 2;
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (!Has(4)) {
            return false;
        }
        value = LoadBigEndian32(Here());
        position += 4;
        return true;
    }
    bool I32(int32_t& value)
    {
        uint32_t raw = 0;
        if (!U32(raw)) {
            return false;
        }
        value = int32_t(raw);
        return true;
    }
    bool Tag(const char* tag) const { return Has(4) && std::memcmp(Here(), tag, 4) == 0; }
    // The next count bytes as a cursor of their own; the caller checked Has(count).
    Cursor Take(uint64_t count) const { return Cursor{Here(), count, 0}; }
};

// The pointer goes into m_layers and is valid only until the layers are freed or read again.
const PsdLayerRecord* PsdCodec::GetLayer(int32_t index) const
{
    if (index < 0 || index >= GetLayerCount()) {
        return nullptr;
    }
    return &m_layers[size_t(index)];
}

// Clearing destroys the records and their channel buffers; shrinking also asks for the vector's
// own storage back, which is large because each record holds fixed tables.
void PsdCodec::FreeLayers()
{
    m_layers.clear();
    m_layers.shrink_to_fit();
}

// Checks the fixed header and stores its values only after every test has passed, so a refused
// file leaves the previous size and mode in place. Depths 1 and 16 are accepted here, though
// Decode and ReadLayers go on only with 8.
bool PsdCodec::ReadHeader(const uint8_t* data, uint32_t size)
{
    if (!data || size < kHeaderSize || std::memcmp(data, "8BPS", 4) != 0 || LoadBigEndian16(data + 4) != 1) {
        SetError(kErrorCorruptImage);
        return false;
    }
    const uint32_t height = LoadBigEndian32(data + 14);
    const uint32_t width = LoadBigEndian32(data + 18);
    const uint16_t depth = LoadBigEndian16(data + 22);
    if (depth != 1 && depth != 8 && depth != 16) {
        SetError(kErrorCorruptImage);
        return false;
    }
    uint8_t mode = 0;
    switch (LoadBigEndian16(data + 24)) {
    case 0:
    case 1: mode = kColorModeGrey; break;
    case 3: mode = kColorModeRgb; break;
    case 4: mode = kColorModeCmyk; break;
    default: SetError(kErrorUnsupportedImage); return false;
    }
    // The document holds 16-bit sizes: a larger image is too large to hold,
    // not cut short.
    if (width > 0xFFFF || height > 0xFFFF) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_fileChannels = LoadBigEndian16(data + 12);
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_depth = uint8_t(depth);
    m_colorMode = mode;
    return true;
}

// Files with colour mode data are refused as unsupported. The resources are skipped unread, and at
// least one byte must follow them.
bool PsdCodec::SkipToLayerSection(Cursor& cursor)
{
    uint32_t colourData = 0;
    uint32_t resources = 0;
    if (!cursor.U32(colourData)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (colourData != 0) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    if (!cursor.U32(resources) || !cursor.Skip(resources) || cursor.Left() == 0) {
        SetError(kErrorCorruptImage);
        return false;
    }
    return true;
}

bool PsdCodec::Decode(const uint8_t* data, uint32_t size)
{
    if (!ReadHeader(data, size)) {
        return false;
    }
    if (m_depth != 8) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    FreeLayers();
    Cursor cursor{data, size, kHeaderSize};
    return SkipToLayerSection(cursor) && DecodeMerged(cursor);
}

// Expects the cursor at the layer section's length field. Fills only the colour planes; an alpha
// channel stored after them is left unread.
bool PsdCodec::DecodeMerged(Cursor& cursor)
{
    uint32_t layerSection = 0;
    if (!cursor.U32(layerSection) || !cursor.Skip(layerSection) || cursor.Left() == 0) {
        SetError(kErrorCorruptImage);
        return false;
    }
    uint16_t compression = 0;
    if (!cursor.U16(compression)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (compression > 1) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    // PlanesOfMode counts the alpha too, so RGB gives 3 here. A file may hold more channels than
    // this, but not fewer.
    const int colourChannels = PlanesOfMode(m_colorMode) - 1;
    if (m_width == 0 || m_height == 0 || m_fileChannels < colourChannels) {
        SetError(kErrorCorruptImage);
        return false;
    }
    // The rest of the file must be able to fill the planes before they are
    // allocated as large as the header says: a few damaged bytes may claim
    // gigabytes.
    const uint64_t planeSize = uint64_t(m_width) * m_height;
    const uint64_t leastPlane = compression == 0 ? planeSize : MinPackedRows(m_width, m_height);
    // The row table is skipped first, so that Left then counts only packed pixels. It has two
    // bytes per row for every channel in the file, including those not decoded: 100 rows of 4
    // channels take 800 bytes.
    if ((compression == 1 && !cursor.Skip(uint64_t(m_height) * m_fileChannels * 2)) ||
        leastPlane * uint64_t(colourChannels) > cursor.Left()) {
        SetError(kErrorCorruptImage);
        return false;
    }
    FreeChannels();
    for (int c = 0; c < colourChannels; ++c) {
        if (!AllocateChannel(c)) {
            return false;
        }
    }
    for (int c = 0; c < colourChannels; ++c) {
        // Raw data must be handed over at exactly the plane's size. The length of a packed plane
        // is not known in advance, so it gets all that is left and reports what it used.
        const uint64_t available = compression == 0 ? std::min(planeSize, cursor.Left()) : cursor.Left();
        uint32_t consumed = 0;
        if (!DecodeChannel(compression, cursor.Here(), uint32_t(available), m_channels[c].GetData(), m_width, m_height,
                           &consumed, true)) {
            return false;
        }
        // The next channel begins where this one ended.
        cursor.Skip(consumed);
    }
    return true;
}

bool PsdCodec::ReadLayersFromBuffer(MemoryBuffer& buffer)
{
    return ReadLayers(buffer.GetData(), buffer.GetSize());
}

bool PsdCodec::ReadLayersFromFile(File& file)
{
    return LoadFile(file) && ReadLoadedLayers();
}

bool PsdCodec::ReadLoadedLayers()
{
    return ReadLayersFromBuffer(m_loaded);
}

// After a success, a layer count of zero means that the image was read as merged planes instead. A
// failure part way can leave unfinished records in the list, so the layers count only when this
// returns true.
bool PsdCodec::ReadLayers(const uint8_t* data, uint32_t size)
{
    if (!ReadHeader(data, size)) {
        return false;
    }
    if (m_depth != 8) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    FreeLayers();
    Cursor cursor{data, size, kHeaderSize};
    if (!SkipToLayerSection(cursor)) {
        return false;
    }
    // DecodeMerged reads the section length itself, so the fallback needs the cursor as it stood
    // before that field.
    Cursor merged = cursor;
    uint32_t sectionLength = 0;
    uint32_t infoLength = 0;
    if (!cursor.U32(sectionLength)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (sectionLength != 0 && !cursor.U32(infoLength)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (sectionLength == 0 || infoLength == 0) {
        return DecodeMerged(merged);
    }
    uint16_t rawCount = 0;
    if (cursor.Left() == 0 || !cursor.U16(rawCount)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    // Stored signed; a negative count only says that the first alpha is the merged transparency.
    const int32_t count = std::abs(int32_t(int16_t(rawCount)));
    if (count == 0) {
        return DecodeMerged(merged);
    }
    // Each record takes at least 46 bytes, so a claim of 1000 layers needs 46000 bytes left. This
    // keeps a damaged count from allocating a huge list.
    if (uint64_t(count) * kMinLayerRecord > cursor.Left()) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (!TryResize(m_layers, size_t(count))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // The file stores all records together and then the channel data in the same order, so the
    // second loop needs the channel lengths that the first one collected.
    for (PsdLayerRecord& record : m_layers) {
        if (!ReadLayerRecord(cursor, record)) {
            return false;
        }
    }
    for (PsdLayerRecord& record : m_layers) {
        if (!ReadLayerChannels(cursor, record)) {
            return false;
        }
    }
    return true;
}

// Reads one record and leaves the cursor at the next. The channel lengths stored here are what
// ReadLayerChannels later uses to find its data.
bool PsdCodec::ReadLayerRecord(Cursor& cursor, PsdLayerRecord& record)
{
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    uint16_t channels = 0;
    if (!cursor.I32(top) || !cursor.I32(left) || !cursor.I32(bottom) || !cursor.I32(right) || !cursor.U16(channels)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    // The corners are arbitrary signed 32-bit values whose difference may not fit 32 bits, hence
    // the wider type. An empty rectangle is allowed; a reversed one is damage.
    const int64_t width = int64_t(right) - left;
    const int64_t height = int64_t(bottom) - top;
    if (width < 0 || height < 0 || width > kMaxLayerSide || height > kMaxLayerSide) {
        SetError(kErrorCorruptImage);
        return false;
    }
    record.width = int32_t(width);
    record.height = int32_t(height);
    record.left = left;
    record.top = top;
    // Checked before the loop, because the length and id tables have a fixed size.
    if (channels > PsdLayerRecord::kMaxChannels) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    record.channelCount = channels;
    for (int i = 0; i < channels; ++i) {
        uint16_t id = 0;
        if (!cursor.U16(id) || !cursor.U32(record.channelLength[i])) {
            SetError(kErrorCorruptImage);
            return false;
        }
        // The id is signed: 65535 has the low byte 255, which becomes -1, the transparency.
        record.channelId[i] = int8_t(uint8_t(id));
    }
    if (!cursor.Tag("8BIM")) {
        SetError(kErrorCorruptImage);
        return false;
    }
    cursor.Skip(4);
    // Separates a file that ends here, which is damaged, from one with another blend mode, which
    // is only unsupported.
    if (!cursor.Has(4)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (!cursor.Tag("norm")) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    cursor.Skip(4);
    uint8_t clipping = 0, flags = 0, filler = 0;
    uint32_t extraLength = 0;
    if (!cursor.U8(record.opacity) || !cursor.U8(clipping) || !cursor.U8(flags) || !cursor.U8(filler) ||
        !cursor.U32(extraLength) || !cursor.Has(extraLength)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    record.visible = (flags & kLayerFlagHidden) ? 0 : 1;
    // The extra data gets its own cursor and the main one moves past it at once. Whatever
    // ReadLayerExtra leaves unread, the next record is found correctly.
    Cursor extra = cursor.Take(extraLength);
    cursor.Skip(extraLength);
    return ReadLayerExtra(extra, record);
}

// Steps over the mask and blending ranges, then takes the name and the group marks from the extra
// data.
bool PsdCodec::ReadLayerExtra(Cursor& extra, PsdLayerRecord& record)
{
    uint32_t maskLength = 0;
    uint32_t rangesLength = 0;
    uint8_t nameLength = 0;
    if (!extra.U32(maskLength) || !extra.Skip(maskLength) || !extra.U32(rangesLength) || !extra.Skip(rangesLength) ||
        !extra.Has(1)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    nameLength = extra.Here()[0];
    // The length byte and the name together are padded to a multiple of 4: a name of 3 bytes takes
    // 4, one of 4 takes 8.
    const uint32_t paddedName = 4 * (uint32_t(nameLength) / 4 + 1);
    if (!extra.Has(paddedName)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    // A length of at most 255 leaves room for the terminating zero in the 256-byte field.
    std::memcpy(record.name, extra.Here() + 1, nameLength);
    record.name[nameLength] = 0;
    if (nameLength == 0) {
        std::strcpy(record.name, "background");
    }
    extra.Skip(paddedName);
    // Tagged blocks follow until the data ends or another signature appears. Each has a key and a
    // length, so unknown keys can be stepped over.
    while (extra.Tag("8BIM")) {
        extra.Skip(4);
        char key[4] = {};
        uint32_t length = 0;
        if (!extra.Has(4)) {
            SetError(kErrorCorruptImage);
            return false;
        }
        std::memcpy(key, extra.Here(), 4);
        extra.Skip(4);
        if (!extra.U32(length) || !extra.Has(length)) {
            SetError(kErrorCorruptImage);
            return false;
        }
        if (std::memcmp(key, "lsct", 4) == 0 && length >= 4) {
            const uint32_t type = LoadBigEndian32(extra.Here());
            if (type > 3) {
                SetError(kErrorUnsupportedImage);
                return false;
            }
            // Types 1 and 2 open a group and 3 ends one; 0 sets neither mark.
            record.groupOpen = type == 1 || type == 2;
            record.groupEnd = type == 3;
        }
        extra.Skip(length);
    }
    return true;
}

// Must be called for the records in file order, since the data has no offsets of its own. A
// channel that is empty or not wanted leaves its pointer null.
bool PsdCodec::ReadLayerChannels(Cursor& cursor, PsdLayerRecord& record)
{
    // Both sides are at most 65535, so the area is at most 4294836225 and still fits the 32-bit
    // size passed to Allocate.
    const uint64_t area = uint64_t(record.width) * uint64_t(record.height);
    for (int i = 0; i < record.channelCount; ++i) {
        const int id = record.channelId[i];
        const uint32_t length = record.channelLength[i];
        if (!cursor.Has(length)) {
            SetError(kErrorCorruptImage);
            return false;
        }
        Cursor channel = cursor.Take(length);
        // The main cursor moves on before any of the tests below, so each continue still leaves it
        // at the next channel.
        cursor.Skip(length);
        if (id < -1 || id > 3) {
            continue;
        }
        if (length < 2) {
            SetError(kErrorCorruptImage);
            return false;
        }
        // Only the compression field is present, so there are no pixels to read.
        if (length == 2) {
            continue;
        }
        const uint16_t compression = channel.Here()[1];
        if (compression > 1) {
            SetError(kErrorUnsupportedImage);
            return false;
        }
        if (area == 0) {
            continue;
        }
        // Refuse before allocating: the data cannot hold a plane of the claimed size.
        const uint64_t data = length - 2;
        // Raw data must match the area exactly. Packed data needs its table of 2 bytes per row and
        // the shortest possible rows: 10 rows of 300 pixels take at least 20 + 60 bytes.
        if (compression == 0 ? data != area
                             : data < uint64_t(record.height) * 2 + MinPackedRows(record.width, record.height)) {
            SetError(kErrorCorruptImage);
            return false;
        }
        // Index 0 is the transparency, so ids are shifted by one. If an id occurs twice, the later
        // channel replaces the earlier.
        std::unique_ptr<MemoryBuffer>& buffer = record.channels[id + 1];
        buffer.reset(new (std::nothrow) MemoryBuffer());
        if (!buffer || !buffer->Allocate(uint32_t(area))) {
            SetError(kErrorOutOfMemory);
            return false;
        }
        if (!DecodeChannel(compression, channel.Here() + 2, uint32_t(data), buffer->GetData(), uint32_t(record.width),
                           uint32_t(record.height), nullptr, false)) {
            return false;
        }
    }
    return true;
}

// Fills width x height bytes at destination, which the caller has allocated. For the merged image
// the row table is already behind the source and the bytes used are reported. For a layer the
// table comes first and consumed is null, which demands that the source is used up exactly.
bool PsdCodec::DecodeChannel(uint16_t compression, const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                             uint32_t width, uint32_t height, uint32_t* consumed, bool rowTableSkipped)
{
    if (compression > 1) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    const uint64_t size = uint64_t(width) * height;
    if (compression == 0) {
        if (sourceLength != size) {
            SetError(kErrorCorruptImage);
            return false;
        }
        std::memcpy(destination, source, size);
        if (consumed) {
            *consumed = sourceLength;
        }
        return true;
    }
    uint64_t position = 0;
    if (!rowTableSkipped) {
        // The table's row lengths are stepped over, not read: each row ends where PackBitsDecode
        // has produced width pixels.
        position = uint64_t(height) * 2;
        if (position > sourceLength) {
            SetError(kErrorCorruptImage);
            return false;
        }
    }
    const uint64_t start = position;
    for (uint32_t row = 0; row < height; ++row) {
        uint32_t used = 0;
        if (!PackBitsDecode(source + position, uint32_t(sourceLength - position), destination + uint64_t(row) * width,
                            width, used)) {
            SetError(kErrorCorruptImage);
            return false;
        }
        position += used;
    }
    if (consumed) {
        *consumed = uint32_t(position - start);
    } else if (position != sourceLength) {
        SetError(kErrorCorruptImage);
        return false;
    }
    return true;
}
