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
        if (rows <= 0) {
            return;
        }
        const int32_t step = RowsPerBand(bytesPerRow);
        const int64_t bands = (int64_t(rows) + step - 1) / step;
        if (bands == 1) {
            body(int32_t(0), rows);
            return;
        }
        ThreadPool pool(int32_t(std::min<int64_t>(bands, ThreadPool::GetWorkerCount())));
        (void)pool.Run(bands, [&](int64_t band, int32_t) {
            const int32_t top = int32_t(band * step);
            body(top, int32_t(std::min<int64_t>(rows, int64_t(top) + step)));
            return true;
        });
    }
};
