/*
 * Hands 32-bit values to the untyped slots of TypedArray by address and reads them back with
 * memcpy, which asks for no alignment.
 */
#pragma once
#include <cstdint>
#include <cstring>

#include "framework/base/TypedArray.h"

// Signed 32-bit values (the edit control's positions). Getters check the capacity, not the count.
class Int32Array : public TypedArray {
public:
    Int32Array() : TypedArray(sizeof(int32_t)) {}

    int32_t Append(int32_t value) { return TypedArray::Append(&value); }
    [[nodiscard]] bool SetAt(uint32_t index, int32_t value) { return TypedArray::SetAt(index, &value); }

    int32_t GetAt(uint32_t index) const
    {
        int32_t value = 0;
        return TryGetAt(index, value) ? value : 0;
    }

    [[nodiscard]] bool TryGetAt(uint32_t index, int32_t& value) const
    {
        // An index between the count and the capacity succeeds and gives whatever the slot holds.
        if (index >= GetCapacity()) {
            return false;
        }
        std::memcpy(&value, Slot(index), sizeof value);
        return true;
    }

    int32_t Compare(const void* a, const void* b) const override
    {
        int32_t x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        // Compared, not subtracted: INT32_MIN minus 1 would overflow and could give the wrong
        // sign.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
};
