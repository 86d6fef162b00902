#pragma once
#include <cstdint>

#include "framework/controls/StatusFade.h"
#include "framework/windows/SkinWindow.h"

// A dialog whose status line shows the hint for whatever the pointer
// is over, faded in and out on a 30 ms window timer. The hints are asked of
// the plug-in's application under the dialog's hint key.
class HintedDialog : public SkinWindow {
public:
    static constexpr uint16_t kStatusTimer = 1;

    explicit HintedDialog(const char* hintKey) : m_hintKey(hintKey) {}

    void Destroy() override;
    bool OnTimer(uint16_t id) override;
    bool OnHoverControl(int32_t id) override;

    const StatusFade& GetStatus() const { return m_status; }

protected:
    // Starts the fade timer and shows the hint for nothing; the end of OnCreate,
    // once the status text is attached to m_status.
    void StartStatus();

    StatusFade m_status;

private:
    const char* m_hintKey;
};
