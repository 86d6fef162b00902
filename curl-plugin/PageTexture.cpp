/*
 * Holds the planes of an image in one block and works on them in place: filling, flipping, copying
 * and mixing two sides. Allocate has to succeed before there is anything to work on; until then,
 * and after Free, the plane count is 0, GetPlane returns null and the loops over planes do
 * nothing. The two mixing functions divide the planes between them, one taking the colour planes
 * and the other the last plane, alpha.
 */
#include "curl-plugin/PageTexture.h"

#include <algorithm>
#include <cstring>

uint64_t PageTexture::BlockSize(int32_t width, int32_t height, uint8_t planeCount)
{
    if (width <= 0 || height <= 0 || planeCount == 0)
        return 0;
    const uint64_t size = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * planeCount;
    // 0 stands for both an invalid size and one too large for the 32-bit block size: 30000 x 30000
    // fits with 4 planes (3.6 billion bytes) but not with 5 (4.5 billion).
    return size <= UINT32_MAX ? size : 0;
}

bool PageTexture::Allocate(int32_t width, int32_t height, uint8_t planeCount)
{
    ClearError();
    // The old block goes first, so a failed call leaves an empty texture rather than the previous
    // picture.
    Free();
    if (width <= 0 || height <= 0 || planeCount == 0 || planeCount > kMaxPlanes) {
        SetError(kErrorBadArgument);
        return false;
    }
    const uint64_t size = BlockSize(width, height, planeCount);
    if (size == 0 || m_block.AllocateZeroed(static_cast<uint32_t>(size)) == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_width = width;
    m_height = height;
    m_planeCount = planeCount;
    return true;
}

void PageTexture::Free()
{
    m_block.Free();
    m_width = 0;
    m_height = 0;
    m_planeCount = 0;
}

uint8_t* PageTexture::GetPlane(uint8_t index) const
{
    if (index >= m_planeCount)
        return nullptr;
    return m_block.GetData() + GetPlaneSize() * index;
}

void PageTexture::GetPlanes(uint8_t* planes[kMaxPlanes]) const
{
    for (uint8_t i = 0; i < kMaxPlanes; ++i)
        planes[i] = GetPlane(i);
}

void PageTexture::FillPlane(uint8_t index, uint8_t value)
{
    uint8_t* plane = GetPlane(index);
    if (plane != nullptr)
        std::memset(plane, value, GetPlaneSize());
}

void PageTexture::Fill(const uint8_t* values)
{
    // The array needs one value per plane, alpha included.
    for (uint8_t i = 0; i < m_planeCount; ++i)
        FillPlane(i, values[i]);
}

void PageTexture::FlipHorizontal()
{
    for (uint8_t i = 0; i < m_planeCount; ++i) {
        uint8_t* row = GetPlane(i);
        for (int32_t y = 0; y < m_height; ++y, row += m_width)
            std::reverse(row, row + m_width);
    }
}

bool PageTexture::FlipVertical()
{
    MemoryBuffer line;
    // The buffer is obtained before any row moves, so a failure leaves the picture unflipped. An
    // empty texture needs none and succeeds.
    if (m_planeCount > 0 && line.Allocate(static_cast<uint32_t>(m_width)) == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    for (uint8_t i = 0; i < m_planeCount; ++i) {
        uint8_t* plane = GetPlane(i);
        // The two rows close in on each other; with an odd height the middle one stays where it
        // is.
        for (int32_t top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
            uint8_t* a = plane + static_cast<uint64_t>(top) * m_width;
            uint8_t* b = plane + static_cast<uint64_t>(bottom) * m_width;
            std::memcpy(line.GetData(), a, m_width);
            std::memcpy(a, b, m_width);
            std::memcpy(b, line.GetData(), m_width);
        }
    }
    return true;
}

bool PageTexture::CopyFrom(const PageTexture& source)
{
    // This texture is not resized to match, so it must be allocated in the source's shape
    // beforehand.
    if (source.m_width != m_width || source.m_height != m_height || source.m_planeCount != m_planeCount) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (m_planeCount > 0)
        std::memcpy(m_block.GetData(), source.m_block.GetData(), GetPlaneSize() * m_planeCount);
    return true;
}

void PageTexture::MixShowThrough(PageTexture& front, PageTexture& back, int a)
{
    if (a >= 100)
        return;
    const int b = 100 - a;
    const uint64_t count = front.GetPlaneSize();
    // Stopping one short of the plane count leaves alpha alone. The front's size drives the loop,
    // so the back must be equally large.
    for (uint8_t i = 0; i + 1 < front.m_planeCount && i + 1 < back.m_planeCount; ++i) {
        uint8_t* f = front.GetPlane(i);
        uint8_t* k = back.GetPlane(i);
        for (uint64_t p = 0; p < count; ++p) {
            // Both bytes are read before either is written, as each result needs both originals:
            // with a = 75, 200 and 100 become 175 and 125.
            const int fv = f[p];
            const int kv = k[p];
            f[p] = static_cast<uint8_t>((a * fv + b * kv) / 100);
            k[p] = static_cast<uint8_t>((a * kv + b * fv) / 100);
        }
    }
}

void PageTexture::CombineAlpha(PageTexture& front, const PageTexture& back, uint8_t opacity)
{
    uint8_t* f = front.GetPlane(front.GetAlphaIndex());
    const uint8_t* k = back.GetPlane(back.GetAlphaIndex());
    const uint64_t count = front.GetPlaneSize();
    for (uint64_t p = 0; p < count; ++p) {
        // The sheet is no more opaque than its more transparent side: 200 and 150 give 150, and an
        // opacity of 50 makes that 75. The back is only read.
        unsigned v = std::min(f[p], k[p]);
        if (opacity < 100)
            v = v * opacity / 100;
        f[p] = static_cast<uint8_t>(v);
    }
}
