/*
 * Drives an image preview together with its scroll bars, rulers and navigator through simulated
 * input, and checks geometry, pixels and the notices that reach the window. A test usually builds
 * a Picture, hands it to Open, moves the mouse or calls the view, then compares the view's state
 * with worked numbers. ViewPixel shows what was drawn, ScreenViewPixel what reached the screen.
 * The window logs notices as text: 320 with the zoom level, 321 with the cursor's pixel, 322 with
 * the scroll after a full redraw and 323 with the scroll after a live one. Take returns that log
 * and empties it, so tests call it to drop notices from their setup before the step they check.
 */
#include "ImageViewTestSupport.h"

using namespace view_test;

namespace {

// An RGBA image filled with a ramp in which pixel (x, y) has the colour (x & 255, y & 255, 77), so
// a drawn colour tells which image pixel it came from. The ramp repeats every 256 pixels, which is
// why tests also compare coordinates.
struct Picture {
    explicit Picture(uint16_t w, uint16_t h)
    {
        // EXPECT is needed here because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(image.Create(w, h, kRgba));
        FillRamp(image);
    }
    PlanarImage image;
};

}  // namespace

TEST_F(ImageViewTest, SmallImageSitsCentredAndLargeImageScrollsFiftyBeyondItsEdges)
{
    struct Case {
        uint16_t w, h;
        uint8_t zoom;
        ImageView::Margins margins;
        ImageViewPoint min, max;
        bool barsEnabled;
    };
    // Level 4 is 100 percent and each step doubles or halves the size. A margin is half the free
    // space, but at least 50. At level 0, 1000 becomes 62 and (400 - 62) / 2 = 169. The largest
    // scroll is zoomed size + margin - view size: 1000 + 50 - 400 = 650. When the image fits with
    // its margins, both limits are equal and the bars are disabled.
    const Case cases[] = {
        {100, 100, 4, {150, 150, 100, 100}, {-150, -100}, {-150, -100}, false},
        {1000, 800, 4, {50, 50, 50, 50}, {-50, -50}, {650, 550}, true},
        {1000, 800, 2, {75, 75, 50, 50}, {-75, -50}, {-75, -50}, false},
        {1000, 800, 0, {169, 169, 125, 125}, {-169, -125}, {-169, -125}, false},
        {1000, 800, 5, {50, 50, 50, 50}, {-50, -50}, {1650, 1350}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " zoom " + std::to_string(c.zoom));
        Picture picture(c.w, c.h);
        // The window opens once, but each pass has its own Picture, so the view must be attached
        // to the new image before the zoom and scroll are checked.
        if (!window)
            Open(picture.image);
        ASSERT_TRUE(view.Attach(PixelRect{kViewLeft, kViewTop, kViewRight, kViewBottom}, &picture.image, verticalBar,
                                horizontalBar, topRuler, leftRuler, navigator));
        view.SetZoom(c.zoom, -1, -1, true, true);
        EXPECT_EQ(view.GetMargins().left, c.margins.left);
        EXPECT_EQ(view.GetMargins().right, c.margins.right);
        EXPECT_EQ(view.GetMargins().top, c.margins.top);
        EXPECT_EQ(view.GetMargins().bottom, c.margins.bottom);
        EXPECT_EQ(view.GetScrollMin().x, c.min.x);
        EXPECT_EQ(view.GetScrollMin().y, c.min.y);
        EXPECT_EQ(view.GetScrollMax().x, c.max.x);
        EXPECT_EQ(view.GetScrollMax().y, c.max.y);
        // Requests far outside the range are clamped, one towards each end: x stops at the minimum
        // and y at the maximum.
        view.ScrollTo(-100000, 100000, true);
        EXPECT_EQ(view.GetScroll().x, c.min.x);
        EXPECT_EQ(view.GetScroll().y, c.max.y);
        EXPECT_EQ(horizontalBar->IsEnabled(), c.barsEnabled);
        EXPECT_EQ(verticalBar->IsEnabled(), c.barsEnabled);
        uint32_t total = 0;
        uint32_t page = 0;
        horizontalBar->GetRange(total, page);
        // A bar counts from 0 while the scroll starts at minus the margin. At 100 percent the
        // total is 650 + 400 + 50 = 1100, the image plus both margins, and scroll -50 is position
        // 0.
        EXPECT_EQ(int32_t(total), c.max.x + 400 - c.min.x);
        EXPECT_EQ(page, 400u);
        EXPECT_EQ(int32_t(horizontalBar->GetPosition()), c.margins.left + view.GetScroll().x);
        EXPECT_EQ(int32_t(verticalBar->GetPosition()), c.margins.top + view.GetScroll().y);
    }
}

TEST_F(ImageViewTest, ViewPointsBecomeImagePixelsOrOutsideMarks)
{
    Picture picture(1000, 800);
    Open(picture.image);
    struct Case {
        uint8_t zoom;
        ImageViewPoint scroll, point, raw, pixel;
    };
    // Raw pixels are scroll plus point, shifted by the zoom: at level 6, 100 + 7 = 107 and 107 >>
    // 2 = 26; at level 3, -50 + 51 = 1 doubles to 2. ViewToImage then turns anything before the
    // image into -1 and anything past its end into 0xFFFF, so 1049 in a width of 1000 becomes
    // 0xFFFF.
    const Case cases[] = {
        {4, {-50, -50}, {0, 0}, {-50, -50}, {-1, -1}},
        {4, {-50, -50}, {50, 50}, {0, 0}, {0, 0}},
        {4, {650, 550}, {399, 299}, {1049, 849}, {0xFFFF, 0xFFFF}},
        {4, {650, 550}, {349, 249}, {999, 799}, {999, 799}},
        {6, {-50, -50}, {49, 53}, {-1, 0}, {-1, 0}},  // shifts keep the sign
        {6, {100, 0}, {7, 3}, {26, 0}, {26, 0}},
        {3, {-50, 0}, {51, 10}, {2, 20}, {2, 20}},
        {3, {-50, 0}, {49, 10}, {-2, 20}, {-1, 20}},
    };
    for (const Case& c : cases) {
        view.SetZoom(c.zoom, -1, -1, true, true);
        view.ScrollTo(c.scroll.x, c.scroll.y, true);
        // Had the scroll been clamped, the row would test another position, so the pass stops
        // here.
        ASSERT_EQ(view.GetScroll().x, c.scroll.x);
        ASSERT_EQ(view.GetScroll().y, c.scroll.y);
        const ImageViewPoint raw = view.ViewToImageRaw(c.point.x, c.point.y);
        const ImageViewPoint pixel = view.ViewToImage(c.point.x, c.point.y);
        EXPECT_EQ(raw.x, c.raw.x) << int(c.zoom) << " " << c.point.x;
        EXPECT_EQ(raw.y, c.raw.y) << int(c.zoom) << " " << c.point.y;
        EXPECT_EQ(pixel.x, c.pixel.x) << int(c.zoom) << " " << c.point.x;
        EXPECT_EQ(pixel.y, c.pixel.y) << int(c.zoom) << " " << c.point.y;
    }
}

// From 100 percent looking at image pixel (500, 400) in the view's centre,
// each level keeps that pixel there as far as the level's scroll range and
// the shift allow; the centre shows that pixel, sampled at once and
// averaged 200 ms later when zoomed out.
TEST_F(ImageViewTest, EveryZoomLevelKeepsTheCentreAndDrawsItsPixels)
{
    Picture picture(1000, 800);
    Open(picture.image);
    struct Case {
        uint8_t zoom;
        int32_t zoomedWidth, zoomedHeight;
        ImageViewPoint centre;  // the image pixel at the view's centre afterwards
    };
    // Levels 0 and 1 miss x = 500 because the image is centred and one view pixel covers many
    // image pixels. At level 0 the scroll is -169, so the centre is (200 - 169) << 4 = 496; at
    // level 1 it is (200 - 137) << 3 = 504.
    const Case cases[] = {
        {0, 62, 50, {496, 400}},     {1, 125, 100, {504, 400}},   {2, 250, 200, {500, 400}},
        {3, 500, 400, {500, 400}},   {4, 1000, 800, {500, 400}},  {5, 2000, 1600, {500, 400}},
        {6, 4000, 3200, {500, 400}}, {7, 8000, 6400, {500, 400}}, {8, 16000, 12800, {500, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom));
        // Each pass starts again from the same centre, 300 + 200 = 500 and 250 + 150 = 400. The
        // 300 ms let a delayed redraw from this setup pass before the log is emptied.
        view.SetZoom(4, -1, -1, true, false);
        view.ScrollTo(300, 250, true);
        qx::driver::RunFor(300);
        window->Take();
        view.SetZoom(c.zoom, -1, -1, true, true);
        EXPECT_EQ(view.GetZoom(), c.zoom);
        EXPECT_EQ(view.GetZoomedWidth(), c.zoomedWidth);
        EXPECT_EQ(view.GetZoomedHeight(), c.zoomedHeight);
        const ImageViewPoint p = view.ViewToImage(200, 150);
        EXPECT_EQ(p.x, c.centre.x);
        EXPECT_EQ(p.y, c.centre.y);
        const std::string scroll = std::to_string(view.GetScroll().x) + "," + std::to_string(view.GetScroll().y);
        // The zoom notice comes before the redraw that uses the new level.
        EXPECT_EQ(window->Take(), "320 " + std::to_string(c.zoom) + "|322 " + scroll);
        EXPECT_EQ(ViewPixel(200, 150), Rgb(p.x & 255, p.y & 255, 77));
        EXPECT_EQ(ScreenViewPixel(200, 150), Rgb(p.x & 255, p.y & 255, 77));
        EXPECT_FALSE(view.IsHighQuality());

        // Just short of 200 ms there must be no second redraw; the further 50 ms carry the clock
        // past it. From 100 percent upwards there is nothing to average, so no redraw follows at
        // all.
        qx::driver::RunFor(199);
        EXPECT_EQ(window->Take(), "");
        qx::driver::RunFor(50);
        if (c.zoom >= 4) {
            EXPECT_EQ(window->Take(), "");
            continue;
        }
        // The averaged redraw: the mean of the box of 2^(4 - zoom) pixels each way.
        EXPECT_EQ(window->Take(), "322 " + scroll);
        EXPECT_TRUE(view.IsHighQuality());
        // Red depends on the column only, so each column counts once per row of the box. At level
        // 3 the box is 2 wide: from x = 500, (244 + 245) * 2 = 978, and 978 / 4 rounds down to
        // 244.
        const int box = 1 << (4 - c.zoom);
        int red = 0;
        int green = 0;
        for (int i = 0; i < box; ++i) {
            red += ((p.x + i) & 255) * box;
            green += ((p.y + i) & 255) * box;
        }
        EXPECT_EQ(ViewPixel(200, 150), Rgb(red / (box * box), green / (box * box), 77));
    }
}

TEST_F(ImageViewTest, WheelZoomsAboutThePixelUnderTheCursor)
{
    Picture picture(1000, 800);
    Open(picture.image);
    view.ScrollTo(370, 280, true);
    ASSERT_EQ(view.ViewToImage(150, 100).x, 520);
    ASSERT_EQ(view.ViewToImage(150, 100).y, 380);

    // The new scroll puts the same image pixel back under the cursor: 520 * 2 - 150 = 890 and 380
    // * 2 - 100 = 660.
    Wheel(kViewLeft + 150, kViewTop + 100, 1);
    EXPECT_EQ(view.GetZoom(), 5);
    EXPECT_EQ(view.ViewToImage(150, 100).x, 520);
    EXPECT_EQ(view.ViewToImage(150, 100).y, 380);
    EXPECT_EQ(window->Take(), "320 5|322 890,660");

    Wheel(kViewLeft + 150, kViewTop + 100, -2);
    EXPECT_EQ(view.GetZoom(), 3);
    EXPECT_EQ(view.ViewToImage(150, 100).x, 520);
    EXPECT_EQ(view.ViewToImage(150, 100).y, 380);
    // Two notches are two separate steps, each with its own zoom notice and full redraw, not one
    // jump to level 3.
    EXPECT_EQ(window->Take(), "320 4|322 370,280|320 3|322 110,90");

    // Past the last level nothing happens.
    view.SetZoom(8, -1, -1, true, false);
    window->Take();
    Wheel(kViewLeft + 150, kViewTop + 100, 3);
    EXPECT_EQ(view.GetZoom(), 8);
    EXPECT_EQ(window->Take(), "");
}

TEST_F(ImageViewTest, ScrollBarsScrollLiveWhileDraggedAndInFullWhenReleased)
{
    Picture picture(1000, 800);
    Open(picture.image);
    view.ScrollTo(-50, -50, true);
    view.RefreshView(true, false);
    window->Take();
    // Pressing the middle of the thumb starts a drag; a press on the track beside it would page
    // instead.
    const ControlRect thumb = horizontalBar->GetThumbRect();
    const int grabX = (thumb.left + thumb.right) / 2;
    const int grabY = (thumb.top + thumb.bottom) / 2;
    Down(grabX, grabY);
    Move(grabX + 20, grabY);
    Move(grabX + 40, grabY);
    const int32_t dragged = view.GetScroll().x;
    EXPECT_GT(dragged, -50);
    EXPECT_EQ(dragged, int32_t(horizontalBar->GetPosition()) - 50);
    // A live redraw leaves composition pending until the button is released.
    EXPECT_TRUE(view.IsComposePending());
    const std::string live = "323 " + std::to_string(dragged) + ",-50";
    const std::string log = window->Take();
    EXPECT_NE(log.find("323 "), std::string::npos);
    // How many live notices two moves cause is left open, so only the end of the log is compared.
    // The length check comes first because the unsigned subtraction below would wrap on a shorter
    // log.
    ASSERT_GE(log.size(), live.size());
    EXPECT_EQ(log.substr(log.size() - live.size()), live);
    EXPECT_EQ(log.find("322"), std::string::npos);
    // The live redraw reached the screen without composition.
    const ImageViewPoint p = view.ViewToImage(200, 150);
    EXPECT_EQ(ScreenViewPixel(200, 150), Rgb(p.x & 255, p.y & 255, 77));

    Up(grabX + 40, grabY);
    // Releasing the thumb gives exactly one full redraw at the final scroll.
    EXPECT_EQ(window->Take(), "322 " + std::to_string(view.GetScroll().x) + ",-50");
    EXPECT_FALSE(view.IsComposePending());

    // Moving the view moves the bars, without the bars moving the view back.
    view.ScrollTo(123, 456, true);
    // Bar positions are scroll plus the 50 pixel margin: 123 + 50 and 456 + 50. The empty log
    // below shows that neither the scroll nor the bars' move sent a notice.
    EXPECT_EQ(horizontalBar->GetPosition(), 173u);
    EXPECT_EQ(verticalBar->GetPosition(), 506u);
    EXPECT_EQ(view.GetScroll().x, 123);
    EXPECT_EQ(window->Take(), "");
    view.RefreshView(true, false);
    window->Take();

    // Paging on the vertical bar's track redraws in full.
    const ControlRect track = verticalBar->GetTrack();
    // Two pixels below the track's top lies above the thumb at this scroll, so the click pages
    // upwards and y gets smaller.
    Click((track.left + track.right) / 2, track.top + 2);
    EXPECT_LT(view.GetScroll().y, 456);
    EXPECT_EQ(view.GetScroll().y, int32_t(verticalBar->GetPosition()) - 50);
    EXPECT_EQ(window->Take(), "322 123," + std::to_string(view.GetScroll().y));
}

TEST_F(ImageViewTest, SpaceDragPansAndSpaceClicksZoom)
{
    Picture picture(1000, 800);
    Open(picture.image);
    view.ScrollTo(100, 100, true);

    // Without Space the view leaves the click alone.
    Click(kViewLeft + 200, kViewTop + 150);
    // The return value false tells the caller that the view did not take the press.
    EXPECT_FALSE(view.OnLButtonDown(kViewLeft + 200, kViewTop + 150, 0));
    EXPECT_EQ(view.GetScroll().x, 100);
    EXPECT_EQ(view.GetZoom(), 4);
    EXPECT_EQ(window->Take(), "");

    HoldSpace(true);
    // The press alone already switches to live drawing, hence a 323 with the scroll unchanged.
    Down(kViewLeft + 200, kViewTop + 150);
    EXPECT_TRUE(view.IsPanning());
    EXPECT_EQ(window->Take(), "323 100,100");
    // The image follows the hand, so moving left and up raises the scroll: from (200, 150) to
    // (170, 130) adds 30 and 20 to 100, 100.
    MoveInView(170, 130);
    MoveInView(150, 110);
    EXPECT_EQ(view.GetScroll().x, 150);
    EXPECT_EQ(view.GetScroll().y, 140);
    EXPECT_EQ(horizontalBar->GetPosition(), 200u);
    EXPECT_EQ(window->Take(), "323 130,120|323 150,140");
    // The drag may leave the view; the scroll stops at its limits.
    Move(630, 410);
    EXPECT_EQ(view.GetScroll().x, -50);
    EXPECT_EQ(view.GetScroll().y, -50);
    window->Take();
    Up(630, 410);
    EXPECT_FALSE(view.IsPanning());
    EXPECT_EQ(window->Take(), "322 -50,-50");

    // Space + Ctrl zooms in, Space + Alt zooms out, at the point.
    view.ScrollTo(370, 280, true);
    HoldKey(VK_CONTROL, true);
    Click(kViewLeft + 150, kViewTop + 100);
    HoldKey(VK_CONTROL, false);
    EXPECT_EQ(view.GetZoom(), 5);
    EXPECT_EQ(view.ViewToImage(150, 100).x, 520);
    HoldKey(VK_MENU, true);
    Click(kViewLeft + 150, kViewTop + 100);
    Click(kViewLeft + 150, kViewTop + 100);
    HoldKey(VK_MENU, false);
    HoldSpace(false);
    EXPECT_EQ(view.GetZoom(), 3);
    EXPECT_EQ(view.ViewToImage(150, 100).y, 380);
    // No 323 appears, so a click with Ctrl or Alt held zooms without starting a pan. The two Alt
    // clicks pass through level 4 to level 3.
    EXPECT_EQ(window->Take(), "320 5|322 890,660|320 4|322 370,280|320 3|322 110,90");
}

TEST_F(ImageViewTest, CursorPixelIsReportedAsTheMouseMoves)
{
    Picture picture(100, 100);
    Open(picture.image);
    // Cursor notices enter the log only on request, so that mouse moves in other tests do not fill
    // it.
    Preview().logCursor = true;
    MoveInView(150, 100);
    MoveInView(249, 199);
    MoveInView(10, 250);
    // With margins of 150 and 100, view point (150, 100) is pixel (0, 0). Point (10, 250) lies
    // left of the image and below it, which gives -1 for x and 65535 for y.
    EXPECT_EQ(window->Take(), "321 0,0|321 99,99|321 -1,65535");
}

TEST_F(ImageViewTest, NavigatorShowsTheVisibleAreaAndScrollsTheView)
{
    Picture picture(1024, 752);
    Open(picture.image);
    view.ScrollTo(-50, -50, true);
    view.RefreshView(true, false);
    window->Take();
    // An eighth of the image: the thumbnail is 128 x 94 at (6, 3) in the
    // 140 x 100 navigator; the view (350 x 250 of the image visible) is a
    // 44 x 32 frame at its top left.
    const ImageView::NavigatorGeometry& g = view.GetNavigatorGeometry();
    EXPECT_EQ(g.thumb.left, 6);
    EXPECT_EQ(g.thumb.top, 3);
    EXPECT_EQ(g.thumb.right, 134);
    EXPECT_EQ(g.thumb.bottom, 97);
    // The frame's full size is the view at an eighth: 400 / 8 = 50, and 300 / 8 = 37.5, cut to 37.
    // It does not shrink when part of the view lies beyond the image.
    EXPECT_EQ(g.viewWidth, 50);
    EXPECT_EQ(g.viewHeight, 37);
    // Being a reference, this also shows the navigator's sprite as it stands after the drag below.
    const Sprite& sprite = navigator->GetSprite();
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    // The lines run on beyond the frame's corners. The left one is at x = 6 and still black at y =
    // 60, although the frame ends at y = 35; the right one is at x = 6 + 44 = 50.
    const Probe probes[] = {
        {6, 60, 0xFF000000},  {50, 90, 0xFF000000}, {100, 3, 0xFF000000},  {5, 35, 0xFF000000},  // the frame's lines
        {7, 4, 0x00000000},   {49, 34, 0x00000000},  // inside: clear
        {51, 36, 0x64C8C8C8}, {5, 5, 0x64C8C8C8},   {139, 99, 0x64C8C8C8},  // the veil
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PixelOf(sprite, p.x, p.y), p.colour) << p.x << "," << p.y;

    // A press centres the view on the point, live; the release redraws in full.
    const int nx = kNavigator.left;
    const int ny = kNavigator.top;
    Down(nx + 70, ny + 50);
    EXPECT_TRUE(view.IsNavigatorDragging());
    // Centring moves the frame within the thumbnail, and its travel covers the whole scroll range.
    // Across, 64 - 25 = 39 of 78 steps over a range of 724 gives -50 + 362 = 312. Down, 29 of 57
    // steps over 552 gives -50 + 280 = 230.
    EXPECT_EQ(view.GetScroll().x, 312);
    EXPECT_EQ(view.GetScroll().y, 230);
    EXPECT_EQ(window->Take(), "323 312,230");
    Move(nx + 80, ny + 50);
    EXPECT_EQ(view.GetScroll().x, 404);
    Move(nx + 139, ny + 99);  // beyond the thumbnail: the scroll stops at its end
    // These are the scroll limits: 1024 + 50 - 400 = 674 and 752 + 50 - 300 = 502.
    EXPECT_EQ(view.GetScroll().x, 674);
    EXPECT_EQ(view.GetScroll().y, 502);
    EXPECT_EQ(window->Take(), "323 404,230|323 674,502");
    Up(nx + 139, ny + 99);
    EXPECT_FALSE(view.IsNavigatorDragging());
    EXPECT_EQ(window->Take(), "322 674,502");
    // The frame followed to (90, 65).
    EXPECT_EQ(PixelOf(sprite, 6, 60), 0x64C8C8C8u);
    // The corner comes from the scroll at an eighth: 6 + 674 / 8 = 90 and 3 + 502 / 8 = 65, both
    // rounded down. Black at (90, 60), above the frame, is its left line running on.
    EXPECT_EQ(PixelOf(sprite, 90, 60), 0xFF000000u);
    EXPECT_EQ(PixelOf(sprite, 100, 65), 0xFF000000u);
    EXPECT_EQ(PixelOf(sprite, 100, 70), 0x00000000u);

    // Moving over the navigator without a press does nothing; the wheel zooms about the centre.
    Move(nx + 20, ny + 20);
    EXPECT_EQ(view.GetScroll().x, 674);
    Wheel(nx + 20, ny + 20, 1);
    EXPECT_EQ(view.GetZoom(), 5);
    // Zooming about the view's centre gives (674 + 200) * 2 - 200 = 1548 and (502 + 150) * 2 - 150
    // = 1154.
    EXPECT_EQ(window->Take(), "320 5|322 1548,1154");
}

TEST_F(ImageViewTest, RulersFollowZoomScrollUnitAndCursor)
{
    Picture picture(1000, 800);
    Open(picture.image);
    view.SetResolution(72.0, 300.0);
    view.ScrollTo(-50, -50, true);
    // After a plain ScrollTo this test calls UpdateRulers or RefreshView before it reads the
    // rulers; after SetZoom it reads them directly.
    view.UpdateRulers();
    // The image begins 50 pixels into the view; the rulers begin 20 and 10 before it.
    RulerViewParams top = topRuler->GetViewParams();
    EXPECT_EQ(top.unit, kRulerPixels);
    EXPECT_EQ(top.direction, kRulerHorizontal);
    EXPECT_EQ(top.leadingBlank, 70);
    EXPECT_EQ(top.trailingBlank, 0);
    EXPECT_EQ(top.acrossStart, 0);
    EXPECT_EQ(top.acrossEnd, 0);
    EXPECT_EQ(top.zoomShift, 0);
    EXPECT_EQ(top.firstPixel, 0u);
    EXPECT_EQ(top.phase, 0);
    EXPECT_EQ(top.marker, 0xFFFF);
    EXPECT_EQ(top.scaleValue, 72.0);
    RulerViewParams left = leftRuler->GetViewParams();
    EXPECT_EQ(left.direction, kRulerVertical);
    EXPECT_EQ(left.leadingBlank, 60);
    EXPECT_EQ(left.trailingBlank, 0);
    EXPECT_EQ(left.scaleValue, 300.0);

    // Scrolled into the image at 4 view pixels per image pixel, one pixel partly off.
    view.SetZoom(6, -1, -1, true, false);
    view.ScrollTo(2005, 1202, true);
    view.RefreshView(true, false);
    top = topRuler->GetViewParams();
    EXPECT_EQ(top.leadingBlank, 20);
    EXPECT_EQ(top.zoomShift, 2);
    // Scroll 2005 at 4 view pixels per image pixel splits into 2005 >> 2 = 501 whole pixels and a
    // phase of 2005 & 3 = 1. Likewise 1202 gives 300 and 2.
    EXPECT_EQ(top.firstPixel, 501u);
    EXPECT_EQ(top.phase, 1);
    left = leftRuler->GetViewParams();
    EXPECT_EQ(left.leadingBlank, 10);
    EXPECT_EQ(left.firstPixel, 300u);
    EXPECT_EQ(left.phase, 2);
    // At the far end the image stops before the view does.
    view.ScrollTo(100000, 100000, true);
    view.RefreshView(true, false);
    EXPECT_EQ(topRuler->GetViewParams().trailingBlank, 50);
    EXPECT_EQ(leftRuler->GetViewParams().trailingBlank, 50);
    // Zoomed out, a centred image begins and ends inside the view.
    view.SetZoom(1, -1, -1, true, false);
    top = topRuler->GetViewParams();
    EXPECT_EQ(top.zoomShift, -3);
    // The image is 1000 >> 3 = 125 wide, which leaves 275 free. The odd pixel goes to the far
    // side: 137 before the image and 138 after it.
    EXPECT_EQ(top.leadingBlank, 137 + 20);
    EXPECT_EQ(top.trailingBlank, 138);
    EXPECT_EQ(top.firstPixel, 0u);

    // Percent measures against the image's own size.
    view.SetRulerUnit(kRulerPercent);
    view.UpdateRulers();
    // In percent the scale value is the image's width or height in pixels instead of the
    // resolution.
    EXPECT_EQ(topRuler->GetViewParams().scaleValue, 1000.0);
    EXPECT_EQ(leftRuler->GetViewParams().scaleValue, 800.0);
    EXPECT_EQ(topRuler->GetViewParams().unit, kRulerPercent);

    // The cursor marks follow the mouse over the view and vanish once it has left.
    MoveInView(40, 160);
    // Marks count from the ruler's own start, so the top one adds 20 to the view's x and the left
    // one adds 10 to y.
    EXPECT_EQ(topRuler->GetViewParams().marker, 60);
    EXPECT_EQ(leftRuler->GetViewParams().marker, 170);
    // A resting cursor keeps its marks however long it stays; they go only once it is outside,
    // where 0xFFFF again means no mark.
    qx::driver::RunFor(400);
    EXPECT_EQ(topRuler->GetViewParams().marker, 60);
    Move(600, 300);
    qx::driver::RunFor(250);
    EXPECT_EQ(topRuler->GetViewParams().marker, 0xFFFF);
    EXPECT_EQ(leftRuler->GetViewParams().marker, 0xFFFF);
}

TEST_F(ImageViewTest, CheckerboardsMoveWithTheImageAndShowThroughItsAlpha)
{
    Picture picture(1000, 800);
    // Columns 0..15: alpha 0; 16..31: alpha 128 over black; the rest opaque.
    for (size_t y = 0; y < 800; ++y)
        for (size_t x = 0; x < 32; ++x) {
            const size_t at = y * 1000 + x;
            picture.image.GetPlane(3)[at] = x < 16 ? 0 : 128;
            for (int p = 0; p < 3; ++p)
                picture.image.GetPlane(p)[at] = 0;
        }
    Open(picture.image);
    const uint32_t under1 = Rgb(250, 240, 230);
    const uint32_t under2 = Rgb(10, 20, 30);
    const uint32_t margin1 = Rgb(200, 0, 0);
    const uint32_t margin2 = Rgb(0, 0, 200);
    // The first two colours form the cells beneath the image, the last two those in the margin
    // around it.
    view.SetCheckerColors(under1, under2, margin1, margin2);
    view.ScrollTo(-50, -50, true);
    view.RefreshView(true, true);
    // View (0, 0) is zoomed (-50, -50), in cell (-7, -7) of -56..-49.
    EXPECT_EQ(ViewPixel(0, 0), margin1);
    EXPECT_EQ(ViewPixel(1, 0), margin1);
    EXPECT_EQ(ViewPixel(2, 0), margin2);
    EXPECT_EQ(ViewPixel(9, 0), margin2);
    EXPECT_EQ(ViewPixel(10, 0), margin1);
    EXPECT_EQ(ViewPixel(2, 2), margin1);
    EXPECT_EQ(ViewPixel(49, 49), margin1);
    // Inside: cells from the image's origin, the image colours over them.
    EXPECT_EQ(ViewPixel(50, 50), under1);
    EXPECT_EQ(ViewPixel(58, 50), under2);
    EXPECT_EQ(ViewPixel(58, 58), under1);
    // Alpha 128 over black halves the checker colour: 250 - (250 * 128 >> 8) = 125. Image column
    // 16 lies in cell 2, so the first colour shows through.
    EXPECT_EQ(ViewPixel(66, 50), Rgb(250 - (250 * 128 >> 8), 240 - (240 * 128 >> 8), 230 - (230 * 128 >> 8)));
    EXPECT_EQ(ViewPixel(74, 50), Rgb(10 - (10 * 128 >> 8), 20 - (20 * 128 >> 8), 30 - (30 * 128 >> 8)));
    EXPECT_EQ(ViewPixel(82, 50), Rgb(32, 0, 77));

    // Three pixels further the cells and the image move together.
    view.ScrollTo(-47, -50, true);
    view.RefreshView(true, false);
    EXPECT_EQ(ViewPixel(47, 50), under1);
    EXPECT_EQ(ViewPixel(55, 50), under2);
    // Zoomed x is -1 here, which must round down to cell -1. Rounding towards zero would give cell
    // 0 and the other margin colour.
    EXPECT_EQ(ViewPixel(46, 50), margin2);
    EXPECT_EQ(ViewPixel(79, 50), Rgb(32, 0, 77));
}

TEST_F(ImageViewTest, SelectionMaskShowsRedStripesFourPixelsApart)
{
    Picture picture(1000, 800);
    std::vector<uint8_t> mask(1000 * 800, 0);
    for (size_t y = 0; y < 20; ++y)
        for (size_t x = 0; x < 20; ++x)
            mask[y * 1000 + x] = 1;
    Open(picture.image);
    view.ScrollTo(0, 0, true);
    view.SetSelectionMask(mask.data(), 1000);
    view.RefreshView(true, false);
    // A selected pixel is red where x - y is a multiple of 4: 5 - 1 = 4 is, 5 - 2 = 3 is not, and
    // 0 - 4 = -4 below shows that the rule holds for negative differences too.
    EXPECT_EQ(ViewPixel(5, 1), Rgb(255, 0, 0));
    EXPECT_EQ(ViewPixel(5, 2), Rgb(5, 2, 77));
    EXPECT_EQ(ViewPixel(9, 5), Rgb(255, 0, 0));
    EXPECT_EQ(ViewPixel(0, 4), Rgb(255, 0, 0));
    EXPECT_EQ(ViewPixel(24, 0), Rgb(24, 0, 77));  // (24 - 0) mod 4 = 0, but not selected
    // Zoomed in, the stripes stay 4 view pixels apart over the enlarged pixels.
    view.SetZoom(6, 0, 0, true, false);
    // The mask is looked up by image pixel and the stripe by view pixel. View points (5, 1) and
    // (5, 2) are both image pixel (1, 0), yet only the first is red.
    EXPECT_EQ(ViewPixel(5, 1), Rgb(255, 0, 0));
    EXPECT_EQ(ViewPixel(5, 2), Rgb(1, 0, 77));
    view.SetSelectionMask(nullptr, 0);
    view.RefreshView(true, false);
    EXPECT_EQ(ViewPixel(5, 1), Rgb(1, 0, 77));
}

TEST_F(ImageViewTest, LayoutModeWashesTheImageOutExceptWhilePanning)
{
    Picture picture(1000, 800);
    // One flat colour keeps the expected pixel the same while the pan below shifts the image by 10
    // pixels.
    picture.image.Fill(0xFF646464, 0x0F);  // 100, 100, 100, opaque
    Open(picture.image);
    view.SetDim(true);
    view.RefreshView(true, false);
    // The washed-out value lies about half way from 100 to white: 100 + 155 / 2 = 177.5.
    EXPECT_EQ(ViewPixel(200, 150), Rgb(178, 178, 178));
    EXPECT_EQ(ScreenViewPixel(200, 150), Rgb(178, 178, 178));
    HoldSpace(true);
    Down(kViewLeft + 200, kViewTop + 150);
    MoveInView(190, 150);
    EXPECT_EQ(ViewPixel(200, 150), Rgb(100, 100, 100));
    EXPECT_EQ(ScreenViewPixel(200, 150), Rgb(100, 100, 100));
    Up(kViewLeft + 190, kViewTop + 150);
    HoldSpace(false);
    // The release ends the pan with a full redraw, which brings the wash back both in the sprite
    // and on the screen.
    EXPECT_EQ(ViewPixel(200, 150), Rgb(178, 178, 178));
    EXPECT_EQ(ScreenViewPixel(200, 150), Rgb(178, 178, 178));
}

TEST_F(ImageViewTest, WithoutAnRgbaImageTheViewDrawsNothing)
{
    Picture picture(100, 100);
    Open(picture.image);
    PlanarImage rgb;
    ASSERT_TRUE(rgb.Create(100, 100, kRgb));
    // A failed Attach must also let go of the earlier image, or the view would go on drawing the
    // picture that Open gave it.
    EXPECT_FALSE(view.Attach(PixelRect{kViewLeft, kViewTop, kViewRight, kViewBottom}, &rgb, verticalBar, horizontalBar,
                             topRuler, leftRuler, navigator));
    EXPECT_EQ(view.GetImage(), nullptr);
    // The companions no longer report to the view.
    EXPECT_EQ(horizontalBar->GetParentControl(), nullptr);
    EXPECT_EQ(navigator->GetParentControl(), nullptr);
    // A known colour in the window's sprite reveals any drawing by the two calls below.
    window->GetSprite(0)->Fill(0xFF123456, 0x07);
    view.RefreshView(true, true);
    view.SetZoom(6, -1, -1, true, false);
    EXPECT_EQ(ViewPixel(200, 150), 0xFF123456u);
    // The zoom level still changes and is reported, but no 322 follows because nothing was
    // redrawn.
    EXPECT_EQ(window->Take(), "320 6");

    // Attached again it draws, within the window where the view reaches past it.
    EXPECT_TRUE(view.Attach(PixelRect{kViewLeft, kViewTop, 700, 500}, &picture.image, nullptr, nullptr, nullptr,
                            nullptr, nullptr));
    view.RefreshView(true, true);
    // The filler colour only has to be gone, which proves that the view draws again without any
    // companion controls. Passing null for them leaves the bars detached.
    EXPECT_NE(ViewPixel(200, 150), 0xFF123456u);
    EXPECT_EQ(horizontalBar->GetParentControl(), nullptr);
}
