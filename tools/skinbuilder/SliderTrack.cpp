/*
 * Spreads a number of slider points along a line or a dial and gives each a value. SetLine or
 * SetDial chooses the shape and SetPoints the values; the queries rely on both. Exact values are
 * kept as doubles, rounded when a value is asked for and used unrounded when a position depends on
 * them.
 */
#include "tools/skinbuilder/SliderTrack.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Nearest integer with halves rounded down, as the slider rounds.
int32_t RoundHalfDown(double value)
{
    double truncated = std::trunc(value);
    return int32_t(truncated + 0.5 < value ? truncated + 1 : truncated);
}

}  // namespace

void SliderTrack::SetLine(float x0, float y0, float x1, float y1)
{
    m_track = Track::kLine;
    m_x0 = x0;
    m_y0 = y0;
    m_x1 = x1;
    m_y1 = y1;
}

// The centre is stored in the fields that hold the line's ends, so the last of SetLine and SetDial
// wins.
void SliderTrack::SetDial(float cx, float cy, float radius, float gap)
{
    m_track = Track::kDial;
    m_x0 = m_x1 = cx;
    m_y0 = m_y1 = cy;
    m_radius = radius;
    m_gap = gap;
}

// All checks come before the first assignment, so a refused call leaves the earlier points in
// place. Five points from 0 to 100 with a key of 20 at index 2 get 0, 10, 20, 60, 100.
bool SliderTrack::SetPoints(int count, int32_t first, int32_t last, std::vector<SliderKey> keys, std::string& error)
{
    if (count < 1 || count > 32767) {
        error = "the point count must be 1..32767";
        return false;
    }
    if (first < 0 || last < 0) {
        error = "slider values must not be negative";
        return false;
    }
    for (size_t k = 0; k < keys.size(); ++k) {
        if (keys[k].index < 0 || keys[k].index >= count) {
            error = "key point " + std::to_string(keys[k].index) + " lies outside 0.." + std::to_string(count - 1);
            return false;
        }
        // Strict order also rules out duplicates, and Coordinates depends on it to match keys in
        // one pass.
        if (k && keys[k].index <= keys[k - 1].index) {
            error = "key points must be in ascending index order";
            return false;
        }
        if (keys[k].value < 0) {
            error = "key point values must not be negative";
            return false;
        }
    }
    m_count = count;
    m_first = first;
    m_last = last;
    m_keys = std::move(keys);
    // The exact values: key points and the ends are fixed, the rest linear.
    std::vector<double> fixed(size_t(count), -1);
    fixed[0] = first;
    fixed[size_t(count - 1)] = last;
    for (const SliderKey& key : m_keys)
        fixed[size_t(key.index)] = key.value;
    m_exact.assign(size_t(count), 0);
    int previous = 0;
    for (int i = 1; i < count; ++i) {
        if (fixed[size_t(i)] < 0)
            continue;
        double a = fixed[size_t(previous)], b = fixed[size_t(i)];
        double step = (b - a) / (i - previous);
        for (int j = previous; j <= i; ++j)
            m_exact[size_t(j)] = a + (j - previous) * step;
        previous = i;
    }
    // With a single point the loop above does not run, so its value is set here.
    m_exact[0] = fixed[0];
    return true;
}

// Needs an index in 0..count-1. Keys and ends return their integers directly; only points between
// them are rounded.
int32_t SliderTrack::ValueAt(int index) const
{
    for (const SliderKey& key : m_keys) {
        if (key.index == index)
            return key.value;
    }
    if (index == 0)
        return m_first;
    if (index == m_count - 1)
        return m_last;
    return RoundHalfDown(m_exact[size_t(index)]);
}

// When several points round to the same value, the lowest index is returned.
int SliderTrack::IndexOfValue(int32_t value) const
{
    for (int i = 0; i < m_count; ++i) {
        if (ValueAt(i) == value)
            return i;
    }
    return -1;
}

void SliderTrack::PositionAt(double t, float& x, float& y) const
{
    if (m_track == Track::kLine) {
        x = float(m_x0 + (m_x1 - m_x0) * t);
        y = float(m_y0 + (m_y1 - m_y0) * t);
        return;
    }
    // The gap is a length along the circle, so dividing by the radius gives its angle. It is
    // centred on the right-hand side: radius 50 and gap 10 give 0.2 radians, and the track runs
    // from 0.1 to 2 * pi - 0.1, anticlockwise on screen because y grows downwards.
    double gapAngle = m_radius > 0 ? m_gap / m_radius : 0;
    double angle = gapAngle / 2 + t * (2 * kPi - gapAngle);
    x = float(m_x0 + m_radius * std::cos(angle));
    y = float(m_y0 - m_radius * std::sin(angle));
}

// Also works when the last value is below the first: from 100 to 0, the value 25 lies at 0.75.
// Equal ends would divide by zero, so they map to the start.
void SliderTrack::PositionOfValue(double value, float& x, float& y) const
{
    double span = double(m_last) - double(m_first);
    PositionAt(span == 0 ? 0 : (value - m_first) / span, x, y);
}

// By value, a point of 10 in 0..100 sits a tenth of the way along; by index, point 1 of 5 sits at
// a quarter.
void SliderTrack::PointAt(int index, float& x, float& y) const
{
    if (m_byValue) {
        PositionOfValue(m_exact[size_t(index)], x, y);
        return;
    }
    PositionAt(m_count > 1 ? double(index) / (m_count - 1) : 0, x, y);
}

// Writes five bytes a point: x and y rounded to whole pixels, high byte first, then 1 for a key
// point or 0. An x of 300 becomes 0x01, 0x2C.
std::vector<uint8_t> SliderTrack::Coordinates() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(m_count) * 5);
    size_t next = 0;
    for (int i = 0; i < m_count; ++i) {
        float x = 0, y = 0;
        PointAt(i, x, y);
        int px = int(std::lround(x)), py = int(std::lround(y));
        bytes.push_back(uint8_t(px >> 8));
        bytes.push_back(uint8_t(px));
        bytes.push_back(uint8_t(py >> 8));
        bytes.push_back(uint8_t(py));
        bool key = next < m_keys.size() && m_keys[next].index == i;
        if (key)
            ++next;
        bytes.push_back(key ? 1 : 0);
    }
    return bytes;
}
