#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

// Many small blocks made together and freed together (the pieces of a cut),
// carved out of large chunks. The C heap would grow a few pages at a time
// under every worker, each step a change to the process's mappings that
// stalls the page faults of all the other threads; a chunk is one block of
// the heap, faulted in large pages where the system gives them. The arena
// keeps its chunks, and carves again from one whose blocks have all been
// released (the next cut finds its memory ready), until it lets them go: a
// chunk then goes back to the heap once the last of its blocks is
// released, so blocks may outlive their arena. Safe to use from several
// threads; MemoryBuffer::AllocateIn is its user.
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
    // The arena lets go of its chunks: each goes back once its blocks are
    // released (at once when it has none), and the next block takes a new one.
    void LetGo();
    static void Release(Chunk* chunk, uint8_t* block, uint32_t size);

private:
    // A kept chunk whose blocks have all been released, or a new one; null
    // when memory runs out.
    Chunk* TakeChunk();

    std::mutex m_mutex;
    std::vector<Chunk*> m_chunks;  // each holds a hold of the arena's
    Chunk* m_current = nullptr;
    uint32_t m_used = 0;
};
