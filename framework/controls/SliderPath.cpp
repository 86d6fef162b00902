/*
 * Holds a slider's points and finds the index for a place, a value or a step. Decode turns
 * fixed-size records into points, taking values from the two ends and from flagged key points, and
 * Fill spreads the values between them evenly. The searches go through the points in order and
 * change nothing.
 */
#include "framework/controls/SliderPath.h"

#include <cmath>
#include <cstdlib>

#include "framework/base/TryGrow.h"

bool SliderPath::Reserve(uint16_t count)
{
    return TryReserve(m_points, count);
}

bool SliderPath::Decode(const uint8_t* data, uint32_t size, uint16_t count, int32_t startValue, int32_t endValue,
                        const KeyValueReader& keyValue)
{
    m_points.clear();
    // The data must be exactly count records long; the product is taken in 64 bits so it cannot
    // wrap.
    if (count == 0 || !data || uint64_t(size) != uint64_t(count) * kRecordSize || !TryResize(m_points, count))
        return false;
    // The ends get their values first, so a flagged end point replaces its own with the key value.
    // In a path of one point, endValue overwrites startValue.
    m_points.front().value = startValue;
    m_points.back().value = endValue;
    int32_t k = 0;
    size_t last = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* r = data + i * kRecordSize;
        // High byte first: 0x01 0x2C is 300.
        m_points[i].x = uint16_t(r[0] << 8 | r[1]);
        m_points[i].y = uint16_t(r[2] << 8 | r[3]);
        if (r[4] != 1)
            continue;
        if (!keyValue || !keyValue(k, m_points[i].value)) {
            m_points.clear();
            return false;
        }
        ++k;
        // Fills the gap back to the previous known point, so it must run before last moves on to
        // this one.
        Fill(last, i);
        last = i;
    }
    // Covers the stretch from the last key point to the end, or the whole path when no point is
    // flagged.
    Fill(last, count - 1);
    return true;
}

void SliderPath::Fill(size_t last, size_t next)
{
    if (next <= last + 1)
        return;
    const int32_t a = m_points[last].value;
    const int32_t b = m_points[next].value;
    const int32_t span = int32_t(next - last);
    for (size_t j = last + 1; j < next; ++j)
        m_points[j].value = Interpolate(a, b, int32_t(j - last), span);
}

int32_t SliderPath::Interpolate(int32_t a, int32_t b, int32_t j, int32_t span)
{
    const double from = double(uint32_t(a));
    const double to = double(uint32_t(b));
    // From 0 to 10 over a span of 4 the inner values are 2.5, 5 and 7.5, stored as 2, 5 and 7: an
    // exact half is not rounded up.
    const double exact = from + double(j) * ((to - from) / double(span));
    double whole = std::trunc(exact);
    if (whole + 0.5 < exact)
        whole += 1.0;
    return int32_t(uint32_t(int64_t(whole)));
}

bool SliderPath::EndsMeet() const
{
    if (m_points.empty())
        return false;
    const int64_t dx = int64_t(m_points.front().x) - m_points.back().x;
    const int64_t dy = int64_t(m_points.front().y) - m_points.back().y;
    // A squared distance of 2 still admits diagonal neighbours; two pixels apart along one axis
    // gives 4 and leaves the path open.
    return dx * dx + dy * dy <= 2;
}

uint16_t SliderPath::NearestIndex(int32_t x, int32_t y) const
{
    uint16_t best = 0;
    uint64_t bestDistance = UINT64_MAX;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const int64_t dx = int64_t(m_points[i].x) - x;
        const int64_t dy = int64_t(m_points[i].y) - y;
        const uint64_t d = uint64_t(dx * dx) + uint64_t(dy * dy);
        // Strictly less, so of equally near points the first wins. An empty path answers 0, which
        // callers must check against the count.
        if (d < bestDistance) {
            best = uint16_t(i);
            bestDistance = d;
        }
    }
    return best;
}

int32_t SliderPath::IndexOfValue(int32_t value) const
{
    // An exact match anywhere beats the distance search, and among duplicates the lowest index is
    // taken.
    for (size_t i = 0; i < m_points.size(); ++i)
        if (m_points[i].value == value)
            return int32_t(i);
    int32_t best = -1;
    int64_t bestDistance = kFarthest;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const int64_t d = std::llabs(int64_t(m_points[i].value) - value);
        if (d < bestDistance) {
            best = int32_t(i);
            bestDistance = d;
        }
    }
    return best;
}

int32_t SliderPath::StepIndex(uint16_t current, int32_t steps, bool closed) const
{
    const int32_t n = int32_t(m_points.size());
    // A step as long as the path or longer is refused, not clamped. Widening comes before abs
    // because the lowest int32_t has no positive counterpart.
    if (n == 0 || std::abs(int64_t(steps)) >= n)
        return -1;
    int32_t index = int32_t(current) + steps;
    // With 10 points, 3 steps on from index 8 make 11, which wraps to 1 on a closed path and stops
    // at 9 on an open one.
    if (closed) {
        while (index < 0)
            index += n;
        while (index > n - 1)
            index -= n;
        return index;
    }
    return index < 0 ? 0 : (index > n - 1 ? n - 1 : index);
}
