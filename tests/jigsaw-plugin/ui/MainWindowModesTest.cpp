// The main window's modes: Layout with the Cutter open, Adjust with its knot
// handles, Puzzle after a cut and back by Relayout, and the end of the
// dialog while the Cutter is open.
#include "MainWindowTestSupport.h"

#include "framework/controls/StaticImage.h"

namespace jigsawui {
namespace {

class ModesTest : public MainWindowTest {};

bool Shown(JigsawMainWindow& w, const char* name)
{
    auto* image = static_cast<StaticImage*>(Find(w, name, kControlStaticImage));
    return image != nullptr && image->GetSprite().IsVisible();
}

TEST_F(ModesTest, LayoutModeAndAdjustModeByItsKey)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_TRUE(w.IsLayoutMode());
        EXPECT_TRUE(Shown(w, "Main_ModeL"));
        EXPECT_FALSE(Shown(w, "Main_ModeP"));
        EXPECT_TRUE(w.GetView().imageView.IsDim());
        EXPECT_TRUE(w.GetGrid().Layers().GetLayer().IsVisible());
        EXPECT_FALSE(Find(w, "Main_Relayout", kControlButton)->IsEnabled());
        qx::driver::Key('K', false, true);  // "Knots Manual Adjustment"
    });
    steps.Add([](JigsawMainWindow& w) {
        ASSERT_TRUE(w.GetEditMode().adjust);
        // Every knot but the four corners has a handle: 4 x 3 knots.
        EXPECT_EQ(w.GetGrid().Handles().GetCount(), 12u - 4u);
        // Knives blue, handles in the selected layer in black.
        EXPECT_EQ(w.GetGrid().Layers().GetLayer().GetPlane(2)[0], 255);
        EXPECT_EQ(w.GetGrid().Layers().GetSelectedLayer().GetPlane(0)[0], 0);
        EXPECT_TRUE(w.GetGrid().Layers().GetSelectedLayer().IsVisible());
        qx::driver::Key('K', false, true);
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_FALSE(w.GetEditMode().adjust);
        EXPECT_EQ(w.GetGrid().Layers().GetLayer().GetPlane(2)[0], 0);
        EXPECT_EQ(w.GetGrid().Layers().GetSelectedLayer().GetPlane(0)[0], 255);
    });
    Run(steps);
}

TEST_F(ModesTest, ACutEntersPuzzleModeAndRelayoutHandsThePiecesEffectsToTheNewCutter)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        ASSERT_TRUE(w.CopyLayoutToEngine());
        JigsawEngine& engine = filter.GetEngine();
        PlanarImage& image = w.GetView().working;
        const uint8_t* planes[3] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2)};
        ASSERT_TRUE(engine.CutPieces(image.GetWidth(), image.GetHeight(), filter.GetCoverage(), image.GetWidth(),
                                     planes, image.GetWidth(), 3, 0, 100, true));
        ASSERT_EQ(engine.GetPieceCount(), 6u);
        engine.GetPiece(2)->shown = 0;
        w.GetCutter()->cutDone = 1;
        w.GetModes().OnCutterClosed();
        EXPECT_FALSE(w.IsLayoutMode());
        EXPECT_TRUE(Shown(w, "Main_ModeP"));
        EXPECT_FALSE(Shown(w, "Main_ModeL"));
        EXPECT_FALSE(w.GetView().imageView.IsDim());
        EXPECT_FALSE(w.GetGrid().Layers().GetLayer().IsVisible());
        EXPECT_TRUE(Find(w, "Main_Relayout", kControlButton)->IsEnabled());
        EXPECT_EQ(w.GetView().puzzle.GetWidth(), 600);
        EXPECT_EQ(w.GetView().imageView.GetImage(), &w.GetView().puzzle);
        // The pieces fill the puzzle: inside a piece the alpha is set.
        EXPECT_GT(w.GetView().puzzle.GetPlane(3)[size_t(100) * 600 + 100], 0);
        EXPECT_GE(w.GetPieces().PieceAt(10, 10), 0);
        EXPECT_EQ(w.GetPieces().PieceAt(-1, 10), -1);
        // Relayout from the button: Layout mode with a new Cutter that
        // carries what the pieces showed.
        ClickControl(w, "Main_Relayout");
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_TRUE(w.IsLayoutMode());
        ASSERT_NE(w.GetCutter(), nullptr);
        ASSERT_EQ(w.GetCutter()->openingEffects.size(), 6u);
        EXPECT_EQ(w.GetCutter()->openingEffects[2].shown, 0);
        EXPECT_EQ(w.GetCutter()->openingEffects[1].shown, 1);
        EXPECT_EQ(w.GetView().imageView.GetImage(), &w.GetView().working);
        EXPECT_TRUE(w.GetHistory().GetStep().IsEmpty());
    });
    Run(steps);
}

// A Cutter with a window of its own that, like the editor, tells the main
// window when it goes, even while the main window itself is going away.
class WindowedCutter : public CutterBase {
public:
    explicit WindowedCutter(int* closedCalls) : m_closedCalls(closedCalls) {}
    bool Open(SkinWindow* owner, int32_t x, int32_t y) override
    {
        m_owner = static_cast<JigsawMainWindow*>(owner);
        if (!CreateFromSkin("About", x, y, owner))
            return false;
        ComposeRect();
        Show();
        return true;
    }
    void Destroy() override
    {
        SkinWindow::Destroy();
        ++*m_closedCalls;
        m_owner->GetModes().OnCutterClosed();
    }
    void CloseQuietly() override { Destroy(); }

private:
    JigsawMainWindow* m_owner = nullptr;
    int* m_closedCalls;
};

// What the window saw of its Cutter, read after the window is gone.
struct CutterEnd {
    int closedCalls = 0;
    bool layoutModeAtEnd = false;
};

class CutterWindowTest : public JigsawMainWindow {
public:
    explicit CutterWindowTest(CutterEnd* end) : m_end(end) {}
    ~CutterWindowTest() override { m_end->layoutModeAtEnd = IsLayoutMode(); }

protected:
    std::unique_ptr<CutterBase> NewCutter() override { return std::make_unique<WindowedCutter>(&m_end->closedCalls); }

private:
    CutterEnd* m_end;
};

TEST_F(ModesTest, ClosingWithTheCutterOpenTakesItDownWithoutComingBack)
{
    CutterEnd end;
    filter.makeWindow = [&end] { return std::unique_ptr<JigsawDialogWindow>(new CutterWindowTest(&end)); };
    HWND cutterWindow = nullptr;
    Steps steps;
    steps.Add([&cutterWindow](JigsawMainWindow& w) {
        cutterWindow = w.GetCutter()->GetHwnd();
        ASSERT_NE(cutterWindow, nullptr);
        EXPECT_TRUE(InfoOf(cutterWindow).visible);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps, false), kHostUserCanceled);
    EXPECT_EQ(end.closedCalls, 1);
    // The main window was left as it was: no Puzzle mode, no second end.
    EXPECT_TRUE(end.layoutModeAtEnd);
    EXPECT_FALSE(IsWindow(cutterWindow));
}

}  // namespace
}  // namespace jigsawui
