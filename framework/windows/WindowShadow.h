#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "platform/win32.h"

typedef BOOL(WINAPI* UpdateLayeredWindowProc)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

// The soft drop shadow of a skinned window: the window's shape filled with
// grey 200, blurred by a Gaussian kernel in two passes into the alpha of a
// black, premultiplied 32-bit bitmap.
class WindowShadow {
public:
    uint16_t blur = 4;
    int16_t offsetX = 8;
    int16_t offsetY = 8;

    // The shadow window is 4 x blur + 6 pixels larger than the window each way.
    int32_t GrowBy() const { return 4 * int32_t(blur) + 6; }

    // Byte weights of the kernel for `blur`; returns their sum, 0 for blur 0.
    static uint32_t BuildKernel(uint16_t blur, MemoryBuffer& weights);

    // Renders the shadow of a shape (rectangles in window coordinates) into
    // a BGRA buffer of width x height whose row y starts at bgra + y x stride
    // (a negative stride for a bottom-up bitmap). False for blur 0 or no memory.
    [[nodiscard]] bool Render(const RECT* rects, uint32_t count, int32_t windowWidth, int32_t windowHeight,
                              int32_t width, int32_t height, uint8_t* bgra, int32_t stride) const;
};
