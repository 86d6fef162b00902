#pragma once
// The positions a path slider's thumb can take: N points along a straight
// track or around a dial, each with the value the slider reports there. The
// values between key points follow the programs' own interpolation, so the
// points can be placed by value (a dial whose angle matches its value) or
// evenly by index.
#include <cstdint>
#include <string>
#include <vector>

struct SliderKey {
    int index = 0;
    int32_t value = 0;
};

class SliderTrack {
public:
    enum class Track {
        kLine,
        kDial
    };

    // A straight track between two pixel positions.
    void SetLine(float x0, float y0, float x1, float y1);
    // A dial around the pixel (cx, cy), values turning counter-clockwise from
    // the right; `gap` pixels of the circle separate the last point from the first.
    void SetDial(float cx, float cy, float radius, float gap);
    void SetPlaceByValue(bool byValue) { m_byValue = byValue; }
    // Checks and stores the points and values; false with a message.
    [[nodiscard]] bool SetPoints(int count, int32_t first, int32_t last, std::vector<SliderKey> keys,
                                 std::string& error);

    int Count() const { return m_count; }
    int32_t First() const { return m_first; }
    int32_t Last() const { return m_last; }
    const std::vector<SliderKey>& Keys() const { return m_keys; }
    Track Kind() const { return m_track; }
    float X0() const { return m_x0; }
    float Y0() const { return m_y0; }
    float X1() const { return m_x1; }
    float Y1() const { return m_y1; }
    float Radius() const { return m_radius; }

    // The value of point i as the slider computes it (halves round down).
    int32_t ValueAt(int index) const;
    // Where point i lies, in pixel coordinates (not rounded).
    void PointAt(int index, float& x, float& y) const;
    // Where a value lies on the track, for ticks and labels.
    void PositionOfValue(double value, float& x, float& y) const;
    // The "Data_Coors" bytes: x, y big-endian u16 and the key flag per point.
    std::vector<uint8_t> Coordinates() const;
    // The first index whose value is `value`, -1 when none.
    int IndexOfValue(int32_t value) const;

private:
    void PositionAt(double t, float& x, float& y) const;

    Track m_track = Track::kLine;
    float m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0, m_radius = 0, m_gap = 0;
    bool m_byValue = false;
    int m_count = 0;
    int32_t m_first = 0;
    int32_t m_last = 0;
    std::vector<SliderKey> m_keys;
    std::vector<double> m_exact;
};
