#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/imaging/GdiHandle.h"
#include "framework/imaging/PlanarImage.h"
#include "platform/win32.h"

// A 24-bit bottom-up DIB section of a window's size: the window's composed
// back-buffer is copied into it and blitted from it to the screen.
class DibSurface : public BaseObject {
public:
    DibSurface() = default;
    ~DibSurface() override;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    [[nodiscard]] bool Create(uint16_t width, uint16_t height);
    bool CopyFromImage(const PlanarImage& source, int32_t sourceX, int32_t sourceY, int32_t left = kUnsetCoord,
                       int32_t top = kUnsetCoord, int32_t right = kUnsetCoord, int32_t bottom = kUnsetCoord);
    bool BlitToDC(HDC dc, int32_t x, int32_t y, int32_t left = kUnsetCoord, int32_t top = kUnsetCoord,
                  int32_t right = kUnsetCoord, int32_t bottom = kUnsetCoord);

    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    int32_t GetStride() const { return m_stride; }
    int32_t GetRowTail() const { return m_rowTail; }
    const uint8_t* GetBits() const { return m_bits; }

private:
    using Rect = PixelRect;
    void Release();
    // Resolves the whole-surface rectangle and clips; false when empty.
    [[nodiscard]] bool ClipToSurface(Rect& rect) const;

    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint8_t* m_bits = nullptr;
    int32_t m_rowTail = 0;
    int32_t m_stride = 0;
    GdiHandle<HBITMAP> m_bitmap;
};
