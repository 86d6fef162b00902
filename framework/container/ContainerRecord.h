#pragma once
// One record's fixed head: rest length, type, parent id, id, name length.
// Decoded field by field in big-endian order.
#include <cstdint>

struct ContainerRecord {
    static constexpr uint32_t kHeadSize = 15;  // through the name length
    static constexpr uint32_t kFixedRest = 11;  // rest length of a record with no name and no value

    uint32_t restLength = 0;
    uint8_t type = 0;
    int32_t parentId = -1;
    uint32_t id = 0;
    uint16_t nameLength = 0;

    static ContainerRecord Decode(const uint8_t* bytes);
    void Encode(uint8_t* bytes) const;

    // True when the record, its name included, lies before `limit`.
    [[nodiscard]] bool FitsBefore(uint32_t offset, uint64_t limit) const;
    uint64_t NameOffset(uint32_t offset) const { return offset + uint64_t{kHeadSize}; }
    uint64_t ValueOffset(uint32_t offset) const { return NameOffset(offset) + nameLength; }
    uint64_t End(uint32_t offset) const { return offset + uint64_t{4} + restLength; }

    // Bytes of a fixed-size value (types 0, 1, 2, 3, 6), 4 for the length
    // field of strings and blobs, -1 for any other type.
    static int32_t FixedValueSize(uint8_t type);
    static bool IsValueType(uint8_t type) { return type <= 6; }
};

void StoreBigEndianDouble(uint8_t* p, double value);
double LoadBigEndianDouble(const uint8_t* p);
