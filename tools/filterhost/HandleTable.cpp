/*
 * Owns the memory blocks in a map keyed by each block's own address, and that address is the
 * handle. Every call looks the handle up before touching what it points to, so a stale or invented
 * one is never dereferenced. Lock counts guard against resizing, not against Dispose or Clear.
 */
#include "tools/filterhost/HandleTable.h"

#include <algorithm>
#include <new>

#include "framework/base/TryGrow.h"

namespace {

// A host hands out at most this much in one handle.
constexpr int32_t kMaxHandleSize = 256 * 1024 * 1024;

}  // namespace

HostHandle HandleTable::New(int32_t size)
{
    if (size < 0 || size > kMaxHandleSize) {
        return nullptr;
    }
    auto block = std::unique_ptr<HostHandleBlock>(new (std::nothrow) HostHandleBlock);
    if (block == nullptr || !TryResize(block->bytes, static_cast<size_t>(size))) {
        return nullptr;
    }
    // Taken before the move below, which leaves block empty.
    HostHandle handle = block.get();
    if (!TryInsert(m_blocks, handle, std::move(block))) {
        return nullptr;
    }
    return handle;
}

HostHandle HandleTable::NewFromBytes(const uint8_t* data, size_t size)
{
    // Compared as size_t before narrowing; a size of 2^32 + 5 would otherwise turn into 5.
    if (size > static_cast<size_t>(kMaxHandleSize)) {
        return nullptr;
    }
    HostHandle handle = New(static_cast<int32_t>(size));
    // With size 0 nothing is read, so data may be null.
    if (handle != nullptr && size > 0) {
        std::copy(data, data + size, handle->bytes.begin());
    }
    return handle;
}

HostHandleBlock* HandleTable::Find(HostHandle handle) const
{
    const auto found = m_blocks.find(handle);
    return found == m_blocks.end() ? nullptr : found->second.get();
}

bool HandleTable::Dispose(HostHandle handle)
{
    // Disposing null counts as success, not as a bad call.
    if (handle == nullptr) {
        return true;
    }
    // Erasing frees the block even while it is locked; pointers obtained from Lock end with it.
    if (m_blocks.erase(handle) == 0) {
        ++m_badCalls;
        return false;
    }
    return true;
}

bool HandleTable::IsLive(HostHandle handle) const
{
    return Find(handle) != nullptr;
}

int32_t HandleTable::Size(HostHandle handle)
{
    HostHandleBlock* block = Find(handle);
    if (block == nullptr) {
        ++m_badCalls;
        return -1;
    }
    return static_cast<int32_t>(block->bytes.size());
}

bool HandleTable::SetSize(HostHandle handle, int32_t size)
{
    HostHandleBlock* block = Find(handle);
    // Resizing can move the bytes, which would break pointers given out by Lock, so a locked block
    // is refused. Running out of memory below is not counted as a bad call.
    if (block == nullptr || size < 0 || size > kMaxHandleSize || block->locks > 0) {
        ++m_badCalls;
        return false;
    }
    return TryResize(block->bytes, static_cast<size_t>(size));
}

void* HandleTable::Lock(HostHandle handle)
{
    HostHandleBlock* block = Find(handle);
    if (block == nullptr) {
        ++m_badCalls;
        return nullptr;
    }
    // Locks nest: two locks need two unlocks before SetSize works again.
    ++block->locks;
    // A handle of size 0 still locks to a valid pointer.
    return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

void HandleTable::Unlock(HostHandle handle)
{
    HostHandleBlock* block = Find(handle);
    if (block == nullptr || block->locks == 0) {
        ++m_badCalls;
        return;
    }
    --block->locks;
}

bool HandleTable::Bytes(HostHandle handle, std::vector<uint8_t>& out) const
{
    const HostHandleBlock* block = Find(handle);
    // Unlike the calls above, this const read leaves the bad-call count alone.
    if (block == nullptr) {
        return false;
    }
    return TryAssign(out, block->bytes.begin(), block->bytes.end());
}

void HandleTable::Clear()
{
    m_blocks.clear();
}
