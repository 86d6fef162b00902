/*
 * Keeps single bytes in the untyped slots of TypedArray by handing the base the address of each
 * value, and compares them as unsigned numbers.
 */
#pragma once
#include <cstdint>

#include "framework/base/TypedArray.h"

// Unsigned bytes. Unlike the wider kinds, the getters check the count.
class ByteArray : public TypedArray {
public:
    ByteArray() : TypedArray(1) {}

    int32_t Append(uint8_t value) { return TypedArray::Append(&value); }
    [[nodiscard]] bool SetAt(uint32_t index, uint8_t value) { return TypedArray::SetAt(index, &value); }

    [[nodiscard]] bool TryGetAt(uint32_t index, uint8_t& value) const
    {
        if (index >= GetCount()) {
            return false;
        }
        value = *Slot(index);
        return true;
    }

    // An index at or past the count gives 0, which looks the same as a stored 0; TryGetAt tells
    // the two apart.
    uint8_t GetAt(uint32_t index) const
    {
        uint8_t value = 0;
        return TryGetAt(index, value) ? value : 0;
    }

    int32_t Compare(const void* a, const void* b) const override
    {
        const uint8_t x = *static_cast<const uint8_t*>(a);
        const uint8_t y = *static_cast<const uint8_t*>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
};
