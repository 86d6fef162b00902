#include "jigsaw-plugin/engine/KnifeAreaFinder.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/CrtRandom.h"
#include "framework/base/ThreadPool.h"

namespace {

// A knife mask a byte a sample (non-zero = knife) and the same as bits.
struct KnifeSamples {
    KnifeSamples(int32_t w, int32_t h, int density) : width(w), height(h), bytesPerRow((w + 7) / 8 + 1)
    {
        bytes.assign(size_t(w) * h, 0);
        bits.assign(size_t(bytesPerRow) * h, 0);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (int(CrtRandom::Next() % 100) < density) {
                    bytes[size_t(y) * w + x] = 1;
                    bits[size_t(y) * bytesPerRow + x / 8] |= uint8_t(0x80 >> (x % 8));
                }
            }
            // Bits past the width are not the mask's: the finder must not read them as clear.
            bits[size_t(y) * bytesPerRow + size_t(bytesPerRow - 1)] |= uint8_t(0xFF >> (w % 8));
        }
    }
    bool Clear(int32_t x, int32_t y) const { return bytes[size_t(y) * width + x] == 0; }

    int32_t width, height, bytesPerRow;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> bits;
};

// The areas' first samples in row order, by a sample-by-sample flood fill.
std::vector<std::pair<int32_t, int32_t>> FirstSamplesOfAreas(const KnifeSamples& m)
{
    std::vector<uint8_t> seen(m.bytes.size(), 0);
    std::vector<std::pair<int32_t, int32_t>> firsts, stack;
    for (int32_t y = 0; y < m.height; ++y) {
        for (int32_t x = 0; x < m.width; ++x) {
            if (!m.Clear(x, y) || seen[size_t(y) * m.width + x] != 0) {
                continue;
            }
            firsts.emplace_back(x, y);
            stack.emplace_back(x, y);
            seen[size_t(y) * m.width + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                for (const auto& [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
                    if (nx >= 0 && ny >= 0 && nx < m.width && ny < m.height && m.Clear(nx, ny) &&
                        seen[size_t(ny) * m.width + nx] == 0) {
                        seen[size_t(ny) * m.width + nx] = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
        }
    }
    return firsts;
}

// The finder's runs, their touching neighbours and its areas against a
// sample-by-sample reading of the mask.
void ExpectFound(const KnifeSamples& m, const KnifeAreaFinder& finder, const std::vector<KnifeAreaFinder::Area>& areas,
                 const char* kind)
{
    SCOPED_TRACE(::testing::Message() << kind << ", " << m.width << " x " << m.height);
    std::vector<std::vector<KnifeAreaFinder::Run>> rows(size_t(m.height));
    for (int32_t y = 0; y < m.height; ++y) {
        for (int32_t x = 0; x < m.width; ++x) {
            if (m.Clear(x, y) && (x == 0 || !m.Clear(x - 1, y))) {
                rows[size_t(y)].push_back({x, x + 1});
            } else if (m.Clear(x, y)) {
                rows[size_t(y)].back().to = x + 1;
            }
        }
        ASSERT_EQ(finder.RowStart(y + 1) - finder.RowStart(y), rows[size_t(y)].size()) << "row " << y;
        for (size_t i = 0; i < rows[size_t(y)].size(); ++i) {
            const KnifeAreaFinder::Run& run = finder.RunAt(finder.RowStart(y) + uint32_t(i));
            ASSERT_EQ(run.from, rows[size_t(y)][i].from) << "row " << y;
            ASSERT_EQ(run.to, rows[size_t(y)][i].to) << "row " << y;
        }
    }
    for (int32_t y = 0; y < m.height; ++y) {
        for (uint32_t run = finder.RowStart(y); run < finder.RowStart(y + 1); ++run) {
            for (int32_t row : {y - 1, y + 1}) {
                if (row < 0 || row >= m.height) {
                    continue;
                }
                std::vector<uint32_t> expected, found;
                for (uint32_t other = finder.RowStart(row); other < finder.RowStart(row + 1); ++other) {
                    if (finder.RunAt(other).from < finder.RunAt(run).to &&
                        finder.RunAt(other).to > finder.RunAt(run).from) {
                        expected.push_back(other);
                    }
                }
                const KnifeAreaFinder::RunRange range = finder.TouchingRuns(run, y, row);
                for (uint32_t other = range.begin; other < range.end; ++other) {
                    found.push_back(other);
                }
                ASSERT_EQ(found, expected) << "run " << run << " of row " << y << ", row " << row;
            }
        }
    }
    const std::vector<std::pair<int32_t, int32_t>> firsts = FirstSamplesOfAreas(m);
    ASSERT_EQ(areas.size(), firsts.size());
    for (size_t i = 0; i < areas.size(); ++i) {
        EXPECT_EQ(areas[i].y, firsts[i].second) << "area " << i;
        EXPECT_EQ(finder.RunAt(areas[i].run).from, firsts[i].first) << "area " << i;
    }
}

}  // namespace

// Widths about a word's 64 samples (a run may end at the mask's right edge
// on a word's last sample), rows split into bands and seams between them,
// sparse and dense knives (areas in many runs a row, around one another).
TEST(KnifeAreaFinderTest, FindsTheRunsTheirNeighboursAndTheAreasOfAMask)
{
    CrtRandom::Seed(5);
    ThreadPool pool(3);
    for (int32_t width : {1, 5, 63, 64, 65, 128, 131}) {
        for (int density : {0, 8, 45, 100}) {
            const KnifeSamples mask(width, 29, density);
            KnifeAreaFinder bits;
            std::vector<KnifeAreaFinder::Area> areas;
            ASSERT_TRUE(bits.Find(pool, mask.bits.data(), mask.bytesPerRow, width, mask.height, areas));
            ExpectFound(mask, bits, areas, "bits");
            KnifeAreaFinder bytes;
            ASSERT_TRUE(bytes.FindBytes(pool, mask.bytes.data(), width, mask.height, areas));
            ExpectFound(mask, bytes, areas, "bytes");
        }
    }
}

// The widest rows the finder takes, with as many runs as a row holds: a
// run's place, its end and its links to the rows beside it reach far.
TEST(KnifeAreaFinderTest, TheWidestRowsKeepTheirRunsAndLinks)
{
    constexpr int32_t kWidth = 0xFFFF;
    constexpr int32_t kBytesPerRow = (kWidth + 7) / 8;
    // Row 0: a clear sample at every even x (32,768 runs); row 1: clear from
    // x 65,000 to the right edge.
    std::vector<uint8_t> bytes(size_t(kWidth) * 2, 1);
    std::vector<uint8_t> bits(size_t(kBytesPerRow) * 2, 0xFF);
    const auto clear = [&](int32_t x, int32_t y) {
        bytes[size_t(y) * kWidth + size_t(x)] = 0;
        bits[size_t(y) * kBytesPerRow + size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
    };
    for (int32_t x = 0; x < kWidth; x += 2) {
        clear(x, 0);
    }
    for (int32_t x = 65000; x < kWidth; ++x) {
        clear(x, 1);
    }
    ThreadPool pool(2);
    for (const bool byteMask : {false, true}) {
        SCOPED_TRACE(byteMask ? "bytes" : "bits");
        KnifeAreaFinder finder;
        std::vector<KnifeAreaFinder::Area> areas;
        ASSERT_TRUE(byteMask ? finder.FindBytes(pool, bytes.data(), kWidth, 2, areas)
                             : finder.Find(pool, bits.data(), kBytesPerRow, kWidth, 2, areas));
        ASSERT_EQ(finder.RowStart(1), 32768u);
        ASSERT_EQ(finder.RunCount(), 32769u);
        EXPECT_EQ(finder.RunAt(32767).from, 65534);
        EXPECT_EQ(finder.RunAt(32768).from, 65000);
        EXPECT_EQ(finder.RunAt(32768).to, kWidth);
        const KnifeAreaFinder::RunRange above = finder.TouchingRuns(32768, 1, 0);
        EXPECT_EQ(above.begin, 32500u);
        EXPECT_EQ(above.end, 32768u);
        const KnifeAreaFinder::RunRange below = finder.TouchingRuns(32767, 0, 1);
        EXPECT_EQ(below.begin, 32768u);
        EXPECT_EQ(below.end, 32769u);
        EXPECT_EQ(finder.TouchingRuns(5, 0, 1).end, finder.TouchingRuns(5, 0, 1).begin);
        // Each even sample left of 65,000 alone, then the rest joined below.
        ASSERT_EQ(areas.size(), 32501u);
        EXPECT_EQ(areas.back().run, 32500u);
        EXPECT_EQ(areas.back().y, 0);
    }
    KnifeAreaFinder wider;
    std::vector<KnifeAreaFinder::Area> areas;
    std::vector<uint8_t> wide(size_t(kWidth) + 1, 0);
    EXPECT_FALSE(wider.FindBytes(pool, wide.data(), kWidth + 1, 1, areas)) << "a row past 16 bits";
}
