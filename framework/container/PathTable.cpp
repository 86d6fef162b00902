/*
 * Keeps paths and offsets in one sorted vector and answers lookups by binary search. A table is
 * filled either by Reserve, Append for each record and one Sort, or entry by entry with Insert.
 * Find is reliable only while the order holds, so a run of Append calls must end in Sort.
 */
#include "framework/container/PathTable.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>

// memcmp compares unsigned bytes, as operator< of std::string does, so Sort and LowerBound agree
// on the order.
int PathTable::Compare(const std::string& a, const char* b, size_t bLength)
{
    size_t common = std::min(a.size(), bLength);
    int order = common ? std::memcmp(a.data(), b, common) : 0;
    if (order != 0)
        return order;
    return a.size() < bLength ? -1 : (a.size() > bLength ? 1 : 0);
}

void PathTable::Clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
}

bool PathTable::Reserve(uint32_t count)
{
    try {
        m_entries.reserve(count);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool PathTable::Append(std::string path, uint32_t offset)
{
    try {
        m_entries.push_back(Entry{std::move(path), offset});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool PathTable::Sort()
{
    // Equal paths (only in damaged files) keep their file order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return true;
}

bool PathTable::IsSorted() const
{
    return std::is_sorted(m_entries.begin(), m_entries.end(),
                          [](const Entry& a, const Entry& b) { return a.path < b.path; });
}

// Everything before low is smaller than the path and everything from high on is not, so low ends
// on the first equal entry or on the place to insert.
size_t PathTable::LowerBound(const char* path, size_t length) const
{
    size_t low = 0, high = m_entries.size();
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (Compare(m_entries[middle].path, path, length) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int32_t PathTable::Find(const String& path) const
{
    size_t at = LowerBound(path.CStr(), path.GetLength());
    if (at < m_entries.size() && Compare(m_entries[at].path, path.CStr(), path.GetLength()) == 0)
        return static_cast<int32_t>(at);
    return -1;
}

bool PathTable::Insert(const String& path, uint32_t offset)
{
    size_t at = LowerBound(path.CStr(), path.GetLength());
    try {
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at),
                         Entry{std::string(path.CStr(), path.GetLength()), offset});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void PathTable::RemoveTree(const String& path)
{
    const char* text = path.CStr();
    size_t length = path.GetLength();
    // '>' sorts after characters such as '-', so "A-B" stands between "A" and "A>B" and a tree
    // need not be one run; hence all entries are tested. For "A" this takes "A>B" but leaves "AB".
    auto inTree = [&](const Entry& entry) {
        if (entry.path.size() < length || std::memcmp(entry.path.data(), text, length) != 0)
            return false;
        return entry.path.size() == length || entry.path[length] == '>';
    };
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), inTree), m_entries.end());
}
