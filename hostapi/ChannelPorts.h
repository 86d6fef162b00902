#pragma once
// The basic suite through which a plug-in acquires host suites, the
// "Photoshop ChannelPorts Suite for Plug-ins" (version 2), and the document,
// layer and channel descriptions it reads other layers through.
#include <cstdint>

#include "hostapi/HostTypes.h"

typedef int32_t SuiteError;
constexpr SuiteError kSuiteNoError = 0;
constexpr SuiteError kSuiteNotFound = FourCharCode("S!Fd");
constexpr SuiteError kSuiteBadParameter = FourCharCode("parm");

struct BasicSuite {
    SuiteError (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SuiteError (*ReleaseSuite)(const char* name, int32_t version);
};

constexpr const char* kChannelPortsSuiteName = "Photoshop ChannelPorts Suite for Plug-ins";
constexpr int32_t kChannelPortsSuiteVersion = 2;

typedef struct HostChannelPort* ChannelReadPort;

// Pixel memory a port reads into: rows rowBits apart, pixels colBits apart,
// the first pixel bitOffset bits into data.
struct PixelMemoryDesc {
    void* data;
    int32_t rowBits;
    int32_t colBits;
    int32_t bitOffset;
    int32_t depth;
};

// Scaled read: sourceRect of the channel (document coordinates) lands on
// destinationRect of the pixel memory.
struct ChannelScaling {
    HostRect32 sourceRect;
    HostRect32 destinationRect;
};

struct ChannelPortsSuite2 {
    SuiteError (*CountLevels)(ChannelReadPort port, int32_t* count);
    SuiteError (*GetDepth)(ChannelReadPort port, int32_t level, int32_t* depth);
    SuiteError (*GetDataBounds)(ChannelReadPort port, int32_t level, HostRect32* bounds);
    SuiteError (*CanRead)(ChannelReadPort port, uint8_t* canRead);
    // rect: in the level's coordinates; on return the part actually read.
    SuiteError (*ReadPixelsFromLevel)(ChannelReadPort port, int32_t level, HostRect32* rect,
                                      const PixelMemoryDesc* destination);
    // readRect: on return the part of the destination actually written.
    SuiteError (*ReadScaledPixels)(ChannelReadPort port, HostRect32* readRect, const ChannelScaling* scaling,
                                   const PixelMemoryDesc* destination);
};

struct ReadChannelDesc {
    int32_t minVersion;
    int32_t maxVersion;
    ReadChannelDesc* next;
    ChannelReadPort port;
    HostRect32 bounds;
    int32_t depth;
    const char* name;
};

struct ReadLayerDesc {
    int32_t minVersion;
    int32_t maxVersion;
    ReadLayerDesc* next;
    ReadChannelDesc* compositeChannelsList;
    ReadChannelDesc* transparency;
    int32_t sheetID;
    uint8_t isPixelBased;
    const char* name;
};

struct ReadImageDocumentDesc {
    int32_t minVersion;
    int32_t maxVersion;
    int32_t imageMode;
    int32_t depth;
    HostRect32 bounds;
    HostFixed hResolution;
    HostFixed vResolution;
    ReadChannelDesc* mergedCompositeChannels;
    ReadChannelDesc* mergedTransparency;
    ReadLayerDesc* layersDescriptor;
};
