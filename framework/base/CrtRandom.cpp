#include "framework/base/CrtRandom.h"

uint32_t CrtRandom::s_state = 1;

int32_t CrtRandom::Next()
{
    // Unsigned arithmetic wraps modulo 2^32 as the runtime's does.
    s_state = s_state * 214013u + 2531011u;
    return static_cast<int32_t>((s_state >> 16) & 0x7FFF);
}

void CrtRandom::Seed(uint32_t seed)
{
    s_state = seed;
}
