#pragma once
// The host's image files: PNG, JPEG and PSD read through the framework's
// readers into a layer of the document's mode, and layers written as PNG
// with their transparency.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/filterhost/HostImage.h"
#include "tools/filterhost/PngFileWriter.h"

class ImageFiles {
public:
    // Whether a message of these calls says that memory ran out (the file
    // may be fine).
    static bool SaysNoMemory(const std::string& error);

    // Reads the file into an image of the given mode; the file's alpha is
    // kept. False with a message naming the file.
    [[nodiscard]] static bool Load(const std::string& path, int16_t imageMode, HostImage& image, std::string& error);

    // Reads the file as one grey plane of exactly width x height (a
    // selection or a channel).
    [[nodiscard]] static bool LoadGreyPlane(const std::string& path, int32_t width, int32_t height,
                                            std::vector<uint8_t>& plane, std::string& error);

    // Writes the image as RGBA (grey as grey with alpha), converting CMYK.
    [[nodiscard]] static bool SavePng(const std::string& path, const HostImage& image, PngCompression compression,
                                      std::string& error);
    [[nodiscard]] static bool SavePng(const std::string& path, const HostImage& image, std::string& error)
    {
        return SavePng(path, image, PngCompression::kFast, error);
    }
};
