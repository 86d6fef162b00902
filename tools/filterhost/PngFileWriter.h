#pragma once
// Writes a host image as an 8-bit PNG: RGBA, or grey with alpha for a grey
// document (CMYK converted to RGB). The rows are converted, filtered and
// compressed in parts of a fixed number of rows on the thread pool. Each part
// is a piece of one zlib stream, primed with the 32 KB of filtered rows before
// it and ended on a byte boundary, and goes out as one IDAT chunk in order:
// the file is the same for any number of workers.
#include <cstdint>
#include <string>

#include "tools/filterhost/HostImage.h"

// How hard the PNG writer compresses: kFast (zlib level 1 with run-length
// matching, the Sub filter on every row) writes a photograph several times
// faster than a default zlib writer; kSmallest (level 9, the best filter per
// row) gives the smallest file.
enum class PngCompression {
    kFast,
    kSmallest
};

class PngFileWriter {
public:
    // Rows of about this many bytes make one compressed part.
    static constexpr size_t kPartBytes = 512 * 1024;

    // False with a message naming the file. The file is written beside the
    // target and takes its place once whole, so a failed or killed write
    // leaves the old file, or none.
    [[nodiscard]] static bool Write(const std::string& path, const HostImage& image, PngCompression compression,
                                    std::string& error);
};
