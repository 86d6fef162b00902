#pragma once
// A premultiplied floating-point RGBA drawing surface placed at an origin in
// window coordinates, so that every element is drawn where the window shows
// it and cut out afterwards.
#include <cstdint>
#include <vector>

#include "tools/skinbuilder/Color.h"
#include "tools/skinbuilder/Paint.h"
#include "tools/skinbuilder/Shape.h"

class Canvas {
public:
    Canvas() = default;
    Canvas(int left, int top, int right, int bottom);

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Right() const { return m_left + m_width; }
    int Bottom() const { return m_top + m_height; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Contains(int x, int y) const { return x >= m_left && y >= m_top && x < Right() && y < Bottom(); }

    // Source-over of `color` at window pixel (x, y) with the given coverage.
    void Blend(int x, int y, const Color& color, float coverage);
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1);
    // A soft shadow of the shape, moved and blurred (blur = box radius).
    void DropShadow(const Shape& shape, float dx, float dy, int blur, const Color& color);
    // A shadow inside the shape, cast by its edge moved by (dx, dy).
    void InnerShadow(const Shape& shape, float dx, float dy, int blur, const Color& color);
    // Source-over of another canvas at its own origin.
    void Draw(const Canvas& source, float opacity = 1);
    // Replaces this canvas' pixels by the other's where they overlap.
    void CopyFrom(const Canvas& source);
    // Every pixel's alpha times the shape's coverage (cuts the canvas to a shape).
    void Mask(const Shape& shape);

    Color PixelAt(int x, int y) const;  // straight colour; transparent outside
    // The rectangle as straight 8-bit planes R, G, B, A, each row by row.
    std::vector<uint8_t> Planes(int left, int top, int right, int bottom) const;

private:
    float* At(int x, int y) { return &m_pixels[(size_t(y - m_top) * m_width + (x - m_left)) * 4]; }
    const float* At(int x, int y) const { return &m_pixels[(size_t(y - m_top) * m_width + (x - m_left)) * 4]; }

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_pixels;
};
