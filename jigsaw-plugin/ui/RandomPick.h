#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/base/CrtRandom.h"

// The random selections' draw: about one candidate in twenty of `total`
// (at least one, at most all n candidates), each pick t = (r1 x r2) mod n
// from two draws of the run-time generator, or the next free candidate
// after t when t is taken (wrapping); the picking ends early when the
// search comes back to t. `before(k)` runs before each draw, `take(i)`
// gets each picked candidate's index.
template <typename Before, typename Take>
void RandomPick(uint32_t n, uint32_t total, Before before, Take take)
{
    if (n == 0)
        return;
    const uint32_t k = std::min(std::max<uint32_t>(1, total / 20), n);
    std::vector<uint8_t> used(n, 0);
    for (uint32_t step = 0; step < k; ++step) {
        before(k);
        const uint32_t r1 = uint32_t(CrtRandom::Next());
        const uint32_t r2 = uint32_t(CrtRandom::Next());
        const uint32_t t = (r1 * r2) % n;
        uint32_t p = t;
        while (used[p]) {
            p = (p + 1) % n;
            if (p == t)
                break;
        }
        if (used[p])
            break;
        used[p] = 1;
        take(p);
    }
}
