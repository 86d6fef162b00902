#pragma once
// For fuzz bodies whose readers open files: the input as a file of the
// process's own, so that targets run side by side do not share one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz_input {

// /tmp/qx-NAME-PID followed by `extension` (with its dot, or empty).
inline std::string PathFor(const char* name, const char* extension = "")
{
    return "/tmp/qx-" + std::string(name) + "-" + std::to_string(getpid()) + extension;
}

// The input written whole to `path`; false when it cannot be.
inline bool Write(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

}  // namespace fuzz_input
