/*
 * Joins each slot's slider and edit in a binding and shows fractions of 0..1 in them as whole
 * percents. The slot number indexes the names, the bindings and the values last passed on alike.
 */
#include "jigsaw-plugin/ui/CutterValues.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "framework/base/Arith.h"

// In the order of Slot, which indexes it.
const char* const CutterValues::kNames[kCount] = {
    "Cutter_Smoothness", "Cutter_MutS",    "Cutter_MutU",     "Cutter_MutH",     "Cutter_Rows",
    "Cutter_Columns",    "Cutter_KnifeTh", "Cutter_TipsSize", "Cutter_RndKnots",
};

bool CutterValues::IsNumberText(const char* text)
{
    if (text == nullptr)
        return false;
    while (*text == ' ')
        ++text;
    if (*text == '-' || *text == '+')
        ++text;
    // Only the first character after the sign is tested: "-5x" passes, ".5" does not. The cast is
    // needed because isdigit is undefined for negative char values.
    return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

void CutterValues::Attach(uint8_t slot, Edit* edit, Slider* slider)
{
    SliderEditBinding::Options options;
    options.range = ValueRange{IsCount(slot) ? 1.0 : 0.0, 100.0};
    options.textOffset = -1;
    m_bindings[slot].Attach(edit, slider, options);
}

void CutterValues::ShowAmounts(float s, float u, float h, float knots)
{
    const float amounts[] = {s, u, h, knots};
    const uint8_t slots[] = {kMutS, kMutU, kMutH, kRndKnots};
    for (size_t i = 0; i < std::size(slots); ++i) {
        m_bindings[slots[i]].SetQuietly(TruncToInt(double(amounts[i]) * 100.0));
        // Read back from the slider, so later comparisons use the value it really holds.
        m_passed[slots[i]] = m_bindings[slots[i]].SliderValue();
    }
}

void CutterValues::ShowSmoothness(const CutterShape::Smoothness& smoothness)
{
    SliderEditBinding& binding = m_bindings[kSmoothness];
    // An empty selection counts as equal, so the division below never meets a zero count. Anchors
    // at 0.25 and 0.75 show as mixed at 50.
    if (smoothness.equal)
        binding.SetQuietly(std::min(TruncToInt(smoothness.first * 100.0), 100));
    else
        binding.ShowMixed(std::min(TruncToInt(smoothness.sum * 100.0 / smoothness.selected), 100));
}
