#pragma once
// Pictures the jigsaw tests write for a person to look at, into the build
// folder's jigsaw-pictures/.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hostapi/HostTypes.h"
#include "tools/filterhost/HostImage.h"
#include "tools/filterhost/ImageFiles.h"

namespace jigsaw_test {

inline std::string PicturePath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(QX_BINARY_DIR) / "jigsaw-pictures";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Writes RGBA planes (alpha may be null) as a PNG; false with the reason.
inline bool WritePicture(const std::string& name, int32_t width, int32_t height, const uint8_t* red,
                         const uint8_t* green, const uint8_t* blue, const uint8_t* alpha, std::string& error)
{
    HostImage image;
    if (!image.CreateFromRgba(kHostModeRGB, width, height, red, green, blue, alpha, alpha != nullptr)) {
        error = "cannot build the picture";
        return false;
    }
    return ImageFiles::SavePng(PicturePath(name), image, error);
}

}  // namespace jigsaw_test
