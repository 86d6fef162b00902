#include "tools/filterhost/FilterHost.h"

#include <algorithm>
#include <cstring>

// Band transfers: the input, output and mask requests served in advanceState
// and the output written back into the layer.

namespace {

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
    if (settings.advanceFailAfter > 0 && m_advanceCalls >= settings.advanceFailAfter) {
        FlushOutput();
        ClearBuffers();
        return kHostUserCanceled;
    }
    return ServeRequests();
}

int16_t FilterHost::ServeRequests()
{
    FlushOutput();
    ClearBuffers();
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
    m_inBuffer.clear();
    m_outBuffer.clear();
    m_maskBuffer.clear();
}

bool FilterHost::CheckRect(const HostRect16& rect, int32_t width, int32_t height) const
{
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

bool FilterHost::CheckPlanes(int16_t lo, int16_t hi, bool absolute) const
{
    const int count = absolute ? document.DocumentChannelCount() : m_source.PlaneCount();
    return lo >= 0 && lo <= hi && hi < count;
}

int32_t FilterHost::RowBytesFor(int32_t width, int planes) const
{
    const int32_t bytes = width * planes;
    if (settings.bufferFault == BufferFault::kShortRows) {
        return std::max(1, bytes - 1);
    }
    return bytes + std::max(0, settings.rowPadding);
}

const uint8_t* FilterHost::AbsoluteChannel(int index) const
{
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
    const bool absolute = m_record.wantsAbsolute != 0 && m_record.supportsAbsolute != 0;
    const int16_t lo = m_record.inLoPlane;
    const int16_t hi = m_record.inHiPlane;
    m_requests.push_back({BandRequest::kInput, rect, lo, hi, absolute});
    if (!CheckRect(rect, m_source.Width(), m_source.Height()) || !CheckPlanes(lo, hi, absolute)) {
        return Refuse("input request outside the layer or its planes", kHostBadParameters);
    }
    const int planes = hi - lo + 1;
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    if (int64_t(width) * height * planes > settings.maxSpace) {
        return Refuse("input request larger than maxSpace", kHostMemoryFull);
    }
    if (settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, planes);
    const int32_t copyBytes = std::min(rowBytes, width * planes);
    m_inBuffer.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    for (int p = 0; p < planes; ++p) {
        const uint8_t* plane = absolute ? AbsoluteChannel(lo + p) : m_source.Plane(lo + p);
        if (plane == nullptr) {
            return Refuse("absolute channel without data", kHostBadParameters);
        }
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = plane + static_cast<size_t>(rect.top + y) * static_cast<size_t>(m_source.Width());
            uint8_t* out = m_inBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
            if (planes == 1) {
                std::memcpy(out, row + rect.left, static_cast<size_t>(copyBytes));
                continue;
            }
            for (int32_t x = 0; x * planes + p < copyBytes; ++x) {
                out[x * planes + p] = row[rect.left + x];
            }
        }
    }
    m_record.inData = m_inBuffer.data();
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
    m_requests.push_back({BandRequest::kOutput, rect, lo, hi, false});
    if (!CheckRect(rect, m_dest.Width(), m_dest.Height()) || !CheckPlanes(lo, hi, false)) {
        return Refuse("output request outside the layer or its planes", kHostBadParameters);
    }
    const int planes = hi - lo + 1;
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    if (int64_t(width) * height * planes > settings.maxSpace) {
        return Refuse("output request larger than maxSpace", kHostMemoryFull);
    }
    if (m_source.HasAlpha() && !m_alphaEditable && hi >= m_source.ColorPlanes()) {
        ++m_protectedWrites;
    }
    if (settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, planes);
    m_outBuffer.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    for (int p = 0; p < planes && settings.bufferFault == BufferFault::kNone; ++p) {
        const uint8_t* plane = m_dest.Plane(lo + p);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = plane + static_cast<size_t>(rect.top + y) * static_cast<size_t>(m_dest.Width());
            uint8_t* out = m_outBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
            if (planes == 1) {
                std::memcpy(out, row + rect.left, static_cast<size_t>(width));
                continue;
            }
            for (int32_t x = 0; x < width; ++x) {
                out[x * planes + p] = row[rect.left + x];
            }
        }
    }
    m_record.outData = m_outBuffer.data();
    m_record.outRowBytes = rowBytes;
    m_pending = {true, rect, lo, hi, rowBytes};
    return kHostNoError;
}

int16_t FilterHost::ServeMask()
{
    const HostRect16 rect = m_record.maskRect;
    if (RectIsEmpty(rect)) {
        return kHostNoError;
    }
    m_requests.push_back({BandRequest::kMask, rect, 0, 0, false});
    if (!CheckRect(rect, m_source.Width(), m_source.Height())) {
        return Refuse("mask request outside the layer", kHostBadParameters);
    }
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    if (int64_t(width) * height > settings.maxSpace) {
        return Refuse("mask request larger than maxSpace", kHostMemoryFull);
    }
    if (!m_maskServed || settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, 1);
    const int32_t copyBytes = std::min(rowBytes, width);
    m_maskBuffer.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = m_mask.data() + static_cast<size_t>(rect.top + y) * static_cast<size_t>(m_source.Width());
        std::copy(row + rect.left, row + rect.left + copyBytes,
                  m_maskBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes));
    }
    m_record.maskData = m_maskBuffer.data();
    m_record.maskRowBytes = rowBytes;
    return kHostNoError;
}

void FilterHost::FlushOutput()
{
    if (!m_pending.active || m_outBuffer.empty() || settings.bufferFault != BufferFault::kNone) {
        m_pending = {};
        return;
    }
    const PendingOutput out = m_pending;
    m_pending = {};
    const int planes = out.hiPlane - out.loPlane + 1;
    for (int p = 0; p < planes; ++p) {
        const int plane = out.loPlane + p;
        if (plane >= m_dest.ColorPlanes() && !m_alphaEditable) {
            continue;
        }
        uint8_t* dest = m_dest.Plane(plane);
        for (int32_t y = 0; y < RectHeight(out.rect); ++y) {
            const uint8_t* row = m_outBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(out.rowBytes);
            uint8_t* target = dest + static_cast<size_t>(out.rect.top + y) * static_cast<size_t>(m_dest.Width());
            if (planes == 1) {
                std::memcpy(target + out.rect.left, row, static_cast<size_t>(RectWidth(out.rect)));
                continue;
            }
            for (int32_t x = 0; x < RectWidth(out.rect); ++x) {
                target[out.rect.left + x] = row[x * planes + p];
            }
        }
    }
}
