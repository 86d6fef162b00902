#pragma once
#include <cstdint>

#include "framework/controls/SliderEditBinding.h"
#include "jigsaw-plugin/ui/CutterShape.h"

class Edit;
class Slider;

// The Cutter's nine values, each a slider with an edit of one name beside
// it: the selected anchors' smoothness, the three mutation amounts, rows,
// columns, knife thickness, knob (tips) size and the knots' randomness. The
// smoothness, the amounts and the randomness show in percent of 0..1. What
// the main window last heard of the amounts and the randomness is kept, so
// that an edit left as it was tells it nothing.
class CutterValues {
public:
    enum Slot : uint8_t {
        kSmoothness,
        kMutS,
        kMutU,
        kMutH,
        kRows,
        kColumns,
        kKnifeTh,
        kTipsSize,
        kRndKnots,
        kCount
    };
    static const char* const kNames[kCount];
    static constexpr double kPercentStep = 0.01;

    // A text that reads as a number: blanks, an optional sign, then a digit.
    static bool IsNumberText(const char* text);
    static bool IsCount(uint8_t slot) { return slot == kRows || slot == kColumns; }
    // The values the Cutter keeps itself (the amounts and the randomness):
    // typed text reaches them at once.
    static bool IsKeptHere(uint8_t slot)
    {
        return slot == kMutS || slot == kMutU || slot == kMutH || slot == kRndKnots;
    }
    static float Amount(double percent) { return float(percent * kPercentStep); }

    // The slot's edit and slider; counts run from 1, the rest from 0, to 100.
    void Attach(uint8_t slot, Edit* edit, Slider* slider);
    bool IsAttached() const { return m_bindings[0].GetEdit() != nullptr; }
    SliderEditBinding& Binding(uint8_t slot) { return m_bindings[slot]; }
    const SliderEditBinding& Binding(uint8_t slot) const { return m_bindings[slot]; }

    double Passed(uint8_t slot) const { return m_passed[slot]; }
    void SetPassed(uint8_t slot, double value) { m_passed[slot] = value; }
    // The amounts and the randomness (0..1) as the main window has them.
    void ShowAmounts(float s, float u, float h, float knots);
    // The selected anchors' smoothness: their value when they agree, else
    // their mean shown as mixed; at most 100.
    void ShowSmoothness(const CutterShape::Smoothness& smoothness);

private:
    SliderEditBinding m_bindings[kCount];
    double m_passed[kCount] = {};
};
