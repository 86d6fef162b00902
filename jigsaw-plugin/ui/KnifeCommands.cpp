/*
 * Carries out the knife commands by handing the work to the knife selection and then asking the
 * grid to redraw the layout, so the drawing follows the changed knives. Visibility, flip and paste
 * commands first ask SelectedOnly how far they reach. Copying only fills the clipboard, which a
 * later paste reads, and needs no redraw. The channel command runs the frame's dialog, checks the
 * size of its data and ends in the same selection step as a direct call with channel bytes.
 */
#include "jigsaw-plugin/ui/KnifeCommands.h"

#include "framework/base/UInt32Array.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/ui/ChannelListWindow.h"
#include "jigsaw-plugin/ui/EditMode.h"
#include "jigsaw-plugin/ui/KnifeGrid.h"
#include "jigsaw-plugin/ui/LayoutShaping.h"
#include "jigsaw-plugin/ui/MainFrame.h"
#include "jigsaw-plugin/ui/MainView.h"

// Keeps references only, so the objects passed in must outlive this one. The mode and the view are
// read at the time of each command and may change in between.
KnifeCommands::KnifeCommands(KnifeSelection& selection, KnifeLayout& layout, KnifeGrid& grid, LayoutShaping& shaping,
                             const EditMode& mode, const MainView& view, MainFrame& frame)
    : m_selection(selection), m_layout(layout), m_grid(grid), m_shaping(shaping), m_mode(mode), m_view(view),
      m_frame(frame)
{}

bool KnifeCommands::SelectedOnly() const
{
    return !m_mode.adjust;
}

void KnifeCommands::SelectAll(bool value, KnifeSelection::Knives knives)
{
    m_selection.SelectAll(value, knives);
    m_grid.RedrawLayout();
}

void KnifeCommands::SelectOnly(KnifeSelection::Knives knives)
{
    using Knives = KnifeSelection::Knives;
    // Clears the other direction without a redraw, then SelectAll selects the wanted one and draws
    // once for both steps. A value other than kVertical clears the vertical knives; for kAll that
    // does no harm, since all are selected next.
    m_selection.SelectAll(false, knives == Knives::kVertical ? Knives::kHorizontal : Knives::kVertical);
    SelectAll(true, knives);
}

void KnifeCommands::SelectByVisibility(bool hidden)
{
    m_selection.SelectByVisibility(hidden);
    m_grid.RedrawLayout();
}

void KnifeCommands::Inverse()
{
    m_selection.Inverse();
    m_grid.RedrawLayout();
}

void KnifeCommands::SelectRandom(bool value)
{
    // A redraw costs a new computation of the knives, so it is left out when the selection answers
    // that there is nothing to show.
    if (m_selection.SelectRandom(value))
        m_grid.RedrawLayout();
}

void KnifeCommands::SelectLine(uint16_t line, bool horizontal, bool value)
{
    m_selection.SelectLine(line, horizontal, value);
    m_grid.RedrawLayout();
}

void KnifeCommands::SetShown(bool show)
{
    m_selection.SetShown(show, SelectedOnly());
    m_grid.RedrawLayout();
}

void KnifeCommands::ReverseShown()
{
    m_selection.ReverseShown(SelectedOnly());
    m_grid.RedrawLayout();
}

void KnifeCommands::Show(const UInt32Array& ids, bool show)
{
    if (ids.GetCount() == 0)
        return;
    m_selection.Show(ids, show);
    m_grid.RedrawLayout();
}

void KnifeCommands::Flip(FlipChange change, KnifeSelection::Flips flips)
{
    switch (change) {
    case FlipChange::kToggle: m_selection.Flip(flips, SelectedOnly()); break;
    case FlipChange::kRandom: m_selection.RandomFlips(flips, SelectedOnly()); break;
    case FlipChange::kInterleave: m_selection.InterleaveFlips(flips, SelectedOnly()); break;
    case FlipChange::kClear: m_selection.ClearFlips(flips, SelectedOnly()); break;
    }
    m_grid.RedrawLayout();
}

// A negative index takes the first affected knife and ignores the direction. An index past the end
// finds no knife, and the clipboard then keeps its earlier shape.
void KnifeCommands::CopyShape(int32_t index, bool vertical)
{
    const KnifeSegment* from = nullptr;
    if (index < 0) {
        // Takes the adjust flag itself, the reverse of SelectedOnly, which the other commands
        // pass.
        from = m_selection.FirstAffected(m_mode.adjust);
    } else {
        const std::vector<KnifeSegment>& knives = vertical ? m_layout.vSegments : m_layout.hSegments;
        if (size_t(index) < knives.size())
            from = &knives[size_t(index)];
    }
    // The pointer leads into the layout or the selection's knives, so it is used at once and not
    // kept: a change of the line counts may move them.
    if (from != nullptr)
        m_clipboard.Set(*from);
}

// A null list and an empty list differ: null means the affected knives, while a list is passed on
// as it stands.
void KnifeCommands::PasteShapes(const UInt32Array* ids)
{
    if (m_clipboard.IsEmpty())
        return;
    m_selection.PasteShape(m_clipboard.Get(), ids, SelectedOnly());
    m_grid.RedrawLayout();
}

// The order matters: a plain click clears the old selection before the clicked knives are handled,
// otherwise it would clear them again.
void KnifeCommands::ClickKnives(uint8_t keys, const UInt32Array& ids)
{
    if (ids.GetCount() == 0)
        return;
    const KnifeSelection::Click click = KnifeSelection::ClickFor(keys);
    if (click == KnifeSelection::Click::kSelect)
        m_selection.SelectAll(false);
    // Only the first knife of the list gives its shape to the Cutter. If its id finds no knife,
    // this step is skipped and the click still goes through.
    if (KnifeSegment* first = m_selection.KnifeById(ids.GetAt(0)))
        m_shaping.CopyShapeToCutter(*first);
    m_selection.ClickKnives(click, ids);
    m_grid.RedrawLayout();
}

// Unlike ClickKnives, the click kind is given and not read from the keys, the selection is not
// cleared first, and the Cutter's shape stays.
void KnifeCommands::MenuClick(KnifeSelection::Click click, const UInt32Array& ids)
{
    if (ids.GetCount() == 0)
        return;
    m_selection.ClickKnives(click, ids);
    m_grid.RedrawLayout();
}

bool KnifeCommands::KnivesAt(int32_t x, int32_t y, UInt32Array& ids) const
{
    return m_selection.KnivesAt(x, y, m_view.scale.zoom, ids);
}

// Null data or an empty size changes nothing. The length is not known here, so the caller must
// supply width x height bytes.
void KnifeCommands::SelectByChannel(const uint8_t* channel, int32_t width, int32_t height, ChannelSelectMode mode,
                                    bool invert)
{
    if (channel == nullptr || width <= 0 || height <= 0)
        return;
    m_selection.SelectByChannel(channel, width, height, mode, invert);
    m_grid.RedrawLayout();
}

void KnifeCommands::SelectByChannelList()
{
    ChannelChoice choice;
    if (!m_frame.RunChannelList(m_selection.IsAnySelected(), choice))
        return;
    const int32_t w = m_view.working.GetWidth();
    const int32_t h = m_view.working.GetHeight();
    // The product is made in 64 bits: 50000 x 50000 is 2,500,000,000, beyond a signed 32-bit
    // number. A channel that is too short is dropped before it can be read past its end.
    if (choice.channel.GetSize() < uint64_t(w) * h)
        return;
    SelectByChannel(choice.channel.GetData(), w, h, choice.mode, choice.invert);
}
