#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/controls/RulerViewParams.h"

// The tick marks and labels of a ruler's scale, line by line along the
// ruler: which lines carry a tick of which length, and the labels' values.
class RulerScale {
public:
    static constexpr uint8_t kMinorTick = 4;
    static constexpr uint8_t kMediumTick = 7;
    static constexpr uint8_t kLabelTick = 15;
    static constexpr size_t kMaxLabels = 100;

    struct Label {
        int32_t line;  // scale line, counted from the first scale line
        int64_t value;  // whole pixels or units
    };

    // Computes `lines` scale lines for the view; picks the unit scale when
    // the unit and scale value allow it, else the pixel scale.
    void Compute(const RulerViewParams& view, int32_t lines);

    const std::vector<uint8_t>& GetTicks() const { return m_ticks; }
    const std::vector<Label>& GetLabels() const { return m_labels; }
    bool IsUnitScale() const { return m_unitScale; }
    // The unit scale's start spacing and label step (whole units).
    double GetSpacing() const { return m_spacing; }
    int64_t GetLabelStep() const { return m_labelStep; }

    static bool UsesUnitScale(const RulerViewParams& view);

private:
    void ComputePixelScale(const RulerViewParams& view, int32_t lines);
    void ComputeUnitScale(const RulerViewParams& view, int32_t lines);
    void AddLabel(int32_t line, int64_t value);

    std::vector<uint8_t> m_ticks;
    std::vector<Label> m_labels;
    bool m_unitScale = false;
    double m_spacing = 0.0;
    int64_t m_labelStep = 0;
};
