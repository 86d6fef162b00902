// JigsawMainWindow: construction, closing and teardown, the notifications
// read once, the mode indicator and the layout's hand-off to the engine.
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

#include <optional>

#include "framework/controls/Slider.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterBase.h"

JigsawMainWindow::JigsawMainWindow() = default;

// The Cutter and an effect window go before the members they point into.
JigsawMainWindow::~JigsawMainWindow()
{
    m_modes.BeginTearDown();
    m_pieces.DeleteEffectWindow();
    // The Cutter is the first member declared, so without this reset it would be destroyed last,
    // after the layout, grid and history.
    m_cutter.reset();
}

// Windows this one owns are taken down first and told nothing: their
// callbacks must not reach a window that is going away.
void JigsawMainWindow::TearDownOwnedWindows()
{
    m_modes.BeginTearDown();
    m_pieces.CloseEffectWindow();
    if (m_cutter)
        m_cutter->CloseQuietly();
}

void JigsawMainWindow::Destroy()
{
    // An open effect window blocks closing, and a second call on a destroyed window does nothing.
    // Both tests come before the position and the result are written.
    if (m_mode.effectOpen || IsDestroyed())
        return;
    if (Filter() != nullptr) {
        RECT rect{};
        if (GetScreenRect(rect))
            Filter()->WriteWindowPos(String(kSkinName), String(kOpener), int32_t(rect.left), int32_t(rect.top));
        // ApplyLayout clears m_applied when the engine does not take the layout, so such a dialog
        // ends as cancelled although Apply was asked.
        if (m_applied)
            Filter()->SetResultOk();
        else
            Filter()->SetResultCancelled();
    }
    // The owned windows go while this window still exists; the base class destroys it only
    // afterwards.
    TearDownOwnedWindows();
    SkinWindow::Destroy();
}

void JigsawMainWindow::ApplyLayout()
{
    // The flag arrives as a request and leaves as a result: it is cleared first and set again only
    // if the engine accepts the layout. The outcome of SaveLastData is not consulted, so it does
    // not decide whether Apply succeeds.
    m_applied = 0;
    m_history.SaveLastData();
    if (m_mode.layout && m_cutter)
        m_cutter->SaveLastShape();
    m_applied = CopyLayoutToEngine() ? 1 : 0;
}

bool JigsawMainWindow::CopyLayoutToEngine()
{
    if (Filter() == nullptr)
        return false;
    return Filter()->GetEngine().SetLayout(m_layout);
}

void JigsawMainWindow::ShowModeIndicator()
{
    using Mode = MainControls::Mode;
    // Layout is tested first, so it wins if both flags are set; Puzzle is what remains when
    // neither is.
    const PixelRect all = m_controls.ShowMode(m_mode.layout       ? Mode::kLayout
                                              : m_mode.effectOpen ? Mode::kEffect
                                                                  : Mode::kPuzzle);
    if (!all.IsUnset())
        Repaint(all);
}

void JigsawMainWindow::ShowNoMemory()
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->ShowMessage(kNoMemoryText, kErrorCaption, this);
}

PlanarImage* JigsawMainWindow::GetRenderedImage()
{
    // The caller gets a pointer to the window's own image, not a copy, and FreeImages clears that
    // image.
    return m_view.puzzle.IsEmpty() ? nullptr : &m_view.puzzle;
}

void JigsawMainWindow::FreeImages()
{
    m_view.puzzle.Clear();
    m_view.working.Clear();
}

void JigsawMainWindow::Repaint(const PixelRect& rect)
{
    // The area is composed before it is painted, otherwise the old picture would be shown.
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
}

namespace {

// The value a notification points to, when it carries one.
template <typename T>
std::optional<T> Carried(const void* extra)
{
    // The pointer has no type of its own, so T must be exactly what the sender stored for that
    // control and code. The value is copied out; a null pointer gives an empty optional.
    return extra != nullptr ? std::optional<T>(*static_cast<const T*>(extra)) : std::nullopt;
}

}  // namespace

bool JigsawMainWindow::OnControlNotify(uint16_t code, int32_t id, const char* /*name*/, uint8_t type, void* extra)
{
    // Accelerators are told by the code alone and must be taken out before the switch, which looks
    // at the control type.
    if (code == kNotifyAccelerator)
        return m_commands.OnAccelerator(id);
    switch (type) {
    case kControlMenu:
        // Menu notifications other than a command count as handled, and a command that carries no
        // value is passed on as 0.
        return code != kNotifyMenuCommand || m_commands.OnMenuCommand(Carried<uint16_t>(extra).value_or(0));
    case kControlButton: return m_commands.OnButton(id);
    case kControlSlider:
        if (m_controls.zoom.Is(id) && (code == kNotifyValueChanged || code == kNotifyValueChanging))
            m_commands.OnZoomSlider(code, Carried<int32_t>(extra));
        return true;
    case kControlImageView:
        switch (code) {
        case kNotifyZoomChanged: m_commands.OnViewZoomed(Carried<uint8_t>(extra)); break;
        case kNotifyCursorPixel:
            // A cursor notification without a point is dropped here, whereas the other image view
            // handlers receive the empty optional and decide themselves.
            if (const std::optional<ImageViewPoint> pixel = Carried<ImageViewPoint>(extra))
                m_commands.OnCursorPixel(*pixel);
            break;
        case kNotifyViewRedrawn: m_commands.OnViewRedrawn(Carried<ImageViewPoint>(extra)); break;
        case kNotifyViewScrolling: m_commands.OnViewScrolling(Carried<ImageViewPoint>(extra)); break;
        default: break;
        }
        return true;
    default: return true;
    }
}

void JigsawMainWindow::Apply()
{
    m_applied = 1;
    EndDialog();
}

void JigsawMainWindow::EndDialog()
{
    if (IsDestroyed())
        return;
    // The Cutter's position has to be saved before Destroy, which closes the Cutter.
    if (m_mode.layout && m_cutter)
        m_cutter->SavePosition();
    // This must run before Destroy, which reads m_applied to report the dialog's result.
    if (m_applied)
        ApplyLayout();
    Destroy();
}
