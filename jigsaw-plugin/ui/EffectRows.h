#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/controls/SliderEditBinding.h"
#include "framework/windows/ControlRef.h"
#include "jigsaw-plugin/ui/RangeZone.h"

class CheckBox;
class Edit;
class Slider;

// The parameter rows of an effect window. Each parameter varies from a
// start to an end value: a start and an end slider, an edit (or one for
// each slider), a range zone that marks the span between the two in Auto
// Adjustments mode, and the A box it follows there. The rows know how a
// slider value stands for a block value; the window makes their controls.
class EffectRows {
public:
    // A row's A box: the index among the window's A boxes, or none (the row
    // follows the Auto Adjustments box alone).
    static constexpr int8_t kNoAutoBox = -1;

    // One row. Names are suffixes of the window's skin name. The binding's
    // options say what the edit accepts and how slider values show
    // (offset, dial).
    struct Desc {
        const char* startSlider;
        const char* endSlider;
        const char* edit;
        // A second edit for the end slider; null: one edit shows the start
        // or the end value, whichever the preview shows.
        const char* endEdit;
        const char* zone;
        int8_t autoBox;
        SliderEditBinding::Options options;
        // The block holds 0..255 for the percent the controls show.
        bool percent;
        // The zone's scale in slider values; 0: the bevel depth's split.
        int32_t zoneRange;
        // The block's range of the parameter.
        int32_t low;
        int32_t high;
    };

    struct Row {
        Desc desc{};
        ControlRef<Slider> startSlider;
        ControlRef<Slider> endSlider;
        ControlRef<Edit> edit;
        ControlRef<Edit> endEdit;
        SliderEditBinding startBinding;
        SliderEditBinding endBinding;
        std::unique_ptr<RangeZone> zone;

        SliderEditBinding& Binding(bool end) { return end ? endBinding : startBinding; }
    };

    // The rows anew, described; their controls are the window's to add.
    void Describe(const Desc* rows, int count);
    void AddBox(const ControlRef<CheckBox>& box) { m_boxes.push_back(box); }

    int GetCount() const { return int(m_rows.size()); }
    Row& At(int row) { return m_rows[size_t(row)]; }
    const Row& At(int row) const { return m_rows[size_t(row)]; }
    std::vector<Row>& All() { return m_rows; }
    const RangeZone* GetZone(int row) const;

    // The row of a slider (end: the end slider) or of an edit; -1: none.
    int FindSlider(int32_t id, bool& end) const;
    int FindEdit(int32_t id) const;
    // The side an edit of the row serves now: its own when the row has two
    // edits, else the side the preview shows.
    static bool EditSide(const Row& row, int32_t editId, bool showingEnd);
    // The row's edit of that id.
    static Edit* EditOf(const Row& row, int32_t editId);
    // The A box of that control, or -1.
    int FindBox(int32_t id) const;
    bool IsBoxOn(int box) const;
    // A row varies across the pieces in Auto Adjustments mode when its A
    // box is on, or always when it has none.
    bool IsVaried(int row) const;

    // The block value a slider value of the row stands for (clamped to the
    // row's range), and the slider value of a block value.
    int32_t BlockValue(int row, int32_t sliderValue) const;
    int32_t SliderValueOf(int row, int32_t blockValue) const;

    void DrawZones();
    // The Auto Adjustments controls on or off: the A boxes (checked with
    // them), the end sliders and the zones of the rows without a box.
    void EnableAutoControls(bool on);
    // An A box's rows follow it.
    void EnableBoxRows(int box, bool on);

private:
    std::vector<Row> m_rows;
    std::vector<ControlRef<CheckBox>> m_boxes;
};
