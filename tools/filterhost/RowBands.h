#pragma once
// Per-pixel work over the rows of a picture, in bands of rows on the
// framework's thread pool. Bands are cut by the size of a row alone, never by
// the number of workers, and each band writes only its own rows: the result
// is the same for any worker count. A picture of one band runs on the calling
// thread. Bodies take their plane pointers from the caller, made before the
// run, and touch no image object.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "framework/base/ThreadPool.h"

class RowBands {
public:
    // About this many bytes of pixels make one band: large enough to outweigh
    // handing it out, small enough to share a picture among many workers.
    static constexpr size_t kBandBytes = 256 * 1024;

    static int32_t RowsPerBand(size_t bytesPerRow)
    {
        return int32_t(std::clamp<size_t>(kBandBytes / std::max<size_t>(bytesPerRow, 1), 1, INT32_MAX));
    }

    // body(top, bottom) for consecutive bands that cover rows 0 to rows - 1.
    template <typename Body>
    static void Run(int32_t rows, size_t bytesPerRow, Body&& body)
    {
        const int64_t bands = Bands(rows, bytesPerRow);
        if (bands <= 1) {
            Run(nullptr, rows, bytesPerRow, body);
            return;
        }
        ThreadPool pool(int32_t(std::min<int64_t>(bands, ThreadPool::GetWorkerCount())));
        Run(&pool, rows, bytesPerRow, body);
    }

    // The same on a pool kept for many runs, as starting threads can cost
    // more than copying a band; started by the first run of more than one band.
    template <typename Body>
    static void Run(std::unique_ptr<ThreadPool>& pool, int32_t rows, size_t bytesPerRow, Body&& body)
    {
        // Without memory for a pool the bands run on the calling thread.
        if (pool == nullptr && Bands(rows, bytesPerRow) > 1) {
            pool.reset(new (std::nothrow) ThreadPool());
        }
        Run(pool.get(), rows, bytesPerRow, body);
    }

private:
    static int64_t Bands(int32_t rows, size_t bytesPerRow)
    {
        const int32_t step = RowsPerBand(bytesPerRow);
        return rows <= 0 ? 0 : (int64_t(rows) + step - 1) / step;
    }

    // On the calling thread alone without a pool.
    template <typename Body>
    static void Run(ThreadPool* pool, int32_t rows, size_t bytesPerRow, Body&& body)
    {
        const int64_t bands = Bands(rows, bytesPerRow);
        if (bands == 0) {
            return;
        }
        if (bands == 1 || pool == nullptr) {
            body(int32_t(0), rows);
            return;
        }
        const int32_t step = RowsPerBand(bytesPerRow);
        pool->RunAll(bands, [&](int64_t band, int32_t) {
            const int32_t top = int32_t(band * step);
            body(top, int32_t(std::min<int64_t>(rows, int64_t(top) + step)));
        });
    }
};
