#pragma once
// The records a host hands to PluginMain: the filter record for every
// selector but About, and the about record.
#include <cstdint>

#include "hostapi/ChannelPorts.h"
#include "hostapi/HostCallbacks.h"
#include "hostapi/HostTypes.h"
#include "platform/win32.h"

struct PlatformData {
    HWND hwnd;
};

struct FilterRecord {
    TestAbortProc abortProc;
    ProgressProc progressProc;
    HostHandle parameters;

    // The filtered layer's size; every rectangle of the record (filterRect,
    // inRect, outRect, maskRect) is in the layer's coordinates.
    HostPoint16 imageSize;
    int16_t planes;
    HostRect16 filterRect;

    uint8_t backColor[4];
    uint8_t foreColor[4];
    uint32_t hostSig;
    int16_t imageMode;
    HostFixed imageHRes;
    HostFixed imageVRes;
    // The layer's top-left in the document (0, 0 unless it floats) and the
    // document's size; a layer pixel (x, y) lies at floatCoord + (x, y).
    HostPoint16 floatCoord;
    HostPoint16 wholeSize;
    int16_t filterCase;
    int16_t depth;
    // Planes the layer's transparency takes in the input and the output.
    int16_t inTransparencyMask;
    int16_t outTransparencyMask;

    int32_t maxSpace;
    int32_t bufferSpace;

    HostRect16 inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    HostRect16 outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;

    uint8_t isFloating;
    uint8_t haveMask;
    uint8_t autoMask;
    HostRect16 maskRect;
    void* maskData;
    int32_t maskRowBytes;

    uint8_t supportsAbsolute;
    uint8_t wantsAbsolute;

    AdvanceStateProc advanceState;
    PlatformData* platformData;
    HandleProcs* handleProcs;
    PropertyProcs* propertyProcs;
    ColorServicesProc colorServices;
    DescriptorParameters* descriptorParameters;
    BasicSuite* sSPBasic;
    ReadImageDocumentDesc* documentInfo;

    uint8_t canUseICCProfiles;
    HostHandle iCCprofileData;
    int32_t iCCprofileSize;
};

struct AboutRecord {
    PlatformData* platformData;
    BasicSuite* sSPBasic;
};

// The plug-in's exported entry point, "PluginMain".
extern "C" {
typedef void (*PluginEntryProc)(int16_t selector, void* record, intptr_t* data, int16_t* result);
}
