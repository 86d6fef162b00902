#pragma once
// Pictures of the stand-in's windows as PNG files, so that a person can
// look at what a run showed.
#include <string>

#include "platform/driver.h"

class WindowShot {
public:
    // Writes the RGBA picture; false with a message naming the file.
    [[nodiscard]] static bool WritePng(const std::string& path, const qx::driver::Image& image, std::string& error);
};
