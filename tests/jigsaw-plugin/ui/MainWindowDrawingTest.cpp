// The knives as the main window draws them: what U, H and the flips mean on
// the screen, the stroke width by zoom, hidden knives, the split rulers'
// markers, the straight-line preview and a knot dragged in Adjust mode; the
// rulers' numbers and ticks clear of the covers that frame them.
#include "MainWindowTestSupport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/base/Arith.h"
#include "framework/controls/Ruler.h"
#include "framework/controls/StaticImage.h"

namespace jigsawui {
namespace {

class DrawingTest : public MainWindowTest {};

// The ruler's marks (numbers and ticks, not the cursor marker) that lie
// under the lines its cover draws along its edges. (Where a frame line
// crosses the ruler's end, the scale runs on under it, as it runs on past
// the ruler's end.)
int32_t MarksUnderCover(JigsawMainWindow& w, const char* rulerName, const char* coverName)
{
    auto* ruler = static_cast<Ruler*>(Find(w, rulerName, kControlRuler));
    auto* cover = static_cast<StaticImage*>(Find(w, coverName, kControlStaticImage));
    ControlRect r;
    ControlRect c;
    ruler->GetRect(r);
    const uint8_t* coverPlanes = cover->GetStateRect(StaticImage::kStateNormal, c);
    EXPECT_NE(coverPlanes, nullptr);
    if (coverPlanes == nullptr)
        return -1;
    const int32_t coverWidth = c.right - c.left;
    const uint8_t* coverAlpha = coverPlanes + 3 * size_t(coverWidth) * size_t(c.bottom - c.top);
    const auto covered = [&](int32_t wx, int32_t wy) {
        return wx >= c.left && wx < c.right && wy >= c.top && wy < c.bottom &&
               coverAlpha[size_t(wy - c.top) * coverWidth + size_t(wx - c.left)] != 0;
    };
    const Sprite& sprite = ruler->GetSprite();
    const bool vertical = ruler->IsVertical();
    const int32_t marker = ruler->GetViewParams().marker;
    int32_t hidden = 0;
    for (int32_t y = 0; y < sprite.GetHeight(); ++y)
        for (int32_t x = 0; x < sprite.GetWidth(); ++x) {
            const int32_t wx = r.left + x;
            const int32_t wy = r.top + y;
            const bool lineOpen =
                vertical ? !covered((r.left + r.right) / 2, wy) : !covered(wx, (r.top + r.bottom) / 2);
            if ((vertical ? y : x) != marker && lineOpen && sprite.GetPlane(3)[size_t(y) * sprite.GetWidth() + x] != 0)
                hidden += covered(wx, wy) ? 1 : 0;
        }
    return hidden;
}

// Whether the knife's last curve passes within 1e-6 of (x, y).
bool PassesThrough(const KnifeSegment& knife, double x, double y)
{
    if (!knife.curve)
        return false;
    const double* p = reinterpret_cast<const double*>(knife.curve->GetData());
    for (uint32_t i = 0; i < knife.curvePointCount; ++i)
        if (std::fabs(p[2 * i] - x) < 1e-6 && std::fabs(p[2 * i + 1] - y) < 1e-6)
            return true;
    return false;
}

// Each ruler lies under a cover that frames it: its numbers, stacked
// digits on the left ruler, and its ticks stand whole inside the frame at
// every zoom.
TEST_F(DrawingTest, TheRulersNumbersAndTicksStandInsideTheirFrames)
{
    Steps steps;
    for (int32_t zoom : {1, 3, 6}) {
        steps.Add([zoom](JigsawMainWindow& w) { w.GetControls().ZoomTo(zoom); });
        steps.Add([zoom](JigsawMainWindow& w) {
            for (const auto& [ruler, cover] : {std::pair{"Main_RulerTop", "Main_RulerCover_Top"},
                                               std::pair{"Main_RulerLeft", "Main_RulerCover_Left"}}) {
                SCOPED_TRACE(testing::Message() << ruler << ", zoom " << zoom);
                EXPECT_FALSE(static_cast<Ruler*>(Find(w, ruler, kControlRuler))->GetScale().GetLabels().empty());
                EXPECT_EQ(MarksUnderCover(w, ruler, cover), 0);
            }
        });
    }
    Run(steps);
}

TEST_F(DrawingTest, AnAnchorLiesAlongTheChordAndAcrossItOnTheSideOfItsSign)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        KnifeSegment knife;
        knife.anchorCount = 1;
        knife.u[0] = 0.5f;
        knife.h[0] = 0.25f;
        knife.UpdateMeanU();
        w.GetGrid().BuildSegmentCurve(knife, 0, 0, 100, 0);
        EXPECT_TRUE(PassesThrough(knife, 50, 25));
        knife.flipH = 1;
        w.GetGrid().BuildSegmentCurve(knife, 0, 0, 100, 0);
        EXPECT_TRUE(PassesThrough(knife, 50, -25));
        // Downwards, a positive H bulges to the left.
        knife.flipH = 0;
        knife.h[0] = 0.1f;
        w.GetGrid().BuildSegmentCurve(knife, 10, 0, 10, 100);
        EXPECT_TRUE(PassesThrough(knife, 0, 50));
        // The knob size scales H about the mean position.
        w.Layout().knobSize = 200;
        w.GetGrid().BuildSegmentCurve(knife, 10, 0, 10, 100);
        EXPECT_TRUE(PassesThrough(knife, -10, 50));
        // Flipped along the knife, the mean position is mirrored too: an
        // anchor at U 0.25 lies at 0.75 whatever the knob size.
        knife.u[0] = 0.25f;
        knife.UpdateMeanU();
        knife.flipU = 1;
        w.Layout().knobSize = 50;
        w.GetGrid().BuildSegmentCurve(knife, 0, 0, 100, 0);
        EXPECT_TRUE(PassesThrough(knife, 75, 5));
        knife.flipU = 0;
        // Knots that coincide draw nothing and keep the last curve.
        const uint32_t points = knife.curvePointCount;
        w.GetGrid().BuildSegmentCurve(knife, 5, 5, 5, 5);
        EXPECT_EQ(knife.curvePointCount, points);
    });
    Run(steps);
}

TEST_F(DrawingTest, StrokeWidthFollowsTheZoomUpToItsCap)
{
    struct Case {
        uint32_t thickness;
        int32_t zoom;
        double width;
    } cases[] = {{0, 8, 1.0}, {30, 8, 480.0}, {200, 8, 1600.0}, {15, 0, 1.0}, {16, 0, 1.0}, {32, 2, 8.0}, {7, 4, 7.0}};
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) {
        for (const Case& c : cases) {
            w.Layout().knifeThickness = c.thickness;
            w.GetControls().ZoomTo(c.zoom);
            EXPECT_EQ(w.GetView().scale.StrokeWidth(w.Layout().knifeThickness), c.width)
                << c.thickness << " at " << c.zoom;
        }
        w.Layout().knifeThickness = 0;
    });
    Run(steps);
}

TEST_F(DrawingTest, HiddenKnivesAreFaintAndSelectedOnesGoToTheirOwnLayer)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) { w.GetControls().ZoomTo(4); });
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(2, 1));  // one straight vertical knife
        layout.vSegments[0].hidden = 1;
        w.GetGrid().RefreshKnives();
        KnifeLayers& layers = w.GetGrid().Layers();
        const PixelRect view = layers.GetViewRect();
        const int32_t x = TruncToInt(layout.knots[1].x);
        const int32_t y = (view.top + view.bottom) / 2;
        const size_t width = layers.GetLayer().GetWidth();
        uint8_t strongest = 0;
        for (int32_t dx = -1; dx <= 1; ++dx)
            strongest = std::max(strongest, layers.GetLayer().GetPlane(3)[size_t(y) * width + size_t(x + dx)]);
        const uint8_t hidden = strongest;
        layout.vSegments[0].hidden = 0;
        layout.vSegments[0].selected = 1;
        w.GetGrid().RefreshKnives();
        EXPECT_TRUE(layers.GetSelectedLayer().IsVisible());
        strongest = 0;
        for (int32_t dx = -1; dx <= 1; ++dx) {
            strongest = std::max(strongest, layers.GetSelectedLayer().GetPlane(3)[size_t(y) * width + size_t(x + dx)]);
            EXPECT_EQ(layers.GetLayer().GetPlane(3)[size_t(y) * width + size_t(x + dx)], 0);
        }
        // A hidden knife is drawn at 70 where a shown one is drawn at 255.
        EXPECT_GT(strongest, 100);
        EXPECT_NEAR(hidden, strongest * 70.0 / 255.0, 1.0);
    });
    Run(steps);
}

TEST_F(DrawingTest, MarkersShowTheVisibleLinesAndVanishDuringThePreviewOfCounts)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        w.GetControls().ZoomTo(6);  // 400 percent: only part of the image shows
    });
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 2));
        layout.vLinePos[0] = 0.01f;  // far left of the visible part
        layout.vLinePos[1] = 0.5f;
        w.GetGrid().RefreshKnives();
        EXPECT_EQ(w.GetGrid().Markers().Top().count, 1);  // only the line in the middle shows
        EXPECT_EQ(w.GetGrid().Markers().Left().count, 1);
        w.GetGrid().PreviewRowsColumns(5, -1);
        EXPECT_EQ(w.GetGrid().Markers().Top().count, 0);
        EXPECT_EQ(w.GetGrid().Markers().Left().count, 0);
        EXPECT_EQ(layout.hLineCount, 1);  // the preview changes nothing
        w.GetGrid().RefreshKnives();
        EXPECT_EQ(w.GetGrid().Markers().Top().count, 1);
    });
    Run(steps);
}

TEST_F(DrawingTest, ADraggedKnotRedrawsItsFourKnivesInTheSelectedLayer)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        w.GetControls().ZoomTo(4);
        w.GetModes().SetAdjustMode(true);
    });
    steps.Add([](JigsawMainWindow& w) {
        KnifeLayout& layout = w.Layout();
        ASSERT_TRUE(w.GetGrid().SetKnifeCounts(3, 3));
        w.GetGrid().RefreshKnives();
        const uint32_t knot = layout.KnotIndex(1, 1);
        w.GetGrid().StartKnotDrag(knot);
        int dragged = 0;
        for (const KnifeSegment& knife : layout.vSegments)
            dragged += knife.dragged;
        for (const KnifeSegment& knife : layout.hSegments)
            dragged += knife.dragged;
        EXPECT_EQ(dragged, 4);
        const GridNode node = layout.knots[knot];
        w.GetGrid().MoveDraggedKnot({node.x + 20, node.y + 10});
        EXPECT_TRUE(PassesThrough(layout.vSegments[0], node.x + 20, node.y + 10));
        EXPECT_TRUE(PassesThrough(layout.hSegments[0], node.x + 20, node.y + 10));
        w.GetGrid().EndKnotDrag();
        for (const KnifeSegment& knife : layout.vSegments)
            EXPECT_EQ(knife.dragged, 0);
        // The knot's own offset did not move: the drag's redraw is a picture.
        EXPECT_TRUE(PassesThrough(layout.vSegments[0], node.x, node.y));
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
