// filterhost's PNG writer at its smallest: every row takes the filter that
// suits it, the file decodes to the picture exactly, and each compressed
// part reaches back into the rows before it.
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hostapi/HostTypes.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"
#include "tools/filterhost/ImageFiles.h"
#include "tools/filterhost/PngFileWriter.h"

namespace {

constexpr size_t kBytesPerPixel = 4;

// An RGB picture of the given samples, opaque or of one transparency.
HostImage Picture(int32_t width, int32_t height, const std::function<uint8_t(int, int32_t, int32_t)>& sample,
                  uint8_t alpha = 255)
{
    HostImage image;
    EXPECT_TRUE(image.Create(kHostModeRGB, width, height, alpha != 255));
    for (int k = 0; k < 3; ++k) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                image.Plane(k)[size_t(y) * size_t(width) + size_t(x)] = sample(k, x, y);
            }
        }
    }
    if (image.HasAlpha()) {
        std::fill(image.Alpha(), image.Alpha() + image.PixelCount(), alpha);
    }
    return image;
}

// The filter byte of every row of an RGBA file as the writer wrote it:
// its IDAT chunks joined and inflated. Empty when the file is not whole.
std::vector<uint8_t> RowFilters(const std::vector<uint8_t>& file, int32_t width, int32_t height)
{
    std::vector<uint8_t> stream;
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t length =
            size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
        if (at + 12 + length > file.size()) {
            return {};
        }
        if (std::memcmp(file.data() + at + 4, "IDAT", 4) == 0) {
            stream.insert(stream.end(), file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        }
        at += 12 + length;
    }
    const size_t stride = size_t(width) * kBytesPerPixel + 1;
    std::vector<uint8_t> rows(stride * size_t(height));
    uLongf size = uLongf(rows.size());
    if (uncompress(rows.data(), &size, stream.data(), uLong(stream.size())) != Z_OK || size != rows.size()) {
        return {};
    }
    std::vector<uint8_t> filters;
    for (int32_t y = 0; y < height; ++y) {
        filters.push_back(rows[size_t(y) * stride]);
    }
    return filters;
}

::testing::AssertionResult DecodesTo(const std::string& path, const HostImage& picture)
{
    HostImage read;
    std::string error;
    if (!ImageFiles::Load(path, kHostModeRGB, read, error)) {
        return ::testing::AssertionFailure() << error;
    }
    if (read.Width() != picture.Width() || read.Height() != picture.Height()) {
        return ::testing::AssertionFailure() << "the size differs";
    }
    for (int k = 0; k < 3; ++k) {
        if (!std::equal(picture.Plane(k), picture.Plane(k) + picture.PixelCount(), std::as_const(read).Plane(k))) {
            return ::testing::AssertionFailure() << "plane " << k << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

uint32_t Random(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

// Pictures each of which one row filter suits best: it is taken for most
// rows, the file decodes to the picture, and across the table every filter
// type is written. (The first pixel of a row, which Paeth and Up predict
// from the row above, decides between filters that predict the rest alike.)
TEST(PngFileWriter, SmallestTakesTheFilterEachPictureSuits)
{
    constexpr int32_t kWidth = 54;
    constexpr int32_t kHeight = 20;
    // Smooth light with grain: each sample the mean of its left and upper
    // neighbours, plus now and then one.
    uint32_t seed = 7;
    std::vector<std::array<uint8_t, 3>> photo(size_t(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            for (int k = 0; k < 3; ++k) {
                const int left = x > 0 ? photo[size_t(y) * kWidth + size_t(x - 1)][k] : 0;
                const int up = y > 0 ? photo[size_t(y - 1) * kWidth + size_t(x)][k] : 0;
                const int edge = x == 0 || y == 0 ? int(Random(seed) % 64) + 90 * k : 0;
                photo[size_t(y) * kWidth + size_t(x)][k] =
                    uint8_t(x == 0 || y == 0 ? edge : (left + up) / 2 + int(Random(seed) % 8 == 0));
            }
        }
    }
    struct Case {
        const char* name;
        uint8_t filter;  // 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth
        std::function<uint8_t(int, int32_t, int32_t)> sample;
        uint8_t alpha;
    };
    const Case cases[] = {
        {"halftone checkerboard", 0, [](int, int32_t x, int32_t y) { return uint8_t((x + y) % 2); }, 255},
        {"stripes of unrelated shades", 1, [](int k, int32_t, int32_t y) { return uint8_t(131 * y + 40 * k); }, 255},
        {"horizontal ramp", 2, [](int k, int32_t x, int32_t) { return uint8_t(3 * x + 40 * k); }, 255},
        {"ramp up to the right and down, transparent", 3,
         [](int, int32_t x, int32_t y) { return uint8_t(4 * x - 2 * y + 38); }, 0},
        {"vertical ramp", 4, [](int k, int32_t, int32_t y) { return uint8_t(5 * y + 40 * k); }, 255},
        {"diagonal gradient", 4, [](int k, int32_t x, int32_t y) { return uint8_t(x + 2 * y + 20 * k); }, 255},
        {"photograph-like sample", 4,
         [&](int k, int32_t x, int32_t y) { return photo[size_t(y) * kWidth + size_t(x)][k]; }, 255},
    };
    TempFolder folder;
    const std::string path = folder.LinuxPath("smallest.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostImage picture = Picture(kWidth, kHeight, c.sample, c.alpha);
        std::string error;
        ASSERT_TRUE(PngFileWriter::Write(path, picture, PngCompression::kSmallest, error)) << error;
        EXPECT_TRUE(DecodesTo(path, picture));
        const std::vector<uint8_t> filters = RowFilters(FileBytes(path), kWidth, kHeight);
        ASSERT_EQ(filters.size(), size_t(kHeight));
        int counts[5] = {};
        for (uint8_t filter : filters) {
            ASSERT_LT(filter, 5);
            ++counts[filter];
        }
        EXPECT_GT(counts[c.filter], kHeight / 2)
            << counts[0] << " " << counts[1] << " " << counts[2] << " " << counts[3] << " " << counts[4];
    }
}

// Rows of random bytes that repeat with a period just under the reach of
// deflate's window, over several compressed parts: every part is primed
// with the rows before it, so only the first period costs its bytes.
TEST(PngFileWriter, PartsReachBackAcrossTheirBorders)
{
    constexpr int32_t kWidth = 1000;  // rows of 4001 filtered bytes
    constexpr int32_t kPeriod = 8;  // 32008 bytes, under the 32506 zlib reaches back
    const size_t stride = size_t(kWidth) * kBytesPerPixel + 1;
    const int32_t rowsPerPart = int32_t(PngFileWriter::kPartBytes / stride);
    const int32_t height = 4 * rowsPerPart;
    std::vector<uint8_t> noise(size_t(kWidth) * kPeriod * 3);
    uint32_t seed = 11;
    for (uint8_t& sample : noise) {
        sample = uint8_t(Random(seed));
    }
    const HostImage picture = Picture(kWidth, height, [&](int k, int32_t x, int32_t y) {
        return noise[(size_t(y % kPeriod) * kWidth + size_t(x)) * 3 + size_t(k)];
    });
    TempFolder folder;
    const std::string path = folder.LinuxPath("periodic.png");
    std::string error;
    ASSERT_TRUE(PngFileWriter::Write(path, picture, PngCompression::kSmallest, error)) << error;
    EXPECT_TRUE(DecodesTo(path, picture));
    const size_t period = stride * kPeriod;
    EXPECT_LT(std::filesystem::file_size(path), period * 3 / 2);
}
}  // namespace
