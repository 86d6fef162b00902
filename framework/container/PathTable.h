#pragma once
// The container's table of full record paths with each record's offset,
// ascending in String::Compare order (unsigned bytes, a prefix before its
// extensions). Lookups are binary searches; an insert goes straight to its
// place, so building a table of n paths costs n log n compares, not n^2.
// Allocation failures are reported as false, never thrown.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/String.h"

class PathTable {
public:
    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    const std::string& GetPath(uint32_t index) const { return m_entries[index].path; }
    uint32_t GetOffset(uint32_t index) const { return m_entries[index].offset; }

    void Clear();
    [[nodiscard]] bool Reserve(uint32_t count);
    [[nodiscard]] bool Append(std::string path, uint32_t offset);
    [[nodiscard]] bool Sort();
    bool IsSorted() const;
    // The lowest index of an equal path, or -1.
    int32_t Find(const String& path) const;
    [[nodiscard]] bool Insert(const String& path, uint32_t offset);
    // Removes the path and every path below it ("path>...").
    void RemoveTree(const String& path);

private:
    struct Entry {
        std::string path;
        uint32_t offset;
    };
    static int Compare(const std::string& a, const char* b, size_t bLength);
    size_t LowerBound(const char* path, size_t length) const;

    std::vector<Entry> m_entries;
};
