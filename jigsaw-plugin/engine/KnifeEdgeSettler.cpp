/*
 * Decides which partial pixels an area shares and turns the rest into solid knife. Settle first
 * marks, in parallel, the pixels reached within each band of rows, then carries the marks across
 * the band seams on one thread, and last rewrites the mask in parallel. The mask is only read
 * until that last pass, so workers may look at rows of neighbouring bands while they mark pixels
 * of their own.
 */
#include "jigsaw-plugin/engine/KnifeEdgeSettler.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/base/ThreadPool.h"
#include "framework/base/TryGrow.h"

bool KnifeEdgeSettler::Settle(ThreadPool& pool, uint8_t* mask, uint8_t* reached, int32_t width, int32_t height)
{
    // Pixels are kept on the stacks as 16-bit x and y.
    if (width <= 0 || height <= 0 || width > 0x10000 || height > 0x10000) {
        return false;
    }
    const int32_t bands = std::min(height, pool.GetWorkers() * 4);
    // Ten rows in four bands start at 0, 2, 5 and 7. There are never more bands than rows, so each
    // has at least one.
    const auto bandTop = [&](int64_t band) { return int32_t(int64_t(height) * band / bands); };
    if (!pool.Run(bands, [&](int64_t band, int32_t) {
            // A stack of the band's own: workers' stacks side by side would
            // share cache lines.
            std::vector<uint32_t> stack;
            const int32_t top = bandTop(band);
            const int32_t bottom = bandTop(band + 1);
            for (int32_t y = top; y < bottom; ++y) {
                const uint8_t* row = mask + int64_t(y) * width;
                for (int32_t x = 0; x < width; ++x) {
                    // The loop's own increment completes the jump of 16. When a partial pixel is
                    // in the window, only one pixel is handled and the window slides on by one;
                    // the last pixels of a row, too few for a window, are tested singly.
                    if (x + kWord <= width && !AnyPartial(row + x)) {
                        x += kWord - 1;
                        continue;
                    }
                    const int64_t at = int64_t(y) * width + x;
                    // Seeds are unreached partial pixels next to an area, whatever their value. In
                    // a one-row mask 0 40 120 90 255, 40 is a seed and 120 is reached from it, but
                    // 90 is not, as the values fall there; it ends as 255.
                    if (!Partial(row[x]) || reached[at] != 0 || !TouchesArea(mask, width, height, x, y)) {
                        continue;
                    }
                    reached[at] = 1;
                    if (!TryPushBack(stack, Place(x, y)) || !Spread(stack, mask, reached, width, top, bottom)) {
                        return false;
                    }
                }
            }
            return true;
        })) {
        return false;
    }
    // Across each border, both ways; what is reached there spreads anywhere.
    std::vector<uint32_t> stack;
    // One pass over the seams is enough: steps inside a band are already done, and a pixel newly
    // reached here spreads over the full height, crossing further seams by itself.
    for (int32_t band = 1; band < bands; ++band) {
        const int32_t below = bandTop(band);
        for (int32_t x = 0; x < width; ++x) {
            for (const auto& [from, to] : {std::pair{below - 1, below}, std::pair{below, below - 1}}) {
                const int64_t at = int64_t(from) * width + x;
                if (!Partial(mask[at]) || reached[at] == 0) {
                    continue;
                }
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                    const int64_t n = int64_t(to) * width + nx;
                    // The same rule as in Spread, applied to the three neighbours across the seam.
                    // Equal values do not pass the reach on.
                    if (mask[n] > mask[at] && mask[n] != 255 && reached[n] == 0) {
                        reached[n] = 1;
                        if (!TryPushBack(stack, Place(nx, to)) || !Spread(stack, mask, reached, width, 0, height)) {
                            return false;
                        }
                    }
                }
            }
        }
    }
    return pool.Run(bands, [&](int64_t band, int32_t) {
        for (int64_t i = int64_t(bandTop(band)) * width, end = int64_t(bandTop(band + 1)) * width; i < end; ++i) {
            if (Partial(mask[i])) {
                if (reached[i] == 0) {
                    mask[i] = 255;
                }
                // Marks are set at partial pixels only, so clearing them here, also where the
                // pixel has just become 255, leaves the map ready for another call.
                reached[i] = 0;
            }
        }
        return true;
    });
}

// Reads 16 bytes from any alignment, so the caller checks that they lie within the row. Each lane
// of the comparison is all ones for a partial pixel and zero otherwise; one non-zero byte is
// enough.
bool KnifeEdgeSettler::AnyPartial(const uint8_t* pixels)
{
    Word word;
    std::memcpy(&word, pixels, sizeof word);
    const auto partial = Word((word != 0) & (word != 255));
    Word none = {};
    return std::memcmp(&partial, &none, sizeof partial) != 0;
}

// Looks at all eight neighbours, clipped to the mask: the outside does not count as an area. The
// rows may belong to another band.
bool KnifeEdgeSettler::TouchesArea(const uint8_t* mask, int32_t width, int32_t height, int32_t x, int32_t y)
{
    for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
        for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
            if (mask[int64_t(ny) * width + nx] == 0) {
                return true;
            }
        }
    }
    return false;
}

// The pixels on the stack must already be marked. The order they are taken in does not matter,
// because each is compared with its own value and not with the path that led to it.
bool KnifeEdgeSettler::Spread(std::vector<uint32_t>& stack, const uint8_t* mask, uint8_t* reached, int32_t width,
                              int32_t top, int32_t bottom)
{
    while (!stack.empty()) {
        const uint32_t place = stack.back();
        stack.pop_back();
        const auto x = int32_t(place & 0xFFFF);
        const auto y = int32_t(place >> 16);
        const uint8_t value = mask[int64_t(y) * width + x];
        for (int32_t ny = std::max(y - 1, top); ny <= std::min(y + 1, bottom - 1); ++ny) {
            for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                const int64_t n = int64_t(ny) * width + nx;
                if (mask[n] > value && mask[n] != 255 && reached[n] == 0) {
                    // Marked before it is pushed, so that no pixel enters the stack twice and the
                    // stack stays within the number of partial pixels.
                    reached[n] = 1;
                    if (!TryPushBack(stack, Place(nx, ny))) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}
