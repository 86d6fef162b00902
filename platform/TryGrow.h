#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Growth of standard containers that reports running out of memory as false
// instead of throwing, so that callers can answer with an error code (the
// framework's kErrorOutOfMemory, the stand-in's ERROR_NOT_ENOUGH_MEMORY).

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

template <typename Vector, typename Iterator>
[[nodiscard]] bool TryAssign(Vector& vector, Iterator first, Iterator last)
{
    try {
        vector.assign(first, last);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// A new entry of a map; false when the node cannot be allocated or the key
// is taken (the value is then dropped).
template <typename Map, typename Key, typename Value>
[[nodiscard]] bool TryInsert(Map& map, Key&& key, Value&& value)
{
    try {
        return map.emplace(std::forward<Key>(key), std::forward<Value>(value)).second;
    } catch (const std::bad_alloc&) {
        return false;
    }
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

// At least `count` owned objects, the missing ones made with their default
// constructor; false when memory runs out (those made so far stay).
template <typename Object>
[[nodiscard]] bool TryGrowOwners(std::vector<std::unique_ptr<Object>>& owners, size_t count)
{
    if (!TryReserve(owners, count)) {
        return false;
    }
    while (owners.size() < count) {
        auto owner = std::unique_ptr<Object>(new (std::nothrow) Object);
        if (!owner) {
            return false;
        }
        owners.push_back(std::move(owner));
    }
    return true;
}

// A shared owner of the array with its deleter; empty when the owner's count
// cannot be allocated, and then the array is given to the deleter.
template <typename Element, typename Deleter>
[[nodiscard]] std::shared_ptr<Element[]> TryShareArray(Element* elements, Deleter deleter)
{
    try {
        return std::shared_ptr<Element[]>(elements, deleter);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
