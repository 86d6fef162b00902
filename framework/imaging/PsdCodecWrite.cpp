#include "framework/imaging/PsdCodec.h"

#include <algorithm>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/base/ByteOrder.h"
#include "framework/base/TryGrow.h"

// Writing: header and resources, layer records, PackBits channels and the
// merged image, streamed with lengths filled in afterwards.

namespace {

constexpr int kNameLimit = 55;

// Image resources: resolution, global angle and ICC profile.
constexpr uint16_t kResourceResolution = 1005;
constexpr uint16_t kResourceGlobalAngle = 1037;
constexpr uint16_t kResourceIccProfile = 1039;
// Bytes of the resources section without a profile (the resolution and angle
// blocks) and what a profile block adds besides the profile itself.
constexpr uint32_t kResourcesSize = 44;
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
    return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}

}  // namespace

bool PsdCodec::SetDocumentInfo(const PsdDocumentInfo& info)
{
    m_info = info;
    m_infoSet = true;
    return true;
}

bool PsdCodec::AddLayer(const PsdLayerInfo& info, const uint8_t* const planes[5], int32_t stride)
{
    if (m_outputLayers.size() >= size_t(kMaxLayers) || info.width < 0 || info.height < 0 || !planes) {
        SetError(kErrorBadArgument);
        return false;
    }
    PsdOutputLayer layer{};
    layer.info = info;
    layer.info.name[sizeof layer.info.name - 1] = 0;
    std::copy(planes, planes + 5, layer.planes);
    layer.stride = stride;
    if (!TryPushBack(m_outputLayers, layer)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

void PsdCodec::Reset()
{
    m_outputLayers.clear();
    m_outputLayers.shrink_to_fit();
}

bool PsdCodec::WriteUInt16(uint16_t value, int32_t position)
{
    uint8_t bytes[2];
    StoreBigEndian16(bytes, value);
    return WriteBytes(bytes, 2, position);
}

bool PsdCodec::WriteUInt32(uint32_t value, int32_t position)
{
    uint8_t bytes[4];
    StoreBigEndian32(bytes, value);
    return WriteBytes(bytes, 4, position);
}

bool PsdCodec::Checkpoint(double percent)
{
    ReportProgress(percent);
    return !IsCancelled();
}

bool PsdCodec::Tell(int32_t& position)
{
    position = SeekOutput(-1);
    if (position < 0) {
        SetError(m_output && m_output->HasError() ? m_output->GetError() : uint16_t(kErrorFileSeek));
        return false;
    }
    return true;
}

bool PsdCodec::WriteHeaderAndResources(int planes, uint16_t psdMode)
{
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
    ok =
        ok && WriteUInt32(profileSize ? kResourcesSize + kProfileBlockSize + profileSize + profilePad : kResourcesSize);
    ok = ok && WriteBytes("8BIM", 4) && WriteUInt16(kResourceResolution) && WriteUInt16(0) &&
         WriteUInt32(kResolutionSize);
    for (int axis = 0; ok && axis < 2; ++axis) {
        ok = WriteUInt16(whole) && WriteUInt16(fraction) && WriteUInt16(kUnitPixelsPerInch) && WriteUInt16(kUnitInches);
    }
    ok = ok && WriteBytes("8BIM", 4) && WriteUInt16(kResourceGlobalAngle) && WriteUInt16(0) && WriteUInt32(4) &&
         WriteUInt32(angle);
    if (ok && profileSize) {
        ok = WriteBytes("8BIM", 4) && WriteUInt16(kResourceIccProfile) && WriteUInt16(0) && WriteUInt32(profileSize) &&
             WriteBytes(m_info.iccProfile, profileSize) && (!profilePad || WriteBytes(zeros, 1));
    }
    return ok;
}

bool PsdCodec::WriteLayerRecord(const PsdOutputLayer& layer, int planes, std::vector<int32_t>& lengthPositions)
{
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
    const uint8_t flags[4] = {info.opacity, 0, uint8_t(info.visible ? 0 : kLayerFlagHidden), 0};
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
        StoreBigEndian16(units + 2 * i, NameUnit(uint8_t(info.name[i])));
    }
    int32_t end = 0;
    ok = WriteBytes(name, uint32_t(n + 4 - n % 4)) && WriteBytes("8BIMluni", 8) && WriteUInt32(2u * n + 6) &&
         WriteUInt32(n) && WriteBytes(units, 2u * n + 2) && Tell(end);
    return ok && WriteUInt32(uint32_t(end - extraPosition - 4), extraPosition);
}

bool PsdCodec::WritePackedRows(const uint8_t* plane, int64_t stride, int32_t count, uint32_t width, uint8_t* packed,
                               uint8_t* rowTable)
{
    for (int32_t y = 0; y < count; ++y) {
        uint32_t packedLength = 0;
        PackBitsEncode(plane + y * stride, int32_t(width), packed, packedLength);
        if (!WriteBytes(packed, packedLength)) {
            return false;
        }
        StoreBigEndian16(rowTable + 2 * y, uint16_t(packedLength));
    }
    return true;
}

bool PsdCodec::WriteLayerChannels(const PsdOutputLayer& layer, int planes, const int32_t* lengthPositions,
                                  MemoryBuffer& work)
{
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

void PsdCodec::ComposeRow(int channel, int planes, int32_t y, uint8_t* row) const
{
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

bool PsdCodec::WriteMerged(int planes, MemoryBuffer& work)
{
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
    if (!TryReserve(lengthPositions, count * size_t(planes))) {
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
