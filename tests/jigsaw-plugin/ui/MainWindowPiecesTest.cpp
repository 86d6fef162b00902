// Puzzle mode's piece display: rendering after effect changes (also when a
// new request arrives during the work), showing and hiding, the effect
// commands and the piece undo, whose second step redoes.
#include "MainWindowPuzzleSupport.h"

#include <cstring>

namespace jigsawui {
namespace {

class PiecesTest : public MainWindowTest {};

// The copy holds the four planes one after the other, so plane k starts at k * GetPlaneSize(),
// which BoxChanged relies on. Being a copy, it keeps its bytes when the puzzle is rendered again.
std::vector<uint8_t> PuzzlePixels(JigsawMainWindow& w)
{
    PlanarImage& p = w.GetView().puzzle;
    std::vector<uint8_t> out;
    for (int k = 0; k < 4; ++k)
        out.insert(out.end(), p.GetPlane(k), p.GetPlane(k) + p.GetPlaneSize());
    return out;
}

// True as soon as one byte of planes 0 to 2 differs inside the piece's box; plane 3, the alpha, is
// not compared. The earlier pixels must come from PuzzlePixels at the same puzzle size, because
// the index is worked out from the present width and plane size.
bool BoxChanged(JigsawMainWindow& w, const std::vector<uint8_t>& before, const PieceRecord& piece)
{
    const std::vector<uint8_t> now = PuzzlePixels(w);
    const size_t plane = w.GetView().puzzle.GetPlaneSize();
    const int32_t width = w.GetView().puzzle.GetWidth();
    for (size_t k = 0; k < 3; ++k)
        for (int32_t y = piece.box.top; y < piece.box.bottom; ++y)
            for (int32_t x = piece.box.left; x < piece.box.right; ++x) {
                // With a 600 x 400 puzzle and planes of 240000 bytes, plane 1 at x 20, y 10 gives
                // 240000 + 6000 + 20 = 246020.
                const size_t i = k * plane + size_t(y) * width + x;
                if (now[i] != before[i])
                    return true;
            }
    return false;
}

// Two brackets are recorded: blur switched on with radius 0, then radius 6. The undo swaps with
// the present state instead of walking further back, so repeated calls go from radius 6 to 0, to 6
// and to 0 again, and the first bracket is never undone.
TEST_F(PiecesTest, EnableEffectRendersThePieceAndUndoTwiceRedoes)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        JigsawEngine& engine = filter.GetEngine();
        ASSERT_EQ(engine.GetPieceCount(), 6u);
        EXPECT_TRUE(w.GetPieces().GetUndo().IsEmpty());
        const std::vector<uint8_t> original = PuzzlePixels(w);
        // Piece 1 alone is selected, which makes it the only target of EnableEffect below; piece 0
        // is checked as the one that must stay untouched.
        w.GetPicker().Select(1, PiecePicker::Combine::kReplace);
        // The adjust menu's state: blur off on the target, so Enable switches it on.
        w.GetPieces().BeginPieceUndo();
        w.GetPieces().EnableEffect(kEffectBlur);
        w.GetPieces().EndPieceUndo(true);
        EXPECT_FALSE(w.GetPieces().GetUndo().IsEmpty());
        PieceRecord* piece = engine.GetPiece(1);
        EXPECT_EQ(piece->rendered.blur.enabled, 1);
        EXPECT_FALSE(w.GetPieces().PieceNeedsRender(1));
        EXPECT_EQ(w.GetPieces().EffectFlags(1) & EffectMask(kEffectBlur), EffectMask(kEffectBlur));
        EXPECT_EQ(engine.GetPiece(0)->rendered.blur.enabled, 0);
        // Blur with radius 0 changes nothing visible; give it a radius.
        w.GetPieces().BeginPieceUndo();
        // Writing to current alone draws nothing. PieceNeedsRender reports the piece until
        // RenderPieces has brought rendered up to the same values.
        piece->current.blur.radius = 6;
        EXPECT_TRUE(w.GetPieces().PieceNeedsRender(1));
        ASSERT_TRUE(w.GetPieces().RenderPieces(std::vector<uint32_t>{0, 1}, true));
        w.GetPieces().EndPieceUndo(true);
        EXPECT_TRUE(BoxChanged(w, original, *piece));
        const std::vector<uint8_t> blurred = PuzzlePixels(w);

        w.GetPieces().PieceUndo();
        EXPECT_EQ(piece->rendered.blur.radius, 0);
        EXPECT_EQ(piece->rendered.blur.enabled, 1);
        w.GetPieces().PieceUndo();  // redo
        EXPECT_EQ(piece->rendered.blur.radius, 6);
        EXPECT_EQ(PuzzlePixels(w), blurred);
        w.GetPieces().PieceUndo();
        // Blur is still enabled here, but with radius 0 it leaves the pixels alone, so the whole
        // puzzle has to match the copy taken before any effect.
        EXPECT_EQ(PuzzlePixels(w), original);
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{1}));
        // A bracket that changes nothing keeps the step.
        w.GetPieces().BeginPieceUndo();
        w.GetPieces().EndPieceUndo(true);
        // The last undo left radius 0 in place and radius 6 in the step. Had the empty bracket
        // replaced that step, this call would stay at radius 0 instead of reaching 6.
        w.GetPieces().PieceUndo();
        EXPECT_EQ(piece->rendered.blur.radius, 6);
    });
    Run(steps);
}

// The selection and the shown flags belong to the undo step as well as the effects. The mask is
// compared apart from the flags, since restoring the flags alone would leave it showing the wrong
// pieces.
TEST_F(PiecesTest, UndoRestoresSelectionAndShownFlagsWithTheMask)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        w.GetPicker().Select(4, PiecePicker::Combine::kReplace);
        // Piece 4 is selected before the bracket begins, so {4} with piece 5 shown is the state to
        // return to, and {2} with piece 5 hidden is what the second undo brings back.
        w.GetPieces().BeginPieceUndo();
        w.GetPicker().Select(2, PiecePicker::Combine::kReplace);
        w.GetPieces().SetPieceShown(5, false);
        w.GetPieces().EndPieceUndo(true);
        EXPECT_EQ(filter.GetEngine().GetPiece(5)->shown, 0);
        w.GetPieces().PieceUndo();
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{4}));
        EXPECT_EQ(filter.GetEngine().GetPiece(5)->shown, 1);
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
        w.GetPieces().PieceUndo();
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{2}));
        EXPECT_EQ(filter.GetEngine().GetPiece(5)->shown, 0);
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
    });
    Run(steps);
}

// Follows one pixel of piece 3 through hiding, reversing and resetting. The targets are the
// selected pieces, or all six when none is selected.
TEST_F(PiecesTest, ShowHideReverseAndResetOnTheTargets)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        JigsawEngine& engine = filter.GetEngine();
        const PieceRecord* piece = engine.GetPiece(3);
        const int32_t width = w.GetView().puzzle.GetWidth();
        // Piece 3 is the left cell of the second row, so its centre lies near (100, 300), well
        // inside the piece; in a plane 600 wide that is index 300 * 600 + 100 = 180100.
        const int32_t cx = (piece->box.left + piece->box.right) / 2;
        const int32_t cy = (piece->box.top + piece->box.bottom) / 2;
        ASSERT_EQ(w.GetPieces().PieceAt(cx, cy), 3);
        // The pointer is taken once and read again after later commands, so this test needs the
        // puzzle to keep its plane memory while pieces are hidden and shown.
        const uint8_t* alpha = w.GetView().puzzle.GetPlane(3);
        EXPECT_GT(alpha[size_t(cy) * width + cx], 0);
        w.GetPicker().Select(3, PiecePicker::Combine::kReplace);
        w.GetPieces().SetPiecesShown(false);
        EXPECT_EQ(alpha[size_t(cy) * width + cx], 0);
        EXPECT_EQ(engine.GetPiece(2)->shown, 1);
        // Nothing selected: every piece is a target.
        w.GetPicker().DeselectAll();
        // Only piece 3 was hidden, so reversing all six leaves it as the only one shown.
        w.GetPieces().ReverseShownPieces();
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(engine.GetPiece(i)->shown, i == 3 ? 1 : 0) << i;
        EXPECT_GT(alpha[size_t(cy) * width + cx], 0);
        // Reset shows the hidden pieces again with the default effects.
        engine.GetPiece(3)->current.opacity.enabled = 1;
        // Opacity is rendered on piece 3 first, so that the reset has a non-default effect to
        // remove. Bevel is on by default and must be on afterwards.
        engine.GetPiece(3)->current.opacity.opacity = 10;
        ASSERT_TRUE(w.GetPieces().RenderPieces(std::vector<uint32_t>{3}, false));
        w.GetPieces().ResetEffects();
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(engine.GetPiece(i)->shown, 1) << i;
            EXPECT_EQ(engine.GetPiece(i)->rendered.opacity.enabled, 0) << i;
            EXPECT_EQ(engine.GetPiece(i)->rendered.bevel.enabled, 1) << i;
        }
    });
    Run(steps);
}

// EnableEffect decides once for all its targets whether to switch on or off, from cached flags and
// not piece by piece. Copy and paste take a piece index, where -1 stands for the selection.
TEST_F(PiecesTest, EnableTogglesWithTheStateTheMenuShowedAndCopyPasteGoesByPiece)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        JigsawEngine& engine = filter.GetEngine();
        // Bevel is on everywhere: Enable switches it off on every target.
        w.GetPieces().EnableEffect(kEffectBevel);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(engine.GetPiece(i)->rendered.bevel.enabled, 0) << i;
        // One piece with opacity on: any on means all off.
        w.GetPieces().SetContextPiece(2);
        // The context piece is the only target although nothing is selected, so opacity goes on
        // for piece 2 and no other. Setting it back to -1 makes all six the targets again.
        w.GetPieces().EnableEffect(kEffectOpacity);
        EXPECT_EQ(engine.GetPiece(2)->rendered.opacity.enabled, 1);
        w.GetPieces().SetContextPiece(-1);
        w.GetPieces().EnableEffect(kEffectOpacity);  // the cached flags still say off
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(engine.GetPiece(i)->rendered.opacity.enabled, 1) << i;

        // Paste with an empty clipboard does nothing.
        w.GetPieces().PasteEffects(-1);
        EXPECT_TRUE(w.GetPieces().GetEffectsClipboard().IsEmpty());
        engine.GetPiece(4)->current.hsl.enabled = 1;
        engine.GetPiece(4)->current.hsl.hue = 90;
        ASSERT_TRUE(w.GetPieces().RenderPieces(std::vector<uint32_t>{4}, false));
        w.GetPicker().Select(1, PiecePicker::Combine::kReplace);
        w.GetPieces().CopyEffects(4);  // that piece, although another is selected
        ASSERT_FALSE(w.GetPieces().GetEffectsClipboard().IsEmpty());
        // Piece 1 is the selected one, so it alone takes the hue of 90 copied from piece 4, and
        // piece 0 keeps 0.
        w.GetPieces().PasteEffects(-1);
        EXPECT_EQ(engine.GetPiece(1)->rendered.hsl.hue, 90);
        EXPECT_EQ(engine.GetPiece(0)->rendered.hsl.hue, 0);
        w.GetPieces().PasteEffects(7);  // beyond the count
        w.GetPieces().CopyEffects(-1);  // the first selected piece
        EXPECT_EQ(engine.GetPiece(1)->rendered.hsl.hue, 90);
    });
    Run(steps);
}

// An effect window stand-in: a window of its own whose timer changes the
// targets' blur and asks for a rendering, as a dragged slider does.
class SliderWindow : public SkinWindow {
public:
    // Neither pointer is owned. The counter is a local of the test, so it must outlive this
    // window.
    SliderWindow(JigsawMainWindow* main, int* requests) : m_main(main), m_requests(requests) {}
    bool OnTimer(uint16_t) override
    {
        // Ticks outside a rendering are ignored, so a counted request is one made while the queue
        // is busy. The limit of 3 keeps the timer from restarting the work without end.
        if (*m_requests >= 3 || m_main->GetPieces().GetRenderQueue().IsBusy() == false)
            return true;
        ++*m_requests;
        JigsawEngine& engine = m_main->GetFilter()->GetEngine();
        // The counter has already gone up, so the first request asks for radius 2 + 1 = 3, which
        // differs from the 2 the test sets beforehand.
        for (uint32_t i = 3; i < 6; ++i)
            engine.GetPiece(i)->current.blur.radius = uint8_t(2 + *m_requests);
        // This call comes from inside the outer RenderPieces while it pumps messages. It has to
        // add its list to the running work instead of starting a second rendering within the
        // first.
        m_main->GetPieces().RenderPieces(std::vector<uint32_t>{3, 4, 5}, true);
        return true;
    }

private:
    JigsawMainWindow* m_main;
    int* m_requests;
};

class SliderMainWindow : public JigsawMainWindow {
public:
    explicit SliderMainWindow(int* requests) : m_requests(requests) {}

protected:
    // The stand-in is made and shown here; the main window's own creation of
    // it then fails (it exists) and leaves it in place, so the rendering pumps.
    std::unique_ptr<SkinWindow> NewEffectWindow(EffectType) override
    {
        auto window = std::make_unique<SliderWindow>(this, m_requests);
        if (!window->CreateFromSkin("About", kUnsetCoord, kUnsetCoord, this))
            return nullptr;
        // EXPECT is used because ASSERT returns without a value on failure, which does not compile
        // in a function returning a pointer.
        EXPECT_TRUE(window->StartTimer(1, 1));
        return window;
    }

private:
    int* m_requests;
};

// The outer call lists only pieces 0 to 2 and the timer's request only 3 to 5. All six being up to
// date at the end shows that the restart kept both lists.
TEST_F(PiecesTest, ARequestDuringTheRenderingRestartsItWithBothListsWithoutNesting)
{
    int requests = 0;
    // The lambda and the windows it makes refer to the local counter, so Run has to finish before
    // the test returns, as it does here.
    filter.makeWindow = [&requests] { return std::unique_ptr<JigsawDialogWindow>(new SliderMainWindow(&requests)); };
    Steps steps;
    steps.Add([this, &requests](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        JigsawEngine& engine = filter.GetEngine();
        EXPECT_FALSE(w.GetPieces().OpenEffectWindow(kEffectBlur));
        ASSERT_NE(w.GetPieces().GetEffectWindow(), nullptr);
        for (uint32_t i = 0; i < 6; ++i) {
            engine.GetPiece(i)->current.blur.enabled = 1;
            engine.GetPiece(i)->current.blur.radius = 2;
        }
        // The stand-in's timer is due when the rendering first pumps.
        qx::driver::AdvanceClock(20);
        std::vector<uint32_t> list;
        // Fifty entries repeat 0, 1, 2, so the list also holds duplicates: 17 times piece 0, 17
        // times piece 1 and 16 times piece 2.
        for (int k = 0; k < 50; ++k)
            list.push_back(uint32_t(k % 3));
        ASSERT_TRUE(w.GetPieces().RenderPieces(list, true));
        EXPECT_FALSE(w.GetPieces().GetRenderQueue().IsBusy());
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_FALSE(w.GetPieces().PieceNeedsRender(i)) << i;
        // One tick was due when the clock was moved on, so one request is counted, and piece 4
        // must end with the radius of that request, 3.
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(engine.GetPiece(4)->rendered.blur.radius, uint8_t(2 + requests));
        // The pieces rendered before a restart were composed as well.
        std::vector<uint8_t> shown = PuzzlePixels(w);
        // Composing again may not change a pixel; a piece that was rendered but not yet composed
        // would show up as a difference.
        w.GetPieces().RenderRegion(PixelRect::Unset(), false, 0, 100);
        EXPECT_EQ(PuzzlePixels(w), shown);
        w.GetPieces().GetEffectWindow()->Destroy();
    });
    Run(steps);
}

TEST_F(PiecesTest, EffectWindowsThatCannotOpenLeaveTheControlsEnabled)
{
    // The greyscale target is set before Run, so the main window opens on it; 300 x 200 cut into 2
    // x 2 gives four pieces.
    MakeTarget(kHostModeGrayScale, 300, 200);
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 2, 2);
        EXPECT_FALSE(w.GetPieces().OpenEffectWindow(kEffectHsl));  // not an RGB document
        EXPECT_FALSE(w.GetEditMode().effectOpen);
        EXPECT_TRUE(Find(w, "Main_Apply", kControlButton)->IsEnabled());
        // Called directly, without an effect window, to check the pair by itself: Apply goes off
        // and comes back, while Help stays usable in between.
        w.GetPieces().DisableForEffect();
        EXPECT_FALSE(Find(w, "Main_Apply", kControlButton)->IsEnabled());
        EXPECT_TRUE(Find(w, "Main_Help", kControlButton)->IsEnabled());
        w.GetPieces().EnableAfterEffect();
        EXPECT_TRUE(Find(w, "Main_Apply", kControlButton)->IsEnabled());
        EXPECT_STREQ(PieceDisplay::EffectWindowName(kEffectColorOverlay), "FXcovr");
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
