#pragma once
#include <cstdint>
#include <memory>

class CutterBase;
class KnifeGrid;
class KnifeLayout;
class KnifeSelection;
class LayoutHistory;
class LayoutShaping;
class MainFrame;
struct MainView;

// The line commands of the split rulers: a line inserted at a point of a
// strip or deleted (the knives around it keeping their shapes, the new
// ones taking the Cutter's), the lines of a direction spaced evenly, one
// line centred between its neighbours. The Cutter shows the new counts.
class LineCommands {
public:
    // Insert stops below this many lines in a direction.
    static constexpr uint16_t kMaxInsertLines = 99;

    LineCommands(KnifeLayout& layout, KnifeSelection& selection, KnifeGrid& grid, LayoutHistory& history,
                 const LayoutShaping& shaping, const MainView& view, const std::unique_ptr<CutterBase>& cutter,
                 MainFrame& frame);

    // A vertical line at window x on the top strip, or a horizontal one at
    // y on the left strip, inside the preview.
    bool CanInsertLine(bool vertical, int16_t x, int16_t y) const;
    bool InsertLine(bool vertical, int16_t x, int16_t y);
    // Only while the Cutter is open.
    bool DeleteLine(bool vertical, uint16_t index);
    // The same as one whole-layout undo step, taken only when the line can
    // go in or out; a step that cannot be stored stops the change.
    bool InsertLineWithUndo(bool vertical, int16_t x, int16_t y);
    bool DeleteLineWithUndo(bool vertical, uint16_t index);
    void ArrangeLines(bool horizontal);
    void CenterLine(bool horizontal, uint16_t index);

private:
    // The knives of one grid rebuilt for new counts, with knots and knives
    // taken from the old grid by the two maps.
    bool RebuildLines(bool vertical, bool insert, uint16_t index, float position);
    void ShowCutterCounts();

    KnifeLayout& m_layout;
    KnifeSelection& m_selection;
    KnifeGrid& m_grid;
    LayoutHistory& m_history;
    const LayoutShaping& m_shaping;
    const MainView& m_view;
    const std::unique_ptr<CutterBase>& m_cutter;
    MainFrame& m_frame;
};
