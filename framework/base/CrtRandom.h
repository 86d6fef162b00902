#pragma once
#include <cstdint>

// The C runtime's rand() as the plug-ins' random layouts depend on it: one
// generator for the whole module, state x 214013 + 2531011, bits 16..30 of
// the new state as the result (0..32767). It starts from seed 1 when the
// module loads and nothing reseeds it unless a caller asks. The C library
// of the build machine is never used: its sequence differs.
class CrtRandom {
public:
    static constexpr int32_t kMax = 32767;

    static int32_t Next();
    static void Seed(uint32_t seed);

private:
    static uint32_t s_state;
};
