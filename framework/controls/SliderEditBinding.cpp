/*
 * Converts between a slider's integer value and the number shown in an edit box, and passes each
 * change to the other control. Updates to the partner are silent, so one change does not bounce
 * back and forth; only Commit, and ShowValue on request, let the box notify. Text goes through
 * ReadText, which clamps, and comes back through FormatValue, while FromSlider and ToSlider handle
 * the slider's side.
 */
#include "framework/controls/SliderEditBinding.h"

#include <cstring>

#include "framework/base/Arith.h"
#include "framework/base/NumberText.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"

namespace {

// The dial's halves: values up to 90 point one way, up to 270 the other.
constexpr int32_t kQuarterTurn = 90;
constexpr int32_t kHalfTurn = 180;
constexpr int32_t kThreeQuarterTurn = 270;
constexpr int32_t kFullTurn = 360;

}  // namespace

void SliderEditBinding::Attach(Edit* edit, Slider* slider, const Options& options)
{
    m_edit = edit;
    m_slider = slider;
    m_options = options;
    // Computed once for ToSlider; a scale of 0 falls back to 1 instead of dividing by zero.
    m_inverseScale = options.scale != 0.0 ? 1.0 / options.scale : 1.0;
    if (m_edit != nullptr) {
        m_edit->SetInputMode(true, options.negatives, options.decimals > 0, false, options.textOffset);
        if (!options.steps)
            m_edit->SetStep(0.0);
    }
    if (m_slider != nullptr && options.closed)
        (void)m_slider->SetClosed(true);  // a plain slider keeps its ends; nothing else depends on it
}

double SliderEditBinding::OnSliderMoved(int32_t sliderValue)
{
    const double value = FromSlider(sliderValue);
    if (m_edit != nullptr)
        m_edit->SetText(FormatValue(value).CStr(), false);
    return value;
}

double SliderEditBinding::OnTextChanged(const char* text)
{
    const double value = ReadText(text);
    // The slider goes to its closest point, but the answer stays the typed value, and the box is
    // not rewritten under the user's typing.
    if (m_slider != nullptr)
        m_slider->SetValue(ToSlider(value), false);
    return value;
}

bool SliderEditBinding::Commit(double& value)
{
    if (m_edit == nullptr)
        return false;
    const String text = m_edit->GetText();
    // Tested before parsing, or the placeholder would be read as a number and written back over
    // several differing values.
    if (std::strcmp(text.CStr(), kMixedText) == 0)
        return false;
    // Parsed, clamped, formatted and parsed again, so that the answer matches the text: with one
    // decimal, "2.34" is shown as "2.3" and 2.3 is returned.
    const String shown = FormatValue(ReadText(text.CStr()));
    m_edit->SetText(shown.CStr(), true);
    // What the box shows: a decimal value rounded to the box's decimals.
    value = ReadText(shown.CStr());
    return true;
}

void SliderEditBinding::ShowValue(double value, bool notify)
{
    if (m_edit != nullptr)
        m_edit->SetText(FormatValue(m_options.range.Clamp(value)).CStr(), notify);
}

void SliderEditBinding::SetQuietly(double value)
{
    if (m_slider == nullptr) {
        ShowValue(value, false);
        return;
    }
    m_slider->SetValue(ToSlider(m_options.range.Clamp(value)), false);
    // Reads the slider back instead of using the value passed in. At scale 1 and offset 0, with
    // points valued 0, 10 and 20, a request for 13 shows 10.
    if (m_edit != nullptr)
        m_edit->SetText(FormatValue(SliderValue()).CStr(), false);
}

void SliderEditBinding::ShowMixed(double value)
{
    if (m_slider != nullptr)
        m_slider->SetValue(ToSlider(m_options.range.Clamp(value)), false);
    if (m_edit != nullptr)
        m_edit->SetText(kMixedText, false);
}

double SliderEditBinding::SliderValue() const
{
    return m_slider != nullptr ? FromSlider(m_slider->GetValue()) : 0.0;
}

double SliderEditBinding::ReadText(const char* text) const
{
    if (m_options.decimals == 0)
        return m_options.range.Clamp(NumberText::ParseInt(text));
    return m_options.range.Clamp(NumberText::ParseDouble(text));
}

String SliderEditBinding::FormatValue(double value) const
{
    if (m_options.decimals == 0)
        return NumberText::FormatInt(TruncToInt(value));
    return NumberText::FormatFixed(value, m_options.decimals);
}

double SliderEditBinding::FromSlider(int32_t sliderValue) const
{
    // 90 stays 90, 91 becomes -89, 270 becomes 90 and 271 becomes -89, so opposite directions show
    // the same number.
    if (m_options.mapping == kAxisDial) {
        if (sliderValue <= kQuarterTurn)
            return sliderValue;
        if (sliderValue <= kThreeQuarterTurn)
            return sliderValue - kHalfTurn;
        return sliderValue - kFullTurn;
    }
    return double(sliderValue) * m_options.scale + m_options.offset;
}

int32_t SliderEditBinding::ToSlider(double value) const
{
    if (m_options.mapping == kAxisDial) {
        // Not an exact inverse of FromSlider: 100 is shown as -80, which goes back as 280, the
        // opposite direction with the same reading.
        const int32_t angle = TruncToInt(value);
        return angle >= 0 ? angle : angle + kFullTurn;
    }
    // With scale 0.5 and offset 10, a value of 12.4 gives 4.8 and is cut to 4, which reads back as
    // 12.
    return TruncToInt((value - m_options.offset) * m_inverseScale);
}
