/*
 * Scales, tiles and convolves sets of 8-bit planes. The SetSource and SetDestination families only
 * record pointers, strides and sizes through Describe, so the pixel memory must stay valid until
 * the operation has run. Each operation first has CheckSides compare and test both sides. Resize
 * copies planes of equal size, sends shrinking on both axes to BoxShrink and the rest to
 * ResampleArea; both place the result through ComputeOutputArea and fill the remainder with
 * FillBorderRow. Progress and cancelling go through Report, where false means stop.
 */
#include "framework/imaging/ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "framework/base/Arith.h"

namespace {

// Shrinking more than this many source pixels into one destination pixel is refused.
constexpr int64_t kMaxBoxCells = 6250000;
// The box path samples at most about this many pixels per axis of a cell.
constexpr double kMaxSamplesPerAxis = 32.0;

// Narrowing to single precision first rounds a value such as 2.99999999 to 3, so running sums that
// fall a hair short of a whole pixel still land on it.
int32_t TruncSingle(double value)
{
    return FloatToInt(float(value));
}

uint8_t ClampByte(int64_t value)
{
    return uint8_t(std::clamp<int64_t>(value, 0, 255));
}

}  // namespace

// One source column (or row) and its weight in a destination pixel.
struct ImageResampler::Piece {
    int32_t index;
    double weight;
};

// The pieces of every destination column (or row) along one axis of the area path.
struct ImageResampler::AxisPieces {
    std::vector<Piece> pieces;
    std::vector<uint32_t> start;  // pieces of position i: [start[i], start[i + 1])
};

namespace {

using Piece = ImageResampler::Piece;
using AxisPieces = ImageResampler::AxisPieces;

AxisPieces BuildAxis(int32_t outputSize, int32_t sourceSize, double scale)
{
    const double footprint = scale < 1.0 ? 1.0 / scale : 1.0;
    const double normalise = scale < 1.0 ? scale : 1.0;
    AxisPieces axis;
    axis.start.reserve(size_t(outputSize) + 1);
    double from = 0.0;
    for (int32_t i = 0; i < outputSize; ++i) {
        axis.start.push_back(uint32_t(axis.pieces.size()));
        const double to = from + footprint;
        double at = from;
        while (at < to) {
            const int32_t cell = TruncSingle(at);
            const double end = std::min(double(cell) + 1.0, to);
            // A piece without width would leave at where it is and repeat forever, so it ends the
            // span.
            if (end <= at) {
                break;
            }
            // When enlarging 2 to 4, the last span runs from 1.5 to 2.5; the half past the edge is
            // clamped to pixel 1, which repeats the border pixel.
            axis.pieces.push_back({std::clamp(cell, 0, sourceSize - 1), (end - at) * normalise});
            at = end;
        }
        from += 1.0 / scale;
    }
    // The closing entry makes start[i + 1] valid for the last position too.
    axis.start.push_back(uint32_t(axis.pieces.size()));
    return axis;
}

// Cell ends along one axis of the box path: trunc((i + 1) x source / output), as a running sum.
std::vector<int32_t> BuildBoundaries(int32_t outputSize, int32_t sourceSize)
{
    // Shrinking 5 to 2 has a ratio of 2.5 and sums of 2.5 and 5, so the ends are 2 and 5: the
    // first cell holds pixels 0 and 1, the second pixels 2 to 4.
    std::vector<int32_t> ends(static_cast<size_t>(outputSize));
    const double ratio = double(sourceSize) / outputSize;
    double sum = 0.0;
    for (int32_t i = 0; i < outputSize; ++i) {
        sum += ratio;
        ends[size_t(i)] = std::min(TruncSingle(sum), sourceSize);
    }
    return ends;
}

// The smallest step d >= 1 with ratio / d <= 32.
int32_t SampleStep(int32_t sourceSize, int32_t outputSize)
{
    const double ratio = double(sourceSize) / outputSize;
    // Shrinking 6400 to 100 has a ratio of 64 and gives step 2, or 32 samples per cell. The two
    // loops correct a ceil that rounding has pushed one step off in either direction.
    auto step = int32_t(std::max(1.0, std::ceil(ratio / kMaxSamplesPerAxis)));
    while (ratio / step > kMaxSamplesPerAxis) {
        ++step;
    }
    while (step > 1 && ratio / (step - 1) <= kMaxSamplesPerAxis) {
        --step;
    }
    return step;
}

// The weights add up to 40 - 12 = 28. Convolve divides by that sum, so a flat area keeps its value
// and only differences between neighbours are strengthened.
const int16_t kSharpenKernel[9] = {-1, -2, -1, -2, 40, -2, -1, -2, -1};

}  // namespace

bool ImageResampler::Describe(PlaneSet& set, uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                              uint8_t alpha, uint16_t width, uint16_t height)
{
    // No planes at all is a valid description, and then planes may be null. Single null plane
    // pointers pass here and are caught by UsableSide when an operation starts.
    if (count > PlaneSet::kMaxPlanes || (count > 0 && !planes)) {
        SetError(kErrorBadArgument);
        return false;
    }
    set = PlaneSet{};
    for (int p = 0; p < count; ++p) {
        set.planes[p] = planes[p];
    }
    set.first = set.planes[0];
    set.stride = stride;
    set.width = width;
    set.height = height;
    set.count = count;
    set.alpha = alpha;
    return true;
}

bool ImageResampler::DescribeBlock(PlaneSet& set, uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha,
                                   uint16_t width, uint16_t height)
{
    if (!first) {
        SetError(kErrorBadArgument);
        return false;
    }
    uint8_t* planes[PlaneSet::kMaxPlanes] = {};
    // Planes lie one after another: with stride 100 and height 50, plane 2 starts at byte 10000.
    // The loop stops at kMaxPlanes to stay inside the array; Describe then refuses the larger
    // count.
    const int64_t planeBytes = int64_t(stride) * height;
    for (int p = 0; p < std::min<int>(count, PlaneSet::kMaxPlanes); ++p) {
        planes[p] = first + planeBytes * p;
    }
    return Describe(set, planes, stride, count, alpha, width, height);
}

bool ImageResampler::DescribeImage(PlaneSet& set, PlanarImage* image)
{
    if (!image || image->IsEmpty()) {
        SetError(kErrorBadArgument);
        return false;
    }
    const bool rgba = image->GetFormat() == kRgba;
    // The stride equals the width, as the image's rows have no padding.
    return DescribeBlock(set, image->GetPixels(), image->GetWidth(), rgba ? 4 : 3, rgba ? 1 : 0, image->GetWidth(),
                         image->GetHeight());
}

bool ImageResampler::SetSource(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                               uint8_t alpha, uint16_t width, uint16_t height)
{
    return Describe(m_source, planes, stride, count, alpha, width, height);
}

bool ImageResampler::SetDestination(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                                    uint8_t alpha, uint16_t width, uint16_t height)
{
    return Describe(m_destination, planes, stride, count, alpha, width, height);
}

namespace {

bool FitsSide(int32_t side)
{
    // Tested before the sides are narrowed to 16 bits, where 65537 would turn into 1.
    return side >= 0 && side <= UINT16_MAX;
}

}  // namespace

bool ImageResampler::SetSource(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                               uint8_t alpha, int32_t width, int32_t height)
{
    if (!FitsSide(width) || !FitsSide(height)) {
        SetError(kErrorBadArgument);
        return false;
    }
    return Describe(m_source, planes, stride, count, alpha, uint16_t(width), uint16_t(height));
}

bool ImageResampler::SetDestination(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                                    uint8_t alpha, int32_t width, int32_t height)
{
    if (!FitsSide(width) || !FitsSide(height)) {
        SetError(kErrorBadArgument);
        return false;
    }
    return Describe(m_destination, planes, stride, count, alpha, uint16_t(width), uint16_t(height));
}

bool ImageResampler::SetSourcePlanes(uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha, uint16_t width,
                                     uint16_t height)
{
    return DescribeBlock(m_source, first, stride, count, alpha, width, height);
}

bool ImageResampler::SetDestinationPlanes(uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha, uint16_t width,
                                          uint16_t height)
{
    return DescribeBlock(m_destination, first, stride, count, alpha, width, height);
}

bool ImageResampler::SetSourceImage(PlanarImage* image)
{
    return DescribeImage(m_source, image);
}

bool ImageResampler::SetDestinationImage(PlanarImage* image)
{
    return DescribeImage(m_destination, image);
}

bool ImageResampler::UsableSide(const PlaneSet& set)
{
    // A stride below the width would make rows overlap; the test also refuses negative strides.
    if (set.width <= 0 || set.height <= 0 || set.stride < set.width) {
        return false;
    }
    for (int p = 0; p < set.count; ++p) {
        if (!set.planes[p]) {
            return false;
        }
    }
    return true;
}

bool ImageResampler::CheckSides()
{
    if (m_source.count != m_destination.count) {
        SetError(kErrorBadArgument);
        return false;
    }
    for (const PlaneSet* set : {&m_source, &m_destination}) {
        // Sides without planes skip the size test, so Resize and ResampleArea must return on a
        // count of 0 before ComputeOutputArea divides by the source size.
        if (set->count != 0 && !UsableSide(*set)) {
            SetError(kErrorBadArgument);
            return false;
        }
    }
    return true;
}

bool ImageResampler::SameSize() const
{
    return m_source.width == m_destination.width && m_source.height == m_destination.height;
}

bool ImageResampler::Report(double value)
{
    if (!m_sink) {
        return true;
    }
    // Summed steps can end slightly above 100, hence the clamp.
    m_sink->OnProgress(uint8_t(std::clamp(TruncToInt(value), 0, 100)), m_sink->GetUserValue());
    return !m_sink->IsCancelled();
}

void ImageResampler::CopyPlane(int plane)
{
    // An effect run in place leaves the plane where it is.
    if (m_source.planes[plane] == m_destination.planes[plane] && m_source.stride == m_destination.stride) {
        return;
    }
    for (int32_t y = 0; y < m_source.height; ++y) {
        // Copied row by row, as the two strides may differ; bytes beyond the width stay untouched.
        std::memcpy(m_destination.planes[plane] + int64_t(y) * m_destination.stride,
                    m_source.planes[plane] + int64_t(y) * m_source.stride, size_t(m_source.width));
    }
}

bool ImageResampler::Tile()
{
    if (!CheckSides()) {
        return false;
    }
    if (!Report(0)) {
        return false;
    }
    // One step per destination row of each plane; max avoids dividing by zero when there are no
    // planes.
    const double step = 100.0 / std::max(1, m_source.count * m_destination.height);
    double progress = 0;
    for (int p = 0; p < m_source.count; ++p) {
        int32_t sourceRow = 0;
        for (int32_t y = 0; y < m_destination.height; ++y) {
            const uint8_t* from = m_source.planes[p] + int64_t(sourceRow) * m_source.stride;
            uint8_t* to = m_destination.planes[p] + int64_t(y) * m_destination.stride;
            // The last copy is cut at the right edge: a source 30 wide fills a row of 100 with
            // copies at 0, 30 and 60 and 10 bytes at 90.
            for (int32_t x = 0; x < m_destination.width; x += m_source.width) {
                std::memcpy(to + x, from, size_t(std::min(m_source.width, m_destination.width - x)));
            }
            // Source rows wrap as well, and every plane restarts at row 0, which keeps the
            // channels aligned.
            if (++sourceRow >= m_source.height) {
                sourceRow = 0;
            }
            progress += step;
            if (!Report(progress)) {
                return false;
            }
        }
    }
    (void)Report(100);  // the work is done: a late cancel changes nothing
    return true;
}

ImageResampler::OutputArea ImageResampler::ComputeOutputArea(bool keepAspect) const
{
    OutputArea area{};
    area.scaleX = double(m_destination.width) / m_source.width;
    area.scaleY = double(m_destination.height) / m_source.height;
    area.width = m_destination.width;
    area.height = m_destination.height;
    // The smaller scale fits both axes: 400 x 200 into 100 x 100 has scales 0.25 and 0.5, so 0.25
    // gives 100 x 50 with offsetY 25. The clamp keeps at least one pixel of a very thin image.
    if (keepAspect) {
        const double scale = std::min(area.scaleX, area.scaleY);
        area.scaleX = scale;
        area.scaleY = scale;
        area.width = std::clamp(TruncToInt(m_source.width * scale), 1, int32_t(m_destination.width));
        area.height = std::clamp(TruncToInt(m_source.height * scale), 1, int32_t(m_destination.height));
        area.offsetX = (m_destination.width - area.width) / 2;
        area.offsetY = (m_destination.height - area.height) / 2;
    }
    return area;
}

void ImageResampler::FillBorderRow(int plane, int32_t row, const OutputArea& area)
{
    uint8_t* to = m_destination.planes[plane] + int64_t(row) * m_destination.stride;
    // Rows above or below the image are filled whole; the others only left and right of it, so
    // pixels already written there survive.
    if (row < area.offsetY || row >= area.offsetY + area.height) {
        std::memset(to, m_fillValue, size_t(m_destination.width));
        return;
    }
    std::memset(to, m_fillValue, size_t(area.offsetX));
    const int32_t right = area.offsetX + area.width;
    std::memset(to + right, m_fillValue, size_t(m_destination.width - right));
}

bool ImageResampler::AreaPlane(int plane, const OutputArea& area, const AxisPieces& columns, const AxisPieces& rows,
                               double step, double& progress)
{
    const uint8_t* source = m_source.planes[plane];
    for (int32_t i = 0; i < area.height; ++i) {
        uint8_t* to = m_destination.planes[plane] + int64_t(area.offsetY + i) * m_destination.stride + area.offsetX;
        const Piece* rowFirst = rows.pieces.data() + rows.start[size_t(i)];
        const Piece* rowLast = rows.pieces.data() + rows.start[size_t(i) + 1];
        for (int32_t j = 0; j < area.width; ++j) {
            const Piece* columnFirst = columns.pieces.data() + columns.start[size_t(j)];
            const Piece* columnLast = columns.pieces.data() + columns.start[size_t(j) + 1];
            double sum = 0;
            for (const Piece* column = columnFirst; column != columnLast; ++column) {
                for (const Piece* row = rowFirst; row != rowLast; ++row) {
                    const uint8_t value = source[int64_t(row->index) * m_source.stride + column->index];
                    // The weight of a source pixel is the product of its column and row shares, so
                    // one list per axis describes the whole rectangle.
                    sum += value * column->weight * row->weight;
                }
            }
            to[j] = ClampByte(TruncSingle(sum));
        }
        progress += step;
        if (!Report(progress)) {
            return false;
        }
    }
    // This loop visits every destination row, after area.height image rows, which is why
    // ResampleArea counts the sum of both heights per plane for its step.
    for (int32_t y = 0; y < m_destination.height; ++y) {
        FillBorderRow(plane, y, area);
        progress += step;
        if (!Report(progress)) {
            return false;
        }
    }
    return true;
}

bool ImageResampler::ResampleArea(bool keepAspect)
{
    if (!CheckSides()) {
        return false;
    }
    if (!Report(0)) {
        return false;
    }
    if (SameSize()) {
        const double step = 100.0 / std::max<int>(1, m_source.count);
        double progress = 0;
        for (int p = 0; p < m_source.count; ++p) {
            CopyPlane(p);
            progress += step;
            if (!Report(progress)) {
                return false;
            }
        }
        (void)Report(100);  // the work is done: a late cancel changes nothing
        return true;
    }
    if (m_source.count == 0) {
        (void)Report(100);  // the work is done: a late cancel changes nothing
        return true;
    }
    const OutputArea area = ComputeOutputArea(keepAspect);
    const double step = 100.0 / std::max(1, m_source.count * (m_destination.height + area.height));
    double progress = 0;
    // Every plane walks the same pieces: the running sums do not depend on the plane.
    AxisPieces columns;
    AxisPieces rows;
    // Building the lists may throw; catching it here turns that into an error code before any
    // destination pixel is written.
    try {
        columns = BuildAxis(area.width, m_source.width, area.scaleX);
        rows = BuildAxis(area.height, m_source.height, area.scaleY);
    } catch (const std::bad_alloc&) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    for (int p = 0; p < m_source.count; ++p) {
        if (!AreaPlane(p, area, columns, rows, step, progress)) {
            return false;
        }
    }
    (void)Report(100);  // the work is done: a late cancel changes nothing
    return true;
}

bool ImageResampler::BoxShrink(const OutputArea& area)
{
    // Cell sides are rounded up: 1000 columns into 300 count as 4. A cell of 2500 x 2500 is just
    // allowed, while 65535 x 65535 into one pixel is refused.
    const int64_t cellsX = (int64_t(m_source.width) + area.width - 1) / area.width;
    const int64_t cellsY = (int64_t(m_source.height) + area.height - 1) / area.height;
    if (cellsX * cellsY > kMaxBoxCells) {
        SetError(kErrorBadArgument);
        return false;
    }
    std::vector<int32_t> columnEnds;
    std::vector<int32_t> rowEnds;
    std::vector<uint32_t> columnSamples;
    std::vector<uint64_t> sums;
    try {
        columnEnds = BuildBoundaries(area.width, m_source.width);
        rowEnds = BuildBoundaries(area.height, m_source.height);
        columnSamples.resize(size_t(area.width));
        sums.resize(size_t(area.width));
    } catch (const std::bad_alloc&) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    const int32_t stepX = SampleStep(m_source.width, area.width);
    const int32_t stepY = SampleStep(m_source.height, area.height);

    // Samples per output column, the same for every row.
    for (int32_t c = 0, first = 0; c < area.width; first = columnEnds[size_t(c)], ++c) {
        const int32_t span = columnEnds[size_t(c)] - first;
        // Must match the stepping of the summing loop below: a span of 5 with step 2 reads offsets
        // 0, 2 and 4, and (5 + 1) / 2 gives 3.
        columnSamples[size_t(c)] = span > 0 ? uint32_t((span + stepX - 1) / stepX) : 0;
    }
    for (int p = 0; p < m_source.count; ++p) {
        const uint8_t* source = m_source.planes[p];
        for (int32_t r = 0, firstRow = 0; r < area.height; firstRow = rowEnds[size_t(r)], ++r) {
            std::fill(sums.begin(), sums.end(), 0);
            uint32_t rowSamples = 0;
            for (int32_t y = firstRow; y < rowEnds[size_t(r)]; y += stepY, ++rowSamples) {
                const uint8_t* line = source + int64_t(y) * m_source.stride;
                // Each sampled source row adds to the sums of all output columns in one pass, so
                // source rows are read in order instead of once per cell.
                for (int32_t c = 0, first = 0; c < area.width; first = columnEnds[size_t(c)], ++c) {
                    uint64_t sum = 0;
                    for (int32_t x = first; x < columnEnds[size_t(c)]; x += stepX) {
                        sum += line[x];
                    }
                    sums[size_t(c)] += sum;
                }
            }
            uint8_t* to = m_destination.planes[p] + int64_t(area.offsetY + r) * m_destination.stride + area.offsetX;
            for (int32_t c = 0; c < area.width; ++c) {
                // All samples weigh the same, so the sum over columns x rows is their mean, with
                // the fraction dropped. An empty cell gives 0 instead of a division by zero.
                const uint64_t count = uint64_t(columnSamples[size_t(c)]) * rowSamples;
                to[c] = count ? uint8_t(sums[size_t(c)] / count) : 0;
            }
        }
        for (int32_t y = 0; y < m_destination.height; ++y) {
            FillBorderRow(p, y, area);
        }
    }
    return true;
}

bool ImageResampler::Resize(bool keepAspect)
{
    if (!CheckSides()) {
        return false;
    }
    if (SameSize()) {
        for (int p = 0; p < m_source.count; ++p) {
            CopyPlane(p);
        }
        return true;
    }
    if (m_source.count == 0) {
        return true;
    }
    const OutputArea area = ComputeOutputArea(keepAspect);
    // One axis that does not shrink is enough for the area path. 200 x 100 into 100 x 100 has
    // scales 0.5 and 1 and goes there; with keepAspect both become 0.5 and the box path runs.
    if (area.scaleX >= 1.0 || area.scaleY >= 1.0) {
        return ResampleArea(keepAspect);
    }
    return BoxShrink(area);
}

bool ImageResampler::Convolve(const int16_t* kernel, uint32_t size, bool alphaToo)
{
    if (!CheckSides()) {
        return false;
    }
    // The low half of size is the kernel width, the high half its height.
    const auto kernelWidth = int32_t(size & 0xFFFF);
    const auto kernelHeight = int32_t(size >> 16);
    if (!SameSize() || !kernel || kernelWidth == 0 || kernelHeight == 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    int convolved = m_source.count;
    // The alpha plane is the last one; unless it is to be convolved too, it is copied unchanged.
    if (!alphaToo && m_source.alpha && convolved > 0) {
        --convolved;
        CopyPlane(convolved);
    }
    const int32_t width = m_source.width;
    const int32_t height = m_source.height;
    for (int p = 0; p < convolved; ++p) {
        const uint8_t* source = m_source.planes[p];
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* to = m_destination.planes[p] + int64_t(y) * m_destination.stride;
            // The kernel is centred on the pixel and cut to the part inside the image. For y = 0
            // and a height of 3, top is -1, so kernel rows start at 1; the columns work the same
            // way.
            const int32_t top = y - kernelHeight / 2;
            const int32_t kyFirst = std::max(0, -top);
            const int32_t kyLast = std::min(kernelHeight, height - top);
            for (int32_t x = 0; x < width; ++x) {
                const int32_t left = x - kernelWidth / 2;
                const int32_t kxFirst = std::max(0, -left);
                const int32_t kxLast = std::min(kernelWidth, width - left);
                int64_t weights = 0;
                int64_t values = 0;
                for (int32_t ky = kyFirst; ky < kyLast; ++ky) {
                    const int16_t* weightRow = kernel + int64_t(ky) * kernelWidth;
                    const uint8_t* line = source + int64_t(top + ky) * m_source.stride + left;
                    for (int32_t kx = kxFirst; kx < kxLast; ++kx) {
                        weights += weightRow[kx];
                        values += int64_t(weightRow[kx]) * line[kx];
                    }
                }
                // Dividing by the weights actually used keeps edges from darkening: in a corner
                // the sharpen kernel uses 40 - 2 - 2 - 1 = 35, and a flat 100 gives 3500 / 35 =
                // 100. Weights that cancel out to zero give 0, and negative results are clamped to
                // 0.
                to[x] = weights == 0 ? 0 : ClampByte(values / weights);
            }
        }
    }
    return true;
}

bool ImageResampler::Sharpen(bool alphaToo)
{
    return Convolve(kSharpenKernel, 3 | (3u << 16), alphaToo);
}
