/*
 * Converts a record's 15-byte head and its doubles between memory and big-endian bytes, and checks
 * that a record's stated length stays within its container. Decode checks nothing itself, so its
 * result must pass FitsBefore before the lengths in it are relied on.
 */
#include "framework/container/ContainerRecord.h"

#include <cstring>

#include "framework/base/ByteOrder.h"
#include "framework/container/ContainerFormat.h"

ContainerRecord ContainerRecord::Decode(const uint8_t* bytes)
{
    ContainerRecord record;
    record.restLength = LoadBigEndian32(bytes);
    record.type = bytes[4];
    record.parentId = static_cast<int32_t>(LoadBigEndian32(bytes + 5));
    record.id = LoadBigEndian32(bytes + 9);
    record.nameLength = LoadBigEndian16(bytes + 13);
    return record;
}

void ContainerRecord::Encode(uint8_t* bytes) const
{
    StoreBigEndian32(bytes, restLength);
    bytes[4] = type;
    StoreBigEndian32(bytes + 5, static_cast<uint32_t>(parentId));
    StoreBigEndian32(bytes + 9, id);
    StoreBigEndian16(bytes + 13, nameLength);
}

bool ContainerRecord::FitsBefore(uint32_t offset, uint64_t limit) const
{
    // The rest length leaves out its own 4 bytes: an int named "AB" has 11 + 2 + 4 = 17. The
    // value's size is not checked here.
    return restLength >= kFixedRest + uint32_t{nameLength} && End(offset) <= limit;
}

int32_t ContainerRecord::FixedValueSize(uint8_t type)
{
    switch (type) {
    case kFolder: return 0;
    case kByte: return 1;
    case kShort: return 2;
    case kInt: return 4;
    case kString:
    case kBlob: return 4;
    case kDouble: return 8;
    default: return -1;
    }
}

void StoreBigEndianDouble(uint8_t* p, double value)
{
    uint64_t bits = 0;
    // Copying the bits avoids reading a double through an integer pointer; 1.0 is stored as 3F F0
    // and six zero bytes.
    std::memcpy(&bits, &value, sizeof bits);
    StoreBigEndian32(p, static_cast<uint32_t>(bits >> 32));
    StoreBigEndian32(p + 4, static_cast<uint32_t>(bits));
}

double LoadBigEndianDouble(const uint8_t* p)
{
    uint64_t bits = (static_cast<uint64_t>(LoadBigEndian32(p)) << 32) | LoadBigEndian32(p + 4);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
