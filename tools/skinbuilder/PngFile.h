#pragma once
// Reads and writes 8-bit RGBA PNG files for the skin's sources and previews.
#include <string>

#include "tools/skinbuilder/Canvas.h"

class PngFile {
public:
    [[nodiscard]] static bool Write(const std::string& path, const Canvas& canvas, std::string& error);
    // Reads a PNG into a canvas placed at (left, top).
    [[nodiscard]] static bool Read(const std::string& path, int left, int top, Canvas& out, std::string& error);
};
