#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// Fixed-size elements back to back in one buffer. Grows by 10 elements at a
// time; slots between the count and the capacity are readable (zeros after
// growth, or what RemoveAt left there). Kinds fix the element size and the
// order used by Sort.
class TypedArray : public BaseObject {
public:
    explicit TypedArray(uint8_t elementSize = 1) : m_elementSize(elementSize) {}
    ~TypedArray() override = default;

    TypedArray(const TypedArray&) = delete;
    TypedArray& operator=(const TypedArray&) = delete;

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint8_t GetElementSize() const { return m_elementSize; }

    // Sizes the storage once when the final count is known. Fails with
    // kErrorOutOfMemory when n elements do not fit in memory and with
    // kErrorBadArgument when n is below the count.
    [[nodiscard]] bool Reserve(uint32_t n);
    int32_t Append(const void* element);
    [[nodiscard]] bool SetAt(uint32_t index, const void* element);
    // The value's low element-size bytes, little-endian.
    [[nodiscard]] bool SetValueAt(uint32_t index, uint32_t value);
    uint32_t RemoveAt(uint32_t index);
    [[nodiscard]] bool Sort(bool ascending);
    virtual void Clear();

    // > 0 when a is the greater. The base imposes no order.
    virtual int32_t Compare(const void* a, const void* b) const;

protected:
    uint8_t* Slot(uint32_t index) const { return m_storage.GetData() + static_cast<size_t>(index) * m_elementSize; }
    [[nodiscard]] bool Grow(uint64_t capacity);

private:
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint8_t m_elementSize;
    MemoryBuffer m_storage;
};
