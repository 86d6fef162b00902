#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/BlockArena.h"

// The framework's only owner of raw bytes: one block from the C heap, or
// from a BlockArena's chunk.
// Fills and copies fail with kErrorEmpty on an empty buffer; allocation
// failures are kErrorOutOfMemory.
class MemoryBuffer : public BaseObject {
public:
    MemoryBuffer() = default;
    explicit MemoryBuffer(uint32_t size);
    ~MemoryBuffer() override;

    MemoryBuffer(const MemoryBuffer&) = delete;
    MemoryBuffer& operator=(const MemoryBuffer&) = delete;

    uint8_t* GetData() const { return m_data; }
    uint32_t GetSize() const { return m_size; }
    bool IsEmpty() const { return m_data == nullptr || m_size == 0; }

    void Free();
    // Both release the old block first. Size 0 leaves the buffer empty and
    // returns null without an error.
    uint8_t* Allocate(uint32_t size);
    uint8_t* AllocateZeroed(uint32_t size);
    // As Allocate, carved from the arena when the block is small enough for
    // it (many small buffers made and freed together).
    uint8_t* AllocateIn(BlockArena& arena, uint32_t size);

    bool Fill(uint8_t value);
    [[nodiscard]] bool FillRange(uint8_t value, uint32_t offset, uint32_t count);
    [[nodiscard]] bool FillWords(uint32_t value);
    bool Zero();

    // A count of 0 means as much as fits.
    uint32_t CopyFrom(const MemoryBuffer& source, uint32_t sourceOffset, uint32_t count);
    uint32_t CopyAt(uint32_t offset, const MemoryBuffer& source, uint32_t sourceOffset, uint32_t count);
    uint32_t Write(uint32_t offset, const void* data, uint32_t length);

    // Always moves to a new zero-filled block; the old one stays on failure.
    [[nodiscard]] bool Resize(uint32_t size);

    // Exchanges the blocks of two buffers (error codes stay with their objects).
    void Swap(MemoryBuffer& other);

    // Test seam: after `skip` more successful allocations, the next `count`
    // allocations of any buffer fail as if the heap were exhausted. With
    // `from`, only allocations of at least that many bytes count and fail.
    static void FailAllocations(uint32_t count, uint32_t skip = 0, uint32_t from = 0);
    // How many of those failures are still to come.
    static uint32_t PendingFailures();

private:
    static void* HeapAlloc(uint32_t size, bool zeroed);
    // Gives the block back to the heap or to its chunk.
    void ReleaseBlock();
    uint32_t CopyBytes(uint32_t offset, const uint8_t* source, uint64_t available, uint32_t count);

    uint32_t m_size = 0;
    uint8_t* m_data = nullptr;
    BlockArena::Chunk* m_chunk = nullptr;  // the block's chunk; null: the heap's
};
