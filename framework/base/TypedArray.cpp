/*
 * Manages a growing run of equal-sized elements as plain bytes. Append and SetAt enlarge the
 * storage through Grow before copying an element in, while RemoveAt closes gaps without shrinking
 * it. Sort moves bytes and leaves the meaning of order to the virtual Compare.
 */
#include "framework/base/TypedArray.h"

#include <cstring>

bool TypedArray::Grow(uint64_t capacity)
{
    const uint64_t bytes = capacity * m_elementSize;
    // Both limits are checked in 64 bits, before the casts to 32 bits could cut a value short. The
    // old capacity stays on failure.
    if (capacity > UINT32_MAX || bytes > UINT32_MAX) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    const bool ok = m_storage.Resize(static_cast<uint32_t>(bytes));
    SetError(m_storage.GetError());
    if (ok) {
        m_capacity = static_cast<uint32_t>(capacity);
    }
    return ok;
}

bool TypedArray::Reserve(uint32_t n)
{
    if (n < m_count) {
        SetError(kErrorBadArgument);
        return false;
    }
    return Grow(n);
}

int32_t TypedArray::Append(const void* element)
{
    // Indexes are returned as int32_t with -1 for failure, so the count must not pass INT32_MAX.
    if (m_count >= static_cast<uint32_t>(INT32_MAX)) {
        SetError(kErrorOutOfMemory);
        return -1;
    }
    if (m_capacity < m_count + 1 && !Grow(static_cast<uint64_t>(m_capacity) + 10)) {
        return -1;
    }
    std::memcpy(Slot(m_count), element, m_elementSize);
    return static_cast<int32_t>(m_count++);
}

bool TypedArray::SetAt(uint32_t index, const void* element)
{
    if (index >= m_capacity && !Grow(static_cast<uint64_t>(index) + 10)) {
        return false;
    }
    std::memcpy(Slot(index), element, m_elementSize);
    // Writing past the end takes in the slots between: with count 3, SetAt(7) makes the count 8.
    if (index >= m_count) {
        m_count = index + 1;
    }
    return true;
}

bool TypedArray::SetValueAt(uint32_t index, uint32_t value)
{
    uint8_t bytes[8] = {static_cast<uint8_t>(value),
                        static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 24),
                        0,
                        0,
                        0,
                        0};
    // Elements of 5 to 8 bytes get zeros above the value; larger ones would read beyond the array.
    if (m_elementSize > sizeof bytes) {
        SetError(kErrorBadArgument);
        return false;
    }
    return SetAt(index, bytes);
}

uint32_t TypedArray::RemoveAt(uint32_t index)
{
    const uint32_t before = m_count;
    if (index >= m_count) {
        return before;
    }
    // With count 5 and index 1, three elements move down; for the last index the tail is 0.
    const size_t tail = static_cast<size_t>(m_count - index - 1) * m_elementSize;
    std::memmove(Slot(index), Slot(index + 1), tail);
    --m_count;
    return before;
}

bool TypedArray::Sort(bool ascending)
{
    ClearError();
    if (m_count < 2) {
        return true;
    }
    MemoryBuffer temporary(m_elementSize);
    if (temporary.GetData() == nullptr) {
        SetError(temporary.GetError());
        return false;
    }
    uint8_t* swap = temporary.GetData();
    // Exchange sort: every later element that compares out of order with
    // element i is swapped into place i.
    for (uint32_t i = 0; i + 1 < m_count; ++i) {
        // After this pass slot i holds its final element: ascending, 3, 1, 2 becomes 1, 3, 2, and
        // the next pass gives 1, 2, 3.
        for (uint32_t j = i + 1; j < m_count; ++j) {
            const int32_t order = Compare(Slot(i), Slot(j));
            if (ascending ? order > 0 : order < 0) {
                std::memcpy(swap, Slot(i), m_elementSize);
                std::memcpy(Slot(i), Slot(j), m_elementSize);
                std::memcpy(Slot(j), swap, m_elementSize);
            }
        }
    }
    return true;
}

void TypedArray::Clear()
{
    m_storage.Free();
    m_count = 0;
    m_capacity = 0;
}

int32_t TypedArray::Compare(const void* a, const void* b) const
{
    // Only addresses are compared; Sort passes two different slots, gets 0 and swaps nothing.
    return a == b ? 1 : 0;
}
