#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/DataTransform.h"

// MD5 (RFC 1321) of the input; Process writes the 16 digest bytes to the
// output. One object computes one digest: Process finalises the context.
class Md5Digest : public DataTransform {
public:
    static constexpr uint32_t kDigestSize = 16;

    Md5Digest() = default;
    ~Md5Digest() override = default;

    [[nodiscard]] bool Process() override;

    // Streaming use: feed any number of blocks, then finish once.
    void Update(const void* data, size_t length);
    void Finish(uint8_t digest[kDigestSize]);

    // The digest of one block in a fresh context.
    static void Compute(const void* data, size_t length, uint8_t digest[kDigestSize]);

private:
    void Transform(const uint8_t* block);

    uint32_t m_state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint64_t m_bitCount = 0;
    uint8_t m_block[64] = {};
};
