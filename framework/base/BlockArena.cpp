#include "framework/base/BlockArena.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework/base/TryGrow.h"

#if defined(__SANITIZE_ADDRESS__)
#define QX_POISON_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_POISON_BLOCKS 1
#endif
#endif

#ifdef QX_POISON_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr uint32_t kLine = 64;
// Chunks start on large-page boundaries, so that the system can map them in
// large pages.
constexpr size_t kChunkAlignment = 2u << 20;

// The memory checker of the sanitizer builds sees each block alone, as it
// sees the heap's: the rest of a chunk stays off limits.
void Poison([[maybe_unused]] const void* at, [[maybe_unused]] size_t size)
{
#ifdef QX_POISON_BLOCKS
    ASAN_POISON_MEMORY_REGION(at, size);
#endif
}

void Unpoison([[maybe_unused]] const void* at, [[maybe_unused]] size_t size)
{
#ifdef QX_POISON_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(at, size);
#endif
}

}  // namespace

// The chunk's first cache line; its blocks follow. Holds: the arena while it
// carves from the chunk, and each block not yet released.
class BlockArena::Chunk {
public:
    std::atomic<uint32_t> holds{1};
};

BlockArena::~BlockArena()
{
    LetGo();
}

uint8_t* BlockArena::Carve(uint32_t size, Chunk*& chunk)
{
    if (size == 0 || size > kLargestBlock) {
        return nullptr;
    }
    const uint32_t taken = (size + kLine - 1) / kLine * kLine;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_current == nullptr || kChunkSize - m_used < taken) {
        Chunk* next = TakeChunk();
        if (next == nullptr) {
            return nullptr;
        }
        m_current = next;
        m_used = kLine;
    }
    m_current->holds.fetch_add(1, std::memory_order_relaxed);
    chunk = m_current;
    uint8_t* block = reinterpret_cast<uint8_t*>(m_current) + m_used;
    m_used += taken;
    Unpoison(block, size);
    return block;
}

BlockArena::Chunk* BlockArena::TakeChunk()
{
    for (Chunk* chunk : m_chunks) {
        // The arena's own hold alone: no block is left, and none is carved
        // but under the lock.
        if (chunk != m_current && chunk->holds.load(std::memory_order_acquire) == 1) {
            return chunk;
        }
    }
    if (!TryReserve(m_chunks, m_chunks.size() + 1)) {
        return nullptr;
    }
    void* memory = std::aligned_alloc(kChunkAlignment, kChunkSize);
    if (memory == nullptr) {
        return nullptr;
    }
    Poison(static_cast<uint8_t*>(memory) + kLine, kChunkSize - kLine);
    m_chunks.push_back(new (memory) Chunk);
    return m_chunks.back();
}

void BlockArena::LetGo()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (Chunk* chunk : m_chunks) {
        Release(chunk, nullptr, 0);
    }
    m_chunks.clear();
    m_current = nullptr;
    m_used = 0;
}

void BlockArena::Release(Chunk* chunk, uint8_t* block, uint32_t size)
{
    if (block != nullptr) {
        Poison(block, size);
    }
    if (chunk->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Unpoison(chunk, kChunkSize);
        chunk->~Chunk();
        std::free(chunk);
    }
}
