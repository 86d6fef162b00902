#pragma once
// How the host behaves toward a plug-in: its identity, the filter case it
// reports, its buffer limits and properties, which services it offers, how
// it answers the colour picker, and the faults it can be told to make.
#include <cstdint>
#include <deque>
#include <string>

#include "hostapi/FilterRecord.h"

// A scripted answer of the host's colour picker.
struct ColorPickAnswer {
    bool cancel = false;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// Faults a host can make while serving advanceState.
enum class BufferFault {
    kNone,
    kNullData,  // hands back no data pointer
    kShortRows,  // row bytes shorter than the requested width
};

struct HostSettings {
    uint32_t hostSig = kHostSig8BIM;
    int16_t filterCase = kFilterCaseEditableTransparencyNoSelection;
    // -1: the document's mode. Any other value is reported as the image
    // mode while the document's planes are served (a Lab or indexed host).
    int16_t reportedImageMode = -1;
    // -1: taken from the filter case (1 when the layer has transparency).
    int16_t inTransparencyMask = -1;
    int16_t outTransparencyMask = -1;
    // Whether the host reports wholeSize and floatCoord.
    bool reportWholeSize = true;

    int32_t maxSpace = 8 * 1024 * 1024;
    // Bytes added to every row of the buffers the host hands out.
    int32_t rowPadding = 3;

    bool rulerProperty = true;
    int32_t rulerUnit = kHostRulerPixels;
    bool supportsAbsolute = true;
    bool channelCountProperty = true;

    bool handleProcs = true;
    bool propertyProcs = true;
    bool descriptorProcs = true;
    bool canUseIccProfiles = true;
    bool basicSuite = true;
    bool channelPorts = true;

    bool colorServices = true;
    bool colorConversionFails = false;
    std::deque<ColorPickAnswer> pickAnswers;

    // abortProc answers 1 from its abortAfter-th call on; advanceState
    // fails with -128 from its advanceFailAfter-th call on. 0: never.
    int64_t abortAfter = 0;
    int64_t advanceFailAfter = 0;
    BufferFault bufferFault = BufferFault::kNone;

    // Scripting: the descriptor file kept between runs, and how the host
    // plays it back.
    std::string scriptFile;
    int16_t playInfo = kPlayDialogDontDisplay;

    // Whether the run starts with the Parameters selector (the user chose
    // the filter with its dialog).
    bool parameters = false;
};
