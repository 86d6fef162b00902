#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "framework/imaging/Planes.h"

// Sample layout of a planar image.
enum PixelFormat : uint8_t {
    kRgb = 1,  // red, green, blue
    kRgba = 2,  // red, green, blue, alpha
};

// White with no alpha: the fill of a layer before anything is drawn on it.
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
// Red with no alpha: the fill of an overlay that shows nothing until drawn on.
constexpr uint32_t kTransparentRed = 0x000000FFu;

// The framework's in-memory image: 8 bits per sample, three or four planes
// one after the other (red, green, blue, optionally alpha), rows top-down.
// Colours are 0xAABBGGRR words: plane p takes byte p of the colour.
// Rectangles are left, top, right, bottom with right and bottom exclusive.
class PlanarImage : public BaseObject {
public:
    PlanarImage() = default;
    ~PlanarImage() override = default;
    PlanarImage(const PlanarImage&) = delete;
    PlanarImage& operator=(const PlanarImage&) = delete;

    void Clear();
    [[nodiscard]] bool Create(uint16_t width, uint16_t height, PixelFormat format);
    [[nodiscard]] bool ConvertFormat(PixelFormat format);

    uint8_t GetFormat() const { return m_format; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    [[nodiscard]] bool GetSize(uint16_t& width, uint16_t& height) const;
    bool IsEmpty() const { return m_pixels.IsEmpty(); }

    // 3 or 4 while the image has pixels, 0 when empty.
    int GetPlaneCount() const;
    // Bytes in one plane (width x height).
    size_t GetPlaneSize() const { return size_t(m_width) * m_height; }
    // Start of plane p, or null when empty or p is not a plane of the image.
    uint8_t* GetPlane(int plane);
    const uint8_t* GetPlane(int plane) const;
    uint8_t* GetPixels() { return m_pixels.GetData(); }
    const uint8_t* GetPixels() const { return m_pixels.GetData(); }

    // Address of the red sample of (x, y); plane p lies p x plane size further.
    uint8_t* PixelAt(uint16_t x, uint16_t y);

    [[nodiscard]] bool FlipVertical();
    [[nodiscard]] bool MirrorHorizontal();

    bool Fill(uint32_t colour, uint8_t planeMask, int32_t left = kUnsetCoord, int32_t top = kUnsetCoord,
              int32_t right = kUnsetCoord, int32_t bottom = kUnsetCoord);
    void BlendPixel(int16_t x, int16_t y, uint32_t colour, int32_t clipLeft = kUnsetCoord,
                    int32_t clipTop = kUnsetCoord, int32_t clipRight = kUnsetCoord, int32_t clipBottom = kUnsetCoord);
    void DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint32_t colour, int32_t clipLeft = kUnsetCoord,
                  int32_t clipTop = kUnsetCoord, int32_t clipRight = kUnsetCoord, int32_t clipBottom = kUnsetCoord);
    // Stores the byte in the alpha plane at (x, y) inside the clip (RGBA only).
    void SetAlpha(int16_t x, int16_t y, uint8_t value, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                  int32_t clipBottom);
    // DrawLine's walk, storing the value unblended in the alpha plane (RGBA only).
    void DrawAlphaLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t value, int32_t clipLeft = kUnsetCoord,
                       int32_t clipTop = kUnsetCoord, int32_t clipRight = kUnsetCoord,
                       int32_t clipBottom = kUnsetCoord);
    void DrawFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour,
                   int32_t clipLeft = kUnsetCoord, int32_t clipTop = kUnsetCoord, int32_t clipRight = kUnsetCoord,
                   int32_t clipBottom = kUnsetCoord);
    [[nodiscard]] bool TileFrom(const PlanarImage* source, int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight,
                                int32_t sourceBottom, int32_t left, int32_t top, int32_t right, int32_t bottom);
    [[nodiscard]] bool Blit(const PlanarImage* source, int32_t sourceX, int32_t sourceY, int32_t left = kUnsetCoord,
                            int32_t top = kUnsetCoord, int32_t right = kUnsetCoord, int32_t bottom = kUnsetCoord);
    bool FillChecker(uint32_t cellWidth, uint32_t cellHeight, uint32_t colourA, uint32_t colourB,
                     int32_t left = kUnsetCoord, int32_t top = kUnsetCoord, int32_t right = kUnsetCoord,
                     int32_t bottom = kUnsetCoord);
    // Becomes a copy of the source in the given format (0: the source's):
    // RGB into RGBA gets alpha 255, RGBA into RGB drops the alpha.
    [[nodiscard]] bool CopyFrom(const PlanarImage* source, uint8_t format);
    [[nodiscard]] bool AlphaBlend(const PlanarImage* source, int32_t sourceX, int32_t sourceY, int32_t left,
                                  int32_t top, int32_t right, int32_t bottom, uint8_t opacity);

private:
    using Rect = PixelRect;

    static int PlanesOf(uint8_t format) { return format == kRgba ? 4 : 3; }
    // Resolves the unset rectangle and clips against width x height; false when empty.
    [[nodiscard]] static bool ClipRect(Rect& rect, int32_t width, int32_t height);
    // A new block of planes x width x height bytes; false with the code on failure.
    [[nodiscard]] bool AllocateBlock(MemoryBuffer& block, int planes);
    // The 16.16 line walk shared by the line drawers: plot(x, y) per pixel.
    template <typename Plot>
    static void WalkLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, Plot plot);
    // Repeats the source span across the row, the last copy cut short.
    static void CopyPlaneRow(const uint8_t* sourceRow, int32_t sourceWidth, uint8_t* row, int32_t width);
    // Clips a copy's destination and moves the source start with it; false when nothing is copied.
    [[nodiscard]] bool ClipCopy(const PlanarImage& source, int32_t& sourceX, int32_t& sourceY, Rect& rect) const;
    void BlendRows(const PlanarImage& source, int32_t sourceX, int32_t sourceY, const Rect& rect, uint8_t opacity);

    MemoryBuffer m_pixels;
    uint8_t m_format = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
};
