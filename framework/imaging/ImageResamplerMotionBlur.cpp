/*
 * Blurs planes along one direction with the recursive Gaussian filter. MotionBlur folds the angle
 * into half a turn and chooses rows, columns or slanted lines. For slanted lines, SlantOffsets
 * gives the sideways shift at each position, and each line is gathered from the source, filtered
 * and written back to the destination, mixing with the line before it. The work buffers and filter
 * state are set up once per call and reused for all planes, so the planes must be processed one
 * after another.
 */
#include <algorithm>
#include <cmath>

#include "framework/base/Arith.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/LaneFilter.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The pixels of one slanted plane walk: "along" runs over the columns
// (shallow lines) or the rows (steep lines), "across" over the other axis;
// mirrored lines fall instead of rising.
struct SlantWalk {
    // When set, along is a row and across a column; otherwise the reverse.
    bool steep;
    bool mirrored;
    int32_t width;
    int32_t height;

    int32_t Across() const { return steep ? width : height; }
    int64_t At(int32_t along, int32_t across, int32_t stride) const
    {
        if (steep) {
            return int64_t(along) * stride + (mirrored ? width - 1 - across : across);
        }
        // Mirroring reverses the across axis, so with height 5 across-position 0 is row 4. The
        // same offsets then serve both directions of slant.
        return int64_t(mirrored ? height - 1 - across : across) * stride + along;
    }
};

// One slanted line: the along-range [start, end) of its pixels.
struct SlantLine {
    int32_t k;
    int32_t start;
    int32_t end;
};

// What the slanted lines of one plane read and write.
struct SlantPlane {
    SlantWalk walk;
    int32_t along;
    // Must not decrease from one entry to the next, because LineOf finds its range by binary
    // search.
    const int16_t* offsets;
    const float* fractions;
    const uint8_t* source;
    int32_t sourceStride;
    const uint8_t* mask;  // null: the line's samples are taken as they are
    uint8_t* destination;
    int32_t destinationStride;
    uint8_t* samples;  // along bytes, then along mask bytes
    double* single;  // along doubles
};

// Line k holds the pixels whose across-position k - offsets[i] lies in 0 .. across - 1.
SlantLine LineOf(const SlantPlane& plane, int32_t k)
{
    const int16_t* offsets = plane.offsets;
    const auto start = int32_t(std::upper_bound(offsets, offsets + plane.along, k - plane.walk.Across()) - offsets);
    const auto end = int32_t(std::upper_bound(offsets, offsets + plane.along, k) - offsets);
    return SlantLine{k, start, std::max(start, end)};
}

void GatherLine(const SlantPlane& plane, const SlantLine& line, int lane, int lanes, double* to)
{
    const int32_t m = line.end - line.start;
    for (int32_t i = line.start; i < line.end; ++i) {
        const int64_t at = plane.walk.At(i, line.k - plane.offsets[i], plane.sourceStride);
        plane.samples[i - line.start] = plane.source[at];
        // The mask half starts at plane.along, whatever the length of this line, so the two halves
        // cannot overlap.
        plane.samples[plane.along + i - line.start] = plane.mask ? plane.mask[at] : 255;
    }
    if (plane.mask) {
        ImageResampler::FillMaskedLine(plane.samples, plane.single, int16_t(m), plane.samples + plane.along);
    }
    for (int32_t t = 0; t < m; ++t) {
        // Samples of different lines are interleaved: sample t of this line lies at t * lanes +
        // lane.
        to[int64_t(t) * lanes + lane] = plane.mask ? plane.single[t] : double(plane.samples[t]);
    }
}

// Each pixel but those of the last across-row ends as the mix, by its
// fraction, of its own line's value and the next line's.
void WriteBackLine(const SlantPlane& plane, const SlantLine& line, int lane, int lanes, const double* from)
{
    for (int32_t i = line.start; i < line.end; ++i) {
        const double v = from[int64_t(i - line.start) * lanes + lane];
        const int32_t d = line.k - plane.offsets[i];
        if (d > 0) {
            // The pixel one step back across belongs to line k - 1 and already holds that line's
            // own value. With fraction 0.25, an earlier 100 and a new 200 leave 125.
            uint8_t& previous = plane.destination[plane.walk.At(i, d - 1, plane.destinationStride)];
            const double f = plane.fractions[i];
            previous = LineSampleToByte((1.0 - f) * previous + f * v);
        }
        plane.destination[plane.walk.At(i, d, plane.destinationStride)] = LineSampleToByte(v);
    }
}

// Every line of the plane in order. Consecutive lines of one length share the
// lanes; any other line runs alone. Each line is written back after the one
// before it, which its mixing reads.
void BlurSlantPlane(const SlantPlane& plane, RecursiveGaussianState& state, double* lanes)
{
    // A pixel is on line across + offset, so the last line number is the largest across-position
    // plus the last offset. Five positions with offsets 0, 0, 1, 1, 2 and two across-positions
    // give four lines, of 2, 4, 3 and 1 pixels.
    const int32_t lines = plane.walk.Across() + plane.offsets[plane.along - 1];
    int32_t k = 0;
    while (k < lines) {
        SlantLine group[kGaussianLanes];
        int count = 0;
        group[count++] = LineOf(plane, k++);
        const int32_t m = group[0].end - group[0].start;
        for (; count < kGaussianLanes && k < lines; ++count, ++k) {
            group[count] = LineOf(plane, k);
            if (group[count].end - group[count].start != m) {
                // Leaves k on the line that did not fit and count without it, so that line opens
                // the next group.
                break;
            }
        }
        // An empty line has nothing to filter, and k has already moved on, so the loop still
        // advances.
        if (m == 0) {
            continue;
        }
        const int used = count == 1 ? 1 : kGaussianLanes;
        if (count < used) {
            // The lane pass works on all lanes at once, so those without a line are given zeros
            // rather than leftovers of an earlier group. Their results are not written back.
            std::fill(lanes, lanes + int64_t(m) * used, 0.0);
        }
        for (int j = 0; j < count; ++j) {
            GatherLine(plane, group[j], j, used, lanes);
        }
        // The coefficients stay as computed for the whole call; only the length and the line
        // pointer change from group to group.
        state.count = uint16_t(m);
        state.line = lanes;
        if (used == 1) {
            RecursiveGaussianPass(state);
        } else {
            RecursiveGaussianPassLanes(state);
        }
        // Must run in rising order: the mix for line k reads what line k - 1 has just stored.
        for (int j = 0; j < count; ++j) {
            WriteBackLine(plane, group[j], j, used, lanes);
        }
    }
}

}  // namespace

void ImageResampler::SlantOffsets(double angle, int32_t count, int16_t* offsets, float* fractions)
{
    // The steep case is the tangent of 90 - angle, so for angles from 0 to 90 the slope lies
    // between 0 and about 1 and the offsets never run backwards. At 60 degrees it is about 0.577,
    // putting position 10 some 5.77 pixels across, split below into a whole offset and a fraction.
    const double slope =
        angle <= 45.0 ? std::tan(angle * kRadiansPerDegree) : -std::tan((angle - 90.0) * kRadiansPerDegree);
    for (int32_t i = 0; i < count; ++i) {
        const double u = i * slope;
        const int32_t whole = FloatToInt(float(u));
        offsets[i] = int16_t(whole);
        fractions[i] = float(u - whole);
    }
}

bool ImageResampler::MotionBlur(double angle, double length, bool includeAlpha, bool masked)
{
    if (!CheckEffectSides()) {
        return false;
    }
    if (!std::isfinite(angle) || !std::isfinite(length)) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (length < 0.1) {
        for (int p = 0; p < m_source.count; ++p) {
            CopyPlane(p);
        }
        return true;
    }
    // A line looks the same after half a turn, so 180 can be taken off freely. The fmod keeps the
    // loops short for huge angles and keeps the sign; -30 ends as 150 and 270 as 90.
    double a = std::fabs(angle) > 360.0 ? std::fmod(angle, 180.0) : angle;
    while (a > 180.0) {
        a -= 180.0;
    }
    while (a < 0.0) {
        a += 180.0;
    }
    // Angles within a tenth of a degree of an axis use the straight passes, which need no offsets
    // or mixing between lines.
    if (a < 0.1 || a > 179.9) {
        return MotionBlurHorizontal(length, includeAlpha, masked);
    }
    if (a > 89.9 && a < 90.1) {
        return MotionBlurVertical(length, includeAlpha, masked);
    }
    return MotionBlurAngle(a, length, includeAlpha, masked);
}

bool ImageResampler::MotionBlurHorizontal(double length, bool includeAlpha, bool masked)
{
    const uint8_t* mask = masked ? SourceMask() : nullptr;
    if (mask && m_source.width > kMaxFilteredLine) {
        SetError(kErrorBadArgument);
        return false;
    }
    RecursiveGaussianState state;
    RecursiveGaussianCoefficients(length, state, &m_work[kWorkExtension], 0, 0);
    // GaussianRows asks for these same sizes again and then finds them ready, so running out of
    // memory shows up before any plane is written.
    if (!LaneBuffer(m_source.width) ||
        (mask && !GrowWork(kWorkMaskedLine, uint64_t(m_source.width) * sizeof(double)))) {
        return false;
    }
    for (int p = 0; p < m_source.count; ++p) {
        if (!includeAlpha && m_source.alpha && p == m_source.count - 1) {
            CopyPlane(p);
            return true;
        }
        if (!GaussianRows(state, p, masked)) {
            return false;
        }
    }
    return true;
}

bool ImageResampler::MotionBlurVertical(double length, bool includeAlpha, bool masked)
{
    const int32_t height = m_source.height;
    const uint8_t* mask = masked ? SourceMask() : nullptr;
    // Here the filtered lines are columns, so the height is what must fit the int16_t length of
    // FillMaskedLine.
    if (mask && height > kMaxFilteredLine) {
        SetError(kErrorBadArgument);
        return false;
    }
    RecursiveGaussianState state;
    RecursiveGaussianCoefficients(length, state, &m_work[kWorkExtension], 0, 0);
    double* lanes = LaneBuffer(height);
    auto* single = reinterpret_cast<double*>(GrowWork(kWorkMaskedLine, uint64_t(height) * sizeof(double)));
    // Room for a column and its mask for each lane. With height 100, lane 1 keeps its samples from
    // byte 200 and its mask from byte 300.
    uint8_t* samples = GrowWork(kWorkSamples, uint64_t(height) * 2 * kGaussianLanes);
    if (!lanes || !single || !samples) {
        return false;
    }
    for (int p = 0; p < m_source.count; ++p) {
        if (!includeAlpha && m_source.alpha && p == m_source.count - 1) {
            CopyPlane(p);
            return true;
        }
        const uint8_t* source = m_source.planes[p];
        uint8_t* destination = m_destination.planes[p];
        auto load = [&](int32_t first, int count, double* to) {
            if (!mask) {
                LoadColumns(source, m_source.stride, first, count, height, to);
                return;
            }
            // Each lane's column bytes, then its mask bytes, gathered row by row.
            for (int32_t y = 0; y < height; ++y) {
                const int64_t row = int64_t(y) * m_source.stride + first;
                for (int j = 0; j < count; ++j) {
                    samples[int64_t(j) * 2 * height + y] = source[row + j];
                    samples[int64_t(j) * 2 * height + height + y] = mask[row + j];
                }
            }
            for (int j = 0; j < count; ++j) {
                const uint8_t* column = samples + int64_t(j) * 2 * height;
                // The single line is reused from lane to lane, so LoadRow must copy it into its
                // lane before the next column is filled.
                FillMaskedLine(column, single, int16_t(height), column + height);
                LoadRow(single, height, j, to);
            }
        };
        auto store = [&](int32_t first, int count, const double* from) {
            StoreColumns(destination, m_destination.stride, first, count, height, from);
        };
        FilterInLanes(state, lanes, m_source.width, height, load, store);
    }
    return true;
}

bool ImageResampler::MotionBlurAngle(double angle, double length, bool includeAlpha, bool masked)
{
    const bool mirrored = angle > 90.0;
    // Falling lines are handled as their mirror image: 150 becomes 30 with the across axis
    // reversed.
    const double a = mirrored ? 180.0 - angle : angle;
    // Above 45 degrees the walk follows the rows, which keeps the sideways shift to about one
    // pixel per step at most.
    const SlantWalk walk{a > 45.0, mirrored, m_source.width, m_source.height};
    const int32_t along = walk.steep ? m_source.height : m_source.width;
    // Checked even without a mask, because the offsets are stored as int16_t and grow with the
    // length of the walk.
    if (along > kMaxFilteredLine) {
        SetError(kErrorBadArgument);
        return false;
    }
    RecursiveGaussianState state;
    RecursiveGaussianCoefficients(length, state, &m_work[kWorkExtension], 0, 0);
    auto* offsets = reinterpret_cast<int16_t*>(GrowWork(kWorkOffsets, uint64_t(along) * sizeof(int16_t)));
    auto* fractions = reinterpret_cast<float*>(GrowWork(kWorkFractions, uint64_t(along) * sizeof(float)));
    if (!offsets || !fractions) {
        return false;
    }
    SlantOffsets(a, along, offsets, fractions);
    double* lanes = LaneBuffer(along);
    auto* single = reinterpret_cast<double*>(GrowWork(kWorkMaskedLine, uint64_t(along) * sizeof(double)));
    uint8_t* samples = GrowWork(kWorkSamples, uint64_t(along) * 2);
    if (!lanes || !single || !samples) {
        return false;
    }
    const uint8_t* mask = masked ? SourceMask() : nullptr;
    for (int p = 0; p < m_source.count; ++p) {
        if (!includeAlpha && m_source.alpha && p == m_source.count - 1) {
            CopyPlane(p);
            return true;
        }
        const SlantPlane plane{walk,
                               along,
                               offsets,
                               fractions,
                               m_source.planes[p],
                               m_source.stride,
                               mask,
                               m_destination.planes[p],
                               m_destination.stride,
                               samples,
                               single};
        BlurSlantPlane(plane, state, lanes);
    }
    return true;
}
