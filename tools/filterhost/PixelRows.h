#pragma once
// The host's per-pixel conversions over a run of pixels (a row or part of
// one), so that the bands of a picture can go to different workers: file
// planes into a document mode's planes, a mode's planes into RGB, and planes
// to and from the interleaved buffers a plug-in reads and writes.
#include <cstddef>
#include <cstdint>

class PixelRows {
public:
    // Pixels of a decoded file (the reader's colour planes: grey, RGB or
    // CMYK) into the colour planes of a document mode (grey 1, RGB 3, CMYK 4).
    static void FileToMode(uint8_t fileMode, const uint8_t* const* from, int16_t imageMode, uint8_t* const* to,
                           size_t count);

    // A mode's colour planes as red, green and blue, each output sample
    // `stride` bytes after the last; a null output is skipped. Modes without
    // a conversion give black.
    static void ModeToRgb(int16_t imageMode, const uint8_t* const* planes, size_t count, uint8_t* red, uint8_t* green,
                          uint8_t* blue, size_t stride);

    // to[i x stride] = from[i]; a null `from` gives 255 (opaque).
    static void Spread(const uint8_t* from, size_t count, uint8_t* to, size_t stride);

    // out[i x planes + p] = from[p][i].
    static void Interleave(const uint8_t* const* from, int planes, size_t count, uint8_t* out);
    // to[p][i] = in[i x planes + p]; a null plane is skipped.
    static void Deinterleave(const uint8_t* in, int planes, size_t count, uint8_t* const* to);
};
