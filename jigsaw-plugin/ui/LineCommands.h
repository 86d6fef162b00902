#pragma once
#include <cstdint>

class JigsawMainWindow;

// The line commands of the split rulers: insert, delete, arrange and
// centre.
class LineCommands {
public:
    explicit LineCommands(JigsawMainWindow& main) : m_main(main) {}

    bool CanInsertLine(bool vertical, int16_t x, int16_t y) const;
    bool InsertLine(bool vertical, int16_t x, int16_t y);
    bool DeleteLine(bool vertical, uint16_t index);
    bool InsertLineWithUndo(bool vertical, int16_t x, int16_t y);
    bool DeleteLineWithUndo(bool vertical, uint16_t index);
    void ArrangeLines(bool horizontal, bool redraw);
    void CenterLine(bool horizontal, uint16_t index, bool redraw);

private:
    // The knives of one grid rebuilt for new counts, with knots and knives
    // taken from the old grid by the two maps.
    bool RebuildLines(bool vertical, bool insert, uint16_t index, float position);
    void ShowCutterCounts();

    JigsawMainWindow& m_main;
};
