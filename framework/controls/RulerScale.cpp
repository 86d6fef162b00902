/*
 * Works out which lines of a ruler carry a tick, how long it is and which lines get a number.
 * Compute clears the previous result and then fills the tick and label lists in either screen
 * pixels or real units. The pixel scale tests each line's position against fixed intervals, while
 * the unit scale picks the finest spacing that stays readable at the current zoom and walks along
 * the lines accumulating units. The tick list has one entry per requested line even when no scale
 * can be drawn, so callers can index it by line.
 */
#include "framework/controls/RulerScale.h"

#include <algorithm>
#include <cmath>

namespace {

// Tolerance in units for comparing summed fractions, so that rounding errors don't move a tick to
// the neighbouring line.
constexpr double kEpsilon = 0.000001;
// Beyond this many units a scale has nothing meaningful to show.
constexpr double kLargestUnits = 1e12;

// Levels run from fine to coarse, with longer ticks for coarser ones. Dividing base by the scale
// value gives units per image pixel: for percent, an image 200 pixels long gives 0.5.
struct Ladder {
    double base;  // units per inch of image at one pixel per inch
    int count;
    double spacing[6];
    uint8_t tick[6];
    bool percent;
};

const Ladder* LadderOf(uint8_t unit)
{
    static const Ladder inches{1.0, 6, {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0}, {2, 3, 4, 5, 6, 7}, false};
    static const Ladder centimeters{2.54, 3, {0.1, 0.5, 1.0}, {3, 5, 7}, false};
    static const Ladder millimeters{25.4, 4, {0.5, 1.0, 5.0, 10.0}, {3, 5, 6, 7}, false};
    static const Ladder percent{100.0, 3, {0.1, 0.5, 1.0}, {3, 5, 7}, true};
    switch (unit) {
    case kRulerInches: return &inches;
    case kRulerCentimeters: return &centimeters;
    case kRulerMillimeters: return &millimeters;
    case kRulerPercent: return &percent;
    default: return nullptr;
    }
}

// The coarse spacing that replaces the last level when even it is closer
// than `least`: inches and centimeters 2, 5, 10, 15, ...; millimeters 15,
// 20, ...; percent 5, 10, ...
double SpacingBeyond(uint8_t unit, double least)
{
    if (unit == kRulerInches || unit == kRulerCentimeters) {
        if (least <= 2.0)
            return 2.0;
        if (least <= 5.0)
            return 5.0;
    }
    const double minimum = unit == kRulerMillimeters ? 15.0 : (unit == kRulerPercent ? 5.0 : 10.0);
    return std::max(minimum, std::ceil(least / 5.0) * 5.0);
}

// The smallest label multiple c with c x coarse >= least: 1, 2, 5, 10, 15,
// ... (percent: 1, 5, 10, 15, ...).
double LabelMultiple(bool percent, double coarse, double least)
{
    const double need = least / coarse;
    if (need <= 1.0)
        return 1.0;
    if (!percent && need <= 2.0)
        return 2.0;
    if (need <= 5.0)
        return 5.0;
    return std::ceil(need / 5.0) * 5.0;
}

// The limit keeps both the 32-bit first pixel and the pixel scale's intervals within 64 bits after
// shifting.
int32_t ClampShift(int8_t shift)
{
    return std::clamp<int32_t>(shift, -30, 30);
}

// The screen position index of the first scale line.
uint64_t FirstPosition(const RulerViewParams& view)
{
    const int32_t s = ClampShift(view.zoomShift);
    // Zoomed out, pixel 100 at shift -2 is position 25; zoomed in, pixel 100 at shift 2 with phase
    // 3 is position 403.
    if (s <= 0)
        return uint64_t(view.firstPixel) >> -s;
    return (uint64_t(view.firstPixel) << s) + view.phase;
}

}  // namespace

bool RulerScale::UsesUnitScale(const RulerViewParams& view)
{
    if (view.unit == kRulerPercent)
        return true;
    return (view.unit == kRulerInches || view.unit == kRulerCentimeters || view.unit == kRulerMillimeters) &&
           view.scaleValue > 0.0;
}

void RulerScale::Compute(const RulerViewParams& view, int32_t lines)
{
    m_ticks.assign(size_t(std::max(lines, 0)), 0);
    m_labels.clear();
    m_unitScale = false;
    m_spacing = 0.0;
    m_labelStep = 0;
    if (lines <= 0)
        return;
    // A percent ruler without a size to measure against shows pixels.
    if (UsesUnitScale(view) && view.scaleValue > 0.0 && std::isfinite(view.scaleValue)) {
        ComputeUnitScale(view, lines);
        return;
    }
    ComputePixelScale(view, lines);
}

void RulerScale::AddLabel(int32_t line, int64_t value)
{
    if (m_labels.size() < kMaxLabels)
        m_labels.push_back(Label{line, value});
}

void RulerScale::ComputePixelScale(const RulerViewParams& view, int32_t lines)
{
    const int32_t s = ClampShift(view.zoomShift);
    // Intervals are in screen positions. When zoomed in they are multiples of one image pixel: at
    // shift 2 the values 4, 40 and 80 mean 1, 10 and 20 image pixels.
    uint64_t minor = 5;
    uint64_t medium = 10;
    uint64_t labelled = 50;
    if (s == 1) {
        minor = 2;
        medium = 20;
        labelled = 100;
    } else if (s == 2) {
        minor = 4;
        medium = 40;
        labelled = 80;
    } else if (s >= 3) {
        minor = uint64_t(1) << s;
        medium = labelled = uint64_t(10) << s;
    }
    const uint64_t p0 = FirstPosition(view);
    for (int32_t j = 0; j < lines; ++j) {
        const uint64_t index = p0 + uint64_t(j);
        // The widest interval is tested first because its positions are also multiples of the
        // smaller ones.
        if (index % labelled == 0) {
            m_ticks[size_t(j)] = kLabelTick;
            const int64_t value = s <= 0 ? int64_t(view.firstPixel) + (int64_t(j) << -s)
                                         : int64_t(view.firstPixel) + ((int64_t(j) + view.phase) >> s);
            AddLabel(j, value);
        } else if (index % medium == 0) {
            m_ticks[size_t(j)] = kMediumTick;
        } else if (index % minor == 0) {
            m_ticks[size_t(j)] = kMinorTick;
        }
    }
}

void RulerScale::ComputeUnitScale(const RulerViewParams& view, int32_t lines)
{
    const Ladder* ladder = LadderOf(view.unit);
    if (!ladder)
        return;
    m_unitScale = true;
    // Units per screen pixel: 1/96 inch at 96 pixels per inch without zoom, half that for each
    // step of zooming in.
    const double upp = std::ldexp(ladder->base / view.scaleValue, -ClampShift(view.zoomShift));
    if (!std::isfinite(upp) || upp <= 0.0 || upp * 50.0 > kLargestUnits)
        return;

    // The finest level at least 5 screen pixels apart starts the scale.
    const int last = ladder->count - 1;
    int start = 0;
    while (start < last && ladder->spacing[start] < 5.0 * upp)
        ++start;
    double spacing[6];
    std::copy(ladder->spacing, ladder->spacing + ladder->count, spacing);
    // If even the coarsest level is too dense, it is the only one left and gets a wider spacing.
    // At 96 pixels per inch and shift -5, upp is 1/3, so 1 inch becomes 2, and the label step is
    // 20 inches.
    if (spacing[last] < 5.0 * upp)
        spacing[last] = SpacingBeyond(view.unit, 5.0 * upp);
    const double v = spacing[start];
    int64_t steps[6] = {};
    // Each level is counted in ticks of the starting one. Levels below start keep a step of 0, so
    // later loops must begin at start to avoid a modulo by zero.
    for (int i = start; i <= last; ++i)
        steps[i] = i == start ? 1 : int64_t(std::llround(spacing[i] / v));

    const double coarse = double(steps[last]) * v;
    const int64_t coarseStep = std::max<int64_t>(1, int64_t(coarse));
    const double multiple = LabelMultiple(ladder->percent, coarse, 50.0 * upp);
    m_spacing = v;
    m_labelStep = int64_t(multiple) * coarseStep;

    const double u0 = double(FirstPosition(view)) * upp;
    if (u0 > kLargestUnits)
        return;
    const double whole = std::trunc(u0 / v);
    const double remainder = u0 - whole * v;
    const int64_t n = int64_t(whole) + (remainder > kEpsilon ? 1 : 0);
    int64_t counters[6] = {};
    for (int i = start; i <= last; ++i)
        counters[i] = n % steps[i];
    // The first coarse value not before the start; it must advance at each coarse tick, labelled
    // or not, to stay in step with counters[last].
    int64_t value = int64_t(std::ceil((u0 - kEpsilon) / double(coarseStep))) * coarseStep;

    double r = remainder;
    for (int32_t j = 0; j < lines; ++j) {
        bool tick = false;
        if (j == 0) {
            tick = remainder < kEpsilon;
        } else {
            r += upp;
            if (r >= v - kEpsilon) {
                tick = true;
                // Subtracting instead of zeroing carries the excess over, so fractional spacings
                // don't drift. One subtraction is enough because v is at least 5 * upp.
                r -= v;
            }
        }
        if (!tick)
            continue;
        uint8_t length = 0;
        // Coarser levels come later, so the longest matching tick wins.
        for (int i = start; i <= last; ++i)
            if (counters[i] == 0)
                length = ladder->tick[i];
        if (counters[last] == 0) {
            if (value % m_labelStep == 0) {
                length = kLabelTick;
                AddLabel(j, value);
            }
            value += coarseStep;
        }
        m_ticks[size_t(j)] = length;
        for (int i = start; i <= last; ++i)
            counters[i] = (counters[i] + 1) % steps[i];
    }
}
