/*
 * Holds what reading and writing have in common: how many planes a colour mode has, and PackBits
 * packing in both directions. Each row is packed on its own, as a header byte followed by either
 * literal bytes or one byte to repeat.
 */
#include "framework/imaging/PsdCodec.h"

#include <algorithm>
#include <cstring>

// What reading and writing share: the planes of a colour mode and PackBits.

PsdCodec::~PsdCodec()
{
    FreeLayers();
    Reset();
}

int PsdCodec::PlanesOfMode(uint8_t colorMode)
{
    switch (colorMode) {
    case kColorModeRgb: return 4;
    case kColorModeGrey: return 2;
    case kColorModeCmyk: return 5;
    default: return 0;
    }
}

// Unpacks until the destination is full, then reports the source bytes used, so the caller finds
// the next row without a length table.
bool PsdCodec::PackBitsDecode(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                              uint32_t destinationLength, uint32_t& consumed)
{
    uint32_t in = 0;
    uint32_t out = 0;
    consumed = 0;
    while (out < destinationLength) {
        // Each packet needs its header and at least one byte after it.
        if (in + 1 >= sourceLength) {
            return false;
        }
        const auto header = int8_t(source[in++]);
        // The value -128 is a filler without data.
        if (header == -128) {
            continue;
        }
        if (header >= 0) {
            const uint32_t count = std::min<uint32_t>(uint32_t(header) + 1, destinationLength - out);
            if (count > sourceLength - in) {
                return false;
            }
            std::memcpy(destination + out, source + in, count);
            in += count;
            out += count;
            continue;
        }
        // A header of -3 repeats the next byte 4 times; the count is cut to the room left.
        const uint32_t count = std::min<uint32_t>(uint32_t(1 - header), destinationLength - out);
        std::memset(destination + out, source[in++], count);
        out += count;
    }
    consumed = in;
    return true;
}

// The output can be longer than the input: A B B becomes 0 A -1 B, four bytes for three. The
// caller must provide that room.
void PsdCodec::PackBitsEncode(const uint8_t* source, int32_t length, uint8_t* out, uint32_t& outLength)
{
    uint32_t o = 0;
    int32_t i = 0;
    while (i < length) {
        if (i == length - 1) {
            out[o++] = 0;
            out[o++] = source[i++];
            break;
        }
        if (source[i] == source[i + 1]) {
            int32_t count = 2;
            while (i + count < length && count < 128 && source[i + count] == source[i]) {
                ++count;
            }
            // Runs of 2 to 128 give -1 to -127, so the filler value is not produced.
            out[o++] = uint8_t(int8_t(1 - count));
            out[o++] = source[i];
            i += count;
            continue;
        }
        // A literal stops before two equal bytes: they begin the next run.
        int32_t count = 2;
        // For A B C C the count reaches 3, then drops to 2, leaving both C for a run.
        while (i + count < length && count < 128) {
            if (source[i + count] == source[i + count - 1]) {
                --count;
                break;
            }
            ++count;
        }
        out[o++] = uint8_t(count - 1);
        std::memcpy(out + o, source + i, size_t(count));
        o += uint32_t(count);
        i += count;
    }
    outLength = o;
}
