#pragma once
#include <cstdint>
#include <cstring>

// Little-endian integers and IEEE single floats of the plug-in's stored
// records, independent of the machine's byte order.
namespace StoredBytes {

inline void PutUInt32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t GetUInt32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline void PutInt32(uint8_t* p, int32_t v) { PutUInt32(p, static_cast<uint32_t>(v)); }
inline int32_t GetInt32(const uint8_t* p) { return static_cast<int32_t>(GetUInt32(p)); }

inline void PutFloat(uint8_t* p, float v)
{
    static_assert(sizeof(float) == 4);
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutUInt32(p, bits);
}

inline float GetFloat(const uint8_t* p)
{
    const uint32_t bits = GetUInt32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

} // namespace StoredBytes
