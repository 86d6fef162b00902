#include "framework/imaging/PsdCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/base/Arith.h"

namespace {

constexpr uint32_t kHeaderSize = 26;
// Layer sides beyond 16 bits cannot be held; such records are damage.
constexpr int64_t kMaxLayerSide = 65535;
// The smallest layer record: rectangle, channel count, blend mode, flags and extra length.
constexpr uint64_t kMinLayerRecord = 34;
constexpr int kNameLimit = 55;

uint16_t Big16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void PutBig16(uint8_t* p, uint16_t value) {
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
}

// The 16-bit unit of an 8-bit name character: Windows code page 1252.
uint16_t NameUnit(uint8_t c) {
    static const uint16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}

// Fewest bytes that PackBits rows of this size can take, row table included.
uint64_t MinPackedSize(uint64_t width, uint64_t height) { return height * 2 + height * 2 * ((width + 127) / 128); }

}  // namespace

// Reads big-endian fields inside one block; every read is bounds-checked.
struct PsdCodec::Cursor {
    const uint8_t* data;
    uint64_t size;
    uint64_t position;

    bool Has(uint64_t count) const { return count <= size - position; }
    uint64_t Left() const { return size - position; }
    const uint8_t* Here() const { return data + position; }
    bool Skip(uint64_t count) {
        if (!Has(count)) {
            return false;
        }
        position += count;
        return true;
    }
    bool U8(uint8_t& value) {
        if (!Has(1)) {
            return false;
        }
        value = data[position++];
        return true;
    }
    bool U16(uint16_t& value) {
        if (!Has(2)) {
            return false;
        }
        value = Big16(Here());
        position += 2;
        return true;
    }
    bool U32(uint32_t& value) {
        if (!Has(4)) {
            return false;
        }
        value = Big32(Here());
        position += 4;
        return true;
    }
    bool I32(int32_t& value) {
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

PsdCodec::~PsdCodec() {
    FreeLayers();
    Reset();
}

int PsdCodec::PlanesOfMode(uint8_t colorMode) {
    switch (colorMode) {
        case kColorModeRgb:
            return 4;
        case kColorModeGrey:
            return 2;
        case kColorModeCmyk:
            return 5;
        default:
            return 0;
    }
}

const PsdLayerRecord* PsdCodec::GetLayer(int32_t index) const {
    if (index < 0 || index >= m_layerCount) {
        return nullptr;
    }
    return reinterpret_cast<const PsdLayerRecord*>(m_layerTable.GetData()) + index;
}

void PsdCodec::FreeLayers() {
    auto* records = reinterpret_cast<PsdLayerRecord*>(m_layerTable.GetData());
    for (int32_t i = 0; records && i < m_layerCount; ++i) {
        for (MemoryBuffer*& channel : records[i].channels) {
            delete channel;
            channel = nullptr;
        }
    }
    m_layerTable.Free();
    m_layerCount = 0;
}

// Reading -------------------------------------------------------------------

bool PsdCodec::ReadHeader(const uint8_t* data, uint32_t size) {
    if (!data || size < kHeaderSize || std::memcmp(data, "8BPS", 4) != 0 || Big16(data + 4) != 1) {
        SetError(kErrorCorruptImage);
        return false;
    }
    const uint32_t height = Big32(data + 14);
    const uint32_t width = Big32(data + 18);
    const uint16_t depth = Big16(data + 22);
    if (depth != 1 && depth != 8 && depth != 16) {
        SetError(kErrorCorruptImage);
        return false;
    }
    uint8_t mode = 0;
    switch (Big16(data + 24)) {
        case 0:
        case 1:
            mode = kColorModeGrey;
            break;
        case 3:
            mode = kColorModeRgb;
            break;
        case 4:
            mode = kColorModeCmyk;
            break;
        default:
            SetError(kErrorUnsupportedImage);
            return false;
    }
    // The document holds 16-bit sizes; larger ones would be cut short.
    if (width > 0xFFFF || height > 0xFFFF) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    m_fileChannels = Big16(data + 12);
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_depth = uint8_t(depth);
    m_colorMode = mode;
    return true;
}

bool PsdCodec::SkipToLayerSection(Cursor& cursor) {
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

bool PsdCodec::Decode(const uint8_t* data, uint32_t size) {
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

bool PsdCodec::DecodeMerged(Cursor& cursor) {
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
    const int colourChannels = PlanesOfMode(m_colorMode) - 1;
    if (m_width == 0 || m_height == 0 || m_fileChannels < colourChannels) {
        SetError(kErrorCorruptImage);
        return false;
    }
    FreeChannels();
    for (int c = 0; c < colourChannels; ++c) {
        if (!AllocateChannel(c)) {
            return false;
        }
    }
    const uint64_t planeSize = uint64_t(m_width) * m_height;
    if (compression == 1 && !cursor.Skip(uint64_t(m_height) * m_fileChannels * 2)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    for (int c = 0; c < colourChannels; ++c) {
        const uint64_t available = compression == 0 ? std::min(planeSize, cursor.Left()) : cursor.Left();
        uint32_t consumed = 0;
        if (!DecodeChannel(compression, cursor.Here(), uint32_t(available), m_channels[c].GetData(), m_width,
                           m_height, &consumed, true)) {
            return false;
        }
        cursor.Skip(consumed);
    }
    return true;
}

bool PsdCodec::ReadLayersFromBuffer(MemoryBuffer& buffer) { return ReadLayers(buffer.GetData(), buffer.GetSize()); }

bool PsdCodec::ReadLayersFromFile(File& file) { return LoadFile(file) && ReadLoadedLayers(); }

bool PsdCodec::ReadLoadedLayers() { return ReadLayersFromBuffer(m_loaded); }

bool PsdCodec::ReadLayers(const uint8_t* data, uint32_t size) {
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
    if (uint64_t(count) * kMinLayerRecord > cursor.Left()) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (!m_layerTable.AllocateZeroed(uint32_t(count * sizeof(PsdLayerRecord)))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_layerCount = count;
    auto* records = reinterpret_cast<PsdLayerRecord*>(m_layerTable.GetData());
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadLayerRecord(cursor, records[i])) {
            return false;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadLayerChannels(cursor, records[i])) {
            return false;
        }
    }
    return true;
}

bool PsdCodec::ReadLayerRecord(Cursor& cursor, PsdLayerRecord& record) {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    uint16_t channels = 0;
    if (!cursor.I32(top) || !cursor.I32(left) || !cursor.I32(bottom) || !cursor.I32(right) ||
        !cursor.U16(channels)) {
        SetError(kErrorCorruptImage);
        return false;
    }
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
        record.channelId[i] = int8_t(uint8_t(id));
    }
    if (!cursor.Tag("8BIM")) {
        SetError(kErrorCorruptImage);
        return false;
    }
    cursor.Skip(4);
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
    record.visible = (flags & 2) ? 0 : 1;
    Cursor extra = cursor.Take(extraLength);
    cursor.Skip(extraLength);
    return ReadLayerExtra(extra, record);
}

bool PsdCodec::ReadLayerExtra(Cursor& extra, PsdLayerRecord& record) {
    uint32_t maskLength = 0;
    uint32_t rangesLength = 0;
    uint8_t nameLength = 0;
    if (!extra.U32(maskLength) || !extra.Skip(maskLength) || !extra.U32(rangesLength) ||
        !extra.Skip(rangesLength) || !extra.Has(1)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    nameLength = extra.Here()[0];
    const uint32_t paddedName = 4 * (uint32_t(nameLength) / 4 + 1);
    if (!extra.Has(paddedName)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    std::memcpy(record.name, extra.Here() + 1, nameLength);
    record.name[nameLength] = 0;
    if (nameLength == 0) {
        std::strcpy(record.name, "background");
    }
    extra.Skip(paddedName);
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
            const uint32_t type = Big32(extra.Here());
            if (type > 3) {
                SetError(kErrorUnsupportedImage);
                return false;
            }
            record.groupOpen = type == 1 || type == 2;
            record.groupEnd = type == 3;
        }
        extra.Skip(length);
    }
    return true;
}

bool PsdCodec::ReadLayerChannels(Cursor& cursor, PsdLayerRecord& record) {
    const uint64_t area = uint64_t(record.width) * uint64_t(record.height);
    for (int i = 0; i < record.channelCount; ++i) {
        const int id = record.channelId[i];
        const uint32_t length = record.channelLength[i];
        if (!cursor.Has(length)) {
            SetError(kErrorCorruptImage);
            return false;
        }
        Cursor channel = cursor.Take(length);
        cursor.Skip(length);
        if (id < -1 || id > 3) {
            continue;
        }
        if (length < 2) {
            SetError(kErrorCorruptImage);
            return false;
        }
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
        if (compression == 0 ? data != area : data < MinPackedSize(record.width, record.height)) {
            SetError(kErrorCorruptImage);
            return false;
        }
        MemoryBuffer*& buffer = record.channels[id + 1];
        delete buffer;
        buffer = new (std::nothrow) MemoryBuffer();
        if (!buffer || !buffer->Allocate(uint32_t(area))) {
            SetError(kErrorOutOfMemory);
            return false;
        }
        if (!DecodeChannel(compression, channel.Here() + 2, uint32_t(data), buffer->GetData(),
                           uint32_t(record.width), uint32_t(record.height), nullptr, false)) {
            return false;
        }
    }
    return true;
}

bool PsdCodec::DecodeChannel(uint16_t compression, const uint8_t* source, uint32_t sourceLength,
                             uint8_t* destination, uint32_t width, uint32_t height, uint32_t* consumed,
                             bool rowTableSkipped) {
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

bool PsdCodec::PackBitsDecode(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                              uint32_t destinationLength, uint32_t& consumed) {
    uint32_t in = 0;
    uint32_t out = 0;
    consumed = 0;
    while (out < destinationLength) {
        if (in + 1 >= sourceLength) {
            return false;
        }
        const auto header = int8_t(source[in++]);
        if (header == -128) {
            continue;
        }
        if (header >= 0) {
            const uint32_t count = std::min<uint32_t>(uint32_t(header) + 1, destinationLength - out);
            if (count > sourceLength - in) {
                return false;
            }
            std::memcpy(destination + out, source + in, count);
            in += count;
            out += count;
            continue;
        }
        const uint32_t count = std::min<uint32_t>(uint32_t(1 - header), destinationLength - out);
        std::memset(destination + out, source[in++], count);
        out += count;
    }
    consumed = in;
    return true;
}

// Writing -------------------------------------------------------------------

bool PsdCodec::SetDocumentInfo(const PsdDocumentInfo& info) {
    m_info = info;
    m_infoSet = true;
    return true;
}

bool PsdCodec::AddLayer(const PsdLayerInfo& info, const uint8_t* const planes[5], int32_t stride) {
    if (m_outputLayers.size() >= size_t(kMaxLayers) || info.width < 0 || info.height < 0 || !planes) {
        SetError(kErrorBadArgument);
        return false;
    }
    PsdOutputLayer layer{};
    layer.info = info;
    layer.info.name[sizeof layer.info.name - 1] = 0;
    std::copy(planes, planes + 5, layer.planes);
    layer.stride = stride;
    try {
        m_outputLayers.push_back(layer);
    } catch (const std::bad_alloc&) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

void PsdCodec::Reset() {
    m_outputLayers.clear();
    m_outputLayers.shrink_to_fit();
}

bool PsdCodec::WriteUInt16(uint16_t value, int32_t position) {
    uint8_t bytes[2];
    PutBig16(bytes, value);
    return WriteBytes(bytes, 2, position);
}

bool PsdCodec::WriteUInt32(uint32_t value, int32_t position) {
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    return WriteBytes(bytes, 4, position);
}

bool PsdCodec::Checkpoint(double percent) {
    ReportProgress(percent);
    return !IsCancelled();
}

bool PsdCodec::Tell(int32_t& position) {
    position = SeekOutput(-1);
    if (position < 0) {
        SetError(m_output && m_output->HasError() ? m_output->GetError() : uint16_t(kErrorFileSeek));
        return false;
    }
    return true;
}

bool PsdCodec::WriteHeaderAndResources(int planes, uint16_t psdMode) {
    const uint8_t zeros[6] = {};
    const uint32_t profileSize = m_info.iccProfile ? m_info.iccProfileSize : 0;
    const uint32_t profilePad = profileSize & 1;
    const double resolution = std::clamp(m_info.resolution, 0.0, 65535.0);
    const auto whole = uint16_t(TruncToInt(resolution));
    const auto fraction = uint16_t(std::clamp(TruncToInt((resolution - whole) * 65536.0), 0, 0xFFFF));
    // The angle is a signed 16-bit value; keep its sign in the 32-bit field.
    const auto angle = uint32_t(int32_t(int16_t(uint16_t(m_info.globalAngle))));
    bool ok = WriteBytes("8BPS", 4) && WriteUInt16(1) && WriteBytes(zeros, 6) && WriteUInt16(uint16_t(planes - 1)) &&
              WriteUInt32(uint32_t(int32_t(m_info.height))) && WriteUInt32(uint32_t(int32_t(m_info.width))) &&
              WriteUInt16(8) && WriteUInt16(psdMode) && WriteUInt32(0);
    ok = ok && WriteUInt32(profileSize ? 56 + profileSize + profilePad : 44);
    ok = ok && WriteBytes("8BIM", 4) && WriteUInt16(1005) && WriteUInt16(0) && WriteUInt32(16);
    for (int axis = 0; ok && axis < 2; ++axis) {
        ok = WriteUInt16(whole) && WriteUInt16(fraction) && WriteUInt16(1) && WriteUInt16(1);
    }
    ok = ok && WriteBytes("8BIM", 4) && WriteUInt16(1037) && WriteUInt16(0) && WriteUInt32(4) && WriteUInt32(angle);
    if (ok && profileSize) {
        ok = WriteBytes("8BIM", 4) && WriteUInt16(1039) && WriteUInt16(0) && WriteUInt32(profileSize) &&
             WriteBytes(m_info.iccProfile, profileSize) && (!profilePad || WriteBytes(zeros, 1));
    }
    return ok;
}

bool PsdCodec::WriteLayerRecord(const PsdOutputLayer& layer, int planes, std::vector<int32_t>& lengthPositions) {
    const PsdLayerInfo& info = layer.info;
    const int32_t top = info.top;
    const int32_t left = info.left;
    bool ok = WriteUInt32(uint32_t(top)) && WriteUInt32(uint32_t(left)) && WriteUInt32(uint32_t(top + info.height)) &&
              WriteUInt32(uint32_t(left + info.width)) && WriteUInt16(uint16_t(planes));
    for (int k = 0; ok && k < planes; ++k) {
        const int16_t id = k < planes - 1 ? int16_t(k) : int16_t(-1);
        int32_t position = 0;
        ok = WriteUInt16(uint16_t(id)) && Tell(position) && WriteUInt32(0);
        lengthPositions.push_back(position);
    }
    const uint8_t flags[4] = {info.opacity, 0, uint8_t(info.visible ? 0 : 2), 0};
    int32_t extraPosition = 0;
    ok = ok && WriteBytes("8BIMnorm", 8) && WriteBytes(flags, 4) && Tell(extraPosition) && WriteUInt32(0) &&
         WriteUInt32(0) && WriteUInt32(0);
    if (!ok) {
        return false;
    }
    const auto n = uint8_t(std::min<size_t>(strnlen(info.name, sizeof info.name), kNameLimit));
    uint8_t name[kNameLimit + 4] = {};
    name[0] = n;
    std::memcpy(name + 1, info.name, n);
    uint8_t units[2 * (kNameLimit + 1)] = {};
    for (int i = 0; i < n; ++i) {
        PutBig16(units + 2 * i, NameUnit(uint8_t(info.name[i])));
    }
    int32_t end = 0;
    ok = WriteBytes(name, uint32_t(n + 4 - n % 4)) && WriteBytes("8BIMluni", 8) && WriteUInt32(2u * n + 6) &&
         WriteUInt32(n) && WriteBytes(units, 2u * n + 2) && Tell(end);
    return ok && WriteUInt32(uint32_t(end - extraPosition - 4), extraPosition);
}

bool PsdCodec::WritePackedRows(const uint8_t* plane, int64_t stride, int32_t count, uint32_t width, uint8_t* packed,
                               uint8_t* rowTable) {
    for (int32_t y = 0; y < count; ++y) {
        uint32_t packedLength = 0;
        PackBitsEncode(plane + y * stride, int32_t(width), packed, packedLength);
        if (!WriteBytes(packed, packedLength)) {
            return false;
        }
        PutBig16(rowTable + 2 * y, uint16_t(packedLength));
    }
    return true;
}

bool PsdCodec::WriteLayerChannels(const PsdOutputLayer& layer, int planes, const int32_t* lengthPositions,
                                  MemoryBuffer& work) {
    const auto width = uint32_t(layer.info.width);
    const auto height = int32_t(layer.info.height);
    // One row table, then room for one packed row (never more than twice the row).
    const uint64_t need = uint64_t(height) * 2 + uint64_t(width) * 3 + 1;
    if (work.GetSize() < need && !work.Allocate(uint32_t(need))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    uint8_t* rowTable = work.GetData();
    uint8_t* packed = rowTable + size_t(height) * 2;
    for (int k = 0; k < planes; ++k) {
        std::memset(rowTable, 0, size_t(height) * 2);
        int32_t start = 0;
        int32_t tablePosition = 0;
        int32_t end = 0;
        const bool ok = Tell(start) && WriteUInt16(1) && Tell(tablePosition) &&
                        WriteBytes(rowTable, uint32_t(height) * 2) &&
                        WritePackedRows(layer.planes[k], layer.stride, height, width, packed, rowTable) &&
                        (height == 0 || WriteBytes(rowTable, uint32_t(height) * 2, tablePosition)) && Tell(end) &&
                        WriteUInt32(uint32_t(end - start), lengthPositions[k]);
        if (!ok) {
            return false;
        }
    }
    return true;
}

void PsdCodec::ComposeRow(int channel, int planes, int32_t y, uint8_t* row) const {
    const int32_t width = m_info.width;
    std::memset(row, 255, size_t(width));
    for (const PsdOutputLayer& layer : m_outputLayers) {
        const PsdLayerInfo& info = layer.info;
        // A hidden layer is not part of the flattened document.
        if (!info.visible || y < info.top || y >= info.top + info.height) {
            continue;
        }
        const int64_t offset = int64_t(y - info.top) * layer.stride;
        const int32_t left = info.left;
        const uint32_t opacity = info.opacity;
        const uint8_t* colour = layer.planes[channel] + offset;
        const uint8_t* alpha = layer.planes[planes - 1] + offset;
        const int32_t first = std::max<int32_t>(left, 0);
        const int32_t last = std::min<int32_t>(left + info.width, width);
        // A zero coverage leaves the sample as it was, so no test is needed for it.
        for (int32_t x = first; x < last; ++x) {
            const uint32_t a = uint32_t(alpha[x - left]) * opacity / 255;
            row[x] = uint8_t(((255 - a) * row[x] + colour[x - left] * a) / 255);
        }
    }
}

bool PsdCodec::WriteMerged(int planes, MemoryBuffer& work) {
    const auto width = uint32_t(m_info.width);
    const int32_t height = m_info.height;
    const int colourPlanes = planes - 1;
    const uint64_t tableBytes = uint64_t(colourPlanes) * height * 2;
    MemoryBuffer table;
    if (!work.Allocate(width * 4 + 1) || !table.AllocateZeroed(uint32_t(tableBytes))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    uint8_t* packed = work.GetData();
    uint8_t* row = packed + width * 3 + 1;
    int32_t tablePosition = 0;
    if (!WriteUInt16(1) || !Tell(tablePosition) || !WriteBytes(table.GetData(), uint32_t(tableBytes))) {
        return false;
    }
    for (int c = 0; c < colourPlanes; ++c) {
        if (!Checkpoint(60 + 40.0 * c / colourPlanes)) {
            return false;
        }
        for (int32_t y = 0; y < height; ++y) {
            ComposeRow(c, planes, y, row);
            if (!WritePackedRows(row, 0, 1, width, packed, table.GetData() + 2 * (int64_t(c) * height + y))) {
                return false;
            }
        }
    }
    return WriteBytes(table.GetData(), uint32_t(tableBytes), tablePosition);
}

bool PsdCodec::Write() {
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
    if (!WriteHeaderAndResources(planes, psdMode) || !Checkpoint(2)) {
        return false;
    }
    int32_t sectionPosition = 0;
    int32_t infoPosition = 0;
    if (!Tell(sectionPosition) || !WriteUInt32(0) || !Tell(infoPosition) || !WriteUInt32(0) ||
        !WriteUInt16(uint16_t(m_outputLayers.size()))) {
        return false;
    }
    const size_t count = m_outputLayers.size();
    std::vector<int32_t> lengthPositions;
    try {
        lengthPositions.reserve(count * size_t(planes));
    } catch (const std::bad_alloc&) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!Checkpoint(2 + 8.0 * double(i) / double(count)) ||
            !WriteLayerRecord(m_outputLayers[i], planes, lengthPositions)) {
            return false;
        }
    }
    MemoryBuffer work;
    for (size_t i = 0; i < count; ++i) {
        if (!Checkpoint(10 + 50.0 * double(i) / double(count)) ||
            !WriteLayerChannels(m_outputLayers[i], planes, lengthPositions.data() + i * size_t(planes), work)) {
            return false;
        }
    }
    int32_t end = 0;
    if (!Tell(end)) {
        return false;
    }
    uint32_t infoLength = uint32_t(end - infoPosition - 4);
    if (infoLength & 1) {
        if (!WriteBytes("", 1)) {
            return false;
        }
        ++infoLength;
    }
    if (!WriteUInt32(infoLength, infoPosition) || !WriteUInt32(0) || !Tell(end) ||
        !WriteUInt32(uint32_t(end - sectionPosition - 4), sectionPosition) || !Checkpoint(60)) {
        return false;
    }
    if (!WriteMerged(planes, work)) {
        return false;
    }
    ReportProgress(100);
    return true;
}

bool PsdCodec::PackBitsEncode(const uint8_t* source, int32_t length, uint8_t* out, uint32_t& outLength) {
    uint32_t o = 0;
    int32_t i = 0;
    while (i < length) {
        if (i == length - 1) {
            out[o++] = 0;
            out[o++] = source[i++];
            break;
        }
        if (source[i] == source[i + 1]) {
            int32_t count = 2;
            while (i + count < length && count < 128 && source[i + count] == source[i]) {
                ++count;
            }
            out[o++] = uint8_t(int8_t(1 - count));
            out[o++] = source[i];
            i += count;
            continue;
        }
        // A literal stops before two equal bytes: they begin the next run.
        int32_t count = 2;
        while (i + count < length && count < 128) {
            if (source[i + count] == source[i + count - 1]) {
                --count;
                break;
            }
            ++count;
        }
        out[o++] = uint8_t(count - 1);
        std::memcpy(out + o, source + i, size_t(count));
        o += uint32_t(count);
        i += count;
    }
    outLength = o;
    return true;
}
