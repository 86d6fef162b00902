// JigsawMainWindow: the menus of the menu buttons and the preview's context
// menu, each shown for the window's state of the moment and, for the
// context menus, what lies under the point (a piece, knives, a knot).
#include "framework/host/HostImageInfo.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

// Collects the modes, undo, selection and clipboard state into a MainMenus::State just before a
// menu opens, so that its items match the window at that moment. The preview menu first looks for
// a piece, or for knives and a knot, under the point and falls back to the view menu. What it
// finds stays in m_contextPiece, m_contextKnives and m_contextKnot.
MainMenus::State JigsawMainWindow::MenuState() const
{
    MainMenus::State state;
    state.layout = m_layoutMode != 0;
    state.adjust = m_adjustMode != 0;
    state.effectOpen = m_effectWindowOpen != 0;
    state.rgb = IsRgbDocument();
    // The two modes keep separate undo stacks, and the menu reports on the one in use.
    state.undoEmpty = state.layout ? m_layoutUndo.IsEmpty() : m_pieceUndo.IsEmpty();
    const HostImageInfo* info = ImageInfo();
    // Drawings need at least one line and a known positive resolution. The negated comparison also
    // turns away a NaN, which a test for <= 0 would let through.
    state.drawingsOff = (m_layout.vLineCount == 0 && m_layout.hLineCount == 0) || info == nullptr ||
                        !(info->horizontalResolution > 0.0) || state.adjust;
    state.selection = MenuSelectionState();
    state.splitter = m_layout.knifeThickness > 0;
    state.extras = m_extras != 0;
    state.knifeClipboardEmpty = m_knifeClipboard.IsEmpty();
    state.effectsClipboardEmpty = m_effectsClipboard.IsEmpty();
    return state;
}

uint8_t JigsawMainWindow::MenuSelectionState() const
{
    return m_layoutMode ? KnifeSelectionState() : PieceSelectionState();
}

void JigsawMainWindow::ShowMainMenu()
{
    m_menus.ShowMain(MenuState());
}

void JigsawMainWindow::ShowSelectMenu()
{
    m_menus.ShowSelect(MenuState());
}

// The Enable items of Puzzle mode act on the targets with the state the
// menu showed.
void JigsawMainWindow::ShowAdjustMenu()
{
    uint8_t flags = 0;
    // In Layout mode the flags stay 0 and the piece remembered from an earlier menu is left alone.
    if (!m_layoutMode) {
        flags = EffectFlags(-1);
        m_cachedEffectFlags = flags;
        m_contextPiece = -1;
    }
    m_menus.ShowAdjust(MenuState(), flags);
}

void JigsawMainWindow::ShowPreviewMenu(int32_t x, int32_t y)
{
    // Both coordinates must be kNoPoint to mean that there is no point; one alone still counts as
    // a position.
    const bool atPoint = !(x == kNoPoint && y == kNoPoint);
    if (atPoint && !m_layoutMode) {
        const ImageViewPoint p = m_imageView.ViewToImage(x - m_previewRect.left, y - m_previewRect.top);
        m_contextPiece = PieceAtPoint(p.x, p.y);
        if (m_contextPiece >= 0) {
            const PieceRecord* piece = Engine()->GetPiece(uint32_t(m_contextPiece));
            m_menus.ShowPiece(MenuState(), x, y, piece->selected != 0, piece->shown != 0, EffectFlags(m_contextPiece));
            return;
        }
    }
    if (atPoint && m_layoutMode) {
        const int32_t px = x - m_previewRect.left;
        const int32_t py = y - m_previewRect.top;
        const bool knives = KnivesAtPoint(px, py, m_contextKnives);
        // Reset first, so that a knot from an earlier menu cannot pass for one under this point.
        m_contextKnot = -1;
        if (m_adjustMode)
            if (const KnotHandles::Handle* handle = m_knotHandles.At(px, py))
                m_contextKnot = handle->knot;
        if (knives || m_contextKnot >= 0) {
            int32_t knot = -1;
            if (m_contextKnot >= 0) {
                const GridNode& node = m_layout.knots[size_t(m_contextKnot)];
                // 1 says the knot sits at its own place, with both offsets zero, and 0 that it has
                // been moved. Without a knot the value stays -1.
                knot = node.dx == 0.0f && node.dy == 0.0f ? 1 : 0;
            }
            // When a knot was hit but no knife, the count passed is 0.
            m_menus.ShowKnives(MenuState(), x, y, knives ? m_contextKnives.GetCount() : 0, knot);
            return;
        }
    }
    m_menus.ShowView(MenuState(), atPoint, x, y);
}
