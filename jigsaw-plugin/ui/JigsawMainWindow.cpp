// JigsawMainWindow: construction and teardown, the working image, the mode
// indicator, the navigator's thumbnail and the layout's hand-off to the
// engine.
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

#include "framework/controls/Slider.h"
#include "framework/windows/AboutWindow.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/WorkingImage.h"

JigsawMainWindow::JigsawMainWindow() = default;

// The Cutter and an effect window go before the members they point into.
JigsawMainWindow::~JigsawMainWindow()
{
    m_modes.BeginTearDown();
    m_pieces.DeleteEffectWindow();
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
    if (m_mode.effectOpen || IsDestroyed())
        return;
    if (Filter() != nullptr) {
        RECT rect{};
        if (GetScreenRect(rect))
            Filter()->WriteWindowPos(String(kSkinName), String(kOpener), int32_t(rect.left), int32_t(rect.top));
        if (m_applied)
            Filter()->SetResultOk();
        else
            Filter()->SetResultCancelled();
    }
    TearDownOwnedWindows();
    SkinWindow::Destroy();
}

void JigsawMainWindow::ApplyLayout()
{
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
    const PixelRect all = m_controls.ShowMode(m_mode.layout       ? Mode::kLayout
                                              : m_mode.effectOpen ? Mode::kEffect
                                                                  : Mode::kPuzzle);
    if (!all.IsUnset())
        ComposeAndPaint(all);
}

void JigsawMainWindow::SetRulerUnit(uint8_t unit)
{
    m_view.rulerUnit = unit;
}

void JigsawMainWindow::ShowNoMemory()
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->ShowMessage(kNoMemoryText, kErrorCaption, this);
}

PlanarImage* JigsawMainWindow::GetRenderedImage()
{
    return m_view.puzzle.IsEmpty() ? nullptr : &m_view.puzzle;
}

void JigsawMainWindow::FreeImages()
{
    m_view.puzzle.Clear();
    m_view.working.Clear();
}

void JigsawMainWindow::ShowAbout()
{
    AboutWindow::RunOver(this);
}

void JigsawMainWindow::Repaint(const PixelRect& rect)
{
    ComposeRect(rect.left, rect.top, rect.right, rect.bottom);
    PaintRect(rect.left, rect.top, rect.right, rect.bottom);
}

bool JigsawMainWindow::OnAccelerator(int32_t id)
{
    return m_commands.OnControlNotify(kNotifyAccelerator, id, kControlNone, nullptr);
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
    if (m_mode.layout && m_cutter)
        m_cutter->SavePosition();
    if (m_applied)
        ApplyLayout();
    Destroy();
}
