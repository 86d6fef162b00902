#pragma once
#include <cstdint>

class File;
class PageTexture;
class ProgressSink;
struct HostImageInfo;

// Writes a rendered sheet as a PSD file of one layer, "Quendle 2.0", in the
// document's colour mode with its alpha, its resolution and ICC profile.
class CurlPsdExport {
public:
    enum class Result : uint8_t {
        kOk,
        kUnsupportedPlanes,  // not grey, RGB or CMYK plus alpha: nothing written, no message
        kWriteFailed,
    };

    static Result Write(File& file, const PageTexture& rendered, const HostImageInfo& info, ProgressSink* sink);
    // The PSD colour mode for a rendered plane count (colour planes and alpha); 0 for none.
    static uint8_t ColorModeFor(uint8_t planeCount);
};
