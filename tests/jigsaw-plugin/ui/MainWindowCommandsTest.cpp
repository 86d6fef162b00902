// The main window's commands in Puzzle and Layout mode through the desktop:
// accelerators with their undo, piece clicks and drags, Escape, the piece
// context items refused while an effect window is open, and a paste of an
// empty knife clipboard that leaves the undo step alone.
#include "MainWindowPuzzleSupport.h"

#include "framework/windows/ControlCodes.h"

namespace jigsawui {
namespace {

class CommandsTest : public MainWindowTest {};

POINT PieceCentre(JigsawMainWindow& w, const PieceRecord& piece)
{
    // At 100 percent: the view is the image moved by the image point at the
    // preview's origin.
    const ControlRect& r = w.GetView().preview;
    const ImageViewPoint origin = w.GetView().imageView.ViewToImageRaw(0, 0);
    return OnScreen(w, r.left + (piece.box.left + piece.box.right) / 2 - origin.x,
                    r.top + (piece.box.top + piece.box.bottom) / 2 - origin.y);
}

TEST_F(CommandsTest, AcceleratorsClicksAndDragsSelectPiecesWithUndo)
{
    MakeTarget(kHostModeRGB, 300, 200);
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(4); });
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        qx::driver::Key('A', false, true);  // Select All
    });
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_EQ(w.GetPicker().State(), 1);
        qx::driver::Key('Z', false, true);  // Undo
    });
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_EQ(w.GetPicker().State(), 0);
        const POINT p = PieceCentre(w, *filter.GetEngine().GetPiece(4));
        qx::driver::Click(p.x, p.y);
    });
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{4}));
        EXPECT_EQ(w.GetPieceSelection().GetAnchor(), 4);
        // A rubber band from piece 0 into piece 1 adds both.
        const POINT a = PieceCentre(w, *filter.GetEngine().GetPiece(0));
        const POINT b = PieceCentre(w, *filter.GetEngine().GetPiece(1));
        qx::driver::Drag(a.x, a.y, b.x, b.y, 6);
    });
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0, 1}));
        EXPECT_FALSE(w.GetPicker().Drag().IsActive());
        EXPECT_EQ(w.GetPieceSelection().GetAnchor(), -1) << "a band replaces the range's start";
        qx::driver::Key('Z', false, true);  // Undo the band
    });
    steps.Add([this](JigsawMainWindow& w) {
        // Back to the press's selection, with its range start.
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0}));
        EXPECT_EQ(w.GetPieceSelection().GetAnchor(), 0);
        // Escape in the middle of a band selects nothing.
        const POINT a = PieceCentre(w, *filter.GetEngine().GetPiece(3));
        qx::driver::MouseDown(a.x, a.y);
        qx::driver::MouseMove(a.x + 30, a.y + 10);
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_TRUE(w.GetPicker().Drag().IsActive());
        qx::driver::KeyDown(VK_ESCAPE);
        qx::driver::KeyUp(VK_ESCAPE);
    });
    steps.Add([this](JigsawMainWindow& w) {
        EXPECT_FALSE(w.GetPicker().Drag().IsActive());
        const POINT a = PieceCentre(w, *filter.GetEngine().GetPiece(3));
        qx::driver::MouseUp(a.x + 30, a.y + 10);
        // The press selected piece 3 alone; the abandoned band added nothing.
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{3}));
        qx::driver::Key(VK_DELETE);  // hide the target
    });
    steps.Add([this](JigsawMainWindow&) {
        EXPECT_EQ(filter.GetEngine().GetPiece(3)->shown, 0);
        EXPECT_EQ(filter.GetEngine().GetPiece(2)->shown, 1);
    });
    Run(steps);
}

// A press becomes a rubber band only when the cursor moves more than 5
// pixels away along either axis.
TEST_F(CommandsTest, ARubberBandStartsBeyondFivePixels)
{
    MakeTarget(kHostModeRGB, 300, 200);
    struct Case {
        int32_t dx, dy;
        bool band;
    } cases[] = {{5, 5, false}, {6, 0, true}, {0, 6, true}, {-5, -5, false}, {-6, 0, true}};
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(4); });
    steps.Add([this](JigsawMainWindow& w) { CutInto(w, filter, 3, 2); });
    POINT a{};
    for (const Case& c : cases) {
        steps.Add([this, &a, c](JigsawMainWindow& w) {
            a = PieceCentre(w, *filter.GetEngine().GetPiece(4));
            qx::driver::MouseDown(a.x, a.y);
            qx::driver::MouseMove(a.x + c.dx, a.y + c.dy);
        });
        steps.Add([&a, c](JigsawMainWindow& w) {
            EXPECT_EQ(w.GetPicker().Drag().IsActive(), c.band) << c.dx << "," << c.dy;
            qx::driver::KeyDown(VK_ESCAPE);
            qx::driver::KeyUp(VK_ESCAPE);
            qx::driver::MouseUp(a.x + c.dx, a.y + c.dy);
        });
    }
    Run(steps);
}

// Accelerator 35 switches Adjust mode in Layout only; Select All Vertical
// leaves exactly the vertical knives selected.
TEST_F(CommandsTest, AdjustModeIsForLayoutAndSelectAllVerticalReplacesTheSelection)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 2));
        w.Layout().hSegments[1].selected = 1;
        w.GetKnifeSelection().Update();
        EXPECT_TRUE(Menu(w, 37));
        for (const KnifeSegment& knife : w.Layout().vSegments)
            EXPECT_EQ(knife.selected, 1);
        for (const KnifeSegment& knife : w.Layout().hSegments)
            EXPECT_EQ(knife.selected, 0);
        EXPECT_TRUE(w.OnControlNotify(kNotifyAccelerator, 35, "", 0, nullptr));
        EXPECT_TRUE(w.GetEditMode().adjust);
        EXPECT_TRUE(w.OnControlNotify(kNotifyAccelerator, 35, "", 0, nullptr));
        EXPECT_FALSE(w.GetEditMode().adjust);
        CutInto(w, filter, 3, 2);
        EXPECT_TRUE(w.OnControlNotify(kNotifyAccelerator, 35, "", 0, nullptr));
        EXPECT_FALSE(w.GetEditMode().adjust) << "ignored in Puzzle mode";
    });
    Run(steps);
}

TEST_F(CommandsTest, PieceItemsAreRefusedWhileAnEffectWindowIsOpen)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        w.GetPieces().SetContextPiece(2);
        EXPECT_TRUE(Menu(w, 276));  // copy effects of piece 2
        EXPECT_FALSE(w.GetPieces().GetEffectsClipboard().IsEmpty());
        w.GetPieces().DisableForEffect();
        for (uint16_t value : {272, 273, 274, 275, 276, 277, 32, 126, 119})
            EXPECT_FALSE(Menu(w, value)) << value;
        EXPECT_TRUE(SelectedPieces(filter).empty());
        EXPECT_EQ(filter.GetEngine().GetPiece(2)->shown, 1);
        w.GetPieces().EnableAfterEffect();
        EXPECT_TRUE(Menu(w, 272));
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{2}));
        EXPECT_TRUE(Menu(w, 275));
        EXPECT_EQ(filter.GetEngine().GetPiece(2)->shown, 0);
        EXPECT_TRUE(Menu(w, 80));  // undo the hide
        EXPECT_EQ(filter.GetEngine().GetPiece(2)->shown, 1);
    });
    Run(steps);
}

TEST_F(CommandsTest, LayoutKnifeCommandsAndAnEmptyClipboard)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        ASSERT_TRUE(w.IsLayoutMode());
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(4, 2));  // 3 vertical lines, 1 horizontal: 6 + 4 knives
        EXPECT_TRUE(w.GetKnives().GetClipboard().IsEmpty());
        EXPECT_TRUE(w.GetHistory().GetStep().IsEmpty());
        qx::driver::Key('V', false, true);  // Paste with nothing copied
    });
    steps.Add([](JigsawMainWindow& w) {
        EXPECT_TRUE(w.GetHistory().GetStep().IsEmpty());
        EXPECT_TRUE(Menu(w, 104));  // Interleaved H over every knife
        const std::vector<uint8_t> expected = {0, 1, 0, 1, 0, 1};
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(w.Layout().vSegments[i].flipH, expected[i]) << i;
        EXPECT_FALSE(w.GetHistory().GetStep().IsEmpty());
        EXPECT_TRUE(Menu(w, 80));
        EXPECT_EQ(w.Layout().vSegments[1].flipH, 0);
        // Copy takes the shape, never the curve.
        w.Layout().vSegments[2].flipU = 1;
        w.GetKnives().CopyShape(2, true);
        EXPECT_EQ(w.GetKnives().GetClipboard().Get().curve, nullptr);
        EXPECT_EQ(w.GetKnives().GetClipboard().Get().flipU, 1);
        w.GetKnifeSelection().SelectLine(0, true, true);
        EXPECT_EQ(w.GetKnifeSelection().State(), 2);
        EXPECT_TRUE(Menu(w, 111));
        for (const KnifeSegment& knife : w.Layout().hSegments)
            EXPECT_EQ(knife.flipU, 1);
        EXPECT_EQ(w.Layout().vSegments[0].flipU, 0);
        // Random selection: a twentieth of 10 knives is at least one.
        w.GetKnifeSelection().SelectAll(false);
        w.GetKnifeSelection().SelectRandom(true);
        size_t selected = 0;
        for (const KnifeSegment& knife : w.Layout().vSegments)
            selected += knife.selected;
        for (const KnifeSegment& knife : w.Layout().hSegments)
            selected += knife.selected;
        EXPECT_EQ(selected, 1u);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
