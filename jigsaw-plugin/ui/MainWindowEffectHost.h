/*
 * Adapts the main window to the EffectHost interface, so that effect windows can ask for the
 * filter, the engine, colours and rendering without depending on the window's own class.
 */
#pragma once
#include "jigsaw-plugin/ui/EffectHost.h"

class JigsawMainWindow;

// The main window as the effect windows see it.
class MainWindowEffectHost : public EffectHost {
public:
    explicit MainWindowEffectHost(JigsawMainWindow& window) : m_window(window) {}

    JigsawFilter* GetEffectFilter() override;
    JigsawEngine* GetEffectEngine() override;
    uint8_t GetEffectImageMode() const override;
    void GetCheckerColors(uint32_t& first, uint32_t& second) const override;
    int32_t GetAnchorPiece() const override;
    bool IsRenderBusy() const override;
    bool RenderPieces(const UInt32Array& pieces, bool redraw, bool pump) override;
    void EnableAfterEffect() override;
    bool ForwardAccelerator(uint16_t code, int32_t id, void* extra) override;

private:
    // Held by reference: the window must outlive this host.
    JigsawMainWindow& m_window;
};
