#pragma once
// The host's handles: blocks of memory that plug-ins reach only through the
// handle procs. The table knows every live handle, so a dispose or lock of
// a handle it never gave out is caught and counted instead of crashing.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "hostapi/HostTypes.h"

struct HostHandleBlock {
    std::vector<uint8_t> bytes;
    int32_t locks = 0;
};

class HandleTable {
public:
    // Null for a negative size, one above the host's limit, or no memory.
    HostHandle New(int32_t size);
    HostHandle NewFromBytes(const uint8_t* data, size_t size);
    bool Dispose(HostHandle handle);
    bool IsLive(HostHandle handle) const;

    // -1 for an unknown handle.
    int32_t Size(HostHandle handle);
    // False for a bad call or without memory (the handle as it was).
    [[nodiscard]] bool SetSize(HostHandle handle, int32_t size);
    void* Lock(HostHandle handle);
    void Unlock(HostHandle handle);
    // False for an unknown handle or without memory.
    [[nodiscard]] bool Bytes(HostHandle handle, std::vector<uint8_t>& out) const;

    void Clear();

private:
    HostHandleBlock* Find(HostHandle handle) const;

    std::unordered_map<HostHandle, std::unique_ptr<HostHandleBlock>> m_blocks;
    int m_badCalls = 0;
};
