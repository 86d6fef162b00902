/*
 * Composites shapes, shadows and other canvases into a premultiplied float buffer and reads it
 * back as straight colour. Fill and both shadows go through Blend, which clips to the canvas and
 * premultiplies; Draw, CopyFrom and Mask work on the stored pixels directly. Shadows are first
 * built as a separate coverage grid that is larger than the shape, blurred there and then blended
 * pixel by pixel. All coordinates are window coordinates, so canvases with different origins line
 * up without conversion.
 */
#include "tools/skinbuilder/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// A coverage mask over a box of pixels, blurred in place by three box passes
// (close to a Gaussian).
struct CoverageGrid {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<float> values;

    // Takes window coordinates and does no bounds check, so callers must stay inside the box.
    float& At(int x, int y) { return values[size_t(y - top) * width + (x - left)]; }

    void BoxPass(int radius, bool horizontal)
    {
        std::vector<float> line;
        const int count = horizontal ? height : width;
        const int length = horizontal ? width : height;
        line.resize(length);
        const float scale = 1.0f / float(2 * radius + 1);
        for (int k = 0; k < count; ++k) {
            auto value = [&](int i) -> float& {
                return horizontal ? values[size_t(k) * width + i] : values[size_t(i) * width + k];
            };
            float sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? value(i) : 0;
            // Results go to a separate line because the sum still has to subtract the unblurred
            // values that leave the window.
            for (int i = 0; i < length; ++i) {
                line[i] = sum * scale;
                int out = i - radius, in = i + radius + 1;
                sum += (in < length ? value(in) : 0) - (out >= 0 ? value(out) : 0);
            }
            for (int i = 0; i < length; ++i)
                value(i) = line[i];
        }
    }

    // Three passes spread coverage by up to 3 * radius pixels, which is what the margins of the
    // shadow functions allow for. A radius of 0 or less leaves the mask as it is.
    void Blur(int radius)
    {
        for (int pass = 0; pass < 3 && radius > 0; ++pass) {
            BoxPass(radius, true);
            BoxPass(radius, false);
        }
    }
};

CoverageGrid CoverageMask(const Shape& shape, int margin, float dx, float dy)
{
    ShapeBox box = shape.Bounds();
    CoverageGrid mask;
    // Rounding outwards keeps partly covered edge pixels in the box: a left edge at 2.3 with
    // margin 7 starts the mask at 2 - 7 = -5.
    mask.left = int(std::floor(box.left + dx)) - margin;
    mask.top = int(std::floor(box.top + dy)) - margin;
    mask.width = int(std::ceil(box.right + dx)) + margin - mask.left;
    mask.height = int(std::ceil(box.bottom + dy)) + margin - mask.top;
    mask.values.assign(size_t(std::max(mask.width, 0)) * std::max(mask.height, 0), 0.0f);
    Shape moved = shape.Moved(dx, dy);
    for (int y = mask.top; y < mask.top + mask.height; ++y)
        for (int x = mask.left; x < mask.left + mask.width; ++x)
            mask.At(x, y) = moved.Coverage(x, y);
    return mask;
}

uint8_t ToByte(float value)
{
    // Rounds to the nearest level before clamping, so 0.5 becomes 128.
    return uint8_t(std::clamp(std::lround(value * 255.0f), 0L, 255L));
}

}  // namespace

Canvas::Canvas(int left, int top, int right, int bottom)
    : m_left(left), m_top(top), m_width(std::max(0, right - left)), m_height(std::max(0, bottom - top))
{
    m_pixels.assign(size_t(m_width) * m_height * 4, 0.0f);
}

void Canvas::Blend(int x, int y, const Color& color, float coverage)
{
    if (!Contains(x, y) || coverage <= 0)
        return;
    float alpha = std::clamp(color.a * coverage, 0.0f, 1.0f);
    float* p = At(x, y);
    float keep = 1 - alpha;
    p[0] = color.r * alpha + p[0] * keep;
    p[1] = color.g * alpha + p[1] * keep;
    p[2] = color.b * alpha + p[2] * keep;
    p[3] = alpha + p[3] * keep;
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity)
{
    ShapeBox box = shape.Bounds();
    // The shape's box is cut to the canvas up front, so a shape that lies wholly outside yields an
    // empty loop.
    int x0 = std::max(m_left, int(std::floor(box.left)));
    int y0 = std::max(m_top, int(std::floor(box.top)));
    int x1 = std::min(Right(), int(std::ceil(box.right)));
    int y1 = std::min(Bottom(), int(std::ceil(box.bottom)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float coverage = shape.Coverage(x, y);
            if (coverage > 0)
                Blend(x, y, paint.At(x + 0.5f, y + 0.5f), coverage * opacity);
        }
    }
}

void Canvas::DropShadow(const Shape& shape, float dx, float dy, int blur, const Color& color)
{
    // One pixel more than the blur can spread: a blur of 2 needs 6 pixels and gets 7. A tighter
    // box would cut the soft edge off.
    CoverageGrid mask = CoverageMask(shape, blur * 3 + 1, dx, dy);
    mask.Blur(blur);
    for (int y = mask.top; y < mask.top + mask.height; ++y)
        for (int x = mask.left; x < mask.left + mask.width; ++x)
            Blend(x, y, color, mask.At(x, y));
}

void Canvas::InnerShadow(const Shape& shape, float dx, float dy, int blur, const Color& color)
{
    // The outside of the moved shape, blurred, seen only inside the shape.
    CoverageGrid mask = CoverageMask(shape, blur * 3 + 2 + int(std::ceil(std::max(std::abs(dx), std::abs(dy)))), 0, 0);
    Shape moved = shape.Moved(dx, dy);
    // Only the box of the mask is kept; its values are replaced by the uncovered part of the moved
    // shape. The blur counts everything beyond the box as zero, so the margin has to keep that
    // false fade away from the shape's pixels. A blur of 2 and a move of 1 give 6 + 2 + 1 = 9
    // pixels.
    for (int y = mask.top; y < mask.top + mask.height; ++y)
        for (int x = mask.left; x < mask.left + mask.width; ++x)
            mask.At(x, y) = 1 - moved.Coverage(x, y);
    mask.Blur(blur);
    for (int y = mask.top; y < mask.top + mask.height; ++y)
        for (int x = mask.left; x < mask.left + mask.width; ++x)
            Blend(x, y, color, mask.At(x, y) * shape.Coverage(x, y));
}

void Canvas::Draw(const Canvas& source, float opacity)
{
    int x0 = std::max(m_left, source.m_left), y0 = std::max(m_top, source.m_top);
    int x1 = std::min(Right(), source.Right()), y1 = std::min(Bottom(), source.Bottom());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float* s = source.At(x, y);
            float* d = At(x, y);
            // The source is already premultiplied, so its colour is scaled by the opacity alone;
            // multiplying by its alpha again would darken soft edges.
            float alpha = s[3] * opacity;
            float keep = 1 - alpha;
            for (int c = 0; c < 3; ++c)
                d[c] = s[c] * opacity + d[c] * keep;
            d[3] = alpha + d[3] * keep;
        }
    }
}

// Transparent source pixels are copied too and erase what was here, unlike in Draw.
void Canvas::CopyFrom(const Canvas& source)
{
    int x0 = std::max(m_left, source.m_left), y0 = std::max(m_top, source.m_top);
    int x1 = std::min(Right(), source.Right()), y1 = std::min(Bottom(), source.Bottom());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            std::copy(source.At(x, y), source.At(x, y) + 4, At(x, y));
}

void Canvas::Mask(const Shape& shape)
{
    for (int y = m_top; y < Bottom(); ++y) {
        for (int x = m_left; x < Right(); ++x) {
            float coverage = shape.Coverage(x, y);
            float* p = At(x, y);
            // Colour and alpha shrink together because the pixels are premultiplied: 0.5 with
            // alpha 1 at half coverage becomes 0.25 with alpha 0.5, still 0.5 as a straight
            // colour.
            for (int c = 0; c < 4; ++c)
                p[c] *= coverage;
        }
    }
}

Color Canvas::PixelAt(int x, int y) const
{
    if (!Contains(x, y))
        return {0, 0, 0, 0};
    const float* p = At(x, y);
    // Without alpha there is no colour to recover, and the division below would be by zero.
    if (p[3] <= 0)
        return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<uint8_t> Canvas::Planes(int left, int top, int right, int bottom) const
{
    const size_t w = size_t(std::max(0, right - left)), h = size_t(std::max(0, bottom - top));
    std::vector<uint8_t> planes(w * h * 4, 0);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            Color c = PixelAt(left + int(x), top + int(y));
            // The planes follow one another, each w * h bytes long. In a 2 x 1 rectangle, the
            // green value of the second pixel lands at 2 + 1 = 3. Pixels outside the canvas come
            // out as zeros.
            size_t at = y * w + x;
            planes[at] = ToByte(c.r);
            planes[w * h + at] = ToByte(c.g);
            planes[2 * w * h + at] = ToByte(c.b);
            planes[3 * w * h + at] = ToByte(c.a);
        }
    }
    return planes;
}
