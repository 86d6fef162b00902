/*
 * Packs pixel paths into byte strings, one growing buffer per group, and replays them on a canvas.
 * Add stores the first pixel in full and then a step for each further one; Draw decodes the same
 * form in chunks. SetGroups must run before Add, and it drops the paths held so far. The offset
 * and size that Add returns locate a path within its group's buffer.
 */
#include "jigsaw-plugin/engine/KnifePathStore.h"

#include <algorithm>
#include <cstring>

#include "framework/base/TryGrow.h"

namespace {

// A step is one byte, its x change in the high nibble and its y change in
// the low one (each -7 to 7); any other step is this byte and the pixel.
constexpr uint8_t kFarStep = 0x88;
constexpr int32_t kPixelBytes = 2 * sizeof(int32_t);
// Pixels decoded at a time for the canvas.
constexpr int32_t kChunk = 256;

// Stopping at -7 keeps the nibble 8 out of near steps, so none of them can equal kFarStep.
bool Near(int64_t change)
{
    return change >= -7 && change <= 7;
}

// A nibble's step, -8 to 7.
int32_t StepOf(uint32_t nibble)
{
    // Sign-extends four bits: 13 becomes 5 after the flip, then -3.
    return int32_t(nibble ^ 8) - 8;
}

}  // namespace

bool KnifePathStore::SetGroups(size_t count)
{
    m_groups.clear();
    return TryResize(m_groups, count);
}

bool KnifePathStore::Add(size_t group, const int32_t* pixels, int32_t count, uint32_t& offset, uint32_t& size)
{
    std::vector<uint8_t>& bytes = m_groups[group];
    const size_t start = bytes.size();
    // Measured first so that the buffer grows once. Pixels (10,10), (13,8) and (40,8) take 8 + 1 +
    // 9 = 18 bytes, the near step being 0x3E.
    size_t length = count > 0 ? kPixelBytes : 0;
    for (int32_t i = 1; i < count; ++i) {
        const bool near =
            Near(int64_t(pixels[2 * i]) - pixels[2 * i - 2]) && Near(int64_t(pixels[2 * i + 1]) - pixels[2 * i - 1]);
        length += near ? 1 : 1 + kPixelBytes;
    }
    // Keeps offset and size within 32 bits. When room is short, at least twice the used size is
    // reserved, so that many small paths do not each cause a reallocation.
    if (length > UINT32_MAX || start > UINT32_MAX - length ||
        (bytes.capacity() < start + length && !TryReserve(bytes, std::max(start + length, 2 * start))) ||
        !TryResize(bytes, start + length)) {
        return false;
    }
    uint8_t* out = bytes.data() + start;
    if (count > 0) {
        std::memcpy(out, pixels, kPixelBytes);
        out += kPixelBytes;
    }
    for (int32_t i = 1; i < count; ++i) {
        const int64_t dx = int64_t(pixels[2 * i]) - pixels[2 * i - 2];
        const int64_t dy = int64_t(pixels[2 * i + 1]) - pixels[2 * i - 1];
        if (Near(dx) && Near(dy)) {
            *out++ = uint8_t((dx & 15) << 4 | (dy & 15));
        } else {
            *out++ = kFarStep;
            std::memcpy(out, pixels + 2 * i, kPixelBytes);
            out += kPixelBytes;
        }
    }
    offset = uint32_t(start);
    size = uint32_t(length);
    return true;
}

void KnifePathStore::Draw(const uint8_t* path, uint32_t size, const MaskCanvas& canvas)
{
    if (size < kPixelBytes) {
        return;
    }
    int32_t pixels[2 * kChunk];
    std::memcpy(pixels, path, kPixelBytes);
    int32_t count = 1;
    for (uint32_t i = kPixelBytes; i < size;) {
        if (count == kChunk) {
            canvas.DrawBitPath(pixels, count);
            // The last pixel is carried over, since the next near step is counted from it. A path
            // of 257 pixels is drawn as 256 and then 2.
            pixels[0] = pixels[2 * count - 2];
            pixels[1] = pixels[2 * count - 1];
            count = 1;
        }
        const uint8_t step = path[i++];
        if (step == kFarStep) {
            // A far pixel can start at any byte, so it is copied out rather than read in place.
            std::memcpy(pixels + 2 * count, path + i, kPixelBytes);
            i += kPixelBytes;
        } else {
            pixels[2 * count] = pixels[2 * count - 2] + StepOf(step >> 4);
            pixels[2 * count + 1] = pixels[2 * count - 1] + StepOf(step & 15u);
        }
        ++count;
    }
    // At least one pixel is left here, so a path of a single pixel is drawn too.
    canvas.DrawBitPath(pixels, count);
}
