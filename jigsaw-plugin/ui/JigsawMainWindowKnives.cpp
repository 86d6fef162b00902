// JigsawMainWindow: the knife commands of Layout mode (selection, showing
// and hiding, flips, the knife shape clipboard), each the knife selection's
// work followed by the layout's redraw.
#include "framework/base/UInt32Array.h"
#include "jigsaw-plugin/ui/ChannelListWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// Passes the knife commands to m_knifeSelection, which does the work on the layout's knives, and
// then asks m_grid for a redraw. Where a redraw flag is offered, a caller can chain several
// changes and draw once at the end. No undo step is opened here; the mouse and key handlers wrap
// the commands they use in WithLayoutUndo. Copy and paste go through m_knifeClipboard, and a click
// may also hand a knife's shape to the Cutter through m_shaping.
void JigsawMainWindow::SelectKnives(bool value, bool redraw, bool vertical, bool horizontal)
{
    m_knifeSelection.SelectAll(value, vertical, horizontal);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::SelectKnivesByVisibility(bool hidden, bool redraw)
{
    m_knifeSelection.SelectByVisibility(hidden);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::InverseKnifeSelection(bool redraw)
{
    m_knifeSelection.Inverse();
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::RandomKnifeSelection(bool value, bool redraw)
{
    // The result of SelectRandom decides as well: when it is false, the redraw is left out even if
    // the caller asked for one.
    if (m_knifeSelection.SelectRandom(value) && redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::SelectLine(uint16_t line, bool horizontal, bool value, bool redraw)
{
    m_knifeSelection.SelectLine(line, horizontal, value);
    if (redraw)
        m_grid.RedrawLayout();
}

uint8_t JigsawMainWindow::KnifeSelectionState() const
{
    return m_knifeSelection.State();
}

void JigsawMainWindow::SetKnivesShown(bool show, bool redraw)
{
    // The second argument is the adjust flag turned round, so it is true outside adjust mode and
    // false in it. ReverseShownKnives and PasteKnifeShapes pass the same value.
    m_knifeSelection.SetShown(show, !m_mode.adjust);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::ReverseShownKnives(bool redraw)
{
    m_knifeSelection.ReverseShown(!m_mode.adjust);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::ShowKnives(const UInt32Array& ids, bool show, bool redraw)
{
    // An empty list ends the command before the redraw too, so nothing is repainted.
    if (ids.GetCount() == 0)
        return;
    m_knifeSelection.Show(ids, show);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::FlipKnives(bool flipH, bool flipU, bool selectedOnly, bool redraw)
{
    m_knifeSelection.Flip(flipH, flipU, selectedOnly);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::ClearFlips(bool flipH, bool flipU, bool selectedOnly, bool redraw)
{
    m_knifeSelection.ClearFlips(flipH, flipU, selectedOnly);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::InterleaveFlips(bool flipH, bool flipU, bool selectedOnly, bool redraw)
{
    m_knifeSelection.InterleaveFlips(flipH, flipU, selectedOnly);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::RandomFlipKnives(bool flipH, bool flipU, bool selectedOnly, bool redraw)
{
    m_knifeSelection.RandomFlips(flipH, flipU, selectedOnly);
    if (redraw)
        m_grid.RedrawLayout();
}

// The shape fields only: the clipboard never shares a knife's curve.
void JigsawMainWindow::CopyKnifeShape(int32_t index, bool vertical)
{
    const KnifeSegment* from = nullptr;
    // A negative index means that no particular knife was named: the selection supplies one, and
    // vertical plays no part.
    if (index < 0) {
        from = m_knifeSelection.FirstAffected(m_mode.adjust != 0);
    } else {
        const std::vector<KnifeSegment>& knives = vertical ? m_layout.vSegments : m_layout.hSegments;
        // The cast is sound because negative values went the other way. With 6 segments, index 6
        // leaves the pointer null, and the clipboard then keeps what it held.
        if (size_t(index) < knives.size())
            from = &knives[size_t(index)];
    }
    if (from != nullptr)
        m_knifeClipboard.Set(*from);
}

void JigsawMainWindow::PasteKnifeShapes(const UInt32Array* ids)
{
    // With nothing copied yet there is nothing to paste, and the redraw is spared as well.
    if (m_knifeClipboard.IsEmpty())
        return;
    m_knifeSelection.PasteShape(m_knifeClipboard.Get(), ids, !m_mode.adjust);
    m_grid.RedrawLayout();
}

void JigsawMainWindow::SelectKnifeRange(bool value, int32_t first, bool firstVertical, int32_t second,
                                        bool secondVertical)
{
    // No redraw is asked for here, unlike in the neighbouring commands, so showing the new range
    // is left to the caller.
    m_knifeSelection.SelectRange(value, first, firstVertical, second, secondVertical);
}

// A click without keys clears the selection before the clicked knife's
// shape goes to the Cutter.
void JigsawMainWindow::SelectKnivesById(bool ctrl, bool shift, bool alt, const UInt32Array& ids, bool set, bool value,
                                        bool redraw)
{
    if (ids.GetCount() == 0)
        return;
    // With one of the keys held, the earlier selection stays in place for Click to work on.
    if (!ctrl && !shift && !alt)
        m_knifeSelection.SelectAll(false, true, true);
    // The count was tested above, so item 0 exists. An id that matches no knife gives null, and
    // the Cutter then keeps its shape.
    if (!set)
        if (KnifeSegment* first = m_knifeSelection.KnifeById(ids.GetAt(0)))
            m_shaping.CopyShapeToCutter(*first);
    m_knifeSelection.Click(ctrl, shift, alt, ids, set, value);
    if (redraw)
        m_grid.RedrawLayout();
}

bool JigsawMainWindow::HitTestSegment(const KnifeSegment& knife, int32_t x, int32_t y) const
{
    return m_knifeSelection.HitTest(knife, x, y, m_view.scale.zoom);
}

bool JigsawMainWindow::KnivesAtPoint(int32_t x, int32_t y, UInt32Array& ids) const
{
    // The callers in the window measure x and y from the preview's top left corner: with the
    // preview starting at 20, a click at 130 arrives as 110.
    return m_knifeSelection.KnivesAt(x, y, m_view.scale.zoom, ids);
}

void JigsawMainWindow::SelectKnivesByChannelData(const uint8_t* channel, int32_t width, int32_t height, uint8_t mode,
                                                 bool invert, bool redraw)
{
    // Past this test the data pointer is set and both sides are at least 1. A refused call changes
    // no selection and draws nothing.
    if (channel == nullptr || width <= 0 || height <= 0)
        return;
    m_knifeSelection.SelectByChannel(channel, width, height, mode, invert);
    if (redraw)
        m_grid.RedrawLayout();
}

void JigsawMainWindow::SelectKnivesByChannel()
{
    ChannelChoice choice;
    if (!RunChannelList(m_knifeSelection.IsAnySelected(), choice))
        return;
    const int32_t w = m_view.working.GetWidth();
    const int32_t h = m_view.working.GetHeight();
    // The channel must hold at least one byte per pixel of the working image. The product is taken
    // in 64 bits, because 70000 by 70000 is 4.9 billion and would not fit in 32. Modes 0 to 3 are
    // let through.
    if (choice.channel.GetSize() < uint64_t(w) * h || uint8_t(choice.mode) > 3)
        return;
    SelectKnivesByChannelData(choice.channel.GetData(), w, h, uint8_t(choice.mode), choice.invert, true);
}
