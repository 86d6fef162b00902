// Puzzle mode's piece selection: one piece, all, inverse, visibility,
// random counts, range, rectangle, lasso (large and negative points), the
// splitter piece and the channel modes; the mask always follows.
#include "MainWindowPuzzleSupport.h"

#include <algorithm>

namespace jigsawui {
namespace {

// Checks which pieces each selection command picks and that the selection mask agrees with the
// result. Apart from the point arithmetic, which needs no window, a test cuts the layout with
// CutInto inside a step and then calls the picker, which changes the selected flags in the
// engine's piece records. SelectedPieces reads those flags, and MaskMatchesSelection rebuilds the
// mask from them to compare it byte for byte. Pieces are numbered row by row, so a 3 x 2 cut has 0
// to 2 on top and 3 to 5 below.
class SelectionTest : public MainWindowTest {};

// State() tells how much is selected: 0 for nothing, 2 for some pieces and 1 for all of them. The
// steps pass through these values by adding, replacing and inverting.
TEST_F(SelectionTest, OnePieceAllInverseAndVisibility)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        JigsawEngine& engine = filter.GetEngine();
        EXPECT_EQ(w.GetPicker().State(), 0);
        w.GetPicker().Select(0, PiecePicker::Combine::kAdd);
        w.GetPicker().Select(1, PiecePicker::Combine::kAdd);
        // Neither add nor remove: that piece alone, even when selected.
        w.GetPicker().Select(1, PiecePicker::Combine::kReplace);
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{1}));
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
        EXPECT_EQ(w.GetPicker().State(), 2);
        w.GetPicker().Select(6, PiecePicker::Combine::kAdd);  // beyond the count
        // Index 6 is one past the last of the six pieces and was ignored, so the inverse of {1} is
        // the other five.
        w.GetPicker().Inverse();
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0, 2, 3, 4, 5}));
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
        // Piece 1 is the one missing from {0, 2, 3, 4, 5}; adding it completes the set, and the
        // inverse of a full selection is empty.
        w.GetPicker().Select(1, PiecePicker::Combine::kAdd);
        EXPECT_EQ(w.GetPicker().State(), 1);
        w.GetPicker().Inverse();
        EXPECT_EQ(w.GetPicker().State(), 0);
        w.GetPicker().SelectAll();
        EXPECT_EQ(w.GetPicker().State(), 1);
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
        engine.GetPiece(2)->shown = 0;
        engine.GetPiece(5)->shown = 0;
        // True picks the hidden pieces and false the shown ones. Both calls replace what was
        // selected: all six were selected before, yet only 2 and 5 remain.
        w.GetPicker().SelectByVisibility(true);
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{2, 5}));
        w.GetPicker().SelectByVisibility(false);
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0, 1, 3, 4}));
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
        EXPECT_EQ(w.GetPieceSelection().GetAnchor(), -1);
    });
    Run(steps);
}

// The number taken is the piece count divided by 20 in whole numbers, but no more than there are
// pieces left to take.
TEST_F(SelectionTest, RandomSelectionTakesATwentiethOfThePieces)
{
    struct Case {
        uint16_t columns, rows;
        size_t leaveUnselected;
        size_t expected;
    };
    // 30 pieces give 30 / 20 = 1 and 100 give 5; in the last case only 3 of the 100 are
    // unselected, so 3 are taken instead of 5.
    const Case cases[] = {{6, 5, 30, 1}, {10, 10, 100, 5}, {10, 10, 3, 3}};
    // A new list of steps and a new Run for each case, so that a cut starts from Layout mode,
    // which CutInto leaves behind.
    for (const Case& c : cases) {
        Steps steps;
        steps.Add([this, c](JigsawMainWindow& w) {
            CutInto(w, filter, c.columns, c.rows);
            const uint32_t count = filter.GetEngine().GetPieceCount();
            ASSERT_EQ(count, uint32_t(c.columns) * c.rows);
            // Selects all but the last leaveUnselected pieces. In the first two cases that number
            // equals the count, so the loop does not run and nothing is selected.
            for (uint32_t i = 0; i < count - c.leaveUnselected; ++i)
                w.GetPicker().Select(i, PiecePicker::Combine::kAdd);
            w.GetPicker().SelectRandom(true);
            EXPECT_EQ(SelectedPieces(filter).size(), count - c.leaveUnselected + c.expected) << count;
            EXPECT_TRUE(MaskMatchesSelection(w, filter));
            // Deselecting takes a twentieth of the pieces away again.
            const size_t selected = SelectedPieces(filter).size();
            w.GetPicker().SelectRandom(false);
            // The three cases go from 1 to 0, from 5 to 0 and from 100 to 95. The minimum keeps
            // the unsigned subtraction from wrapping if fewer pieces are selected than would be
            // taken.
            EXPECT_EQ(SelectedPieces(filter).size(), selected - std::min<size_t>(count / 20, selected));
        });
        Run(steps);
    }
}

// A rectangle or lasso needs to meet only some of a piece's pixels, while a range needs more than
// half of them. The end of the test replaces the cut by pieces of its own to place that limit
// exactly.
TEST_F(SelectionTest, RangeRectangleAndLassoGoByThePiecesPixels)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);  // straight knives: 200 x 200 cells
        JigsawEngine& engine = filter.GetEngine();
        // A range between two neighbours: exactly those two.
        w.GetPicker().SelectRange(PiecePicker::Combine::kAdd, 0, 1);
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0, 1}));
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
        // One index out of range makes the whole call do nothing; it is not cut down to the last
        // piece, which would have selected more than the two.
        w.GetPicker().SelectRange(PiecePicker::Combine::kAdd, 0, 9);  // beyond the count
        EXPECT_EQ(SelectedPieces(filter).size(), 2u);
        // A rectangle touching a single pixel of a piece takes it.
        const PieceRecord* piece = engine.GetPiece(5);
        // Piece 5 is the right cell of the second row, so its centre is near (500, 300). The right
        // and bottom edges are exclusive, so the rectangle below covers one pixel.
        const int32_t px = (piece->box.left + piece->box.right) / 2;
        const int32_t py = (piece->box.top + piece->box.bottom) / 2;
        w.GetPicker().DeselectAll();
        w.GetPicker().SelectInRect(PixelRect{px, py, px + 1, py + 1}, PiecePicker::Combine::kAdd);
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{5}));
        // Ending at 0, which is exclusive, the rectangle stops just before the first pixel of the
        // image.
        w.GetPicker().SelectInRect(PixelRect{-50, -50, 0, 0}, PiecePicker::Combine::kAdd);  // outside: nothing
        EXPECT_EQ(SelectedPieces(filter).size(), 1u);
        // Neither add nor remove: the pieces found replace the selection, all of them.
        w.GetPicker().SelectInRect(PixelRect{0, 0, 600, 10}, PiecePicker::Combine::kReplace);
        // The strip of 10 rows crosses the whole top row of pieces, and piece 5 from before is
        // gone because the result replaces the selection.
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0, 1, 2}));
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
        // A lasso triangle inside piece 0 only, and one around no pixel.
        w.GetPicker().DeselectAll();
        // The corners are (20, 20), (120, 20) and (20, 120), all within the first cell, which
        // reaches to 200 in both directions.
        const int32_t xs[] = {20, 120, 20};
        const int32_t ys[] = {20, 20, 120};
        w.GetPicker().SelectInLasso(xs, ys, 3, PiecePicker::Combine::kAdd);
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0}));
        // A lasso round the whole image removes everything with remove.
        const int32_t bx[] = {-10, 700, 700, -10};
        // The corners lie outside the 600 x 400 image on all sides, so points beyond the image
        // have to be accepted too.
        const int32_t by[] = {-10, -10, 500, 500};
        w.GetPicker().SelectInLasso(bx, by, 4, PiecePicker::Combine::kRemove);
        EXPECT_TRUE(SelectedPieces(filter).empty());
        EXPECT_TRUE(MaskMatchesSelection(w, filter));

        // Pieces of their own, 10 rows high: the range between the first
        // two spans x 0..20; the third lies exactly half in it, the fourth
        // 6 columns of 10.
        engine.FreePieces();
        // The planes still come from the working image, which freeing the pieces leaves alone;
        // only the records and masks are made anew.
        PlanarImage& image = w.GetView().working;
        const uint8_t* planes[3] = {image.GetPlane(0), image.GetPlane(1), image.GetPlane(2)};
        std::vector<uint8_t> region(size_t(image.GetWidth()) * image.GetHeight(), 0);
        const int32_t boxes[][2] = {{0, 10}, {10, 20}, {10, 30}, {14, 24}};
        for (const auto& box : boxes) {
            // The region is not cleared between boxes. That does no harm here, since each box is
            // filled completely and the piece is taken only from within its own bounds.
            for (int32_t y = 0; y < 10; ++y)
                std::fill_n(region.begin() + y * image.GetWidth() + box[0], box[1] - box[0], 255);
            ASSERT_TRUE(engine.AddPiece(region.data(), image.GetWidth(), image.GetHeight(), box[0], 0, box[1], 10, true,
                                        planes, image.GetWidth(), 3, nullptr, 0));
        }
        w.GetPicker().SelectRange(PiecePicker::Combine::kAdd, 0, 1);
        // Piece 2 has 100 of its 200 pixels within x 0..20, exactly half, and is left out; piece 3
        // has 60 of 100 and is taken.
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0, 1, 3}));
    });
    Run(steps);
}

// Calls the static functions directly, without a window. A packed point must come back with its
// sign, as a lasso may run left of or above the image.
TEST_F(SelectionTest, LassoPointsKeepTheirSignAndLargeLassosDoNotOverflow)
{
    int32_t x = 0;
    int32_t y = 0;
    PieceSelection::UnpackPoint(PieceSelection::PackPoint(-12, -3000), x, y);
    EXPECT_EQ(x, -12);
    EXPECT_EQ(y, -3000);
    PieceSelection::UnpackPoint(PieceSelection::PackPoint(32000, 7), x, y);
    EXPECT_EQ(x, 32000);
    EXPECT_EQ(y, 7);
    // A triangle of 100,000 pixels a side: the products pass 32 bits.
    const int32_t xs[] = {0, 100000, 0};
    // The sloping side is the line x + y = 100000. A product such as 100000 * 50000 is
    // 5,000,000,000, more than 32 bits can hold.
    const int32_t ys[] = {0, 0, 100000};
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // The sums decide: 49000 + 50000 = 99000 is inside, 51000 + 50000 = 101000 is outside, and 1 +
    // 99998 = 99999 is just inside. With x = -1 the point is left of the triangle.
    const Case cases[] = {{10, 10, true},        {49000, 50000, true}, {51000, 50000, false},
                          {99990, 99990, false}, {-1, 5, false},       {1, 99998, true}};
    for (const Case& c : cases)
        EXPECT_EQ(PieceSelection::PointInLasso(xs, ys, 3, c.x, c.y), c.inside) << c.x << "," << c.y;
    // A lasso without points contains nothing, whatever the arrays hold.
    EXPECT_FALSE(PieceSelection::PointInLasso(xs, ys, 0, 1, 1));
}

// With a knife thickness of 4 the splitter becomes piece 0 and the cells follow from index 1.
// Rectangle, lasso and range pass over it even when they cover it; SelectSplitter is what selects
// it.
TEST_F(SelectionTest, TheSplitterPieceIsLeftToItsOwnCommands)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2, 4);
        JigsawEngine& engine = filter.GetEngine();
        // Six cells and the splitter make at least seven pieces; without a splitter the checks on
        // piece 0 would be about an ordinary cell.
        ASSERT_GE(engine.GetPieceCount(), 7u);
        w.GetPicker().SelectInRect(PixelRect{0, 0, 600, 400}, PiecePicker::Combine::kAdd);
        const std::vector<uint32_t> all = SelectedPieces(filter);
        EXPECT_EQ(all.size(), engine.GetPieceCount() - 1);
        EXPECT_EQ(engine.GetPiece(0)->selected, 0);
        const int32_t xs[] = {-5, 605, 605, -5};
        const int32_t ys[] = {-5, -5, 405, 405};
        // Clearing first lets the check on piece 0 speak for the lasso alone and not for what the
        // rectangle left.
        w.GetPicker().DeselectAll();
        w.GetPicker().SelectInLasso(xs, ys, 4, PiecePicker::Combine::kAdd);
        EXPECT_EQ(engine.GetPiece(0)->selected, 0);
        w.GetPicker().SelectRange(PiecePicker::Combine::kAdd, 1, 2);
        EXPECT_EQ(engine.GetPiece(0)->selected, 0);
        w.GetPicker().DeselectAll();
        w.GetPicker().SelectSplitter(true);
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0}));
        w.GetPicker().SelectSplitter(false);
        EXPECT_TRUE(SelectedPieces(filter).empty());
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
    });
    Run(steps);
}

TEST_F(SelectionTest, ChannelModes)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        CutInto(w, filter, 3, 2);
        // Black (0) over the left column of pieces, white elsewhere.
        std::vector<uint8_t> channel(600 * 400, 255);
        // The cells of the left column reach to x 200 and the black only to 149, so it meets
        // pieces 0 and 3 and no other, while both also keep some white.
        for (int32_t y = 0; y < 400; ++y)
            for (int32_t x = 0; x < 150; ++x)
                channel[size_t(y) * 600 + x] = 0;
        const auto touching = std::vector<uint32_t>{0, 3};
        w.GetPicker().SelectByChannel(channel.data(), ChannelSelectMode::kNew, false);
        EXPECT_EQ(SelectedPieces(filter), touching);
        w.GetPicker().SelectByChannel(channel.data(), ChannelSelectMode::kNew, true);  // inverted: every piece but none
        // Inverted, the white counts. All six pieces have some, 0 and 3 from x 150 on, so
        // inverting the channel is not the same as inverting the selection.
        EXPECT_EQ(SelectedPieces(filter).size(), 6u);
        w.GetPicker().SelectByChannel(channel.data(), ChannelSelectMode::kSubtract,
                                      false);  // subtract the touching ones
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{1, 2, 4, 5}));
        // The selection is {1, 2, 4, 5} and the touching pieces are {0, 3}; they share none, so
        // nothing stays selected.
        w.GetPicker().SelectByChannel(channel.data(), ChannelSelectMode::kIntersect, false);  // intersect: none touches
        EXPECT_TRUE(SelectedPieces(filter).empty());
        w.GetPicker().Select(4, PiecePicker::Combine::kAdd);
        w.GetPicker().SelectByChannel(channel.data(), ChannelSelectMode::kAdd, false);  // add
        EXPECT_EQ(SelectedPieces(filter), (std::vector<uint32_t>{0, 3, 4}));
        EXPECT_TRUE(MaskMatchesSelection(w, filter));
        // The edge pixels of the channel count as inside.
        const PieceSelection::Pieces pieces = w.GetPieces().Pieces();
        EXPECT_TRUE(PieceSelection::TouchesChannel(pieces, 0, channel.data(), 600, 400, 128, false));
        // Index 99 is past the six pieces and has to answer false instead of reading a record that
        // does not exist.
        EXPECT_FALSE(PieceSelection::TouchesChannel(pieces, 99, channel.data(), 600, 400, 128, false));
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
