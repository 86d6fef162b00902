#pragma once
// The host's callbacks and procedure tables: abort, progress, advanceState,
// handles, properties, colour services and scripting descriptors.
#include <cstdint>

#include "hostapi/HostTypes.h"

typedef uint8_t (*TestAbortProc)(void);
typedef void (*ProgressProc)(int32_t done, int32_t total);
typedef int16_t (*AdvanceStateProc)(void);

// Handle procs.
typedef HostHandle (*NewHandleProc)(int32_t size);
typedef void (*DisposeHandleProc)(HostHandle handle);
typedef int32_t (*GetHandleSizeProc)(HostHandle handle);
typedef int16_t (*SetHandleSizeProc)(HostHandle handle, int32_t size);
typedef void* (*LockHandleProc)(HostHandle handle, uint8_t moveHigh);
typedef void (*UnlockHandleProc)(HostHandle handle);

struct HandleProcs {
    int16_t handleProcsVersion;
    int16_t numHandleProcs;
    NewHandleProc newProc;
    DisposeHandleProc disposeProc;
    GetHandleSizeProc getSizeProc;
    SetHandleSizeProc setSizeProc;
    LockHandleProc lockProc;
    UnlockHandleProc unlockProc;
};

// Property procs. A simple property comes back in simpleProperty, a complex
// one (a text, for instance) as a new handle the caller disposes.
typedef int16_t (*GetPropertyProc)(uint32_t signature, uint32_t key, int32_t index, intptr_t* simpleProperty,
                                   HostHandle* complexProperty);
typedef int16_t (*SetPropertyProc)(uint32_t signature, uint32_t key, int32_t index, intptr_t simpleProperty,
                                   HostHandle complexProperty);

struct PropertyProcs {
    int16_t propertyProcsVersion;
    int16_t numPropertyProcs;
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
};

constexpr uint32_t kPropRulerUnits = FourCharCode("rulr");
constexpr uint32_t kPropNumberOfChannels = FourCharCode("nuch");
constexpr uint32_t kPropChannelName = FourCharCode("nmch");

// Ruler unit codes of the 'rulr' property.
enum HostRulerUnit : int32_t {
    kHostRulerPixels = 0,
    kHostRulerInches = 1,
    kHostRulerCm = 2,
    kHostRulerPoints = 3,
    kHostRulerPicas = 4,
    kHostRulerPercent = 5,
    kHostRulerMillimeters = 6,
};

// Colour services.
enum ColorServicesSelector : int16_t {
    kColorServicesChooseColor = 0,
    kColorServicesConvertColor = 1,
};

enum ColorServicesSpace : int16_t {
    kColorSpaceRGB = 0,
    kColorSpaceHSB = 1,
    kColorSpaceCMYK = 2,
    kColorSpaceLab = 3,
    kColorSpaceGray = 4,
};

// Components run 0-255. CMYK components are as a CMYK document's planes
// and its foreColor and backColor hold them: 255 for no ink.
struct ColorServicesInfo {
    int32_t infoSize;
    int16_t selector;
    int16_t sourceSpace;
    int16_t resultSpace;
    uint8_t resultGamutInfoValid;
    uint8_t resultInGamut;
    int16_t colorComponents[4];
    // Choose colour: the picker's prompt as a Pascal string, or null.
    const uint8_t* pickerPrompt;
};

typedef int16_t (*ColorServicesProc)(ColorServicesInfo* info);

// Scripting descriptors.
typedef struct HostDescriptorWriter* WriteDescriptorRef;
typedef struct HostDescriptorReader* ReadDescriptorRef;

constexpr uint32_t kDescTypeText = FourCharCode("TEXT");

typedef WriteDescriptorRef (*OpenWriteDescriptorProc)(void);
typedef int16_t (*CloseWriteDescriptorProc)(WriteDescriptorRef writer, HostHandle* newDescriptor);
// text: a Pascal string (length byte, then at most 255 characters).
typedef int16_t (*PutStringProc)(WriteDescriptorRef writer, uint32_t key, const uint8_t* text);

struct WriteDescriptorProcs {
    int16_t writeDescriptorProcsVersion;
    int16_t numWriteDescriptorProcs;
    OpenWriteDescriptorProc openWriteDescriptorProc;
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutStringProc putStringProc;
};

// keyArray: the keys the plug-in knows, ending with 0.
typedef ReadDescriptorRef (*OpenReadDescriptorProc)(HostHandle descriptor, const uint32_t* keyArray);
typedef int16_t (*CloseReadDescriptorProc)(ReadDescriptorRef reader);
typedef uint8_t (*GetKeyProc)(ReadDescriptorRef reader, uint32_t* key, uint32_t* type, int32_t* flags);
// text: a 256-byte buffer receiving a Pascal string.
typedef int16_t (*GetStringProc)(ReadDescriptorRef reader, uint8_t* text);

struct ReadDescriptorProcs {
    int16_t readDescriptorProcsVersion;
    int16_t numReadDescriptorProcs;
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    GetKeyProc getKeyProc;
    GetStringProc getStringProc;
};

// playInfo: how the host plays a recorded action.
enum PluginDialogPlay : int16_t {
    kPlayDialogDontDisplay = 0,
    kPlayDialogDisplay = 1,
    kPlayDialogSilent = 2,
};

// recordInfo: what the plug-in asks the host to record.
enum PluginDialogRecord : int16_t {
    kRecordDialogOptional = 0,
    kRecordDialogRequired = 1,
    kRecordDialogNone = 2,
};

struct DescriptorParameters {
    int16_t descriptorParametersVersion;
    int16_t playInfo;
    int16_t recordInfo;
    HostHandle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};
