/*
 * Computes MD5 by mixing the input into four state words, 64 bytes at a time, and closing with
 * padding and the length in bits. Update passes whole blocks to Transform and keeps the remainder
 * in m_block; Finish sends its padding through Update and then writes out the state. Process runs
 * both over the transform's input, Compute over a block in a new object. Nothing here sets the
 * state back, so each digest needs an object of its own.
 */
#include "framework/base/Md5Digest.h"

#include <cstring>

#include "framework/base/ByteOrder.h"

namespace {

inline uint32_t RotateLeft(uint32_t x, int n)
{
    // n must be 1 to 31, since a shift by 32 is undefined; the steps use 4 to 23.
    return (x << n) | (x >> (32 - n));
}

// The four auxiliary functions, in forms that need fewer operations.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z)
{
    // Takes the bits of y where x is 1 and those of z where it is 0. With x = F0, y = AA and z =
    // 55 (hex), y ^ z is FF, the mask leaves F0, and the last XOR gives A5.
    return z ^ (x & (y ^ z));
}
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z)
{
    // Here z chooses between x and y. The two terms never have a set bit in common, so the sum
    // equals an OR and carries nothing.
    return (x & z) + (y & ~z);
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (x | ~z);
}

// The function is a template argument, so that each round gets its own Step with the call open to
// inlining. Only `a` changes.
template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t t, int s)
{
    // x + t does not wait for the previous step.
    a = RotateLeft(a + (x + t) + Fn(b, c, d), s) + b;
}

}  // namespace

void Md5Digest::Transform(const uint8_t* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // MD5 reads its words low byte first. The loader also accepts any alignment, which matters
        // because Update passes pointers straight into the caller's data.
        x[i] = LoadLittleEndian32(block + i * 4);
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];

    // The arguments rotate from step to step in place of moving values between the variables;
    // after four steps the order is back at a, b, c, d. This round takes the words in sequence.
    Step<F>(a, b, c, d, x[0], 0xd76aa478, 7);
    Step<F>(d, a, b, c, x[1], 0xe8c7b756, 12);
    Step<F>(c, d, a, b, x[2], 0x242070db, 17);
    Step<F>(b, c, d, a, x[3], 0xc1bdceee, 22);
    Step<F>(a, b, c, d, x[4], 0xf57c0faf, 7);
    Step<F>(d, a, b, c, x[5], 0x4787c62a, 12);
    Step<F>(c, d, a, b, x[6], 0xa8304613, 17);
    Step<F>(b, c, d, a, x[7], 0xfd469501, 22);
    Step<F>(a, b, c, d, x[8], 0x698098d8, 7);
    Step<F>(d, a, b, c, x[9], 0x8b44f7af, 12);
    Step<F>(c, d, a, b, x[10], 0xffff5bb1, 17);
    Step<F>(b, c, d, a, x[11], 0x895cd7be, 22);
    Step<F>(a, b, c, d, x[12], 0x6b901122, 7);
    Step<F>(d, a, b, c, x[13], 0xfd987193, 12);
    Step<F>(c, d, a, b, x[14], 0xa679438e, 17);
    Step<F>(b, c, d, a, x[15], 0x49b40821, 22);

    // The word index goes up by 5 modulo 16, from 1: 1, 6, 11, 0 and so on.
    Step<G>(a, b, c, d, x[1], 0xf61e2562, 5);
    Step<G>(d, a, b, c, x[6], 0xc040b340, 9);
    Step<G>(c, d, a, b, x[11], 0x265e5a51, 14);
    Step<G>(b, c, d, a, x[0], 0xe9b6c7aa, 20);
    Step<G>(a, b, c, d, x[5], 0xd62f105d, 5);
    Step<G>(d, a, b, c, x[10], 0x02441453, 9);
    Step<G>(c, d, a, b, x[15], 0xd8a1e681, 14);
    Step<G>(b, c, d, a, x[4], 0xe7d3fbc8, 20);
    Step<G>(a, b, c, d, x[9], 0x21e1cde6, 5);
    Step<G>(d, a, b, c, x[14], 0xc33707d6, 9);
    Step<G>(c, d, a, b, x[3], 0xf4d50d87, 14);
    Step<G>(b, c, d, a, x[8], 0x455a14ed, 20);
    Step<G>(a, b, c, d, x[13], 0xa9e3e905, 5);
    Step<G>(d, a, b, c, x[2], 0xfcefa3f8, 9);
    Step<G>(c, d, a, b, x[7], 0x676f02d9, 14);
    Step<G>(b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // The word index goes up by 3 modulo 16, from 5: 5, 8, 11, 14, 1.
    Step<H>(a, b, c, d, x[5], 0xfffa3942, 4);
    Step<H>(d, a, b, c, x[8], 0x8771f681, 11);
    Step<H>(c, d, a, b, x[11], 0x6d9d6122, 16);
    Step<H>(b, c, d, a, x[14], 0xfde5380c, 23);
    Step<H>(a, b, c, d, x[1], 0xa4beea44, 4);
    Step<H>(d, a, b, c, x[4], 0x4bdecfa9, 11);
    Step<H>(c, d, a, b, x[7], 0xf6bb4b60, 16);
    Step<H>(b, c, d, a, x[10], 0xbebfbc70, 23);
    Step<H>(a, b, c, d, x[13], 0x289b7ec6, 4);
    Step<H>(d, a, b, c, x[0], 0xeaa127fa, 11);
    Step<H>(c, d, a, b, x[3], 0xd4ef3085, 16);
    Step<H>(b, c, d, a, x[6], 0x04881d05, 23);
    Step<H>(a, b, c, d, x[9], 0xd9d4d039, 4);
    Step<H>(d, a, b, c, x[12], 0xe6db99e5, 11);
    Step<H>(c, d, a, b, x[15], 0x1fa27cf8, 16);
    Step<H>(b, c, d, a, x[2], 0xc4ac5665, 23);

    // The word index goes up by 7 modulo 16, from 0: 0, 7, 14, 5.
    Step<I>(a, b, c, d, x[0], 0xf4292244, 6);
    Step<I>(d, a, b, c, x[7], 0x432aff97, 10);
    Step<I>(c, d, a, b, x[14], 0xab9423a7, 15);
    Step<I>(b, c, d, a, x[5], 0xfc93a039, 21);
    Step<I>(a, b, c, d, x[12], 0x655b59c3, 6);
    Step<I>(d, a, b, c, x[3], 0x8f0ccc92, 10);
    Step<I>(c, d, a, b, x[10], 0xffeff47d, 15);
    Step<I>(b, c, d, a, x[1], 0x85845dd1, 21);
    Step<I>(a, b, c, d, x[8], 0x6fa87e4f, 6);
    Step<I>(d, a, b, c, x[15], 0xfe2ce6e0, 10);
    Step<I>(c, d, a, b, x[6], 0xa3014314, 15);
    Step<I>(b, c, d, a, x[13], 0x4e0811a1, 21);
    Step<I>(a, b, c, d, x[4], 0xf7537e82, 6);
    Step<I>(d, a, b, c, x[11], 0xbd3af235, 10);
    Step<I>(c, d, a, b, x[2], 0x2ad7d2bb, 15);
    Step<I>(b, c, d, a, x[9], 0xeb86d391, 21);

    // The state from before the block is added back in, so the steps cannot simply be run in
    // reverse. The sums wrap modulo 2^32, as MD5 requires.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5Digest::Update(const void* data, size_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The fill of m_block follows from the bit count and must be read before the count moves on.
    // After 70 bytes the count is 560; 560 >> 3 is 70, and 70 & 63 leaves 6 bytes waiting.
    size_t used = static_cast<size_t>((m_bitCount >> 3) & 63);
    m_bitCount += static_cast<uint64_t>(length) << 3;
    if (used != 0) {
        const size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(m_block + used, bytes, take);
        bytes += take;
        length -= take;
        used += take;
        if (used < 64) {
            return;
        }
        Transform(m_block);
    }
    // Whole blocks are hashed where they lie, without a copy through m_block.
    for (; length >= 64; bytes += 64, length -= 64) {
        Transform(bytes);
    }
    if (length != 0) {
        std::memcpy(m_block, bytes, length);
    }
}

void Md5Digest::Finish(uint8_t digest[kDigestSize])
{
    static const uint8_t kPadding[64] = {0x80};
    uint8_t lengthBytes[8];
    // Taken before the padding, which Update adds to m_bitCount as well.
    const uint64_t bits = m_bitCount;
    for (int i = 0; i < 8; ++i) {
        lengthBytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    const size_t used = static_cast<size_t>((bits >> 3) & 63);
    // Pads up to byte 56 of a block, leaving 8 for the length. With 10 bytes waiting it adds 46;
    // with 60 waiting the length no longer fits, so it adds 60 and ends at byte 56 of the next
    // block. The amount runs from 1 to 64, which is the size of kPadding.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    Update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i) {
        StoreLittleEndian32(digest + i * 4, m_state[i]);
    }
}

void Md5Digest::Compute(const void* data, size_t length, uint8_t digest[kDigestSize])
{
    Md5Digest md5;
    md5.Update(data, length);
    md5.Finish(digest);
}

bool Md5Digest::Process()
{
    if (IsBusy()) {
        SetError(kErrorDigestBusy);
        return false;
    }
    // An empty input is refused here although MD5 defines a digest for it; Compute with length 0
    // gives that digest.
    if (GetInput() == nullptr || GetInputLength() == 0) {
        SetError(kErrorDigestNoInput);
        return false;
    }
    if (!EnsureOutput()) {
        return false;
    }
    MemoryBuffer* output = GetOutput();
    if (!output->Resize(kDigestSize)) {
        return FailFromOutput();
    }
    SetBusy(true);
    Update(GetInput(), GetInputLength());
    Finish(output->GetData());
    SetBusy(false);
    return true;
}
