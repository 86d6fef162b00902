#pragma once
#include <cstdint>

// Splits count interleaved pixels of `channels` bytes each (1 to 4) into
// separate planes: to[c][i] = from[i x channels + c].
void Deinterleave(const uint8_t* from, int channels, uint8_t* const* to, uint32_t count);
