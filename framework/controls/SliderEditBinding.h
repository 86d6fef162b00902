#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/base/ValueRange.h"

class Edit;
class Slider;

// A slider and the numeric edit box beside it, showing one value: moving the
// thumb writes the box, typing moves the thumb, and leaving the box writes
// the clamped value back. The binding keeps the two controls in step; the
// window stores the value each call answers and decides what to render.
//
// Values are what the box shows. A linear row shows slider value v as
// v x scale + offset and puts a value back on the slider as
// (value - offset) / scale truncated toward zero. Several bindings may share
// one box (one box for two sliders, or for a start and an end slider); the
// window hands the box's events to the binding in use. The slider may be
// missing (a box alone), never the box.
class SliderEditBinding {
public:
    enum Mapping : uint8_t {
        kLinear,
        // A dial of 0..359 showing a direction without sense, -90..90: up to
        // 90 as it is, up to 270 less 180, above that less 360. A negative
        // value goes back as value + 360.
        kAxisDial,
    };

    struct Options {
        // What the box accepts; typed values are clamped into it.
        ValueRange range{0.0, 100.0};
        double scale = 1.0;
        double offset = 0.0;
        Mapping mapping = kLinear;
        // 0: whole numbers, read as atoi reads them and written "%d" (a
        // fraction truncated); else decimal numbers written with that many
        // decimals.
        uint8_t decimals = 0;
        // The box takes '-'.
        bool negatives = false;
        // The arrow and page keys and the wheel over the focused box step
        // its value; off, only typing changes it.
        bool steps = true;
        // The slider's wheel wraps around from the last point to the first
        // (a dial whose ends do not meet in the skin).
        bool closed = false;
        int16_t textOffset = -1;
    };

    // The text a box shows while its slider stands for several values.
    static constexpr const char* kMixedText = " ???";

    // Puts the box into numeric mode by the options and makes the slider a
    // loop when they ask for it.
    void Attach(Edit* edit, Slider* slider, const Options& options);

    Edit* GetEdit() const { return m_edit; }
    Slider* GetSlider() const { return m_slider; }
    const Options& GetOptions() const { return m_options; }

    // The slider reported v: the box shows its value, without a
    // notification. Returns the value.
    double OnSliderMoved(int32_t sliderValue);
    // The box's text changed: its value, clamped; the slider follows without
    // a notification. The text stays as typed.
    double OnTextChanged(const char* text);
    // The box lost the focus: its value, clamped, is written back with a
    // notification (which brings OnTextChanged round once more), and value
    // is what the box then shows. False, with nothing written, while the box
    // still holds the mixed text: leaving it untouched changes nothing.
    [[nodiscard]] bool Commit(double& value);

    // The box shows the value, clamped, with or without a notification.
    void ShowValue(double value, bool notify);
    // The slider takes the value without a notification; the box shows the
    // value of the point the slider took.
    void SetQuietly(double value);
    // The slider stands at the value (an average), the box shows kMixedText;
    // neither notifies.
    void ShowMixed(double value);

    // The value of the slider's current point (0 without a slider).
    double SliderValue() const;
    // A text's value, clamped.
    double ReadText(const char* text) const;
    // A value as the box writes it (not clamped).
    String FormatValue(double value) const;
    double FromSlider(int32_t sliderValue) const;
    int32_t ToSlider(double value) const;

private:
    Edit* m_edit = nullptr;
    Slider* m_slider = nullptr;
    Options m_options;
    double m_inverseScale = 1.0;
};
