/*
 * Stores pointers as plain elements of TypedArray by passing it the address of each pointer value.
 * Reading checks the index and then copies the pointer out of its slot.
 */
#pragma once
#include <cstdint>
#include <cstring>

#include "framework/base/TypedArray.h"

// Pointers, not owned, pointer-sized. No order: Sort never swaps. Getters
// check the capacity, not the count.
class PointerArray : public TypedArray {
public:
    PointerArray() : TypedArray(sizeof(void*)) {}

    int32_t Append(void* value) { return TypedArray::Append(&value); }
    [[nodiscard]] bool SetAt(uint32_t index, void* value) { return TypedArray::SetAt(index, &value); }

    void* GetAt(uint32_t index) const
    {
        // Null means either a stored null or an index past the capacity; TryGetAt tells them
        // apart.
        void* value = nullptr;
        return TryGetAt(index, value) ? value : nullptr;
    }

    [[nodiscard]] bool TryGetAt(uint32_t index, void*& value) const
    {
        if (index >= GetCapacity()) {
            return false;
        }
        std::memcpy(&value, Slot(index), sizeof value);
        return true;
    }

    int32_t Compare(const void*, const void*) const override { return 0; }
};
