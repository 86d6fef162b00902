#pragma once
#include <cstddef>
#include <new>
#include <utility>

// Growth of standard containers that reports running out of memory as false
// instead of throwing, so that callers can answer with kErrorOutOfMemory.

template <typename Vector, typename Value>
[[nodiscard]] bool TryPushBack(Vector& vector, Value&& value)
{
    try {
        vector.push_back(std::forward<Value>(value));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

template <typename Vector>
[[nodiscard]] bool TryResize(Vector& vector, size_t count)
{
    try {
        vector.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

template <typename Vector>
[[nodiscard]] bool TryReserve(Vector& vector, size_t count)
{
    try {
        vector.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
