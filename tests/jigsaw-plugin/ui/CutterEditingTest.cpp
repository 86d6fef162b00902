// Editing the knife in the Cutter's preview with the mouse and the shape
// commands, the preview's geometry, and the history of 200 steps.
#include "CutterTestSupport.h"

namespace jigsawui {
namespace {

// The index of a flattened curve point on the given span, near its middle.
uint32_t CurvePointOnSpan(CutterWindow& c, int32_t span)
{
    uint32_t first = 0, count = 0;
    for (uint32_t i = 0; i + 1 < c.GetPreview().GetCurvePointCount(); ++i) {
        if (c.GetPreview().GetCurveSpan(i) == span) {
            if (count++ == 0)
                first = i;
        }
    }
    EXPECT_GT(count, 0u) << "no curve point on span " << span;
    return first + count / 2;
}

TEST_F(CutterTest, ThePreviewGeometryFollowsTheZoom)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        ASSERT_EQ(c.GetPreview().GetRect().right - c.GetPreview().GetRect().left, 250);
        ASSERT_EQ(c.GetPreview().GetRect().bottom - c.GetPreview().GetRect().top, 250);
        EXPECT_DOUBLE_EQ(c.GetPreview().GetKnifeStart().x, 125.0);
        EXPECT_DOUBLE_EQ(c.GetPreview().GetKnifeStart().y, 12.5);
        EXPECT_DOUBLE_EQ(c.GetPreview().GetKnifeEnd().y, 237.5);
        EXPECT_DOUBLE_EQ(c.GetPreview().GetHLimit(), 0.5);
        ClickControl(c, "Cutter_1x4", kControlRadioButton);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(c.GetPreview().GetZoom(), 2);
        EXPECT_DOUBLE_EQ(c.GetPreview().GetKnifeStart().y, 96.875);
        EXPECT_DOUBLE_EQ(c.GetPreview().GetKnifeEnd().y, 153.125);
        EXPECT_DOUBLE_EQ(c.GetPreview().GetHLimit(), 2.0);
        // The knife's ends are marked across the overlay.
        const Sprite& overlay = c.GetPreview().OverlaySprite();
        EXPECT_EQ(overlay.GetPlane(3)[size_t(96) * overlay.GetWidth() + 2], 200);
        // Without anchors the knife is a straight line down the middle.
        c.LoadShape(KnifeShape{}, false);
        const Sprite& curve = c.GetPreview().CurveSprite();
        EXPECT_GT(curve.GetPlane(3)[size_t(125) * curve.GetWidth() + 125], 0);
        EXPECT_EQ(curve.GetPlane(3)[size_t(125) * curve.GetWidth() + 140], 0);
    });
    Run(steps);
}

TEST_F(CutterTest, ClicksSelectAndCtrlAddsOrRemovesWithoutDragging)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        c.LoadShape(SpreadShape(3), false);
        c.Deselect();
        const POINT p0 = AnchorOnScreen(c, 0);
        qx::driver::Click(p0.x, p0.y);
        ClickWithKey(AnchorOnScreen(c, 2), VK_CONTROL);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(std::vector<int>(c.shape.selected, c.shape.selected + 3), (std::vector<int>{1, 0, 1}));
        // A plain click on an unselected anchor keeps only that one; Ctrl on
        // a selected one lets it go.
        const POINT p1 = AnchorOnScreen(c, 1);
        qx::driver::Click(p1.x, p1.y);
        ClickWithKey(AnchorOnScreen(c, 0), VK_CONTROL);
        ClickWithKey(AnchorOnScreen(c, 1), VK_CONTROL);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(std::vector<int>(c.shape.selected, c.shape.selected + 3), (std::vector<int>{1, 0, 0}));
        EXPECT_DOUBLE_EQ(c.shape.u[0], 0.25);
    });
    Run(steps);
}

TEST_F(CutterTest, DraggingMovesTheSelectionTogetherAndStopsAtTheLimits)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        c.LoadShape(SpreadShape(2, 0.4), false);
        const POINT p = AnchorOnScreen(c, 1);
        // Far to the left (up in H) and a little down (along the knife).
        qx::driver::Drag(p.x, p.y, p.x - 200, p.y + 10, 5);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // Both stop where the first reaches the preview's side.
        EXPECT_DOUBLE_EQ(c.shape.h[0], 0.5);
        EXPECT_DOUBLE_EQ(c.shape.h[1], 0.5);
        EXPECT_NEAR(c.shape.u[1] - c.shape.u[0], 1.0 / 3.0, 1e-9);
        EXPECT_GT(c.shape.u[0], 1.0 / 3.0);
        EXPECT_EQ(c.GetHistory().GetIndex(), 2u);
        // Down past the end: U stops at 1 for the lower one.
        const POINT p = AnchorOnScreen(c, 0);
        qx::driver::Drag(p.x, p.y, p.x, p.y + 240, 5);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_DOUBLE_EQ(c.shape.u[1], 1.0);
        EXPECT_NEAR(c.shape.u[0], 2.0 / 3.0, 1e-9);
        // Escape during a drag puts the shape back; the next Escape would
        // close the Cutter (not allowed at the first start).
        const POINT p = AnchorOnScreen(c, 0);
        qx::driver::MouseDown(p.x, p.y);
        qx::driver::MouseMove(p.x + 30, p.y - 30);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_LT(c.shape.h[0], 0.5);
        qx::driver::Key(VK_ESCAPE);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_DOUBLE_EQ(c.shape.h[0], 0.5);
        EXPECT_NEAR(c.shape.u[0], 2.0 / 3.0, 1e-9);
        const POINT p = AnchorOnScreen(c, 0);
        qx::driver::MouseUp(p.x + 30, p.y - 30);
        qx::driver::Key(VK_ESCAPE);
    });
    steps.Add([](JigsawMainWindow& w) { EXPECT_FALSE(CutterOf(w).IsDestroyed()); });
    Run(steps);
}

TEST_F(CutterTest, AClickOnTheCurveInsertsAnAnchorThereAndDragsIt)
{
    Steps steps;
    POINT at{};
    steps.Add([&at](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        c.Deselect();
        // Between the second and the third anchor of the default knob.
        const CutterPreview::Point p = c.GetPreview().GetCurvePoint(CurvePointOnSpan(c, 2));
        at = POINT{int32_t(p.x), int32_t(p.y)};
        const POINT s = PreviewOnScreen(c, at.x, at.y);
        qx::driver::MouseDown(s.x, s.y);
        qx::driver::MouseMove(s.x - 10, s.y);
        qx::driver::MouseUp(s.x - 10, s.y);
    });
    steps.Add([&at](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        ASSERT_EQ(c.shape.count, 6u);
        EXPECT_EQ(std::vector<int>(c.shape.selected, c.shape.selected + 6), (std::vector<int>{0, 0, 1, 0, 0, 0}));
        EXPECT_DOUBLE_EQ(c.shape.s[2], 0.5);
        EXPECT_GT(c.shape.u[2], 0.3515);
        EXPECT_LT(c.shape.u[2], 0.5);
        // Dragged at once: 10 pixels to the left is higher in H.
        EXPECT_NEAR(c.shape.h[2], (125.0 - (at.x - 10)) / 225.0, 1e-9);
        EXPECT_NEAR(c.shape.u[2], (at.y - 12.5) / 225.0, 1e-9);
        EXPECT_EQ(c.GetHistory().GetIndex(), 3u) << "the deselection, the insert and the drag";
    });
    Run(steps);
}

TEST_F(CutterTest, TheSixtyFifthAnchorIsRefusedWithABeep)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // 64 anchors on the lower half of a straight knife.
        KnifeShape full = SpreadShape(64, 0.0);
        for (uint32_t i = 0; i < 64; ++i)
            full.points[i].u = 0.5 + i * 0.0075;
        c.LoadShape(full, false);
        c.Deselect();
        // The straight stretch before the first anchor.
        const POINT s = PreviewOnScreen(c, int32_t(c.GetPreview().GetKnifeStart().x), 60);
        qx::driver::MouseDown(s.x, s.y);
        qx::driver::MouseMove(s.x + 5, s.y + 2);
        qx::driver::MouseUp(s.x + 5, s.y + 2);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(c.shape.count, 64u);
        EXPECT_EQ(Beeps(), 1u);
        EXPECT_DOUBLE_EQ(c.shape.h[0], 0.0);
        EXPECT_FALSE(std::any_of(c.shape.selected, c.shape.selected + 64, [](uint8_t s) { return s != 0; }));
    });
    Run(steps);
}

TEST_F(CutterTest, ARubberBandSelectsWhatItTouchesFromEitherSide)
{
    Steps steps;
    std::vector<int> leftToRight;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        c.LoadShape(SpreadShape(4, 0.2), false);
        c.Deselect();
        // Around the two upper anchors, from the upper left.
        const POINT a = PreviewOnScreen(c, 30, 20);
        const POINT b = PreviewOnScreen(c, 124, c.GetPreview().GetHandleRect(1).bottom + 1);
        qx::driver::Drag(a.x, a.y, b.x, b.y, 4);
    });
    steps.Add([&leftToRight](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        leftToRight.assign(c.shape.selected, c.shape.selected + 4);
        EXPECT_EQ(leftToRight, (std::vector<int>{1, 1, 0, 0}));
        c.Deselect();
        const POINT a = PreviewOnScreen(c, 124, c.GetPreview().GetHandleRect(1).bottom + 1);
        const POINT b = PreviewOnScreen(c, 30, 20);
        qx::driver::Drag(a.x, a.y, b.x, b.y, 4);
    });
    steps.Add([&leftToRight](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(std::vector<int>(c.shape.selected, c.shape.selected + 4), leftToRight);
    });
    Run(steps);
}

TEST_F(CutterTest, TheBoxHandleCollapsesTheSelectionThenTurnsItInsideOut)
{
    Steps steps;
    int32_t left = 0, right = 0;
    POINT press{};
    steps.Add([&](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        KnifeShape two = SpreadShape(2, 0.0);
        two.points[0].h = 0.2;  // left of the knife
        two.points[1].h = -0.2;  // right of it
        c.LoadShape(two, false);
        ASSERT_TRUE(c.GetPreview().IsBoxShown());
        for (uint32_t k = 0; k < 8; ++k)
            EXPECT_TRUE(c.GetPreview().IsBoxHandleShown(k)) << k;
        left = c.GetPreview().GetHandleRect(0).left + 3;
        right = c.GetPreview().GetHandleRect(1).left + 3;
        const PixelRect& h = c.GetPreview().GetBoxHandle(3);
        press = PreviewOnScreen(c, (h.left + h.right) / 2, (h.top + h.bottom) / 2);
        qx::driver::MouseDown(press.x, press.y);
        qx::driver::MouseMove(press.x - (right - left) - 10, press.y);
    });
    steps.Add([&](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // Less than 14 pixels past the left edge: the two meet there.
        EXPECT_NEAR(c.GetPreview().GetHandleRect(0).left + 3, left, 1);
        EXPECT_NEAR(c.GetPreview().GetHandleRect(1).left + 3, left, 1);
        qx::driver::MouseMove(press.x - (right - left) - 30, press.y);
        qx::driver::MouseUp(press.x - (right - left) - 30, press.y);
    });
    steps.Add([&](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // 30 past it: mirrored, 16 pixels the other way.
        EXPECT_NEAR(c.GetPreview().GetHandleRect(0).left + 3, left, 1);
        EXPECT_NEAR(c.GetPreview().GetHandleRect(1).left + 3, left - 16, 1);
        EXPECT_GT(c.shape.h[1], c.shape.h[0]);
        // Both in one column: only the top and bottom handles remain.
        c.shape.h[1] = c.shape.h[0];
        c.RenderPreview();
        for (uint32_t k = 0; k < 8; ++k)
            EXPECT_EQ(c.GetPreview().IsBoxHandleShown(k), k == 1 || k == 5) << k;
    });
    Run(steps);
}

TEST_F(CutterTest, FlipsDeleteAndTheSelectionCommands)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        KnifeShape two = SpreadShape(2, 0.1);
        two.points[0].u = 0.2;
        two.points[1].u = 0.7;
        two.s[1] = 0.9;
        c.LoadShape(two, false);
        c.shape.selected[0] = 0;
        c.shape.selected[1] = 1;
        ClickControl(c, "Cutter_FlipU");
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_DOUBLE_EQ(c.shape.u[0], 0.3);
        EXPECT_DOUBLE_EQ(c.shape.u[1], 0.8);
        EXPECT_DOUBLE_EQ(c.shape.s[0], 0.9);
        EXPECT_EQ(std::vector<int>(c.shape.selected, c.shape.selected + 2), (std::vector<int>{1, 0}))
            << "the selection turns with its anchors";
        // The preview's menu: select the inverse of one anchor, delete it.
        c.Deselect();
        const POINT p = AnchorOnScreen(c, 0);
        qx::driver::Click(p.x, p.y);
        ChooseFromMenu("Inverse Selection");
        const POINT m = PreviewOnScreen(c, 200, 200);
        qx::driver::Click(m.x, m.y, qx::driver::Button::Right);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(std::vector<int>(c.shape.selected, c.shape.selected + 2), (std::vector<int>{0, 1}));
        const std::vector<qx::driver::JournalEntry> menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
        ASSERT_FALSE(menus.empty());
        std::vector<std::string> texts;
        for (const qx::driver::JournalItem& item : menus.back().items)
            if (!item.separator)
                texts.push_back(item.text.substr(0, item.text.find('\t')) + (item.checked ? "*" : ""));
        EXPECT_EQ(texts, (std::vector<std::string>{"Select All", "Deselect", "Inverse Selection", "Delete Selected",
                                                   "Extras*", "Show Anchor Points*"}));
        qx::driver::Key(VK_DELETE);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        ASSERT_EQ(c.shape.count, 1u);
        EXPECT_DOUBLE_EQ(c.shape.u[0], 0.3);
        // Ctrl+H hides the overlay; a click in the preview shows it again.
        qx::driver::Key('H', false, true);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_FALSE(c.GetPreview().IsOverlayShown());
        const POINT m = PreviewOnScreen(c, 200, 200);
        qx::driver::Click(m.x, m.y);
    });
    steps.Add([](JigsawMainWindow& w) { EXPECT_TRUE(CutterOf(w).GetPreview().IsOverlayShown()); });
    Run(steps);
}

TEST_F(CutterTest, TheHistoryKeeps200StepsAndANewEditDropsTheRedoSteps)
{
    Steps steps;
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        ClickControl(c, "Cutter_Clone", kControlCheckBox);
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        // An odd count: the oldest step kept (after the 51st flip) is
        // flipped, the shape the Cutter opened with is not.
        for (int i = 0; i < 251; ++i)
            c.FlipH();
        EXPECT_EQ(c.GetHistory().GetIndex(), 200u);
        EXPECT_DOUBLE_EQ(c.shape.h[2], 0.297);
        const size_t beeps = Beeps();
        for (int i = 0; i < 200; ++i)
            c.Undo();
        EXPECT_EQ(Beeps(), beeps);
        EXPECT_EQ(c.GetHistory().GetIndex(), 0u);
        EXPECT_DOUBLE_EQ(c.shape.h[2], 0.297) << "the 201st step dropped the oldest";
        c.Undo();
        EXPECT_EQ(Beeps(), beeps + 1) << "no step before the first";
        EXPECT_EQ(c.GetHistory().GetIndex(), 0u);
        EXPECT_DOUBLE_EQ(c.shape.h[2], 0.297);
        EXPECT_FALSE(Find(c, "Cutter_Undo", kControlButton)->IsEnabled());
        EXPECT_TRUE(Find(c, "Cutter_Redo", kControlButton)->IsEnabled());
        ClickControl(c, "Cutter_Undo");
        ClickControl(c, "Cutter_Redo");
    });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        EXPECT_EQ(c.GetHistory().GetIndex(), 1u) << "a disabled Undo does nothing; Redo steps forward";
        // A new edit drops the redo steps; an edit that changes nothing adds none.
        c.FlipH();
        EXPECT_EQ(c.GetHistory().GetTop(), 2u);
        const size_t beeps = Beeps();
        c.Redo();
        EXPECT_EQ(Beeps(), beeps + 1);
        c.SelectAll();
        EXPECT_EQ(c.GetHistory().GetIndex(), 2u);
        c.Undo();
        c.Undo();
        c.Undo();
        EXPECT_EQ(Beeps(), beeps + 2);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
