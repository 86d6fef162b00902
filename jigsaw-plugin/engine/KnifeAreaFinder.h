#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/ThreadPool.h"

// The areas between the knives of a knife mask (1-bit, set = knife, or a
// byte a pixel, non-zero = knife), found
// on a pool before any of them is filled: the clear runs of every row, and
// each 4-connected area of clear samples by its first run in row order
// (where a scan from the top left meets it). The areas come in that order,
// the order a scan filling one area after another finds them. The runs
// are joined into areas band by band on the workers, then across the
// bands' seams.
class KnifeAreaFinder {
public:
    struct Run {
        int32_t from;
        int32_t to;  // exclusive
    };
    struct Area {
        uint32_t run;  // its first run
        int32_t y;  // that run's row
    };
    // Runs [begin, end) of one row.
    struct RunRange {
        uint32_t begin;
        uint32_t end;
    };

    // Samples past `width` in a row are knife, as are those outside the
    // mask. False when memory runs out or a row is wider than 65,535 samples
    // (the list is then incomplete).
    [[nodiscard]] bool Find(ThreadPool& pool, const uint8_t* bits, int32_t bytesPerRow, int32_t width, int32_t height,
                            std::vector<Area>& areas);
    // The same over a mask of a byte a pixel (0 = clear), rows `width` apart.
    [[nodiscard]] bool FindBytes(ThreadPool& pool, const uint8_t* bytes, int32_t width, int32_t height,
                                 std::vector<Area>& areas);

    // What Find found: runs are numbered in row order, a row's from
    // RowStart(y) to RowStart(y + 1).
    uint32_t RunCount() const { return m_runCount; }
    Run RunAt(uint32_t run) const
    {
        const Entry& entry = Entries()[run];
        return Run{entry.from, entry.to};
    }
    // Asks for a run's place to be brought in before it is read.
    void Prefetch(uint32_t run) const { __builtin_prefetch(Entries() + run); }
    uint32_t RowStart(int32_t y) const { return uint32_t(reinterpret_cast<const int64_t*>(m_rowStarts.GetData())[y]); }
    // The runs of row y - 1 or y + 1 (`row`, within the mask) that touch
    // run `run` of row y, left to right: they follow one another.
    RunRange TouchingRuns(uint32_t run, int32_t y, int32_t row) const
    {
        const Entry& entry = Entries()[run];
        const uint32_t first = RowStart(row) + (row < y ? entry.firstAbove : entry.firstBelow);
        const uint32_t rowEnd = RowStart(row + 1);
        RunRange range{first, first};
        while (range.end < rowEnd && Entries()[range.end].from < entry.to) {
            ++range.end;
        }
        return range;
    }

private:
    // A run and, for the rows above and below it, the first run there that
    // does not end before it starts, counted from that row's first: kept
    // together, as a trace reads them together. A row holds at most 65,535
    // samples and half as many runs, so 16 bits hold each.
    struct Entry {
        uint16_t from;
        uint16_t to;
        uint16_t firstAbove;
        uint16_t firstBelow;
    };
    const Entry* Entries() const { return reinterpret_cast<const Entry*>(m_runs.GetData()); }
    Entry* Entries() { return reinterpret_cast<Entry*>(m_runs.GetData()); }
    // Find for either mask (null or empty: no areas): rowCount(y) is the
    // number of clear runs of row y; rowRuns(y, found) calls found(from, to)
    // for each of them.
    template <typename RowCount, typename RowRuns>
    [[nodiscard]] bool FindRuns(ThreadPool& pool, const uint8_t* mask, int32_t width, int32_t height,
                                const RowCount& rowCount, const RowRuns& rowRuns, std::vector<Area>& areas);
    uint32_t Root(uint32_t run);
    void Join(uint32_t a, uint32_t b);
    // Joins each run of the row with the runs of the row above it that it
    // touches, and notes for the runs of either row the first run of the
    // other that can touch them.
    void JoinRows(int32_t row);
    // Lists the areas by their first runs, band by band on the pool;
    // bandTop(band) is the first row of the band.
    template <typename BandTop>
    [[nodiscard]] bool ListAreas(ThreadPool& pool, int32_t bands, const BandTop& bandTop,
                                 std::vector<Area>& areas) const;

    MemoryBuffer m_rowStarts;  // int64 per row and one more: where its runs begin
    MemoryBuffer m_runs;  // an Entry per run
    // uint32 per run: a run of the same area that comes earlier, or itself;
    // freed once the areas are listed.
    MemoryBuffer m_parents;
    uint32_t m_runCount = 0;
};
