// ImageView: rendering the image over its checkerboards into the target
// sprite's colour planes.
#include <algorithm>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/ui/ImageView.h"

namespace {

// Cells are 8 zoomed pixels wide at each zoom level, so the checkerboard does not grow with the
// image.
constexpr int32_t kCheckerShift = 3;  // 8 x 8 cells

// The image channel s over the checker channel c at alpha a.
inline uint8_t Over(int32_t c, int32_t s, int32_t a)
{
    // The two end values are returned exactly because the shift divides by 256, not 255: black
    // over white at alpha 255 would otherwise come out as 1.
    if (a == 0)
        return uint8_t(c);
    if (a == 255)
        return uint8_t(s);
    // For c = 200, s = 100 and a = 128 this is 200 - (12800 >> 8) = 150.
    return uint8_t(c - ShiftRightArith((c - s) * a, 8));
}

// Layout mode's washed-out channel.
inline int32_t Washed(int32_t s)
{
    // Maps 0..255 to 128..255, so black turns mid grey and white stays white.
    return s / 2 + 128;
}

inline uint8_t Channel(uint32_t colour, int plane)
{
    return uint8_t(colour >> (8 * plane));
}

inline int32_t CheckerParity(int32_t zoomed)
{
    // The arithmetic shift rounds down, so the pattern runs on unbroken through negative
    // coordinates: -8 to -1 is one cell and 0 to 7 the next. A division would merge the cells on
    // both sides of 0.
    return ShiftRightArith(zoomed, kCheckerShift) & 1;
}

// One output row of the target sprite's colour planes, from view column 0.
struct OutputRow {
    uint8_t* plane[3];

    void Put(int32_t x, uint8_t r, uint8_t g, uint8_t b) const
    {
        plane[0][x] = r;
        plane[1][x] = g;
        plane[2][x] = b;
    }
    void PutColour(int32_t x, uint32_t colour) const
    {
        Put(x, Channel(colour, 0), Channel(colour, 1), Channel(colour, 2));
    }
};

}  // namespace

void ImageView::Render(bool dim)
{
    RenderRows(dim, nullptr);
}

void ImageView::RenderMasked(bool dim)
{
    // Without a mask this gives the same picture as Render.
    RenderRows(dim, m_mask);
}

// Needs a zoom level below actual size, a non-empty column range and the imageX table already
// filled. It does no clipping, so the caller must pass only rows and columns inside the zoomed
// image. The result is stored by view column, not by image column.
void ImageView::AverageRow(int32_t imageY, int32_t from, int32_t to)
{
    const ColumnTables tables = Tables();
    const unsigned shift = unsigned(kZoomActualSize - m_zoom);
    const int32_t box = int32_t(1) << shift;
    const size_t width = m_image->GetWidth();
    const int32_t firstColumn = tables.imageX[from];
    // Neighbouring view columns cover neighbouring boxes, so the image columns form one run: at
    // level 2 the box is 4 and 100 view columns read 400 image columns.
    const int32_t span = (to - from) * box;
    uint16_t* sums = reinterpret_cast<uint16_t*>(m_columnSums.GetData());
    for (int p = 0; p < 4; ++p) {
        // Rows first (at most 16 x 255 fits 16 bits), then the boxes across.
        std::memset(sums, 0, size_t(span) * sizeof(uint16_t));
        const uint8_t* plane = m_image->GetPlane(p) + size_t(imageY) * width + size_t(firstColumn);
        for (int32_t k = 0; k < box; ++k) {
            const uint8_t* row = plane + size_t(k) * width;
            for (int32_t i = 0; i < span; ++i)
                sums[i] = uint16_t(sums[i] + row[i]);
        }
        uint8_t* out = tables.average[p];
        for (int32_t x = from; x < to; ++x) {
            const uint16_t* cell = sums + size_t(x - from) * size_t(box);
            uint32_t total = 0;
            for (int32_t j = 0; j < box; ++j)
                total += cell[j];
            // Dividing by the box's pixel count is a shift: 16 pixels at level 2 mean a shift by
            // 4. Alpha is averaged like a colour, and the colours are not weighted by it.
            out[x] = uint8_t(total >> (2 * shift));
        }
    }
}

// Outside the zoomed image the margin checkerboard; inside it the image over
// the image checkerboard, sampled or (zoomed out, high quality) averaged.
// The cells count from the zoomed image's origin, so they move with it.
// Selected pixels of the mask show the overlay colour on every fourth
// diagonal of the view.
void ImageView::RenderRows(bool dim, const uint8_t* mask)
{
    const PixelRect target = m_targetSprite->GetRect();
    // The view is clipped to the sprite, and the bounds are kept in view coordinates, which the
    // scroll offsets and the tables use.
    const int32_t x0 = std::max(m_viewRect.left, target.left) - m_viewRect.left;
    const int32_t x1 = std::min(m_viewRect.right, target.right) - m_viewRect.left;
    const int32_t y0 = std::max(m_viewRect.top, target.top) - m_viewRect.top;
    const int32_t y1 = std::min(m_viewRect.bottom, target.bottom) - m_viewRect.top;
    if (x0 >= x1 || y0 >= y1 || m_targetSprite->GetPlaneCount() < 3)
        return;
    const int32_t zoomedWidth = GetZoomedWidth();
    const int32_t zoomedHeight = GetZoomedHeight();
    // View columns [inFrom, inTo) show the image.
    const int32_t inFrom = std::clamp(-m_scroll.x, x0, x1);
    // Using inFrom as the lower limit gives an empty range, never a reversed one, when the image
    // is scrolled out of view. With a scroll of -50, a zoomed width of 400 and a view of 500, the
    // image fills columns 50 to 449.
    const int32_t inTo = std::clamp(zoomedWidth - m_scroll.x, inFrom, x1);
    const ColumnTables tables = Tables();
    // The column values are the same for each row, so they are worked out once per render. Margin
    // columns get image column 0 as a filler that is not read.
    for (int32_t x = x0; x < x1; ++x) {
        const int32_t zx = x + m_scroll.x;
        tables.parity[x] = uint8_t(CheckerParity(zx));
        tables.imageX[x] = x >= inFrom && x < inTo ? ToImage(zx) : 0;
    }
    const bool averaging = m_highQuality && m_zoom < kZoomActualSize;
    const size_t imageWidth = m_image->GetWidth();
    const size_t targetWidth = m_targetSprite->GetWidth();
    uint8_t* targetPlanes[3] = {m_targetSprite->GetPlane(0), m_targetSprite->GetPlane(1), m_targetSprite->GetPlane(2)};
    const uint32_t marginColour[2] = {m_checker[2], m_checker[3]};
    uint8_t under[2][3];
    for (int i = 0; i < 2; ++i)
        for (int p = 0; p < 3; ++p)
            under[i][p] = Channel(m_checker[i], p);

    for (int32_t y = y0; y < y1; ++y) {
        // Offset of view column 0 in the sprite's planes, so the loops can index the output by
        // view column directly.
        const size_t at = size_t(m_viewRect.top + y - target.top) * targetWidth + size_t(m_viewRect.left - target.left);
        const OutputRow out{{targetPlanes[0] + at, targetPlanes[1] + at, targetPlanes[2] + at}};
        const int32_t zy = y + m_scroll.y;
        const int32_t rowParity = CheckerParity(zy);
        const bool rowInside = zy >= 0 && zy < zoomedHeight;
        // A row above or below the image gets an empty range at x1: the first margin loop then
        // fills the whole row and the second does nothing.
        const int32_t from = rowInside ? inFrom : x1;
        const int32_t to = rowInside ? inTo : x1;
        for (int32_t x = x0; x < from; ++x)
            out.PutColour(x, marginColour[tables.parity[x] ^ rowParity]);
        for (int32_t x = to; x < x1; ++x)
            out.PutColour(x, marginColour[tables.parity[x] ^ rowParity]);
        if (from >= to)
            continue;

        const int32_t imageY = ToImage(zy);
        const uint8_t* source[4];
        const int32_t* index = tables.imageX;
        if (averaging) {
            AverageRow(imageY, from, to);
            for (int p = 0; p < 4; ++p)
                source[p] = tables.average[p];
            // The averaged rows are already in view columns, so no lookup through imageX is
            // needed, unlike for the image's own planes.
            index = nullptr;
        } else {
            for (int p = 0; p < 4; ++p)
                source[p] = m_image->GetPlane(p) + size_t(imageY) * imageWidth;
        }
        const uint8_t* maskRow = mask ? mask + size_t(imageY) * size_t(m_maskStride) : nullptr;
        for (int32_t x = from; x < to; ++x) {
            // The stripes depend on view coordinates, so their spacing is the same at each zoom
            // level; view point (5, 1) lies on one. The mask is read at a single image pixel even
            // when the colours are averaged. The overlay replaces the pixel without blending or
            // washing out.
            if (maskRow && ((x - y) & 3) == 0 && maskRow[tables.imageX[x]]) {
                out.PutColour(x, m_overlayColor);
                continue;
            }
            const int32_t i = index ? index[x] : x;
            const int32_t a = source[3][i];
            // Column and row parity combined by exclusive or make the checkerboard: equal parities
            // take the first colour, different ones the second.
            const uint8_t* c = under[tables.parity[x] ^ rowParity];
            int32_t s[3] = {source[0][i], source[1][i], source[2][i]};
            // Washing comes before blending, so it changes the image alone; the checkerboard keeps
            // its colours where the image is transparent.
            if (dim)
                for (int32_t& v : s)
                    v = Washed(v);
            out.Put(x, Over(c[0], s[0], a), Over(c[1], s[1], a), Over(c[2], s[2], a));
        }
    }
}
