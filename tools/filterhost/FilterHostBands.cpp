/*
 * Moves rectangles of pixels between the layer's separate planes and the interleaved buffers a
 * plug-in works on. ServeRequests first stores the previous output band through FlushOutput, then
 * serves the input, output and mask rectangles found in the filter record. Input comes from
 * m_source, which output never changes, so a plug-in keeps reading original pixels; output comes
 * from m_dest and waits in m_pending until the next flush. To avoid copying whole planes,
 * OutputPlane marks every row of a new plane as borrowed, SettleRows fetches the rows that are
 * needed, and RowsWritten ends the borrowing.
 */
#include "tools/filterhost/FilterHost.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "framework/base/TryGrow.h"
#include "tools/filterhost/PixelRows.h"
#include "tools/filterhost/RowBands.h"

// Band transfers: the input, output and mask requests served in advanceState
// and the output written back into the layer.

namespace {

// An inverted rectangle counts as empty too, and an empty one means that nothing is requested.
bool RectIsEmpty(const HostRect16& rect)
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

int32_t RectWidth(const HostRect16& rect)
{
    return int32_t(rect.right) - rect.left;
}

int32_t RectHeight(const HostRect16& rect)
{
    return int32_t(rect.bottom) - rect.top;
}

// The most planes one request may name: as many channels as a document of
// the interface's hosts can have.
constexpr int kMaxRequestPlanes = 56;

// A fixed size lets each band of rows keep its pointers on the stack. CheckPlanes holds requests
// to this limit before any array is filled.
template <typename Pointer>
using PlanePointers = std::array<Pointer, kMaxRequestPlanes>;

// The rectangle of planes `planeWidth` pixels wide, interleaved into a
// buffer of `rowBytes` a row: the first `copyBytes` of a row are pixels
// (fewer than a whole row's for the short-row fault), the rest zeros.
struct BandCopy {
    // The values become unsigned here, so the rectangle must have passed CheckRect: a negative
    // edge would turn into a huge offset.
    BandCopy(const HostRect16& rect, int32_t planeWidth, int32_t rowBytes, int32_t copyBytes)
        : planeWidth(size_t(planeWidth)), left(size_t(rect.left)), top(size_t(rect.top)),
          width(size_t(RectWidth(rect))), height(RectHeight(rect)), rowBytes(size_t(rowBytes)),
          copyBytes(size_t(copyBytes))
    {}

    // Planes added so far, and so also the number of bytes one interleaved pixel takes.
    size_t count = 0;
    PlanePointers<const uint8_t*> planes{};
    // Per plane, the rows it borrows (null: none) and the plane that holds them.
    PlanePointers<const uint8_t*> borrowedRows{};
    PlanePointers<const uint8_t*> lenders{};
    size_t planeWidth;
    size_t left;
    size_t top;
    size_t width;
    int32_t height;
    size_t rowBytes;
    // Must not exceed rowBytes, since the rest of the row is cleared by their difference.
    size_t copyBytes;

    // The request's planes are counted before: at most kMaxRequestPlanes.
    void AddPlane(const uint8_t* plane, const uint8_t* borrowed = nullptr, const uint8_t* lender = nullptr)
    {
        planes[count] = plane;
        borrowedRows[count] = borrowed;
        lenders[count] = lender;
        ++count;
    }

    // Each band writes only its own rows of the buffer and has its own row pointers, so bands
    // share nothing they change.
    void Serve(std::unique_ptr<ThreadPool>& pool, uint8_t* buffer) const
    {
        RowBands::Run(pool, height, rowBytes, [&](int32_t first, int32_t end) {
            PlanePointers<const uint8_t*> row;
            for (int32_t y = first; y < end; ++y) {
                // A position in the layer, while out is a position in the buffer. With top 10,
                // left 5 and planes 100 wide, buffer row 2 starts at byte 1205 of each plane.
                const size_t offset = (top + size_t(y)) * planeWidth + left;
                uint8_t* out = buffer + size_t(y) * rowBytes;
                for (size_t p = 0; p < count; ++p) {
                    const bool borrowed = borrowedRows[p] != nullptr && borrowedRows[p][top + size_t(y)] != 0;
                    row[p] = (borrowed ? lenders[p] : planes[p]) + offset;
                }
                if (copyBytes == width * count) {
                    PixelRows::Interleave(row.data(), int(count), width, out);
                } else {
                    // A row cut short may end inside a pixel, so it is filled byte by byte: with
                    // three planes, byte 7 comes from plane 1 of pixel 2.
                    for (size_t i = 0; i < copyBytes; ++i) {
                        out[i] = row[i % count][i / count];
                    }
                }
                std::memset(out + copyBytes, 0, rowBytes - copyBytes);
            }
        });
    }
};

}  // namespace

bool FilterHost::RequestsPending() const
{
    return !RectIsEmpty(m_record.inRect) || !RectIsEmpty(m_record.outRect) || !RectIsEmpty(m_record.maskRect);
}

bool FilterHost::ServePendingRequests(int16_t& error)
{
    error = ServeRequests();
    return error == kHostNoError;
}

int16_t FilterHost::OnAdvanceState()
{
    ++m_advanceCalls;
    if (!m_inSession) {
        return kHostBadParameters;
    }
    // With a setting of 3, two calls are served and the third and later ones report a cancel. The
    // band written so far is still stored, and the record's pointers are nulled as for a served
    // request.
    if (settings.advanceFailAfter > 0 && m_advanceCalls >= settings.advanceFailAfter) {
        const bool stored = FlushOutput();
        ClearBuffers();
        return stored ? kHostUserCanceled : kHostMemoryFull;
    }
    return ServeRequests();
}

int16_t FilterHost::ServeRequests()
{
    // This has to come first, because ServeOutput may reuse or replace the buffer that still holds
    // the last band. The pointers are nulled next, so a kind that is not requested, or not reached
    // after a failure, shows null instead of an old buffer.
    const bool stored = FlushOutput();
    ClearBuffers();
    if (!stored) {
        return kHostMemoryFull;
    }
    int16_t result = ServeInput();
    if (result == kHostNoError) {
        result = ServeOutput();
    }
    if (result == kHostNoError) {
        result = ServeMask();
    }
    return result;
}

void FilterHost::ClearBuffers()
{
    m_record.inData = nullptr;
    m_record.outData = nullptr;
    m_record.maskData = nullptr;
}

bool FilterHost::CheckRect(const HostRect16& rect, int32_t width, int32_t height) const
{
    // Right and bottom are exclusive, so they may equal the layer's size. An inverted rectangle is
    // not caught here; the callers have already turned empty ones away.
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

bool FilterHost::CheckPlanes(int16_t lo, int16_t hi, bool absolute) const
{
    // Here hi is inclusive, so planes 0 to 55 are the widest request allowed. Absolute requests
    // count the document's channels, others the planes of the served layer.
    const int count = absolute ? document.DocumentChannelCount() : m_source.PlaneCount();
    return lo >= 0 && lo <= hi && hi < count && hi - lo < kMaxRequestPlanes;
}

int32_t FilterHost::RowBytesFor(int32_t width, int planes) const
{
    // Ten pixels of three planes take 30 bytes: 32 with a padding of 2, or 29 under the short-row
    // fault, which never goes below one byte.
    const int32_t bytes = width * planes;
    if (settings.bufferFault == BufferFault::kShortRows) {
        return std::max(1, bytes - 1);
    }
    return bytes + std::max(0, settings.rowPadding);
}

const uint8_t* FilterHost::AbsoluteChannel(int index) const
{
    // Absolute numbering passes over the transparency plane: with three colour planes, index 3 is
    // the first extra channel even if the served layer has transparency. A channel whose size
    // differs from the layer's gives null, so that no row is read past its end.
    if (index < m_source.ColorPlanes()) {
        return m_source.Plane(index);
    }
    const size_t extra = static_cast<size_t>(index - m_source.ColorPlanes());
    if (extra >= document.extraChannels.size() || document.extraChannels[extra].plane.size() != m_source.PixelCount()) {
        return nullptr;
    }
    return document.extraChannels[extra].plane.data();
}

int16_t FilterHost::ServeInput()
{
    const HostRect16 rect = m_record.inRect;
    if (RectIsEmpty(rect)) {
        return kHostNoError;
    }
    // The plug-in's wish counts only while the record also says that absolute channels are
    // supported.
    const bool absolute = m_record.wantsAbsolute != 0 && m_record.supportsAbsolute != 0;
    const int16_t lo = m_record.inLoPlane;
    const int16_t hi = m_record.inHiPlane;
    // Recorded before the checks, so that refused requests are listed too.
    Record({BandRequest::kInput, rect, lo, hi, absolute});
    if (!CheckRect(rect, m_source.Width(), m_source.Height()) || !CheckPlanes(lo, hi, absolute)) {
        return Refuse("input request outside the layer or its planes", kHostBadParameters);
    }
    const int planes = hi - lo + 1;
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    // Counted in 64 bits, since 30000 by 30000 pixels of three planes are 2,700,000,000 bytes,
    // more than 32 signed bits hold. Row padding is not part of the count.
    if (int64_t(width) * height * planes > settings.maxSpace) {
        return Refuse("input request larger than maxSpace", kHostMemoryFull);
    }
    // The fault reports success while inData stays null from ClearBuffers.
    if (settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, planes);
    // With padding the smaller value is the pixels' own bytes; with short rows it is the row
    // itself.
    BandCopy copy(rect, m_source.Width(), rowBytes, std::min(rowBytes, width * planes));
    for (int p = 0; p < planes; ++p) {
        // The const access matters: asking for a writable plane would separate it from m_dest, and
        // OutputPlane would no longer see it as shared.
        const uint8_t* plane = absolute ? AbsoluteChannel(lo + p) : std::as_const(m_source).Plane(lo + p);
        if (plane == nullptr) {
            return Refuse("absolute channel without data", kHostBadParameters);
        }
        copy.AddPlane(plane);
    }
    uint8_t* buffer = m_inBuffer.Reserve(size_t(rowBytes) * size_t(height));
    if (buffer == nullptr) {
        return OutOfMemory("the input buffer");
    }
    copy.Serve(m_bandPool, buffer);
    m_record.inData = buffer;
    m_record.inRowBytes = rowBytes;
    return kHostNoError;
}

int16_t FilterHost::ServeOutput()
{
    const HostRect16 rect = m_record.outRect;
    if (RectIsEmpty(rect)) {
        return kHostNoError;
    }
    const int16_t lo = m_record.outLoPlane;
    const int16_t hi = m_record.outHiPlane;
    Record({BandRequest::kOutput, rect, lo, hi, false});
    if (!CheckRect(rect, m_dest.Width(), m_dest.Height()) || !CheckPlanes(lo, hi, false)) {
        return Refuse("output request outside the layer or its planes", kHostBadParameters);
    }
    const int planes = hi - lo + 1;
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    if (int64_t(width) * height * planes > settings.maxSpace) {
        return Refuse("output request larger than maxSpace", kHostMemoryFull);
    }
    // Counted when the plane is requested, whether or not the plug-in changes a byte. The plane is
    // still served, and FlushOutput drops what comes back.
    if (m_source.HasAlpha() && !m_alphaEditable && hi >= m_source.ColorPlanes()) {
        ++m_protectedWrites;
    }
    if (settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, planes);
    // One plane the plug-in may change, in whole unpadded rows, is served in
    // place: the plug-in writes the layer's own plane, with no copy to and
    // from a buffer. Only the requested rows need the layer's pixels.
    if (settings.bufferFault == BufferFault::kNone && planes == 1 && rect.left == 0 && width == m_dest.Width() &&
        rowBytes == width && (lo < m_dest.ColorPlanes() || m_alphaEditable)) {
        uint8_t* plane = OutputPlane(lo);
        if (plane == nullptr) {
            return OutOfMemory("an output plane");
        }
        // The plug-in may read these rows or leave some bytes alone, so they must hold the layer's
        // pixels before it gets the pointer. This also marks them as no longer borrowed.
        SettleRows(lo, rect.top, rect.bottom);
        m_record.outData = plane + size_t(rect.top) * size_t(width);
        m_record.outRowBytes = rowBytes;
        // No pending band is set, since the plug-in's writes land in m_dest directly and leave
        // nothing to flush.
        return kHostNoError;
    }
    uint8_t* buffer = m_outBuffer.Reserve(size_t(rowBytes) * size_t(height));
    if (buffer == nullptr) {
        return OutOfMemory("the output buffer");
    }
    // Under a fault the buffer starts as zeros, and FlushOutput later discards it.
    if (settings.bufferFault != BufferFault::kNone) {
        std::memset(buffer, 0, size_t(rowBytes) * size_t(height));
    } else {
        BandCopy copy(rect, m_dest.Width(), rowBytes, width * planes);
        for (int p = 0; p < planes; ++p) {
            // An output plane may lack some rows until they are settled, so the copy takes those
            // from the source without filling them in m_dest.
            const std::vector<uint8_t>& borrowed = m_borrowedRows[size_t(lo + p)];
            copy.AddPlane(std::as_const(m_dest).Plane(lo + p), borrowed.empty() ? nullptr : borrowed.data(),
                          std::as_const(m_source).Plane(lo + p));
        }
        copy.Serve(m_bandPool, buffer);
    }
    m_record.outData = buffer;
    m_record.outRowBytes = rowBytes;
    // The request is kept apart from the record, because the plug-in may set its next rectangle
    // and planes before this band is stored.
    m_pending = {true, rect, lo, hi, rowBytes};
    return kHostNoError;
}

int16_t FilterHost::ServeMask()
{
    const HostRect16 rect = m_record.maskRect;
    if (RectIsEmpty(rect)) {
        return kHostNoError;
    }
    Record({BandRequest::kMask, rect, 0, 0, false});
    if (!CheckRect(rect, m_source.Width(), m_source.Height())) {
        return Refuse("mask request outside the layer", kHostBadParameters);
    }
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    if (int64_t(width) * height > settings.maxSpace) {
        return Refuse("mask request larger than maxSpace", kHostMemoryFull);
    }
    // Asking for a mask when none is served is not an error: the request succeeds and maskData
    // stays null.
    if (!m_maskServed || settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, 1);
    BandCopy copy(rect, m_source.Width(), rowBytes, std::min(rowBytes, width));
    copy.AddPlane(m_mask.data());
    uint8_t* buffer = m_maskBuffer.Reserve(size_t(rowBytes) * size_t(height));
    if (buffer == nullptr) {
        return OutOfMemory("the mask buffer");
    }
    copy.Serve(m_bandPool, buffer);
    m_record.maskData = buffer;
    m_record.maskRowBytes = rowBytes;
    return kHostNoError;
}

bool FilterHost::FlushOutput()
{
    if (!m_pending.active || settings.bufferFault != BufferFault::kNone) {
        m_pending = {};
        return true;
    }
    const PendingOutput out = m_pending;
    // Cleared before the work starts, so that a band is stored at most once, even when storing it
    // fails.
    m_pending = {};
    const int planes = out.hiPlane - out.loPlane + 1;
    // Plane pointers are taken here, on the calling thread: taking one gives
    // the output planes of their own. Rows written whole replace the old
    // ones, so only rows written in part take the layer's pixels first.
    const bool wholeRows = out.rect.left == 0 && out.rect.right == m_dest.Width();
    // An entry left null marks a protected plane: its bytes still count in the interleaved pixel
    // but are not stored.
    PlanePointers<uint8_t*> targets{};
    bool any = false;
    for (int p = 0; p < planes; ++p) {
        const int plane = out.loPlane + p;
        if (plane < m_dest.ColorPlanes() || m_alphaEditable) {
            targets[size_t(p)] = OutputPlane(plane);
            if (targets[size_t(p)] == nullptr) {
                // The plug-in's band is lost: the run cannot end well.
                m_storeFailed = true;
                (void)OutOfMemory("an output plane");
                return false;
            }
            any = true;
            // Settling has to come before the band is copied in; afterwards it would put the
            // layer's old pixels over the plug-in's.
            if (!wholeRows) {
                SettleRows(plane, out.rect.top, out.rect.bottom);
            }
        }
    }
    if (!any) {
        return true;  // protected transparency alone
    }
    const size_t destWidth = size_t(m_dest.Width());
    const size_t width = size_t(RectWidth(out.rect));
    const uint8_t* buffer = m_outBuffer.bytes.get();
    RowBands::Run(m_bandPool, RectHeight(out.rect), size_t(out.rowBytes), [&](int32_t first, int32_t end) {
        PlanePointers<uint8_t*> row;
        for (int32_t y = first; y < end; ++y) {
            const size_t offset = size_t(out.rect.top + y) * destWidth + size_t(out.rect.left);
            for (size_t p = 0; p < size_t(planes); ++p) {
                row[p] = targets[p] != nullptr ? targets[p] + offset : nullptr;
            }
            PixelRows::Deinterleave(buffer + size_t(y) * size_t(out.rowBytes), planes, width, row.data());
        }
    });
    // Rows written whole were never settled, so their borrowing ends here, once the new pixels are
    // in place.
    for (int p = 0; p < planes; ++p) {
        if (targets[size_t(p)] != nullptr) {
            RowsWritten(out.loPlane + p, out.rect.top, out.rect.bottom);
        }
    }
    return true;
}

uint8_t* FilterHost::OutputPlane(int plane)
{
    if (!m_dest.SharesPlane(plane, m_source, plane)) {
        return m_dest.Plane(plane);
    }
    std::vector<uint8_t>& borrowed = m_borrowedRows[size_t(plane)];
    // The list is made before the plane, so running out of memory here leaves the plane still
    // shared and complete.
    if (!TryResize(borrowed, size_t(m_dest.Height()))) {
        return nullptr;
    }
    std::fill(borrowed.begin(), borrowed.end(), uint8_t(1));
    uint8_t* own = m_dest.PlaneToOverwrite(plane);
    if (own == nullptr) {
        // Without a new plane nothing is borrowed, and an empty list is what says so.
        borrowed.clear();
    }
    return own;
}

int16_t FilterHost::OutOfMemory(const char* what)
{
    m_error = "the host has no memory left for ";
    m_error += what;
    return kHostMemoryFull;
}

void FilterHost::Record(const BandRequest& request)
{
    // Only a record for tests and reports: a request goes unrecorded without memory.
    (void)TryPushBack(m_requests, request);
}

void FilterHost::SettleRows(int plane, int32_t top, int32_t bottom)
{
    const std::vector<uint8_t>& borrowed = m_borrowedRows[size_t(plane)];
    // An empty list has no row to step to, so its end stays at the start. When none of the rows is
    // borrowed, the function returns without starting any copy.
    const auto end = borrowed.begin() + (borrowed.empty() ? 0 : bottom);
    if (borrowed.empty() || std::find(borrowed.begin() + top, end, 1) == end) {
        return;
    }
    const size_t width = size_t(m_dest.Width());
    const uint8_t* from = std::as_const(m_source).Plane(plane);
    uint8_t* to = m_dest.Plane(plane);
    RowBands::Run(m_bandPool, bottom - top, width, [&](int32_t first, int32_t end) {
        // The band's rows count from top: with top 40, a band starting at 8 begins at layer row
        // 48.
        for (int32_t y = top + first; y < top + end; ++y) {
            // Rows already written hold the plug-in's pixels, and copying them again would undo
            // its work.
            if (borrowed[size_t(y)] != 0) {
                std::memcpy(to + size_t(y) * width, from + size_t(y) * width, width);
            }
        }
    });
    // Comes last because it may empty the list that the copy above reads.
    RowsWritten(plane, top, bottom);
}

void FilterHost::RowsWritten(int plane, int32_t top, int32_t bottom)
{
    std::vector<uint8_t>& borrowed = m_borrowedRows[size_t(plane)];
    if (borrowed.empty()) {
        return;
    }
    std::fill(borrowed.begin() + top, borrowed.begin() + bottom, uint8_t(0));
    // Once no row is borrowed the list is emptied, so later calls for this plane return at once
    // and ServeOutput reads it without a lender.
    if (std::find(borrowed.begin(), borrowed.end(), 1) == borrowed.end()) {
        borrowed.clear();
    }
}
