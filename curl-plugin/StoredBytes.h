#pragma once
#include <cstdint>
#include <cstring>

#include "framework/base/ByteOrder.h"

// Signed integers and IEEE single floats of the plug-in's little-endian
// stored records, on top of the framework's byte-order helpers.
namespace StoredBytes {

inline void PutInt32(uint8_t* p, int32_t v)
{
    StoreLittleEndian32(p, static_cast<uint32_t>(v));
}

inline int32_t GetInt32(const uint8_t* p)
{
    return static_cast<int32_t>(LoadLittleEndian32(p));
}

inline void PutFloat(uint8_t* p, float v)
{
    static_assert(sizeof(float) == 4);
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    StoreLittleEndian32(p, bits);
}

inline float GetFloat(const uint8_t* p)
{
    const uint32_t bits = LoadLittleEndian32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

}  // namespace StoredBytes
