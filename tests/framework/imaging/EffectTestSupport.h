/*
 * Owns the planes that the effect tests work on and hands them to an ImageResampler as raw
 * pointers. A test builds a source, makes a destination with BlankLike, joins both with Bind, runs
 * one effect and then compares planes and guards. The TestPlanes objects keep ownership, so they
 * must outlive the effect call and their vectors must not be resized after Bind.
 */
#pragma once
// Planes in caller memory for the piece-effect tests: rows padded past the
// width with a guard byte, so that a test sees any write outside the image.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/imaging/ImageResampler.h"

namespace effects {

constexpr uint8_t kGuard = 0xA5;
constexpr int32_t kPadding = 3;

struct TestPlanes {
    // The alpha plane is included in planeCount: an RGB piece with alpha is (w, h, 4, true), with
    // alpha in plane 3.
    TestPlanes(int32_t w, int32_t h, int planeCount, bool hasAlpha, uint8_t value = 0)
        : width(w), height(h), stride(w + kPadding), count(planeCount), alpha(hasAlpha)
    {
        for (int p = 0; p < count; ++p) {
            // The whole buffer starts as guard bytes and the image part of each row is then
            // overwritten: a width of 40 gives a stride of 43 with three guards per row.
            bytes.emplace_back(size_t(stride) * h, kGuard);
            for (int32_t y = 0; y < h; ++y) {
                std::fill_n(bytes[size_t(p)].begin() + y * stride, w, value);
            }
        }
    }
    // x is not checked against the width, which is how GuardsIntact reaches the padding from width
    // to stride - 1.
    uint8_t& At(int p, int32_t x, int32_t y) { return bytes[size_t(p)][size_t(y) * stride + x]; }
    uint8_t At(int p, int32_t x, int32_t y) const { return bytes[size_t(p)][size_t(y) * stride + x]; }
    void Fill(int p, const std::function<uint8_t(int32_t, int32_t)>& value)
    {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                At(p, x, y) = value(x, y);
            }
        }
    }
    // The image bytes of one plane, without the padding.
    std::vector<uint8_t> Plane(int p) const
    {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                out.push_back(At(p, x, y));
            }
        }
        return out;
    }
    bool GuardsIntact() const
    {
        for (int p = 0; p < count; ++p) {
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = width; x < stride; ++x) {
                    if (At(p, x, y) != kGuard) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
    void Pointers(uint8_t* out[PlaneSet::kMaxPlanes])
    {
        for (int p = 0; p < PlaneSet::kMaxPlanes; ++p) {
            // Slots past the plane count are set to null, so no uninitialised pointer reaches the
            // resampler.
            out[p] = p < count ? bytes[size_t(p)].data() : nullptr;
        }
    }

    int32_t width;
    int32_t height;
    int32_t stride;
    int count;
    bool alpha;
    std::vector<std::vector<uint8_t>> bytes;
};

// Returns void because the ASSERT macros need it; a failed one leaves Bind, not the calling test.
inline void Bind(ImageResampler& resampler, TestPlanes& source, TestPlanes& destination)
{
    uint8_t* from[PlaneSet::kMaxPlanes];
    uint8_t* to[PlaneSet::kMaxPlanes];
    source.Pointers(from);
    destination.Pointers(to);
    ASSERT_TRUE(resampler.SetSource(from, source.stride, uint8_t(source.count), source.alpha ? 1 : 0, source.width,
                                    source.height));
    ASSERT_TRUE(resampler.SetDestination(to, destination.stride, uint8_t(destination.count), destination.alpha ? 1 : 0,
                                         destination.width, destination.height));
}

// A destination shaped like the source, filled with a value no effect writes here.
inline TestPlanes BlankLike(const TestPlanes& source)
{
    return TestPlanes(source.width, source.height, source.count, source.alpha, 7);
}

}  // namespace effects
