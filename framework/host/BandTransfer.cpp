/*
 * Carries single 8-bit planes between the host's buffers and the caller's, or fills a host plane
 * with one value. The public methods choose a kind and pass on to Transfer, which checks the
 * request, cuts the rectangle into bands and sets the matching request rectangle in the host's
 * record. After each successful AdvanceState, CopyBand moves that band's rows, on several workers
 * when the band is large. Errors and the host result code are kept in the shared HostCall, and
 * both are reset at the start of a transfer.
 */
#include "framework/host/BandTransfer.h"

#include <algorithm>
#include <cstring>

#include "framework/base/ErrorCode.h"
#include "framework/base/ThreadPool.h"
#include "framework/host/HostCall.h"

namespace {

// The largest coordinate the host's 16-bit rectangles hold.
constexpr uint32_t kMaxHostCoord = 32767;
// A band is copied in parts of at least this many bytes on the workers, so
// that the workers seldom first touch the same large page of fresh memory.
constexpr uint64_t kPartBytes = 2u << 20;

HostRect16 MakeRect16(uint32_t left, uint64_t top, uint32_t right, uint64_t bottom)
{
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
            static_cast<int16_t>(right)};
}

}  // namespace

bool BandTransfer::ReadPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                             uint8_t* destination, uint32_t stride)
{
    // The mask number is given its meaning here alone; WritePlane and FillPlane pass 255 on as an
    // ordinary plane number.
    const Kind kind = plane == kMaskPlane ? Kind::kReadMask : Kind::kRead;
    return Transfer(kind, plane, left, top, right, bottom, destination, nullptr, stride, 0);
}

bool BandTransfer::WritePlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                              const uint8_t* source, uint32_t stride)
{
    return Transfer(Kind::kWrite, plane, left, top, right, bottom, nullptr, source, stride, 0);
}

bool BandTransfer::FillPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint8_t value)
{
    return Transfer(Kind::kFill, plane, left, top, right, bottom, nullptr, nullptr, 0, value);
}

bool BandTransfer::ReadAbsoluteChannel(uint32_t channel, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                       uint8_t* destination, uint32_t stride)
{
    m_call.Errors().ClearError();
    m_call.SetResult(kHostNoError);
    // The index ends up in the record's signed 16-bit plane fields, so 0x7FFF is the largest that
    // survives the cast.
    if (m_call.Filter() == nullptr || m_call.Filter()->supportsAbsolute == 0 || channel > 0x7FFF) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    // Set before Transfer, which puts the flag back to 0 for ordinary and mask reads but leaves it
    // alone for this kind. It stays 1 afterwards, until the next such read.
    m_call.Filter()->wantsAbsolute = 1;
    return Transfer(Kind::kReadAbsolute, static_cast<uint16_t>(channel), left, top, right, bottom, destination, nullptr,
                    stride, 0);
}

bool BandTransfer::Transfer(Kind kind, uint16_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                            uint8_t* destination, const uint8_t* source, uint32_t stride, uint8_t value)
{
    m_call.Errors().ClearError();
    m_call.SetResult(kHostNoError);
    FilterRecord* r = m_call.Filter();
    if (r == nullptr) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    m_call.ClearRequestRects();
    if (r->maxSpace <= 0) {
        m_call.SetResult(kHostBadParameters);
        return false;
    }
    if (right <= left || bottom <= top) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    // With left < right and top < bottom already known, limiting right and bottom is enough for
    // all four 16-bit casts in MakeRect16. A fill needs no buffer from the caller, the other kinds
    // need theirs.
    if (right > kMaxHostCoord || bottom > kMaxHostCoord ||
        (kind != Kind::kFill && (kind == Kind::kWrite ? source == nullptr : destination == nullptr))) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    const uint32_t width = right - left;
    const uint32_t height = bottom - top;
    // Whole rows that fit in maxSpace, at one byte a pixel. With maxSpace 100000, width 3000 and
    // height 100 this gives 33, so the bands are 33, 33, 33 and 1 rows. It is 0 when a single row
    // does not fit, and the loop below would then never move on.
    const uint32_t rowsPerBand = std::min(static_cast<uint32_t>(r->maxSpace) / width, height);
    if (rowsPerBand == 0) {
        m_call.Errors().SetError(kErrorBadArgument);
        m_call.SetResult(kHostBadParameters);
        return false;
    }
    if (kind == Kind::kRead || kind == Kind::kReadMask) {
        r->wantsAbsolute = 0;
    }
    for (uint32_t y = 0; y < height; y += rowsPerBand) {
        const uint32_t rows = std::min(rowsPerBand, height - y);
        const HostRect16 band = MakeRect16(left, uint64_t(top) + y, right, uint64_t(top) + y + rows);
        if (kind == Kind::kReadMask) {
            r->maskRect = band;
        } else if (kind == Kind::kRead || kind == Kind::kReadAbsolute) {
            // Low and high plane are the same, so one plane is asked for, which matches the width
            // bytes a row that CopyBand moves.
            r->inLoPlane = r->inHiPlane = static_cast<int16_t>(plane);
            r->inRect = band;
        } else {
            r->outLoPlane = r->outHiPlane = static_cast<int16_t>(plane);
            r->outRect = band;
        }
        // The request must be set before this call, and the buffers looked at after it: CopyBand
        // takes pointer and row length from the record anew for each band.
        if (!m_call.AdvanceState()) {
            return false;
        }
        if (!CopyBand(kind, y, rows, width, destination, source, stride, value)) {
            m_call.SetResult(kHostBadParameters);
            return false;
        }
    }
    m_call.ClearRequestRects();
    return true;
}

bool BandTransfer::CopyBand(Kind kind, uint64_t firstRow, uint32_t rows, uint32_t width, uint8_t* destination,
                            const uint8_t* source, uint32_t stride, uint8_t value)
{
    const FilterRecord* r = m_call.Filter();
    uint8_t* hostData = nullptr;
    int32_t hostRowBytes = 0;
    if (kind == Kind::kReadMask) {
        hostData = static_cast<uint8_t*>(r->maskData);
        hostRowBytes = r->maskRowBytes;
    } else if (kind == Kind::kWrite || kind == Kind::kFill) {
        hostData = static_cast<uint8_t*>(r->outData);
        hostRowBytes = r->outRowBytes;
    } else {
        hostData = static_cast<uint8_t*>(r->inData);
        hostRowBytes = r->inRowBytes;
    }
    // A host that hands back no buffer, or rows shorter than asked, gets
    // nothing written past its buffer.
    if (hostData == nullptr || hostRowBytes < 0 || static_cast<uint32_t>(hostRowBytes) < width) {
        return false;
    }
    const auto copyRows = [&](uint32_t from, uint32_t to) {
        for (uint32_t row = from; row < to; ++row) {
            uint8_t* hostRow = hostData + uint64_t(row) * uint64_t(hostRowBytes);
            // The host's buffer starts at the band's first row, the caller's at the first row of
            // the whole transfer. With firstRow 33, row 2 and stride 3000 the caller's offset is
            // 105000, while the host's row is still number 2.
            const uint64_t offset = (firstRow + row) * uint64_t(stride);
            if (kind == Kind::kWrite) {
                std::memcpy(hostRow, source + offset, width);
            } else if (kind == Kind::kFill) {
                std::memset(hostRow, value, width);
            } else {
                std::memcpy(destination + offset, hostRow, width);
            }
        }
    };
    // A plane's copy, and the first touches of the fresh pages it writes,
    // are shared among the workers.
    const uint64_t parts = std::min<uint64_t>(uint64_t(rows) * width / kPartBytes, ThreadPool::GetWorkerCount());
    // The division rounds down, so a band under 4 MiB stays on this thread. 1000 rows of 10000
    // bytes make 4 parts, if there are that many workers.
    if (parts <= 1) {
        copyRows(0, rows);
        return true;
    }
    ThreadPool pool(static_cast<int32_t>(parts));
    // Rounded up so that the parts cover the remainder too: 1001 rows in 4 parts give 251 rows a
    // part, with 248 left for the last.
    pool.RunInParts(rows, (rows + parts - 1) / parts,
                    [&](uint64_t from, uint64_t to) { copyRows(uint32_t(from), uint32_t(to)); });
    return true;
}
