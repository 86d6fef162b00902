#pragma once
// The plug-in property list (resource type "PiPL") through which a host
// discovers a plug-in module before loading its code.
//
// Layout, little-endian throughout (four-character codes are stored as
// 32-bit little-endian integers, so "8BIM" lies in the file as "MIB8"):
//   u32 version (kPiplVersion), u32 property count, then per property:
//   u32 vendor, u32 key, u32 id (0), u32 data length, the data, and zero
//   bytes up to the next multiple of 4.
// Property data by key:
//   kind  u32 code ('8BFM' for a filter)
//   name, catg  Pascal string
//   vers  u32 interface version (0x00040000)
//   wx86  NUL-terminated entry point name
//   hstm  i32 terminology version, u32 class, u32 event, i16 terminology
//         resource id, NUL-terminated unique string
//   mode  u32 bit set: bit n set when image mode n is supported
//   enbl  NUL-terminated enabling expression
//   fici  seven 4-byte entries for filter cases 1-7: input handling,
//         output handling, flags1, flags2; input handling 0 means the
//         case cannot be filtered
#include <cstdint>

#include "hostapi/HostTypes.h"

constexpr uint32_t kPiplVersion = 1;
constexpr uint32_t kPiplHeaderSize = 8;
constexpr uint32_t kPiplPropertyHeaderSize = 16;

constexpr uint32_t kPiplVendor8BIM = FourCharCode("8BIM");
constexpr uint32_t kPiplKind = FourCharCode("kind");
constexpr uint32_t kPiplName = FourCharCode("name");
constexpr uint32_t kPiplCategory = FourCharCode("catg");
constexpr uint32_t kPiplVersionKey = FourCharCode("vers");
constexpr uint32_t kPiplEntryPoint = FourCharCode("wx86");
constexpr uint32_t kPiplTerminology = FourCharCode("hstm");
constexpr uint32_t kPiplImageModes = FourCharCode("mode");
constexpr uint32_t kPiplEnableInfo = FourCharCode("enbl");
constexpr uint32_t kPiplFilterCaseInfo = FourCharCode("fici");

constexpr uint32_t kPiplKindFilter = FourCharCode("8BFM");
constexpr uint32_t kPiplFilterInterfaceVersion = 0x00040000;

constexpr uint32_t kPiplFilterCaseCount = 7;
constexpr uint32_t kPiplFilterCaseEntrySize = 4;

// Input and output handling of a filter case.
enum PiplDataHandling : uint8_t {
    kPiplHandlingCantFilter = 0,
    kPiplHandlingNone = 1,
    kPiplHandlingBlackMat = 2,
    kPiplHandlingGrayMat = 3,
    kPiplHandlingWhiteMat = 4,
    kPiplHandlingDefringe = 5,
    kPiplHandlingBlackZap = 6,
    kPiplHandlingGrayZap = 7,
    kPiplHandlingWhiteZap = 8,
    kPiplHandlingFillMask = 9,
    kPiplHandlingBackgroundZap = 10,
    kPiplHandlingForegroundZap = 11,
};

// flags1 of a filter case entry.
constexpr uint8_t kPiplFlagDontCopyToDestination = 0x01;

// Resource type and id under which a module carries its property list.
constexpr const char* kPiplResourceType = "PiPL";
constexpr int kPiplResourceId = 16000;
