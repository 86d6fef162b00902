/*
 * Interleaves an image's separate channel planes into RGBA bytes and passes them to the PNG
 * writer.
 */
#include "EngineTestSupport.h"

#include <vector>

#include "support/EncodedImages.h"

// Needs at least four planes, because At checks no bounds.
bool WritePng(const std::string& path, TestPlanes& rgba)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba.width) * rgba.height * 4);
    // Channel 2 of pixel (1, 0) goes to byte 1 * 4 + 2 = 6.
    for (int32_t y = 0; y < rgba.height; ++y)
        for (int32_t x = 0; x < rgba.width; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[(static_cast<size_t>(y) * rgba.width + x) * 4 + c] = rgba.At(c, x, y);
    return encoded::WriteRgbaPng(path, rgba.width, rgba.height, pixels.data());
}
