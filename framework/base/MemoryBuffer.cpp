/*
 * Owns one block from either the C heap or an arena's chunk; m_chunk tells which, and ReleaseBlock
 * returns the block accordingly. The Allocate methods give up the old block first, while Resize
 * obtains the new one before it lets go of the old. CopyFrom, CopyAt and Write all end in
 * CopyBytes, which clips the amount to what fits. Counters shared by all buffers can make chosen
 * allocations fail, and TakeFailure consults them before memory is taken.
 */
#include "framework/base/MemoryBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// Workers allocate too: the seam's counts are taken under a lock, once set.
std::atomic<bool> g_failing{false};
std::mutex g_failMutex;
uint32_t g_failSkip = 0;
uint32_t g_failCount = 0;
uint32_t g_failFrom = 0;

// Decides whether this allocation is to fail. Sizes below g_failFrom neither fail nor use up a
// skip. With a count of 2 and a skip of 1, the first allocation that qualifies succeeds, the next
// two fail and later ones succeed again.
bool TakeFailure(uint32_t size)
{
    // Spares the lock while no failures are set. The flag stays true once they are used up, and
    // the count then lets everything through.
    if (!g_failing.load(std::memory_order_acquire)) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(g_failMutex);
    if (g_failCount == 0 || size < g_failFrom) {
        return false;
    }
    if (g_failSkip == 0) {
        --g_failCount;
        return true;
    }
    --g_failSkip;
    return false;
}
}  // namespace

void MemoryBuffer::FailAllocations(uint32_t count, uint32_t skip, uint32_t from)
{
    const std::lock_guard<std::mutex> lock(g_failMutex);
    g_failCount = count;
    g_failSkip = skip;
    g_failFrom = from;
    g_failing.store(count != 0, std::memory_order_release);
}

// A result above 0 means that fewer qualifying allocations were made than the settings provided
// for.
uint32_t MemoryBuffer::PendingFailures()
{
    const std::lock_guard<std::mutex> lock(g_failMutex);
    return g_failCount;
}

void* MemoryBuffer::HeapAlloc(uint32_t size, bool zeroed)
{
    if (TakeFailure(size)) {
        return nullptr;
    }
    return zeroed ? std::calloc(size, 1) : std::malloc(size);
}

MemoryBuffer::MemoryBuffer(uint32_t size)
{
    Allocate(size);
}

MemoryBuffer::~MemoryBuffer()
{
    ReleaseBlock();
}

// Leaves m_data and m_size as they were, so a caller that goes on using the buffer must overwrite
// them. m_chunk is cleared, or a later heap block would be released to the chunk.
void MemoryBuffer::ReleaseBlock()
{
    if (m_chunk != nullptr) {
        BlockArena::Release(m_chunk, m_data, m_size);
        m_chunk = nullptr;
    } else {
        std::free(m_data);
    }
}

void MemoryBuffer::Free()
{
    ReleaseBlock();
    m_data = nullptr;
    m_size = 0;
}

uint8_t* MemoryBuffer::Allocate(uint32_t size)
{
    // The old contents are gone even when the allocation then fails. A size of 0 also returns null
    // but sets no error, so null alone does not mean failure.
    Free();
    if (size == 0) {
        return nullptr;
    }
    m_data = static_cast<uint8_t*>(HeapAlloc(size, false));
    if (m_data == nullptr) {
        SetError(kErrorOutOfMemory);
        return nullptr;
    }
    m_size = size;
    return m_data;
}

uint8_t* MemoryBuffer::AllocateZeroed(uint32_t size)
{
    Free();
    if (size == 0) {
        return nullptr;
    }
    m_data = static_cast<uint8_t*>(HeapAlloc(size, true));
    if (m_data == nullptr) {
        SetError(kErrorOutOfMemory);
        return nullptr;
    }
    m_size = size;
    return m_data;
}

uint8_t* MemoryBuffer::AllocateIn(BlockArena& arena, uint32_t size)
{
    if (size > BlockArena::kLargestBlock) {
        return Allocate(size);
    }
    Free();
    if (size == 0) {
        return nullptr;
    }
    // Carve sets m_chunk only when it succeeds; after a failure it is still null from Free, and
    // the buffer is properly empty.
    m_data = TakeFailure(size) ? nullptr : arena.Carve(size, m_chunk);
    if (m_data == nullptr) {
        SetError(kErrorOutOfMemory);
        return nullptr;
    }
    m_size = size;
    return m_data;
}

bool MemoryBuffer::Fill(uint8_t value)
{
    return FillRange(value, 0, m_size);
}

bool MemoryBuffer::FillRange(uint8_t value, uint32_t offset, uint32_t count)
{
    if (IsEmpty() || offset >= m_size) {
        SetError(kErrorEmpty);
        return false;
    }
    // The count is clipped to the end: offset 6 in a buffer of 10 bytes fills at most 4.
    std::memset(m_data + offset, value, std::min(count, m_size - offset));
    ClearError();
    return true;
}

bool MemoryBuffer::FillWords(uint32_t value)
{
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    // The low byte comes first on any machine. Up to 3 bytes at the end are left alone: a buffer
    // of 10 bytes takes two words and keeps its last 2 bytes.
    uint8_t word[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                       static_cast<uint8_t>(value >> 24)};
    const uint32_t words = m_size / 4;
    for (uint32_t i = 0; i < words; ++i) {
        std::memcpy(m_data + i * 4, word, 4);
    }
    ClearError();
    return true;
}

bool MemoryBuffer::Zero()
{
    return Fill(0);
}

uint32_t MemoryBuffer::CopyBytes(uint32_t offset, const uint8_t* source, uint64_t available, uint32_t count)
{
    if (IsEmpty()) {
        SetError(kErrorEmpty);
        return 0;
    }
    ClearError();
    if (offset >= m_size) {
        return 0;
    }
    uint64_t amount = std::min<uint64_t>(available, m_size - offset);
    // A count of 0 means no limit. At offset 6 of 10 bytes with 8 available, a count of 0 copies 4
    // and a count of 3 copies 3.
    if (count != 0) {
        amount = std::min<uint64_t>(amount, count);
    }
    if (amount != 0) {
        // memmove: a move to a lower offset inside one buffer closes array gaps.
        std::memmove(m_data + offset, source, amount);
    }
    return static_cast<uint32_t>(amount);
}

uint32_t MemoryBuffer::CopyFrom(const MemoryBuffer& source, uint32_t sourceOffset, uint32_t count)
{
    return CopyAt(0, source, sourceOffset, count);
}

uint32_t MemoryBuffer::CopyAt(uint32_t offset, const MemoryBuffer& source, uint32_t sourceOffset, uint32_t count)
{
    // An empty source, or an offset past its end, becomes 0 bytes available, so the null pointer
    // is never read and the result is 0.
    const bool haveSource = !source.IsEmpty() && sourceOffset < source.m_size;
    const uint8_t* from = haveSource ? source.m_data + sourceOffset : nullptr;
    const uint64_t available = haveSource ? source.m_size - sourceOffset : 0;
    return CopyBytes(offset, from, available, count);
}

uint32_t MemoryBuffer::Write(uint32_t offset, const void* data, uint32_t length)
{
    // With no data there is nothing to copy; the empty check still applies.
    const uint64_t available = data != nullptr ? length : 0;
    return CopyBytes(offset, static_cast<const uint8_t*>(data), available, length == 0 ? UINT32_MAX : length);
}

bool MemoryBuffer::Resize(uint32_t size)
{
    ClearError();
    if (size == m_size && (size == 0 || m_data != nullptr)) {
        return true;
    }
    if (size == 0) {
        Free();
        return true;
    }
    // Zeroed so that the bytes gained by growing read as 0. The new block is from the heap even
    // when the old one was carved from an arena, and a failure leaves the old block and size
    // untouched.
    auto* block = static_cast<uint8_t*>(HeapAlloc(size, true));
    if (block == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (m_data != nullptr) {
        std::memcpy(block, m_data, std::min(size, m_size));
    }
    ReleaseBlock();
    m_data = block;
    m_size = size;
    return true;
}

void MemoryBuffer::Swap(MemoryBuffer& other)
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    // The chunk must travel with its block, or each would be released to the wrong place. The
    // error codes are not exchanged.
    std::swap(m_chunk, other.m_chunk);
}
