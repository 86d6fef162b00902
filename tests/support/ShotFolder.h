#pragma once
// Where the tests leave pictures of windows for people to look at: the
// screenshots folder of the build, made when first asked for.
#include <filesystem>

inline std::filesystem::path ShotFolder()
{
    const std::filesystem::path folder = std::filesystem::path(QX_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}
