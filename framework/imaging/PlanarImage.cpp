/*
 * Stores an image as consecutive whole planes, three of colour and an optional fourth of alpha, in
 * one block, so the same pixel in the next plane lies one plane size further on. Create,
 * ConvertFormat and CopyFrom set up that block, and the drawing methods need it to exist. Lines go
 * through WalkLine, which hands each pixel to BlendPixel or SetAlpha; copies go through ClipCopy
 * and then TileFrom or BlendRows, which rely on rectangles already cut to both images. Rectangles
 * are half-open, and one that clips to nothing counts as success.
 */
#include "framework/imaging/PlanarImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Pixel blocks are addressed with 32-bit sizes throughout the framework.
constexpr uint64_t kMaxBlockSize = 0xFFFFFFFFull;

// Plane 0 takes the lowest byte and plane 3, the alpha, the highest: 0x80402010 gives 0x10, 0x20,
// 0x40 and 0x80 for planes 0 to 3.
uint8_t ColourByte(uint32_t colour, int plane)
{
    return uint8_t(colour >> (8 * plane));
}

}  // namespace

// The size comes from m_width and m_height, so Create must set them before the call. On failure
// the error is set here and callers only need to return false.
bool PlanarImage::AllocateBlock(MemoryBuffer& block, int planes)
{
    // The first factor is widened so that the whole product is 64-bit. Four planes of 32768 x
    // 32768 make 4294967296 bytes, one more than kMaxBlockSize, and would wrap to 0 in 32 bits.
    const uint64_t size = uint64_t(planes) * m_width * m_height;
    if (size == 0 || size > kMaxBlockSize || !block.Allocate(uint32_t(size))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

// An unset rectangle becomes the full width x height. The result is false for an empty or inverted
// rectangle as well as for one wholly outside, so after true both spans are at least 1.
bool PlanarImage::ClipRect(Rect& rect, int32_t width, int32_t height)
{
    if (rect.IsUnset()) {
        rect = {0, 0, width, height};
    }
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, width);
    rect.bottom = std::min(rect.bottom, height);
    return rect.left < rect.right && rect.top < rect.bottom;
}

void PlanarImage::Clear()
{
    m_pixels.Free();
    m_format = 0;
    m_width = 0;
    m_height = 0;
    ClearError();
}

// The old pixels are given up first, so every failure leaves an empty image. A zero width or
// height returns false without setting an error, whereas a bad format or a failed allocation sets
// one.
bool PlanarImage::Create(uint16_t width, uint16_t height, PixelFormat format)
{
    m_pixels.Free();
    m_format = 0;
    m_width = 0;
    m_height = 0;
    ClearError();
    if (width == 0 || height == 0) {
        return false;
    }
    if (format != kRgb && format != kRgba) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_width = width;
    m_height = height;
    if (!AllocateBlock(m_pixels, PlanesOf(format))) {
        // The size was set only for AllocateBlock; it is reset so that no dimensions remain
        // without pixels behind them.
        m_width = 0;
        m_height = 0;
        return false;
    }
    m_format = format;
    return true;
}

// The new block is filled before it replaces the old one, so a failed allocation leaves the image
// as it was. Plane pointers obtained earlier are no longer valid after an actual conversion.
bool PlanarImage::ConvertFormat(PixelFormat format)
{
    ClearError();
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    if (format != kRgb && format != kRgba) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (format == m_format) {
        return true;
    }
    const size_t planeSize = GetPlaneSize();
    const int planes = PlanesOf(format);
    MemoryBuffer block;
    if (!AllocateBlock(block, planes)) {
        return false;
    }
    // Both formats begin with the same three colour planes, so one copy serves both directions.
    // Going to RGB leaves the alpha plane behind; going to RGBA adds an opaque one.
    std::memcpy(block.GetData(), m_pixels.GetData(), planeSize * 3);
    if (format == kRgba) {
        std::memset(block.GetData() + planeSize * 3, 255, planeSize);
    }
    m_pixels.Swap(block);
    m_format = format;
    return true;
}

// Succeeds for an empty image too, which reports 0 x 0 after Clear or a failed Create.
bool PlanarImage::GetSize(uint16_t& width, uint16_t& height) const
{
    width = m_width;
    height = m_height;
    return true;
}

int PlanarImage::GetPlaneCount() const
{
    return IsEmpty() ? 0 : PlanesOf(m_format);
}

// An empty image has a plane count of 0, so each index, including 0, gives null. The pointer is
// into the image's own block and lasts only until that block is replaced.
uint8_t* PlanarImage::GetPlane(int plane)
{
    if (plane < 0 || plane >= GetPlaneCount()) {
        return nullptr;
    }
    return m_pixels.GetData() + GetPlaneSize() * plane;
}

const uint8_t* PlanarImage::GetPlane(int plane) const
{
    // The non-const overload changes no member, and the result is const again for the caller.
    return const_cast<PlanarImage*>(this)->GetPlane(plane);
}

// Points at the pixel's byte in plane 0; its other samples follow at steps of GetPlaneSize().
// Unlike GetPlane, it resets the error state and records why it returned null.
uint8_t* PlanarImage::PixelAt(uint16_t x, uint16_t y)
{
    ClearError();
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return nullptr;
    }
    if (x >= m_width || y >= m_height) {
        SetError(kErrorBadArgument);
        return nullptr;
    }
    return m_pixels.GetData() + size_t(y) * m_width + x;
}

// Rows are copied into a second block, row y landing at m_height - 1 - y, so with three rows 0
// goes to 2 and 1 stays. If that block cannot be allocated the image is unchanged.
bool PlanarImage::FlipVertical()
{
    ClearError();
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    const size_t planeSize = GetPlaneSize();
    const int planes = GetPlaneCount();
    MemoryBuffer block;
    if (!AllocateBlock(block, planes)) {
        return false;
    }
    for (int p = 0; p < planes; ++p) {
        const uint8_t* from = m_pixels.GetData() + planeSize * p;
        uint8_t* to = block.GetData() + planeSize * p;
        for (size_t y = 0; y < m_height; ++y) {
            std::memcpy(to + (m_height - 1 - y) * m_width, from + y * m_width, m_width);
        }
    }
    m_pixels.Swap(block);
    return true;
}

bool PlanarImage::MirrorHorizontal()
{
    ClearError();
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    // Planes follow each other without gaps, so they can be treated as one tall stack of rows: an
    // RGBA image 10 high has 40 rows to reverse in place.
    const size_t rows = size_t(m_height) * GetPlaneCount();
    for (size_t r = 0; r < rows; ++r) {
        uint8_t* row = m_pixels.GetData() + r * m_width;
        std::reverse(row, row + m_width);
    }
    return true;
}

// Bit p of planeMask selects plane p: 7 writes the colours, 8 the alpha alone and 15 all four.
// Bits for planes the image lacks have no effect, so 15 also works for RGB.
bool PlanarImage::Fill(uint32_t colour, uint8_t planeMask, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    Rect rect{left, top, right, bottom};
    if (!ClipRect(rect, m_width, m_height)) {
        return true;
    }
    const size_t planeSize = GetPlaneSize();
    const size_t span = size_t(rect.right - rect.left);
    for (int p = 0; p < GetPlaneCount(); ++p) {
        if (!(planeMask & (1u << p))) {
            continue;
        }
        uint8_t* plane = m_pixels.GetData() + planeSize * p;
        const uint8_t value = ColourByte(colour, p);
        // After clipping, a span equal to the width means the rectangle starts at column 0, so the
        // plane is one unbroken run and a single memset covers it.
        if (span == m_width && rect.top == 0 && rect.bottom == m_height) {
            std::memset(plane, value, planeSize);
            continue;
        }
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            std::memset(plane + size_t(y) * m_width + rect.left, value, span);
        }
    }
    return true;
}

// The top byte of the colour is its opacity. Pixels outside the clip or the image are skipped
// silently, which lets WalkLine pass points of a line that runs off the edge.
void PlanarImage::BlendPixel(int16_t x, int16_t y, uint32_t colour, int32_t clipLeft, int32_t clipTop,
                             int32_t clipRight, int32_t clipBottom)
{
    if (IsEmpty()) {
        return;
    }
    if (PixelRect{clipLeft, clipTop, clipRight, clipBottom}.IsUnset()) {
        clipLeft = 0;
        clipTop = 0;
        clipRight = m_width;
        clipBottom = m_height;
    }
    if (x < clipLeft || x >= clipRight || y < clipTop || y >= clipBottom) {
        return;
    }
    // The caller's clip may reach beyond the image, so the bounds are tested separately before the
    // sample address is formed.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    const uint32_t a = colour >> 24;
    if (a == 0) {
        return;
    }
    const size_t planeSize = GetPlaneSize();
    uint8_t* sample = m_pixels.GetData() + size_t(y) * m_width + x;
    const bool hasAlpha = m_format == kRgba;
    // Full opacity is stored directly because the shift below divides by 256, not 255: 255 * 255
    // >> 8 would give 254.
    if (a == 255) {
        for (int p = 0; p < 3; ++p) {
            sample[planeSize * p] = ColourByte(colour, p);
        }
        if (hasAlpha) {
            sample[planeSize * 3] = 255;
        }
        return;
    }
    for (int p = 0; p < 3; ++p) {
        uint8_t& d = sample[planeSize * p];
        // A weighted mean of new and old: colour 200 at opacity 128 over 100 gives (25600 + 12700)
        // >> 8 = 149.
        d = uint8_t((ColourByte(colour, p) * a + d * (255 - a)) >> 8);
    }
    if (hasAlpha) {
        uint8_t& alpha = sample[planeSize * 3];
        // The remaining transparencies are multiplied, so alpha can only stay or rise: 100 under
        // opacity 128 gives 255 - (155 * 127 >> 8) = 179, and 255 stays 255.
        alpha = uint8_t(255 - (((255 - alpha) * (255 - a)) >> 8));
    }
}

// Steps one pixel at a time along the longer axis, both ends included, and follows the other axis
// in 16.16 fixed point, so no gaps appear. From (0,0) to (4,2) the step is 32768 and the pixels
// are (0,0), (1,1), (2,1), (3,2), (4,2). A line of one point has a step of 0 and plots once.
template <typename Plot>
void PlanarImage::WalkLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, Plot plot)
{
    const int32_t dx = int32_t(x1) - x0;
    const int32_t dy = int32_t(y1) - y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int32_t majorStart = xMajor ? x0 : y0;
    const int32_t majorDelta = xMajor ? dx : dy;
    const int32_t minorStart = xMajor ? y0 : x0;
    const int32_t minorDelta = xMajor ? dy : dx;
    // |minor| <= |major| keeps the quotient within 32 bits; the shift needs 64.
    const int32_t step = majorDelta == 0 ? 0 : int32_t(int64_t(minorDelta) * 65536 / majorDelta);
    // The added 0x8000 is one half, which turns the later shift from rounding down into rounding
    // to nearest. 64 bits leave room for the shifted start of a 16-bit coordinate plus the half.
    int64_t accumulator = int64_t(minorStart) * 65536 + 0x8000;
    const int32_t direction = majorDelta < 0 ? -1 : 1;
    const int32_t count = std::abs(majorDelta);
    int32_t major = majorStart;
    for (int32_t i = 0; i <= count; ++i) {
        const int16_t minor = int16_t(accumulator >> 16);
        if (xMajor) {
            plot(int16_t(major), minor);
        } else {
            plot(minor, int16_t(major));
        }
        // The step is the minor change per unit of increasing major, so walking backwards
        // subtracts it. The line (4,2) to (0,0) thus plots the same pixels as its reverse.
        accumulator += direction > 0 ? step : -int64_t(step);
        major += direction;
    }
}

// An unset clip is resolved here once, before the walk, so that BlendPixel receives a real
// rectangle for each point.
void PlanarImage::DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint32_t colour, int32_t clipLeft,
                           int32_t clipTop, int32_t clipRight, int32_t clipBottom)
{
    if (PixelRect{clipLeft, clipTop, clipRight, clipBottom}.IsUnset()) {
        clipLeft = 0;
        clipTop = 0;
        clipRight = m_width;
        clipBottom = m_height;
    }
    WalkLine(x0, y0, x1, y1,
             [&](int16_t x, int16_t y) { BlendPixel(x, y, colour, clipLeft, clipTop, clipRight, clipBottom); });
}

// Overwrites the alpha rather than blending it, and does nothing for RGB. The clip is taken
// literally, without BlendPixel's handling of an unset one; DrawAlphaLine resolves that before it
// walks.
void PlanarImage::SetAlpha(int16_t x, int16_t y, uint8_t value, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                           int32_t clipBottom)
{
    if (IsEmpty() || m_format != kRgba) {
        return;
    }
    if (x < clipLeft || x >= clipRight || y < clipTop || y >= clipBottom) {
        return;
    }
    // The clip is the caller's; the image bounds still hold.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    m_pixels.GetData()[GetPlaneSize() * 3 + size_t(y) * m_width + x] = value;
}

void PlanarImage::DrawAlphaLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t value, int32_t clipLeft,
                                int32_t clipTop, int32_t clipRight, int32_t clipBottom)
{
    if (IsEmpty() || m_format != kRgba) {
        return;
    }
    if (PixelRect{clipLeft, clipTop, clipRight, clipBottom}.IsUnset()) {
        clipLeft = 0;
        clipTop = 0;
        clipRight = m_width;
        clipBottom = m_height;
    }
    WalkLine(x0, y0, x1, y1,
             [&](int16_t x, int16_t y) { SetAlpha(x, y, value, clipLeft, clipTop, clipRight, clipBottom); });
}

// A format of 0 keeps the source's own. Arguments are checked before Create because Create frees
// this image's pixels, which would destroy the source if both were the same object.
bool PlanarImage::CopyFrom(const PlanarImage* source, uint8_t format)
{
    ClearError();
    if (source == nullptr || source == this) {
        SetError(kErrorBadArgument);
        return false;
    }
    const uint8_t target = format == 0 ? source->m_format : format;
    if (target != kRgb && target != kRgba) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (source->IsEmpty()) {
        Clear();
        // Set after Clear, which resets the error state and would otherwise erase this code.
        SetError(kErrorEmpty);
        return false;
    }
    if (!Create(source->m_width, source->m_height, PixelFormat(target))) {
        return false;
    }
    const size_t planeSize = GetPlaneSize();
    if (target == source->m_format) {
        std::memcpy(m_pixels.GetData(), source->m_pixels.GetData(), planeSize * PlanesOf(target));
        return true;
    }
    // The colour planes travel; an alpha plane is dropped or made opaque.
    std::memcpy(m_pixels.GetData(), source->m_pixels.GetData(), planeSize * 3);
    if (target == kRgba) {
        std::memset(m_pixels.GetData() + planeSize * 3, 255, planeSize);
    }
    return true;
}

// The right and bottom edges are drawn on, not excluded: 0, 0, 9, 9 covers ten columns and ten
// rows. Coordinates must fit in int16_t.
void PlanarImage::DrawFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour, int32_t clipLeft,
                            int32_t clipTop, int32_t clipRight, int32_t clipBottom)
{
    const auto l = int16_t(left);
    const auto t = int16_t(top);
    const auto r = int16_t(right);
    const auto b = int16_t(bottom);
    DrawLine(l, t, l, b, colour, clipLeft, clipTop, clipRight, clipBottom);
    DrawLine(l, t, r, t, colour, clipLeft, clipTop, clipRight, clipBottom);
    DrawLine(r, b, r, t, colour, clipLeft, clipTop, clipRight, clipBottom);
    DrawLine(r, b, l, b, colour, clipLeft, clipTop, clipRight, clipBottom);
}

// Repeats the source row until the width is filled, cutting the last piece: 4 source bytes into 10
// go as 4, 4 and 2. sourceWidth must be positive or the loop would not end; TileFrom ensures it by
// clipping first.
void PlanarImage::CopyPlaneRow(const uint8_t* sourceRow, int32_t sourceWidth, uint8_t* row, int32_t width)
{
    int32_t done = 0;
    while (done < width) {
        const int32_t chunk = std::min(sourceWidth, width - done);
        std::memcpy(row + done, sourceRow, size_t(chunk));
        done += chunk;
    }
}

// Repeats the source rectangle across the destination, beginning with its top left pixel at the
// clipped destination's corner. The source must be another image, since rows are written while
// source rows are still being read.
bool PlanarImage::TileFrom(const PlanarImage* source, int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight,
                           int32_t sourceBottom, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ClearError();
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    if (!source || source == this || source->IsEmpty()) {
        SetError(kErrorBadArgument);
        return false;
    }
    Rect to{left, top, right, bottom};
    Rect from{sourceLeft, sourceTop, sourceRight, sourceBottom};
    if (!ClipRect(to, m_width, m_height) || !ClipRect(from, source->m_width, source->m_height)) {
        return true;
    }
    const size_t planeSize = GetPlaneSize();
    const size_t sourcePlaneSize = source->GetPlaneSize();
    const int sourcePlanes = source->GetPlaneCount();
    const int32_t span = to.right - to.left;
    const int32_t sourceSpan = from.right - from.left;
    int32_t v = from.top;
    for (int32_t y = to.top; y < to.bottom; ++y) {
        for (int p = 0; p < GetPlaneCount(); ++p) {
            uint8_t* row = m_pixels.GetData() + planeSize * p + size_t(y) * m_width + to.left;
            // A plane the source lacks can only be the alpha of an RGBA destination, and it is
            // made opaque.
            if (p >= sourcePlanes) {
                std::memset(row, 255, size_t(span));
                continue;
            }
            const uint8_t* sourceRow =
                source->m_pixels.GetData() + sourcePlaneSize * p + size_t(v) * source->m_width + from.left;
            CopyPlaneRow(sourceRow, sourceSpan, row, span);
        }
        // The source row advances with the destination row and wraps at the bottom of the source
        // rectangle, giving the vertical repeat.
        if (++v >= from.bottom) {
            v = from.top;
        }
    }
    return true;
}

// Cuts a copy to the part both images hold. False means nothing is left to copy; the source start
// is updated only on success, while rect may change either way.
bool PlanarImage::ClipCopy(const PlanarImage& source, int32_t& sourceX, int32_t& sourceY, Rect& rect) const
{
    const Rect given = rect.IsUnset() ? Rect{0, 0, m_width, m_height} : rect;
    rect = given;
    if (!ClipRect(rect, m_width, m_height)) {
        return false;
    }
    // The source start moves by as much as clipping moved the destination start.
    const int64_t sx = std::max<int64_t>(int64_t(sourceX) + rect.left - given.left, 0);
    const int64_t sy = std::max<int64_t>(int64_t(sourceY) + rect.top - given.top, 0);
    if (sx >= source.m_width || sy >= source.m_height) {
        return false;
    }
    // The span shrinks to what the source has left, so a source 20 wide read from column 15 yields
    // at most 5 columns.
    rect.right = rect.left + int32_t(std::min<int64_t>(rect.right - rect.left, source.m_width - sx));
    rect.bottom = rect.top + int32_t(std::min<int64_t>(rect.bottom - rect.top, source.m_height - sy));
    sourceX = int32_t(sx);
    sourceY = int32_t(sy);
    return true;
}

bool PlanarImage::Blit(const PlanarImage* source, int32_t sourceX, int32_t sourceY, int32_t left, int32_t top,
                       int32_t right, int32_t bottom)
{
    ClearError();
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    if (!source || source->IsEmpty()) {
        SetError(kErrorBadArgument);
        return false;
    }
    Rect rect{left, top, right, bottom};
    if (!ClipCopy(*source, sourceX, sourceY, rect)) {
        return true;
    }
    // ClipCopy has made both rectangles the same size and within the source, so TileFrom copies
    // each row once and never repeats.
    return TileFrom(source, sourceX, sourceY, sourceX + rect.right - rect.left, sourceY + rect.bottom - rect.top,
                    rect.left, rect.top, rect.right, rect.bottom);
}

// Builds a pattern of two by two cells and tiles it. Refused cell sizes leave the pattern empty,
// and TileFrom then reports kErrorBadArgument.
bool PlanarImage::FillChecker(uint32_t cellWidth, uint32_t cellHeight, uint32_t colourA, uint32_t colourB, int32_t left,
                              int32_t top, int32_t right, int32_t bottom)
{
    PlanarImage pattern;
    // Cells too large for a 16-bit pattern are refused like empty ones.
    if (cellWidth > 0 && cellHeight > 0 && cellWidth <= 32767 && cellHeight <= 32767) {
        const auto w = uint16_t(cellWidth);
        const auto h = uint16_t(cellHeight);
        if (!pattern.Create(uint16_t(w * 2), uint16_t(h * 2), kRgba)) {
            if (pattern.HasError()) {
                // The error was recorded on the local pattern and has to be carried over to this
                // image for the caller to see.
                SetError(pattern.GetError());
                return false;
            }
        } else {
            pattern.Fill(colourA, 15);
            // The whole pattern already holds colourA, so only two diagonal cells are painted.
            // Cells of 8 x 8 make a 16 x 16 pattern with colourB at (0,0) and (8,8).
            pattern.Fill(colourB, 15, 0, 0, w, h);
            pattern.Fill(colourB, 15, w, h, w * 2, h * 2);
        }
    }
    return TileFrom(&pattern, kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord, left, top, right, bottom);
}

// The source must have an alpha plane and rect must come from ClipCopy, as nothing is checked
// here. Opacity is a percentage, and 100 or more takes the branch without scaling.
void PlanarImage::BlendRows(const PlanarImage& source, int32_t sourceX, int32_t sourceY, const Rect& rect,
                            uint8_t opacity)
{
    const size_t planeSize = GetPlaneSize();
    const size_t sourcePlaneSize = source.GetPlaneSize();
    const int32_t span = rect.right - rect.left;
    const uint8_t* sourceAlphaPlane = source.m_pixels.GetData() + sourcePlaneSize * 3;
    for (int32_t row = 0; row < rect.bottom - rect.top; ++row) {
        const size_t sourceOffset = size_t(sourceY + row) * source.m_width + sourceX;
        const size_t offset = size_t(rect.top + row) * m_width + rect.left;
        const uint8_t* g = sourceAlphaPlane + sourceOffset;
        for (int p = 0; p < 3; ++p) {
            const uint8_t* s = source.m_pixels.GetData() + sourcePlaneSize * p + sourceOffset;
            uint8_t* d = m_pixels.GetData() + planeSize * p + offset;
            if (opacity >= 100) {
                for (int32_t i = 0; i < span; ++i) {
                    d[i] = uint8_t((s[i] * g[i] + (255 - g[i]) * d[i]) >> 8);
                }
            } else {
                for (int32_t i = 0; i < span; ++i) {
                    // Moves the old value towards the source by alpha times opacity: 200 towards
                    // 100 with alpha 255 at 50 gives q = 50 and a result of 150. The difference
                    // may be negative, hence the signed type, and the product stays well within 32
                    // bits.
                    const int32_t q = (int32_t(d[i]) - s[i]) * g[i] * opacity / (255 * 100);
                    d[i] = uint8_t(d[i] - q);
                }
            }
        }
        if (m_format == kRgba) {
            uint8_t* alpha = m_pixels.GetData() + planeSize * 3 + offset;
            for (int32_t i = 0; i < span; ++i) {
                alpha[i] = uint8_t(g[i] * alpha[i] / 255);
            }
        }
    }
}

bool PlanarImage::AlphaBlend(const PlanarImage* source, int32_t sourceX, int32_t sourceY, int32_t left, int32_t top,
                             int32_t right, int32_t bottom, uint8_t opacity)
{
    ClearError();
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    if (!source || source->IsEmpty()) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (source->m_format != kRgba) {
        // An RGB source has no alpha plane for BlendRows to read, so its pixels replace the
        // destination's.
        return Blit(source, sourceX, sourceY, left, top, right, bottom);
    }
    if (m_format != kRgb && m_format != kRgba) {
        SetError(kErrorBadArgument);
        return false;
    }
    Rect rect{left, top, right, bottom};
    if (!ClipCopy(*source, sourceX, sourceY, rect)) {
        return true;
    }
    BlendRows(*source, sourceX, sourceY, rect, opacity);
    return true;
}
