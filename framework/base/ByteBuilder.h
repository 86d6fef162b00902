#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// A fixed file layout assembled in memory: fields appended in big-endian
// order, lengths stored at their offsets once the data they measure is in,
// then written in one piece. A failed append (out of memory, or more than a
// file offset can address) sets the error once and leaves the bytes as they
// were; later appends and stores do nothing.
class ByteBuilder : public BaseObject {
public:
    static constexpr uint32_t kMaxSize = 0x7FFFFFFF;

    ByteBuilder() = default;
    ~ByteBuilder() override = default;

    ByteBuilder(const ByteBuilder&) = delete;
    ByteBuilder& operator=(const ByteBuilder&) = delete;

    // Room for `capacity` bytes in all, so that appends up to it never move the bytes.
    [[nodiscard]] bool Reserve(uint64_t capacity);
    void Append(const void* data, uint32_t length);
    void AppendZeros(uint32_t length);
    void AppendBig16(uint16_t value);
    void AppendBig32(uint32_t value);
    // Overwrite bytes appended before.
    void StoreBig16(uint32_t offset, uint16_t value);
    void StoreBig32(uint32_t offset, uint32_t value);

    const uint8_t* GetData() const { return m_buffer.GetData(); }
    uint32_t GetSize() const { return m_size; }
    void Free();

private:
    // Space for `length` more bytes, or null after setting the error.
    uint8_t* Extend(uint32_t length);

    MemoryBuffer m_buffer;  // its size is the capacity
    uint32_t m_size = 0;
};
