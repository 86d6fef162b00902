// The Cutter's window and its nine values: what it shows when it opens
// beside the main window, how slider moves and typed values reach the main
// window, the smoothness of the selection, Clone, and closing.
#include "CutterTestSupport.h"

#include <cstring>

#include "framework/controls/ProgressBar.h"
#include "jigsaw-plugin/engine/LayoutSamples.h"
#include "jigsaw-plugin/engine/Pictures.h"

namespace jigsawui {
namespace {

// Drives the Cutter and the main window together and compares three places a value can be: the
// Cutter's controls, the Cutter's own fields such as shape and mutation, and the main window's
// layout. A test queues steps and hands them to Run. Input given at the end of a step is as a rule
// checked in the next one, so the order of steps is part of each test. The layout holds lines, not
// rows or columns: 2 rows are 1 horizontal line and 3 columns are 2 vertical ones. Pieces come
// into being only through Cut.
TEST_F(CutterTest, OpensBesideTheMainWindowWithEveryElementAndOnlyCutLeavesItAtTheFirstStart)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_TRUE(InfoOf(c.GetHwnd()).visible);
        // The type is part of the lookup, so an element that exists under the right name but as
        // another kind of control counts as absent.
        const struct {
            const char* name;
            uint8_t type;
        } elements[] = {
            {"Cutter_Help", kControlButton},
            {"Cutter_CloseX", kControlButton},
            {"Cutter_FlipH", kControlButton},
            {"Cutter_FlipU", kControlButton},
            {"Cutter_Save", kControlButton},
            {"Cutter_Load", kControlButton},
            {"Cutter_Presets", kControlButton},
            {"Cutter_ReClone", kControlButton},
            {"Cutter_ReRandom", kControlButton},
            {"Cutter_Cut", kControlButton},
            {"Cutter_Cancel", kControlButton},
            {"Cutter_Reset", kControlButton},
            {"Cutter_Redo", kControlButton},
            {"Cutter_Undo", kControlButton},
            {"Cutter_1x1", kControlRadioButton},
            {"Cutter_1x2", kControlRadioButton},
            {"Cutter_1x4", kControlRadioButton},
            {"Cutter_Status", kControlStaticText},
            {"Cutter_Clone", kControlCheckBox},
            {"Cutter_AntiAliasing", kControlCheckBox},
            {"Cutter_CuttingCover", kControlStaticImage},
            {"Cutter_CuttingAbort", kControlButton},
            {"Cutter_CuttingProgress", kControlProgressBar},
        };
        // EXPECT rather than ASSERT, with the name streamed in: the loop goes on after a failure
        // and reports each absent element by name.
        for (const auto& e : elements)
            EXPECT_NE(Find(c, e.name, e.type), nullptr) << e.name;
        // A value's slider and its edit share one name and differ only in control type, which is
        // why the other tests use the same string with SliderOf, EditOf and TextOf.
        for (const char* name : CutterValues::kNames) {
            EXPECT_NE(SliderOf(c, name), nullptr) << name;
            EXPECT_NE(EditOf(c, name), nullptr) << name;
        }
        EXPECT_EQ(Find(c, "Cutter_1x1", kControlRadioButton)->GetCheck(), 1);
        EXPECT_EQ(Find(c, "Cutter_Clone", kControlCheckBox)->GetCheck(), 1);
        EXPECT_EQ(Find(c, "Cutter_AntiAliasing", kControlCheckBox)->GetCheck(), w.Layout().antiAliasing);
        // The counts of the grid, the default knob with every anchor
        // selected (so its smoothness shows), no step to undo.
        EXPECT_EQ(TextOf(c, "Cutter_Rows"), "2");
        EXPECT_EQ(TextOf(c, "Cutter_Columns"), "3");
        EXPECT_EQ(TextOf(c, "Cutter_TipsSize"), "100");
        EXPECT_EQ(c.shape.count, 5u);
        // The smoothness controls are enabled only while anchors are selected, so this also shows
        // that the default knob opens with a selection. The text is in percent: 50 stands for an S
        // of 0.5.
        EXPECT_TRUE(EditOf(c, "Cutter_Smoothness")->IsEnabled());
        EXPECT_EQ(TextOf(c, "Cutter_Smoothness"), "50");
        EXPECT_FALSE(Find(c, "Cutter_Undo", kControlButton)->IsEnabled());
        EXPECT_FALSE(Find(c, "Cutter_Redo", kControlButton)->IsEnabled());
        // No pieces yet: only Cut leaves the Cutter.
        EXPECT_FALSE(Find(c, "Cutter_Cancel", kControlButton)->IsEnabled());
        // The close box is disabled along with Cancel. The cutting cover and its abort button
        // below are disabled for another reason: no cut is running.
        EXPECT_FALSE(Find(c, "Cutter_CloseX", kControlButton)->IsEnabled());
        EXPECT_FALSE(Find(c, "Cutter_CuttingCover", kControlStaticImage)->IsEnabled());
        EXPECT_FALSE(Find(c, "Cutter_CuttingAbort", kControlButton)->IsEnabled());
        EXPECT_GT(c.GetSnapshotSize(), 0u);
        // The main window's commands stay reachable beside it.
        RECT cutter{};
        c.GetScreenRect(cutter);
        // Only the centre of each button is tested, as that is where ClickControl-style input
        // lands. Right and bottom count as outside, following the Windows convention for a RECT.
        for (const char* name : {"Main_Apply", "Main_Cancel", "Main_Relayout"}) {
            const POINT p = CentreOf(w, name, kControlButton);
            EXPECT_FALSE(p.x >= cutter.left && p.x < cutter.right && p.y >= cutter.top && p.y < cutter.bottom) << name;
        }
        // The Cutter must be active for Escape to reach it. Escape and the disabled Cancel are
        // tried one after the other, and the next step finds the window still open only if neither
        // of them closed it.
        SetActiveWindow(c.GetHwnd());
        qx::driver::Key(VK_ESCAPE);
        ClickControl(c, "Cutter_Cancel");
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_FALSE(c.IsDestroyed());
        EXPECT_TRUE(w.IsLayoutMode());
        // The hint of the pointer's place comes in after the fade.
        const POINT p = CentreOf(c, "Cutter_Cut", kControlButton);
        // Moving without clicking is enough to ask for the hint. A click here would start the cut
        // and end Layout mode.
        qx::driver::MouseMove(p.x, p.y);
    });
    steps.Add([](JigsawMainWindow& w) {
        // The pending text is compared, not the one on show, so the check does not depend on how
        // far the fade has come. The line break is part of the expected hint.
        EXPECT_STREQ(CutterOf(w).GetPendingStatus().CStr(),
                     "Click to cut the image using the current Splitter. Once the cutting is\nover the window closes.");
    });
    Run(steps);
}

// The Cutter passes the main window's keys on while it has the focus.
TEST_F(CutterTest, AMainWindowKeyPressedInTheCutterActsInTheMainWindow)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // If the zoom were already 4, the later check would pass without the key having done
        // anything.
        ASSERT_NE(w.GetView().scale.zoom, 4);
        // A point near the top left corner of the Cutter, away from its controls, so the click
        // activates the window and changes no value.
        const POINT title = ToScreen(c, 30, 20);
        qx::driver::Click(title.x, title.y);
    });
    steps.Add([](JigsawMainWindow& w) {
        ASSERT_EQ(GetActiveWindow(), CutterOf(w).GetHwnd());
        // Alt is pressed and released as events of its own around the key. Left down, it would
        // still be held when the next step presses K.
        qx::driver::KeyDown(VK_MENU);
        qx::driver::Key('0', false, true);  // Actual Pixels
        qx::driver::KeyUp(VK_MENU);
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(w.GetView().scale.zoom, 4);
        // The Cutter stays active after passing the key on. The K below depends on this, since it
        // too has to arrive through the Cutter.
        EXPECT_EQ(GetActiveWindow(), CutterOf(w).GetHwnd());
        qx::driver::Key('K', false, true);  // Knots Manual Adjustment
    });
    steps.Add([](JigsawMainWindow& w) { EXPECT_TRUE(w.GetEditMode().adjust); });
    Run(steps);
}

// An edit works in two stages: typing moves the slider, and leaving the edit corrects the text and
// writes the layout. The test types values outside the range at both ends, then plants odd heights
// in a knife of the layout. A rebuild would overwrite them, so their survival shows that no
// rebuild took place.
TEST_F(CutterTest, TypedValuesReachTheMainWindowWhenTheEditIsLeftAndOnlyWhenTheyChange)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // 250 lies above the slider's top value of 100, so the slider, the text and the layout can
        // be told apart while the edit still has the focus.
        TypeInto(c, "Cutter_KnifeTh", "250");
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // The slider follows at once; the main window waits.
        EXPECT_EQ(SliderOf(c, "Cutter_KnifeTh")->GetValue(), 100);
        EXPECT_EQ(TextOf(c, "Cutter_KnifeTh"), "250");
        EXPECT_EQ(w.Layout().knifeThickness, 0u);
        // Typing into a second edit takes the focus from the first, which is what commits the
        // knife thickness. The 0 is below the smallest row count and comes back as 1.
        TypeInto(c, "Cutter_Rows", "0");
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(TextOf(c, "Cutter_KnifeTh"), "100");
        EXPECT_EQ(w.Layout().knifeThickness, 100u);
        ClickControl(c, "Cutter_Columns", kControlEdit);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(TextOf(c, "Cutter_Rows"), "1");
        // One row needs no horizontal line, so the corrected value 1 appears in the layout as 0.
        EXPECT_EQ(w.Layout().hLineCount, 0u);
        // A knife of its own shape: leaving the columns untouched must not
        // give it the Cutter's shape again.
        w.Layout().vSegments[0].h[2] = 0.77f;
        // A click on the status text takes the focus out of the columns edit without changing any
        // value.
        const POINT away = CentreOf(c, "Cutter_Status", kControlStaticText);
        qx::driver::Click(away.x, away.y);
    });
    steps.Add([](JigsawMainWindow& w) {
        // The count alone would prove little, because a rebuild for 3 columns gives 2 lines again.
        // The planted 0.77 is what tells an untouched knife from a rebuilt one.
        EXPECT_EQ(w.Layout().vLineCount, 2u);
        EXPECT_FLOAT_EQ(w.Layout().vSegments[0].h[2], 0.77f);
        CutterWindow& c = CutterOf(w);
        DragSlider(c, "Cutter_MutS", 40);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // The mutations are kept as fractions while the controls show percent: 40 on the slider is
        // 0.4 in the field.
        EXPECT_FLOAT_EQ(c.mutation.s, 0.4f);
        EXPECT_EQ(TextOf(c, "Cutter_MutS"), "40");
        // Let go where the grid is: no rebuild, the knife keeps its shape.
        w.Layout().vSegments[0].h[2] = 0.66f;
        DragSlider(c, "Cutter_Columns", 3, 1);
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_EQ(w.Layout().vLineCount, 2u);
        EXPECT_FLOAT_EQ(w.Layout().vSegments[0].h[2], 0.66f);
    });
    Run(steps);
}

// While the slider is dragged with Shift, the Cutter's texts follow but the layout keeps its
// lines. Releasing the button applies both counts together and leaves a step in the main window's
// history. The press, the moves and the release are therefore split over two steps, so the state
// in between can be seen.
TEST_F(CutterTest, RowsDraggedWithShiftKeepThePiecesNearSquareAndRebuildOnceOnRelease)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        const POINT from = SliderPointOnScreen(c, "Cutter_Rows", 2);
        const POINT to = SliderPointOnScreen(c, "Cutter_Rows", 4);
        // Shift goes down before the mouse button and stays down across the step boundary until
        // after the button is released, so the whole drag counts as one with Shift.
        qx::driver::KeyDown(VK_SHIFT);
        qx::driver::MouseDown(from.x, from.y);
        // The halfway point gives the slider a real drag with an intermediate position instead of
        // one jump to the end.
        qx::driver::MouseMove((from.x + to.x) / 2, to.y);
        qx::driver::MouseMove(to.x, to.y);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(TextOf(c, "Cutter_Rows"), "4");
        // The expected columns come from the grid's own ColumnsForRows, so the test does not
        // depend on the size of the picture.
        EXPECT_EQ(TextOf(c, "Cutter_Columns"), std::to_string(w.GetGrid().ColumnsForRows(4)));
        // Only preview lines so far.
        EXPECT_EQ(w.Layout().hLineCount, 1u);
        const POINT to = SliderPointOnScreen(c, "Cutter_Rows", 4);
        // The release happens where the drag ended. Another place would move the slider once more
        // and commit a different count.
        qx::driver::MouseUp(to.x, to.y);
        qx::driver::KeyUp(VK_SHIFT);
    });
    steps.Add([](JigsawMainWindow& w) {
        // Rows 4 become 3 horizontal lines. The columns are compared the other way round, lines
        // plus one, against the count the grid proposes for 4 rows.
        EXPECT_EQ(w.Layout().hLineCount, 3u);
        EXPECT_EQ(w.Layout().vLineCount + 1, w.GetGrid().ColumnsForRows(4));
        EXPECT_FALSE(w.GetHistory().GetStep().IsEmpty());
    });
    Run(steps);
}

// Smoothness belongs to each anchor, while the controls show a single value for the selection. The
// test goes through the cases in turn: different values, one value set for all, one anchor
// selected and none selected.
TEST_F(CutterTest, MixedSmoothnessShowsQuestionMarksAndLeavingItUntouchedChangesNothing)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        KnifeShape two = SpreadShape(2);
        two.s[0] = 0.2;
        two.s[1] = 0.6;
        c.LoadShape(two, false);
        // The text is the mark for mixed values, with its leading space. The slider has to stand
        // somewhere and takes the mean: 0.2 and 0.6 give 40.
        EXPECT_EQ(TextOf(c, "Cutter_Smoothness"), " ???");
        EXPECT_EQ(SliderOf(c, "Cutter_Smoothness")->GetValue(), 40);
        ClickControl(c, "Cutter_Smoothness", kControlEdit);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        const POINT away = CentreOf(c, "Cutter_Status", kControlStaticText);
        // Entering and leaving the edit with the question marks in it must not commit them as a
        // number, which would flatten both anchors to one value.
        qx::driver::Click(away.x, away.y);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_DOUBLE_EQ(c.shape.s[0], 0.2);
        EXPECT_DOUBLE_EQ(c.shape.s[1], 0.6);
        DragSlider(c, "Cutter_Smoothness", 70);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // A real change does apply to the whole selection. The value is also kept for anchors
        // inserted later, as GetInsertSmoothness shows.
        EXPECT_DOUBLE_EQ(c.shape.s[0], 0.7);
        EXPECT_DOUBLE_EQ(c.shape.s[1], 0.7);
        EXPECT_DOUBLE_EQ(c.GetInsertSmoothness(), 0.7);
        // One anchor of its own smoothness selected: the controls show it
        // and change nothing.
        c.shape.s[1] = 0.5;
        // The selection is cleared first, and the plain click without Ctrl then selects anchor 1
        // alone, so the controls have one definite value to show.
        c.Deselect();
        const POINT p = AnchorOnScreen(c, 1);
        qx::driver::Click(p.x, p.y);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(TextOf(c, "Cutter_Smoothness"), "50");
        EXPECT_EQ(SliderOf(c, "Cutter_Smoothness")->GetValue(), 50);
        // Loading 50 into the controls must not be taken for a user's change. Anchor 0 keeping its
        // 0.7 shows that nothing was written back.
        EXPECT_DOUBLE_EQ(c.shape.s[0], 0.7);
        EXPECT_DOUBLE_EQ(c.shape.s[1], 0.5);
        // Nothing selected: the smoothness cannot be set.
        c.Deselect();
        EXPECT_FALSE(EditOf(c, "Cutter_Smoothness")->IsEnabled());
        EXPECT_FALSE(SliderOf(c, "Cutter_Smoothness")->IsEnabled());
    });
    Run(steps);
}

// Clone links the Cutter's shape to the knives of the layout. With it off, a flip stays in the
// Cutter; switching it on again does not send the shape by itself, and only the re-clone button
// does.
TEST_F(CutterTest, WithoutCloneOnlyTheCuttersShapeChangesUntilReClone)
{
    Steps steps;
    // Declared outside the steps and captured by reference, since a later step needs what an
    // earlier one stored. It outlives them because Run is called in this same function.
    std::vector<float> before;
    steps.Add([](JigsawMainWindow& w) { ClickControl(CutterOf(w), "Cutter_Clone", kControlCheckBox); });
    steps.Add([&before](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // The mutations vary the copies given to the knives, so they have no use without Clone and
        // are disabled with it.
        EXPECT_FALSE(SliderOf(c, "Cutter_MutS")->IsEnabled());
        EXPECT_FALSE(EditOf(c, "Cutter_MutH")->IsEnabled());
        const KnifeSegment& knife = w.Layout().vSegments[0];
        // The heights are copied out, because the segment itself is part of the live layout and
        // would change along with it.
        before.assign(knife.h, knife.h + knife.anchorCount);
        ClickControl(c, "Cutter_FlipH");
    });
    steps.Add([&before](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // The Cutter's shape holds doubles and the layout holds floats, hence the two kinds of
        // comparison for the same 0.297 in this test.
        EXPECT_DOUBLE_EQ(c.shape.h[2], 0.297);
        EXPECT_FLOAT_EQ(w.Layout().vSegments[0].h[2], before[2]);
        ClickControl(c, "Cutter_Clone", kControlCheckBox);
    });
    steps.Add([&before](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_FLOAT_EQ(w.Layout().vSegments[0].h[2], before[2]);
        EXPECT_TRUE(Find(c, "Cutter_ReClone", kControlButton)->IsEnabled());
        ClickControl(c, "Cutter_ReClone");
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_FLOAT_EQ(w.Layout().vSegments[0].h[2], 0.297f);
        // Anchors, none selected: nothing to re-clone.
        c.Deselect();
        EXPECT_FALSE(Find(c, "Cutter_ReClone", kControlButton)->IsEnabled());
    });
    Run(steps);
}

// Reset puts back the layout of the opening with its counts and knife
// settings, sets the mutations and the knots' randomness to 0, and shows it
// all; the main window can undo it.
TEST_F(CutterTest, ResetPutsBackTheOpeningLayoutAndClearsTheMutations)
{
    // The layout is compared as a block of bytes, so a leftover in any field that is written there
    // makes the test fail, not just one in the fields checked by name.
    const auto layoutBytes = [](JigsawMainWindow& w) { return jigsaw_test::BlobBytes(w.Layout(), false); };
    std::vector<uint8_t> opening;
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) {
        // Taken before the first value is typed. Later, the layout would already hold some of the
        // changes.
        opening = layoutBytes(w);
        TypeInto(CutterOf(w), "Cutter_MutH", "40");
    });
    steps.Add([](JigsawMainWindow& w) { TypeInto(CutterOf(w), "Cutter_Rows", "4"); });
    steps.Add([](JigsawMainWindow& w) { TypeInto(CutterOf(w), "Cutter_KnifeTh", "7"); });
    steps.Add([](JigsawMainWindow& w) { TypeInto(CutterOf(w), "Cutter_RndKnots", "30"); });
    // Each edit above is committed when the next one takes the focus. The last has no successor,
    // so this click commits the knots' randomness.
    steps.Add([](JigsawMainWindow& w) { ClickControl(CutterOf(w), "Cutter_Columns", kControlEdit); });
    steps.Add([&](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // Asserted, because a Reset with nothing to put back would pass the checks of the next
        // step without doing anything.
        ASSERT_GT(c.mutation.h, 0.0f);
        ASSERT_GT(c.knotRandomness, 0.0f);
        ASSERT_EQ(w.Layout().hLineCount, 3u);
        ASSERT_EQ(w.Layout().knifeThickness, 7u);
        ClickControl(c, "Cutter_Reset");
    });
    steps.Add([&](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(layoutBytes(w), opening);
        EXPECT_EQ(c.rows, 2);
        EXPECT_EQ(c.columns, 3);
        EXPECT_EQ(c.knifeThickness, 0);
        EXPECT_EQ(c.mutation.s, 0.0f);
        EXPECT_EQ(c.mutation.u, 0.0f);
        EXPECT_EQ(c.mutation.h, 0.0f);
        EXPECT_EQ(c.knotRandomness, 0.0f);
        for (const char* name : {"Cutter_MutH", "Cutter_KnifeTh", "Cutter_RndKnots"}) {
            EXPECT_EQ(SliderOf(c, name)->GetValue(), 0) << name;
            EXPECT_EQ(TextOf(c, name), "0") << name;
        }
        EXPECT_EQ(TextOf(c, "Cutter_Rows"), "2");
        // Reset is itself a step in the main window's history. Undoing it returns the 4 rows typed
        // before, which are 3 lines.
        w.GetHistory().Undo();
        EXPECT_EQ(w.Layout().hLineCount, 3u) << "the main window's Undo takes the reset back";
    });
    Run(steps);
}

// Cancel needs pieces to return to, so the test first cuts the default grid, 2 rows by 3 columns
// into 6 pieces, and then opens the Cutter a second time. The opening that Cancel goes back to is
// this second one.
TEST_F(CutterTest, CancelPutsBackTheLayoutOfTheOpeningAndThePieces)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { ClickControl(CutterOf(w), "Cutter_Cut"); });
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_FALSE(w.IsLayoutMode());
        EXPECT_EQ(filter.GetEngine().GetPieceCount(), 6u);
        ClickControl(w, "Main_Relayout");
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_TRUE(Find(c, "Cutter_Cancel", kControlButton)->IsEnabled());
        TypeInto(c, "Cutter_Rows", "4");
        // Return commits the value while the focus stays in the edit, unlike the tests above that
        // commit by leaving it.
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(w.Layout().hLineCount, 3u);
        ClickControl(c, "Cutter_Cancel");
    });
    steps.Add([this](JigsawMainWindow& w) {
        // The main window still hands out the closed Cutter's object, so it can be asked whether
        // its window is gone.
        EXPECT_TRUE(CutterOf(w).IsDestroyed());
        EXPECT_FALSE(w.IsLayoutMode());
        EXPECT_EQ(w.Layout().hLineCount, 1u);
        EXPECT_EQ(filter.GetEngine().GetPieceCount(), 6u);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui

namespace jigsawui {
namespace {

// A picture of the Cutter beside the main window for a person to look at
// (the README shows it): on a screen wide enough for both.
TEST_F(CutterTest, APictureOfTheCutterBesideTheMainWindow)
{
    // Set before Run, so the windows are placed on this screen when they open. The second
    // rectangle is the work area, 30 pixels less at the bottom.
    qx::driver::SetMonitors({{RECT{0, 0, 1600, 800}, RECT{0, 0, 1600, 770}}});
    Steps steps;
    steps.Add([](JigsawMainWindow&) {
        // The host's own window stays out of the picture.
        if (HWND host = FindVisible("host"))
            ShowWindow(host, SW_HIDE);
    });
    steps.Add([](JigsawMainWindow& w) {
        TypeInto(CutterOf(w), "Cutter_Rows", "4");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](JigsawMainWindow& w) {
        TypeInto(CutterOf(w), "Cutter_Columns", "6");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        const POINT p = AnchorOnScreen(c, 2);
        qx::driver::MouseMove(p.x, p.y);
    });
    // Time for the hint to fade in.
    for (int tick = 0; tick < 16; ++tick)
        steps.Add([](JigsawMainWindow&) { Sleep(31); });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        RECT main{}, cutter{};
        w.GetScreenRect(main);
        c.GetScreenRect(cutter);
        EXPECT_GE(cutter.left, main.right) << "beside, not over the main window";
        // The smallest rectangle around both windows, widened by 12 pixels on each side.
        const RECT both{std::min(main.left, cutter.left) - 12, std::min(main.top, cutter.top) - 12,
                        std::max(main.right, cutter.right) + 12, std::max(main.bottom, cutter.bottom) + 12};
        const qx::driver::Image shot = qx::driver::CaptureRect(both);
        std::vector<uint8_t> planes[4];
        for (auto& plane : planes)
            plane.resize(size_t(shot.width) * shot.height);
        // The capture holds four bytes for each pixel one after another, while the writer takes
        // one plane per channel. Channel 1 of pixel 2, for example, is byte 4 * 2 + 1 = 9.
        for (size_t i = 0; i < planes[0].size(); ++i)
            for (int k = 0; k < 4; ++k)
                planes[k][i] = shot.rgba[4 * i + size_t(k)];
        std::string error;
        EXPECT_TRUE(jigsaw_test::WritePicture("varnix2-cutter.png", shot.width, shot.height, planes[0].data(),
                                              planes[1].data(), planes[2].data(), nullptr, error))
            << error;
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
