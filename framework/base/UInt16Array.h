/*
 * Gives the byte-based array typed access to 16-bit values and a numeric order for Sort.
 */
#pragma once
#include <cstdint>
#include <cstring>

#include "framework/base/TypedArray.h"

// Unsigned 16-bit values (menu ids, tab stops). Getters check the capacity.
class UInt16Array : public TypedArray {
public:
    UInt16Array() : TypedArray(sizeof(uint16_t)) {}

    int32_t Append(uint16_t value) { return TypedArray::Append(&value); }
    [[nodiscard]] bool SetAt(uint32_t index, uint16_t value) { return TypedArray::SetAt(index, &value); }

    uint16_t GetAt(uint32_t index) const
    {
        uint16_t value = 0;
        // Slots from the count up to the capacity are readable too; beyond that the answer is 0,
        // which a stored zero also gives.
        if (index < GetCapacity()) {
            std::memcpy(&value, Slot(index), sizeof value);
        }
        return value;
    }

    int32_t Compare(const void* a, const void* b) const override
    {
        uint16_t x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
};
