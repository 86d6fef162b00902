/*
 * Gives the byte-based array typed access to 32-bit values and a numeric order for Sort.
 */
#pragma once
#include <cstdint>
#include <cstring>

#include "framework/base/TypedArray.h"

// Unsigned 32-bit values. Getters check the capacity, not the count.
class UInt32Array : public TypedArray {
public:
    UInt32Array() : TypedArray(sizeof(uint32_t)) {}

    int32_t Append(uint32_t value) { return TypedArray::Append(&value); }
    [[nodiscard]] bool SetAt(uint32_t index, uint32_t value) { return TypedArray::SetAt(index, &value); }

    uint32_t GetAt(uint32_t index) const
    {
        uint32_t value = 0;
        // A stored 0 and a missing slot look alike here; TryGetAt tells them apart.
        return TryGetAt(index, value) ? value : 0;
    }

    [[nodiscard]] bool TryGetAt(uint32_t index, uint32_t& value) const
    {
        if (index >= GetCapacity()) {
            return false;
        }
        std::memcpy(&value, Slot(index), sizeof value);
        return true;
    }

    int32_t Compare(const void* a, const void* b) const override
    {
        uint32_t x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        // Subtracting would wrap: 0 - 4294967295 gives 1, making 0 look the greater.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
};
