#pragma once
#include <cstdint>
#include <mutex>

// Many small blocks made together and freed together (the pieces of a cut),
// carved out of large chunks. The C heap would grow a few pages at a time
// under every worker, each step a change to the process's mappings that
// stalls the page faults of all the other threads; a chunk is one block of
// the heap, faulted in large pages where the system gives them. A chunk goes
// back to the heap once the arena has moved on from it and the last of its
// blocks is released, so blocks may outlive their arena. Safe to use from
// several threads; MemoryBuffer::AllocateIn is its user.
class BlockArena {
public:
    class Chunk;

    static constexpr uint32_t kChunkSize = 8u << 20;
    // Larger blocks come from the heap: they would leave too much of a chunk unused.
    static constexpr uint32_t kLargestBlock = kChunkSize / 16;

    BlockArena() = default;
    ~BlockArena();

    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A block of `size` bytes (1 to kLargestBlock) on cache lines of its own
    // and the chunk it is to be released to; null when memory runs out.
    uint8_t* Carve(uint32_t size, Chunk*& chunk);
    // The arena carves its next block from a new chunk, so that the chunk it
    // carved from goes back once its blocks are released.
    void LetGo();
    static void Release(Chunk* chunk, uint8_t* block, uint32_t size);

private:
    std::mutex m_mutex;
    Chunk* m_current = nullptr;
    uint32_t m_used = 0;
};
