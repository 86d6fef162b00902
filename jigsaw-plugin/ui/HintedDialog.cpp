#include "jigsaw-plugin/ui/HintedDialog.h"

#include "framework/host/PluginApp.h"

namespace {

constexpr uint32_t kStatusEvery = 30;
// The dialogs ask their hints with no mode.
constexpr uint8_t kNoMode = 0;

}  // namespace

void HintedDialog::Destroy()
{
    StopTimer(kStatusTimer);
    SkinWindow::Destroy();
}

void HintedDialog::StartStatus()
{
    (void)StartTimer(kStatusEvery, kStatusTimer);  // fails only without a window, which has nothing to time then
    OnHoverControl(-1);
}

bool HintedDialog::OnTimer(uint16_t id)
{
    if (id != kStatusTimer)
        return false;
    (void)m_status.Step();  // a changed look repaints itself
    return true;
}

bool HintedDialog::OnHoverControl(int32_t id)
{
    m_status.SetText(PluginApp::FindControlHint(m_hintKey, id >= 0 ? GetControl(id) : nullptr, kNoMode));
    return true;
}
