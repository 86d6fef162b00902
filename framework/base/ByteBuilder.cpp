/*
 * Assembles bytes in one growing buffer: each append asks Extend for room, and Extend calls
 * Reserve when the buffer is too small, moves m_size forward and returns the place to write. The
 * buffer's own size is the capacity, while m_size counts the bytes in use. Once an error is set,
 * Extend and the stores do nothing; Free clears it and starts over.
 */
#include "framework/base/ByteBuilder.h"

#include <algorithm>
#include <cstring>

#include "framework/base/ByteOrder.h"

bool ByteBuilder::Reserve(uint64_t capacity)
{
    if (HasError()) {
        return false;
    }
    if (capacity <= m_buffer.GetSize()) {
        return true;
    }
    if (capacity > kMaxSize) {
        SetError(kErrorBadArgument);
        return false;
    }
    // The bytes are copied before the swap, so a failed allocation leaves the old block in place.
    // After the swap `larger` holds the old block and frees it on return.
    MemoryBuffer larger;
    if (!larger.Allocate(uint32_t(capacity))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (m_size > 0) {
        std::memcpy(larger.GetData(), m_buffer.GetData(), m_size);
    }
    m_buffer.Swap(larger);
    return true;
}

uint8_t* ByteBuilder::Extend(uint32_t length)
{
    const uint64_t need = uint64_t(m_size) + length;
    if (HasError()) {
        return nullptr;
    }
    if (need > m_buffer.GetSize()) {
        // Doubling keeps a long run of small appends linear.
        const uint64_t grown = std::max({need, uint64_t(m_buffer.GetSize()) * 2, uint64_t(256)});
        // A need above kMaxSize is passed on as it is, so that Reserve refuses it; only the
        // doubling is capped. With 256 bytes full and 10 more asked for, need is 266 and the new
        // capacity 512.
        if (!Reserve(need > kMaxSize ? need : std::min<uint64_t>(grown, kMaxSize))) {
            return nullptr;
        }
    }
    uint8_t* room = m_buffer.GetData() + m_size;
    m_size += length;
    return room;
}

void ByteBuilder::Append(const void* data, uint32_t length)
{
    if (length == 0) {
        return;
    }
    if (uint8_t* room = Extend(length)) {
        std::memcpy(room, data, length);
    }
}

void ByteBuilder::AppendZeros(uint32_t length)
{
    if (length == 0) {
        return;
    }
    if (uint8_t* room = Extend(length)) {
        std::memset(room, 0, length);
    }
}

void ByteBuilder::AppendBig16(uint16_t value)
{
    if (uint8_t* room = Extend(2)) {
        StoreBigEndian16(room, value);
    }
}

void ByteBuilder::AppendBig32(uint32_t value)
{
    if (uint8_t* room = Extend(4)) {
        StoreBigEndian32(room, value);
    }
}

void ByteBuilder::StoreBig16(uint32_t offset, uint16_t value)
{
    // The sum is 64 bits wide so that an offset near the top of the range cannot wrap past the
    // check. A store that does not lie wholly within the appended bytes is dropped without an
    // error.
    if (!HasError() && uint64_t(offset) + 2 <= m_size) {
        StoreBigEndian16(m_buffer.GetData() + offset, value);
    }
}

void ByteBuilder::StoreBig32(uint32_t offset, uint32_t value)
{
    if (!HasError() && uint64_t(offset) + 4 <= m_size) {
        StoreBigEndian32(m_buffer.GetData() + offset, value);
    }
}

void ByteBuilder::Free()
{
    m_buffer.Free();
    m_size = 0;
    ClearError();
}
