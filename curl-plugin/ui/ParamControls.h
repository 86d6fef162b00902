#pragma once
#include <cstdint>

#include "framework/controls/SliderEditBinding.h"
#include "framework/windows/ControlRef.h"

class BitmapFont;
class Edit;
class SkinWindow;
class Slider;

// The main window's parameter controls: eight edit boxes and ten sliders,
// one slider-edit binding per parameter row, the box Main_RadAngle shared by
// the radius in curl mode and the fold angle in fold mode, and the
// backdrop-opacity slider, which has no box. The bindings keep each pair in
// step; the window stores the values they answer.
class ParamControls {
public:
    // The controls, in the order the window creates them.
    enum EditSlot : uint8_t {
        kEditOpacity,
        kEditCOpacity,
        kEditShading,
        kEditTorsion,
        kEditObliquity,
        kEditRadAngle,
        kEditLevel,
        kEditAngle,
        kEditCount,
    };
    enum SliderSlot : uint8_t {
        kSliderAngle,
        kSliderLevel,
        kSliderFoldAngle,
        kSliderRadius,
        kSliderObliquity,
        kSliderTorsion,
        kSliderShading,
        kSliderOpacity,
        kSliderCOpacity,
        kSliderBDOpacity,
        kSliderCount,
    };
    // The parameter rows: a slider and the edit box beside it.
    enum Row : uint8_t {
        kRowAngle,
        kRowLevel,
        kRowRadius,
        kRowFoldAngle,
        kRowObliquity,
        kRowTorsion,
        kRowShading,
        kRowOpacity,
        kRowCOpacity,
        kRowCount,
    };
    // What a notification changed: a row and the value it now shows. A
    // control of no row, or one that speaks before the rows are bound (while
    // the controls are being created), changes none.
    struct Change {
        int row = -1;
        double value = 0.0;
    };

    explicit ParamControls(SkinWindow& window) : m_window(window) {}

    [[nodiscard]] bool CreateEdits(BitmapFont* font);
    // The sliders, then the rows that bind them to the boxes.
    [[nodiscard]] bool CreateSliders(uint8_t backdropOpacity);

    // The slider moved: its box follows.
    Change OnSliderMoved(int32_t id, int32_t value);
    // The box's text changed: its slider follows; the mode picks the row of the shared box.
    Change OnTextChanged(int32_t id, const char* text, uint8_t curlMode);
    // The box lost the focus: its clamped value is written back.
    Change Commit(int32_t id, uint8_t curlMode);
    bool IsBackdropSlider(int32_t id) const { return m_sliders[kSliderBDOpacity].Is(id); }

    // The row's box shows the value, notifying as a typed one would.
    void Show(Row row, double value);
    // Curl mode: the radius, torsion and obliquity; fold mode: the fold angle.
    void ShowMode(bool curl);
    void ShowBackdropOpacity(uint8_t value);
    void EnableBackdropOpacity(bool enable);

private:
    int RowOfSlider(int32_t id) const;
    int RowOfEdit(int32_t id, uint8_t curlMode) const;

    SkinWindow& m_window;
    ControlRef<Edit> m_edits[kEditCount];
    ControlRef<Slider> m_sliders[kSliderCount];
    SliderEditBinding m_rows[kRowCount];
};
