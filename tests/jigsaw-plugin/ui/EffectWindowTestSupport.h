#pragma once
// The effect windows' tests: the dialog runs as in the main window's tests,
// a first step cuts the default layout into six pieces (three columns, two
// rows) and enters Puzzle mode, then an effect window opens over the main
// window with a stand-in for what it needs of it: the filter's engine, the
// anchor piece, the rendering of pieces (recorded, and done by the engine)
// and the busy flag a test sets.
#include <memory>
#include <vector>

#include "MainWindowTestSupport.h"
#include "framework/base/UInt32Array.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/RadioButton.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/ui/EffectHost.h"
#include "jigsaw-plugin/ui/EffectWindow.h"

namespace jigsawui {

class StandInEffectHost : public EffectHost {
public:
    struct RenderCall {
        std::vector<uint32_t> pieces;
        bool pump = false;
    };

    explicit StandInEffectHost(JigsawFilter& filter) : m_filter(filter) {}

    JigsawFilter* GetEffectFilter() override { return &m_filter; }
    JigsawEngine* GetEffectEngine() override { return &m_filter.GetEngine(); }
    uint8_t GetEffectImageMode() const override { return imageMode; }
    void GetCheckerColors(uint32_t& first, uint32_t& second) const override
    {
        first = 0xFFFFFFFF;
        second = 0xFFC0C0C0;
    }
    int32_t GetAnchorPiece() const override { return anchorPiece; }
    bool IsRenderBusy() const override { return busy; }
    bool RenderPieces(const UInt32Array& pieces, bool pump) override
    {
        RenderCall call;
        call.pump = pump;
        for (uint32_t i = 0; i < pieces.GetCount(); ++i) {
            call.pieces.push_back(pieces.GetAt(i));
            EXPECT_TRUE(m_filter.GetEngine().ApplyPieceEffects(pieces.GetAt(i)));
        }
        renders.push_back(call);
        if (onRender)
            onRender();
        return true;
    }
    void EnableAfterEffect() override { ++enabledAfter; }
    bool ForwardAccelerator(int32_t id) override
    {
        forwarded.push_back(id);
        return true;
    }

    uint8_t imageMode = 1;
    int32_t anchorPiece = -1;
    bool busy = false;
    int enabledAfter = 0;
    std::vector<RenderCall> renders;
    std::vector<int32_t> forwarded;
    std::function<void()> onRender;

private:
    JigsawFilter& m_filter;
};

class EffectWindowTest : public MainWindowTest {
protected:
    // The default layout cut into its six pieces; Puzzle mode.
    void CutDefaultLayout(JigsawMainWindow& w)
    {
        ASSERT_TRUE(w.CopyLayoutToEngine());
        JigsawEngine& engine = filter.GetEngine();
        PlanarImage& image = w.GetView().working;
        const uint8_t* planes[3] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2)};
        ASSERT_TRUE(engine.CutPieces(image.GetWidth(), image.GetHeight(), filter.GetCoverage(), image.GetWidth(),
                                     planes, image.GetWidth(), 3, 0, 100, true));
        ASSERT_EQ(engine.GetPieceCount(), 6u);
        w.GetCutter()->cutDone = 1;
        w.GetModes().OnCutterClosed();
    }

    // Opens the window as the main window does: at its stored place (or
    // centred), owned by the main window, modeless.
    template <class Window>
    Window* Open(JigsawMainWindow& w)
    {
        auto window = std::make_unique<Window>();
        window->SetHost(&stand);
        int32_t x = HostBridge::kUnsetCoord, y = HostBridge::kUnsetCoord;
        filter.ReadWindowPos(window->SkinName(), String(EffectWindow::kPositionOpener), x, y);
        if (!window->CreateFromSkin(window->SkinName().CStr(), x, y, &w))
            return nullptr;
        window->ComposeRect();
        window->PaintRect();
        window->Show();
        Window* raw = window.get();
        effect = std::move(window);
        return raw;
    }

    // Steps that cut, select the pieces given (none: every piece is a
    // target) and open the window; `then` runs with it open.
    template <class Window>
    void OpenAfterCut(Steps& steps, std::vector<uint32_t> selected, Window** out)
    {
        steps.Add([this, selected, out](JigsawMainWindow& w) {
            CutDefaultLayout(w);
            for (uint32_t i : selected)
                filter.GetEngine().GetPiece(i)->selected = 1;
            *out = Open<Window>(w);
            ASSERT_NE(*out, nullptr);
        });
    }

    PieceRecord& Piece(uint32_t i) { return *filter.GetEngine().GetPiece(i); }

    // The piece's centre x (the direction tests order the pieces by it).
    double CentreX(uint32_t i) { return (Piece(i).box.left + Piece(i).box.right) * 0.5; }

    static void Check(SkinWindow& window, const char* name, uint8_t type = kControlCheckBox)
    {
        ClickControl(window, name, type);
    }

    static bool IsChecked(SkinWindow& window, const char* name, uint8_t type = kControlCheckBox)
    {
        SkinControl* control = Find(window, name, type);
        return control != nullptr && control->GetCheck() != 0;
    }

    // Lets the 50 ms update timer fire.
    static void LetUpdateRun() { qx::driver::RunFor(120); }

    StandInEffectHost stand{filter};
    std::unique_ptr<EffectWindow> effect;
};

}  // namespace jigsawui
