// Cutting from the Cutter: the cut that closes it and shows the pieces,
// Escape while the image is cut (5 to 80 percent), input dropped while the
// pieces render, and the effects the new pieces take by index.
#include "CutterTestSupport.h"

#include "framework/controls/ProgressBar.h"
#include "framework/host/PluginApp.h"

namespace jigsawui {
namespace {

// Gives null when there is no main window or its Cutter is not a CutterWindow. The peek actions
// below run outside the steps, where no window is certain yet, so they test the result before
// using it.
CutterWindow* RunningCutter()
{
    JigsawMainWindow* w = Steps::MainWindow();
    return w != nullptr ? dynamic_cast<CutterWindow*>(w->GetCutter()) : nullptr;
}

// The cast relies on Find being asked for a progress bar by kind, and its result is used
// unchecked: the Cutter passed in must have that bar.
double BarValue(CutterWindow& c)
{
    return static_cast<ProgressBar*>(Find(c, "Cutter_CuttingProgress", kControlProgressBar))->GetValue();
}

TEST_F(CutterTest, ACutClosesTheCutterShowsThePiecesAndKeepsTheShapeForTheNextRun)
{
    // A click's outcome is checked in the step after it. SpreadShape(3) puts its first anchor at
    // 1/4, which is the 0.25 expected once the Cutter is opened again; the default knob has five
    // anchors, so a count of 3 can only be the kept shape.
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        c.LoadShape(SpreadShape(3), false);
        ClickControl(c, "Cutter_Cut");
    });
    steps.Add([this](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_TRUE(c.IsDestroyed());
        EXPECT_EQ(c.cutDone, 1);
        EXPECT_EQ(c.pieceCountChanged, 0) << "no pieces before: nothing to carry";
        EXPECT_FALSE(w.IsLayoutMode());
        EXPECT_EQ(filter.GetEngine().GetPieceCount(), 6u);
        int16_t count = 0;
        ASSERT_NE(filter.GetConfigStore(), nullptr);
        EXPECT_TRUE(filter.GetConfigStore()->GetShort(String("LastShape>NodesCount"), count));
        EXPECT_EQ(count, 3);
        ClickControl(w, "Main_Relayout");
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(c.shape.count, 3u);
        EXPECT_DOUBLE_EQ(c.shape.u[0], 0.25);
        EXPECT_TRUE(Find(c, "Cutter_Cancel", kControlButton)->IsEnabled()) << "pieces to go back to";
    });
    Run(steps);
}

TEST_F(CutterTest, EscapeWhileTheImageIsCutStopsTheCutAndLeavesTheCutterOpen)
{
    // Each pass sets up its own Steps and stoppedAt, and Run ends before they go out of scope, so
    // the references held by the lambdas stay valid.
    for (double at : {10.0, 40.0, 75.0}) {
        SCOPED_TRACE("Escape at " + std::to_string(at) + " percent");
        qx::driver::ClearJournal();
        Steps steps;
        double stoppedAt = -1.0;
        steps.SetPeekAction([&stoppedAt, at] {
            CutterWindow* c = RunningCutter();
            // stoppedAt is also the latch: it is -1 until the Escape is sent and the bar's value
            // afterwards. Without that test the second cut, started further down, would be stopped
            // at the same percentage.
            if (c == nullptr || !c->IsCutting() || stoppedAt >= 0.0 || BarValue(*c) < at)
                return false;
            stoppedAt = BarValue(*c);
            qx::driver::Key(VK_ESCAPE);
            return true;
        });
        steps.Add([](JigsawMainWindow& w) {
            // 12 x 12 gives the 144 pieces that the second cut must reach.
            w.GetShaping().SetRowsColumns(12, 12);
            ClickControl(CutterOf(w), "Cutter_Cut");
        });
        steps.Add([this, &stoppedAt](JigsawMainWindow& w) {
            CutterWindow& c = CutterOf(w);
            EXPECT_GE(stoppedAt, 5.0);
            EXPECT_LT(stoppedAt, 80.0);
            EXPECT_FALSE(c.IsDestroyed());
            EXPECT_FALSE(c.IsCutting());
            EXPECT_TRUE(w.IsLayoutMode());
            EXPECT_EQ(filter.GetEngine().GetPieceCount(), 0u);
            // The stopped cut left no pieces, so there is still nothing to go back to and both
            // ways of closing the Cutter stay disabled, as they were before it.
            EXPECT_FALSE(Find(c, "Cutter_Cancel", kControlButton)->IsEnabled());
            EXPECT_FALSE(Find(c, "Cutter_CloseX", kControlButton)->IsEnabled());
            EXPECT_FALSE(Find(c, "Cutter_CuttingCover", kControlStaticImage)->IsEnabled());
            for (int32_t i = 0; i < c.GetControlCount(); ++i)
                EXPECT_FALSE(c.GetControl(i)->IsHidden()) << c.GetControl(i)->GetName();
            // The controls work again, and a second cut runs to its end.
            ClickControl(c, "Cutter_Cut");
        });
        steps.Add([this](JigsawMainWindow& w) {
            EXPECT_TRUE(CutterOf(w).IsDestroyed());
            EXPECT_FALSE(w.IsLayoutMode());
            EXPECT_EQ(filter.GetEngine().GetPieceCount(), 144u);
        });
        Run(steps);
    }
}

// A cut the engine gives up (more pieces than it allows) is told in the
// engine's box and leaves the Cutter open without pieces.
TEST_F(CutterTest, ACutBeyondThePieceLimitShowsTheEnginesBoxAndKeepsTheCutterOpen)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        // The default grid makes six pieces, so a limit of 4 is enough to have the cut given up.
        filter.GetEngine().SetPieceLimit(4);
        // The journal is emptied so that the count of one box below speaks of this cut alone.
        qx::driver::ClearJournal();
        // The answer has to be waiting before the click, because the box opens while the cut is
        // running.
        AnswerMessage();
        ClickControl(CutterOf(w), "Cutter_Cut");
    });
    steps.Add([this](JigsawMainWindow& w) {
        const std::vector<qx::driver::JournalEntry> boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Field("caption"), "Error!");
        // The wording is fixed: it names 100'000 even though the limit in force is 4.
        EXPECT_EQ(boxes[0].Field("text"), "Too many (>100'000!) pieces...");
        CutterWindow& c = CutterOf(w);
        EXPECT_FALSE(c.IsDestroyed());
        EXPECT_FALSE(c.IsCutting());
        EXPECT_TRUE(w.IsLayoutMode());
        EXPECT_EQ(filter.GetEngine().GetPieceCount(), 0u);
    });
    Run(steps);
}

TEST_F(CutterTest, EscapeAndTheAbortButtonAreLostWhileThePiecesRender)
{
    Steps steps;
    bool pressed = false;
    steps.SetPeekAction([&pressed] {
        CutterWindow* c = RunningCutter();
        // Waits for 85 percent, past the 80 at which the image is cut and Escape still counts. The
        // flag keeps the input to a single round, and the last step checks it, since without any
        // input a finished cut would prove nothing.
        if (c == nullptr || !c->IsCutting() || pressed || BarValue(*c) < 85.0)
            return false;
        pressed = true;
        qx::driver::Key(VK_ESCAPE);
        ClickControl(*c, "Cutter_CuttingAbort");
        return true;
    });
    steps.Add([](JigsawMainWindow& w) {
        w.GetShaping().SetRowsColumns(6, 6);
        ClickControl(CutterOf(w), "Cutter_Cut");
    });
    steps.Add([this, &pressed](JigsawMainWindow& w) {
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(CutterOf(w).IsDestroyed());
        EXPECT_FALSE(w.IsLayoutMode());
        // All 6 x 6 pieces are there, so neither the key nor the button took effect.
        EXPECT_EQ(filter.GetEngine().GetPieceCount(), 36u);
    });
    Run(steps);
}

TEST_F(CutterTest, NewPiecesTakeTheEffectsOfThePiecesWithTheirIndex)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { ClickControl(CutterOf(w), "Cutter_Cut"); });
    steps.Add([this](JigsawMainWindow& w) {
        JigsawEngine& engine = filter.GetEngine();
        ASSERT_EQ(engine.GetPieceCount(), 6u);
        // Two different effects on two pieces: number 2 is hidden and number 4 gets an opacity of
        // 100. The others stay as they are, so a mix-up of indices would show.
        engine.GetPiece(2)->shown = 0;
        engine.GetPiece(4)->rendered.opacity = OpacityParams{1, 100};
        ClickControl(w, "Main_Relayout");
    });
    steps.Add([](JigsawMainWindow& w) { ClickControl(CutterOf(w), "Cutter_Cut"); });
    steps.Add([this](JigsawMainWindow& w) {
        JigsawEngine& engine = filter.GetEngine();
        ASSERT_EQ(engine.GetPieceCount(), 6u);
        // Six pieces were replaced by six, so the effects carry over and no change of count is
        // told.
        EXPECT_EQ(CutterOf(w).pieceCountChanged, 0);
        EXPECT_EQ(engine.GetPiece(2)->shown, 0);
        EXPECT_EQ(engine.GetPiece(4)->rendered.opacity.opacity, 100);
        // Piece 3 was never touched and serves as the control: it still has 255, so the opacity of
        // its neighbour did not spread.
        EXPECT_EQ(engine.GetPiece(3)->rendered.opacity.opacity, 255);
        ClickControl(w, "Main_Relayout");
    });
    steps.Add([](JigsawMainWindow& w) {
        // Three rows with the columns left at three make 9 pieces instead of 6, which is what sets
        // off the message and raises pieceCountChanged to 1.
        w.GetShaping().SetRowsColumns(3, -1);
        AnswerMessage();  // the main window says the effects went back to the defaults
        ClickControl(CutterOf(w), "Cutter_Cut");
    });
    steps.Add([this](JigsawMainWindow& w) {
        JigsawEngine& engine = filter.GetEngine();
        ASSERT_EQ(engine.GetPieceCount(), 9u);
        EXPECT_EQ(CutterOf(w).pieceCountChanged, 1);
        EXPECT_EQ(LastMessage().empty(), false);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
