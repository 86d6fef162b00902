#pragma once
// The resource container's file format: magics, sizes, record types, open
// modes and the value a setter stores. All integers are big-endian.
#include <cstdint>

enum ContainerRecordType : uint8_t {
    kFolder = 0,
    kByte = 1,
    kShort = 2,
    kInt = 3,
    kString = 4,
    kBlob = 5,
    kDouble = 6,
    kDeleted = 99,
    kNoRecord = 199,  // answer of the lookups for a path that names no record
};

enum ContainerOpenMode : uint16_t {
    kReadOnly = 1,
    kCreate = 2,  // create or truncate; the empty file becomes an empty container
    kReadWrite = 3,  // an existing file; any mode other than 1 and 2 acts as 3
};

namespace ContainerFormat {
constexpr char kPlainMagic[8] = {'Q', 'X', 'L', 'M', 'S', 'v', '4', '0'};
constexpr char kIndexedMagic[8] = {'Q', 'X', 'L', 'M', 'S', 'v', '4', 'S'};
constexpr uint32_t kMagicSize = 8;
constexpr uint32_t kDigestOffset = 8;
constexpr uint32_t kDigestSize = 16;
constexpr uint32_t kCountOffset = 24;  // record count, then last id; the digest covers from here
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kEmptySize = kHeaderSize + kMagicSize;  // 40
constexpr uint32_t kIndexTrailerSize = 4 + kMagicSize;  // index length, end magic
constexpr uint32_t kMaxIndexPath = 999;
}  // namespace ContainerFormat

// The value argument of ResourceContainer::SetValue.
struct ContainerValue {
    uint8_t type = kFolder;
    union {
        uint8_t byteValue;
        int16_t shortValue;
        int32_t intValue;
        double doubleValue;
        const void* data;  // strings and blobs
    } value{};
    uint32_t length = 0;  // bytes of a string (text + NUL) or blob
};
static_assert(sizeof(ContainerValue::value) == 8, "the value field holds 8 bytes");
