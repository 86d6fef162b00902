#pragma once
#include <cstdint>
#include <functional>
#include <vector>

// One position of a path slider's thumb, in window coordinates, with the
// value the slider has while the thumb stands there.
struct SliderPoint {
    uint16_t x = 0;
    uint16_t y = 0;
    int32_t value = 0;
};

// The polyline a path slider's thumb moves along, as the skin lays it down:
// records of big-endian x and y and a key-point flag. Key points carry
// values of their own; the points between them are interpolated.
class SliderPath {
public:
    static constexpr uint32_t kRecordSize = 5;
    static constexpr int64_t kFarthest = 1000000000;

    // Reads the k-th key point's value; false when the skin lacks it.
    using KeyValueReader = std::function<bool(int32_t k, int32_t& value)>;

    // Room for `count` points, so that decoding them needs no memory; false
    // when there is none.
    [[nodiscard]] bool Reserve(uint16_t count);
    // Decodes `count` records (the data must be exactly 5 x count bytes).
    // False when the size is wrong or a key point's value is missing.
    [[nodiscard]] bool Decode(const uint8_t* data, uint32_t size, uint16_t count, int32_t startValue, int32_t endValue,
                              const KeyValueReader& keyValue);

    // a + (j / span) of the way to b, both ends taken as unsigned, rounded to
    // the nearest integer with halves rounded down.
    static int32_t Interpolate(int32_t a, int32_t b, int32_t j, int32_t span);

    uint16_t GetCount() const { return uint16_t(m_points.size()); }
    const SliderPoint& GetPoint(uint16_t index) const { return m_points[index]; }
    // The first and last points lie within a squared distance of 2.
    [[nodiscard]] bool EndsMeet() const;
    // The point nearest to (x, y); the lowest index on ties.
    uint16_t NearestIndex(int32_t x, int32_t y) const;
    // The lowest index with exactly that value, else the nearest value (lowest
    // index on ties); -1 when every point is 1,000,000,000 or more away.
    int32_t IndexOfValue(int32_t value) const;
    // Where a wheel turn of `steps` points leads from `current`: around the
    // loop when closed, else clamped to the ends. -1 when the turn is too
    // large (|steps| >= count) and is ignored.
    int32_t StepIndex(uint16_t current, int32_t steps, bool closed) const;

private:
    void Fill(size_t last, size_t next);

    std::vector<SliderPoint> m_points;
};
