#include "jigsaw-plugin/engine/KnifeAreaFinder.h"

#include <algorithm>

#include "framework/base/TryGrow.h"
#include "jigsaw-plugin/engine/KnifeBitArea.h"

namespace {

constexpr uint64_t kLargestBlock = 0xFFFFFFFFull;
// The widest row whose runs and links fit a run's 16-bit entry.
constexpr int32_t kWidestRow = 0xFFFF;
// Bands per worker: enough for the workers to even out.
constexpr int32_t kBandsPerWorker = 4;

// Calls visit(base, starts, ends) for each word of 64 samples of the bit row
// from sample `base` on: the samples (the first in the top bit) where a
// clear run starts, and those where one ends (the first knife sample after
// it). Samples past `width` are knife; a run reaching `width` ends there.
template <typename Visit>
void ForEachBitWord(const uint8_t* row, int32_t width, Visit&& visit)
{
    const int32_t bytes = (width + 7) >> 3;
    uint64_t carry = 0;  // the top bit: the sample before the word is clear
    for (int32_t base = 0; base < width; base += 64) {
        uint64_t clear = ~KnifeBitArea::LoadWord(row + base / 8, bytes - base / 8);
        if (width - base < 64) {
            clear &= ~(~0ull >> (width - base));
        }
        const uint64_t before = (clear >> 1) | carry;  // each sample's left neighbour is clear
        visit(base, clear & ~before, before & ~clear);
        carry = clear << 63;
    }
    if (carry != 0) {
        visit(width, 0ull, 1ull << 63);
    }
}

int64_t CountBitRuns(const uint8_t* row, int32_t width)
{
    int64_t count = 0;
    // Runs start a few times a word at most: fewer steps than a bit count
    // without the processor's own instruction.
    ForEachBitWord(row, width, [&](int32_t, uint64_t starts, uint64_t) {
        for (; starts != 0; starts &= starts - 1) {
            ++count;
        }
    });
    return count;
}

// Calls found(from, to) for every clear run of the bit row, left to right.
template <typename Found>
void ForEachBitRun(const uint8_t* row, int32_t width, Found&& found)
{
    int32_t from = 0;
    bool open = false;
    ForEachBitWord(row, width, [&](int32_t base, uint64_t starts, uint64_t ends) {
        // Starts and ends take turns along the row.
        uint64_t events = starts | ends;
        while (events != 0) {
            const int bit = __builtin_clzll(events);
            events &= ~(1ull << (63 - bit));
            if (open) {
                found(from, base + bit);
            } else {
                from = base + bit;
            }
            open = !open;
        }
    });
}

// The same for a byte row.
template <typename Found>
void ForEachByteRun(const uint8_t* row, int32_t width, Found&& found)
{
    const uint8_t* end = row + width;
    const uint8_t* at = row;
    while (at < end) {
        const uint8_t* from = std::find(at, end, uint8_t(0));
        if (from == end) {
            return;
        }
        const uint8_t* to = std::find_if(from, end, [](uint8_t value) { return value != 0; });
        found(int32_t(from - row), int32_t(to - row));
        at = to;
    }
}

}  // namespace

bool KnifeAreaFinder::Find(ThreadPool& pool, const uint8_t* bits, int32_t bytesPerRow, int32_t width, int32_t height,
                           std::vector<Area>& areas)
{
    const auto rowCount = [&](int32_t y) { return CountBitRuns(bits + int64_t(y) * bytesPerRow, width); };
    const auto rowRuns = [&](int32_t y, auto&& found) { ForEachBitRun(bits + int64_t(y) * bytesPerRow, width, found); };
    return FindRuns(pool, bits, width, height, rowCount, rowRuns, areas);
}

bool KnifeAreaFinder::FindBytes(ThreadPool& pool, const uint8_t* bytes, int32_t width, int32_t height,
                                std::vector<Area>& areas)
{
    const auto rowRuns = [&](int32_t y, auto&& found) { ForEachByteRun(bytes + int64_t(y) * width, width, found); };
    const auto rowCount = [&](int32_t y) {
        int64_t count = 0;
        rowRuns(y, [&](int32_t, int32_t) { ++count; });
        return count;
    };
    return FindRuns(pool, bytes, width, height, rowCount, rowRuns, areas);
}

template <typename RowCount, typename RowRuns>
bool KnifeAreaFinder::FindRuns(ThreadPool& pool, const uint8_t* mask, int32_t width, int32_t height,
                               const RowCount& rowCount, const RowRuns& rowRuns, std::vector<Area>& areas)
{
    areas.clear();
    if (mask == nullptr || width <= 0 || height <= 0) {
        return true;
    }
    if (width > kWidestRow) {
        return false;
    }
    if (uint64_t(height + 1) * sizeof(int64_t) > kLargestBlock ||
        m_rowStarts.Allocate(uint32_t((height + 1) * sizeof(int64_t))) == nullptr) {
        return false;
    }
    auto* starts = reinterpret_cast<int64_t*>(m_rowStarts.GetData());
    const int32_t bands = std::min(height, pool.GetWorkers() * kBandsPerWorker);
    const auto bandTop = [&](int64_t band) { return int32_t(int64_t(height) * band / bands); };
    // Runs per row, then where each row's runs begin.
    const bool counted = pool.Run(bands, [&](int64_t band, int32_t) {
        for (int32_t y = bandTop(band); y < bandTop(band + 1); ++y) {
            starts[y + 1] = rowCount(y);
        }
        return true;
    });
    if (!counted) {
        return false;
    }
    starts[0] = 0;
    for (int32_t y = 0; y < height; ++y) {
        starts[y + 1] += starts[y];
    }
    const auto total = uint64_t(starts[height]);
    m_runCount = 0;
    if (total == 0) {
        return true;
    }
    if (total > UINT32_MAX || total * sizeof(Entry) > kLargestBlock ||
        m_runs.Allocate(uint32_t(total * sizeof(Entry))) == nullptr ||
        m_parents.Allocate(uint32_t(total * sizeof(uint32_t))) == nullptr) {
        return false;
    }
    m_runCount = uint32_t(total);
    Entry* entries = Entries();
    auto* parents = reinterpret_cast<uint32_t*>(m_parents.GetData());
    // Each band joins its own rows: its runs' parents stay within the band.
    const bool joined = pool.Run(bands, [&](int64_t band, int32_t) {
        const int32_t top = bandTop(band);
        for (int32_t y = top; y < bandTop(band + 1); ++y) {
            auto next = uint32_t(starts[y]);
            rowRuns(y, [&](int32_t from, int32_t to) {
                entries[next].from = uint16_t(from);
                entries[next].to = uint16_t(to);
                parents[next] = next;
                ++next;
            });
            if (y > top) {
                JoinRows(y);
            }
        }
        return true;
    });
    if (!joined) {
        return false;
    }
    for (int32_t band = 1; band < bands; ++band) {
        JoinRows(bandTop(band));
    }
    const bool listed = ListAreas(pool, bands, bandTop, areas);
    // The areas are known: their fills need the runs and their neighbours alone.
    m_parents.Free();
    return listed;
}

uint32_t KnifeAreaFinder::Root(uint32_t run)
{
    auto* parents = reinterpret_cast<uint32_t*>(m_parents.GetData());
    while (parents[run] != run) {
        parents[run] = parents[parents[run]];
        run = parents[run];
    }
    return run;
}

// The earlier run becomes the root, so that every parent comes before its
// child and an area's root is its first run.
void KnifeAreaFinder::Join(uint32_t a, uint32_t b)
{
    auto* parents = reinterpret_cast<uint32_t*>(m_parents.GetData());
    a = Root(a);
    b = Root(b);
    if (a < b) {
        parents[b] = a;
    } else if (b < a) {
        parents[a] = b;
    }
}

void KnifeAreaFinder::JoinRows(int32_t row)
{
    const auto* starts = reinterpret_cast<const int64_t*>(m_rowStarts.GetData());
    Entry* entries = Entries();
    const auto runs = [entries](uint32_t run) -> const Entry& { return entries[run]; };
    const auto aboveBegin = uint32_t(starts[row - 1]);
    const auto aboveEnd = uint32_t(starts[row]);
    const auto end = uint32_t(starts[row + 1]);
    uint32_t above = aboveBegin;
    for (uint32_t run = aboveEnd; run < end; ++run) {
        // Runs above that end before this one starts touch no later run either.
        while (above < aboveEnd && runs(above).to <= runs(run).from) {
            ++above;
        }
        entries[run].firstAbove = uint16_t(above - aboveBegin);
        for (uint32_t a = above; a < aboveEnd && runs(a).from < runs(run).to; ++a) {
            Join(a, run);
        }
    }
    uint32_t below = aboveEnd;
    for (uint32_t run = aboveBegin; run < aboveEnd; ++run) {
        while (below < end && runs(below).to <= runs(run).from) {
            ++below;
        }
        entries[run].firstBelow = uint16_t(below - aboveEnd);
    }
}

// An area's root is its first run. Each band counts its roots, then lists
// them where the bands above it end.
template <typename BandTop>
bool KnifeAreaFinder::ListAreas(ThreadPool& pool, int32_t bands, const BandTop& bandTop, std::vector<Area>& areas) const
{
    const auto* starts = reinterpret_cast<const int64_t*>(m_rowStarts.GetData());
    const auto* parents = reinterpret_cast<const uint32_t*>(m_parents.GetData());
    const auto forRoots = [&](int64_t band, auto&& root) {
        for (int32_t y = bandTop(band); y < bandTop(band + 1); ++y) {
            for (auto run = uint32_t(starts[y]); run < uint32_t(starts[y + 1]); ++run) {
                if (parents[run] == run) {
                    root(run, y);
                }
            }
        }
    };
    std::vector<size_t> firsts;
    if (!TryResize(firsts, size_t(bands) + 1)) {
        return false;
    }
    if (!pool.Run(bands, [&](int64_t band, int32_t) {
            size_t count = 0;
            forRoots(band, [&](uint32_t, int32_t) { ++count; });
            firsts[size_t(band) + 1] = count;
            return true;
        })) {
        return false;
    }
    for (size_t band = 0; band < size_t(bands); ++band) {
        firsts[band + 1] += firsts[band];
    }
    if (!TryResize(areas, firsts[size_t(bands)])) {
        return false;
    }
    return pool.Run(bands, [&](int64_t band, int32_t) {
        size_t next = firsts[size_t(band)];
        forRoots(band, [&](uint32_t run, int32_t y) { areas[next++] = Area{run, y}; });
        return true;
    });
}
