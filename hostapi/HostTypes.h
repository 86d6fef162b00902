#pragma once
// Basic types of the filter plug-in interface: rectangles, points, handles,
// four-character codes, selectors and result codes. Plug-in and host compile
// against these headers, so the layout is ours and need not match any other.
#include <cstdint>

// A four-character code as the interface uses it: the first character in the
// highest byte ("8BIM" is 0x3842494D).
constexpr uint32_t FourCharCode(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
           uint32_t(uint8_t(text[3]));
}

constexpr uint32_t kHostSig8BIM = FourCharCode("8BIM");

// 16.16 fixed point (resolutions).
typedef int32_t HostFixed;

// The record's rectangles and points: 16-bit, top/left/bottom/right and v/h.
struct HostRect16 {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct HostPoint16 {
    int16_t v;
    int16_t h;
};

// Rectangles of the layer descriptions and of the ChannelPorts suite.
struct HostRect32 {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
};

// A block of memory owned by the host, reached through the handle procs.
typedef struct HostHandleBlock* HostHandle;

// Selectors of PluginMain.
enum FilterSelector : int16_t {
    kFilterSelectorAbout = 0,
    kFilterSelectorParameters = 1,
    kFilterSelectorPrepare = 2,
    kFilterSelectorStart = 3,
    kFilterSelectorContinue = 4,
    kFilterSelectorFinish = 5,
};

// Result codes a plug-in hands back through the result pointer, and that the
// host's callbacks return.
constexpr int16_t kHostNoError = 0;
constexpr int16_t kHostUserCanceled = -128;
constexpr int16_t kHostMemoryFull = -108;
constexpr int16_t kHostBadParameters = -30100;
constexpr int16_t kHostBadMode = -30101;
constexpr int16_t kHostPropertyUndefined = -30901;

// Image modes of the filter record.
enum HostImageMode : int16_t {
    kHostModeBitmap = 0,
    kHostModeGrayScale = 1,
    kHostModeIndexed = 2,
    kHostModeRGB = 3,
    kHostModeCMYK = 4,
    kHostModeHSL = 5,
    kHostModeHSB = 6,
    kHostModeMultichannel = 7,
    kHostModeDuotone = 8,
    kHostModeLab = 9,
};

// Filter cases: what the filtered layer holds.
enum HostFilterCase : int16_t {
    kFilterCaseUnsupported = 0,
    kFilterCaseFlatImageNoSelection = 1,
    kFilterCaseFlatImageWithSelection = 2,
    kFilterCaseFloatingSelection = 3,
    kFilterCaseEditableTransparencyNoSelection = 4,
    kFilterCaseEditableTransparencyWithSelection = 5,
    kFilterCaseProtectedTransparencyNoSelection = 6,
    kFilterCaseProtectedTransparencyWithSelection = 7,
};
