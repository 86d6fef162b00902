// Each effect window's own controls: their value mappings, clamps and
// Auto Adjustments; a picture of every window.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "EffectWindowTestSupport.h"
#include "framework/controls/StaticImage.h"
#include "jigsaw-plugin/ui/BevelWindow.h"
#include "jigsaw-plugin/ui/BrightnessContrastWindow.h"
#include "jigsaw-plugin/ui/ColorOverlayWindow.h"
#include "jigsaw-plugin/ui/GaussianBlurWindow.h"
#include "jigsaw-plugin/ui/HueSaturationWindow.h"
#include "jigsaw-plugin/ui/MotionBlurWindow.h"
#include "jigsaw-plugin/ui/OpacityWindow.h"
#include "jigsaw-plugin/ui/PreviewPiece.h"
#include "support/EncodedImages.h"
#include "support/ShotFolder.h"

namespace jigsawui {
namespace {

// Gives the window tests two measuring tools. The first works out, from the centres of the six
// pieces, what each should get when an effect varies to the right, so that no test has to assume
// evenly spaced columns. The second lays a window's picture over its preview, paints the piece in
// one colour and counts the preview pixels that changed. The steps that switch the variation on
// are shared here too, since the windows name those controls alike apart from a prefix.
class EffectWindowsTest : public EffectWindowTest {
protected:
    // The pieces ordered by their centre's x: leftmost, a middle one, rightmost.
    void Columns(uint32_t& left, uint32_t& middle, uint32_t& right)
    {
        // Starting from piece 0 with strict comparisons, a tie keeps the lower index. Two pieces
        // of one column may differ slightly in centre, so left and right are the outermost pieces,
        // not just members of the outer columns.
        left = middle = right = 0;
        for (uint32_t i = 0; i < 6; ++i) {
            if (CentreX(i) < CentreX(left))
                left = i;
            if (CentreX(i) > CentreX(right))
                right = i;
        }
        // The last piece whose centre equals neither extreme wins. It need not lie half way, so
        // tests compare it with AlongRight and not with a plain average.
        for (uint32_t i = 0; i < 6; ++i)
            if (CentreX(i) != CentreX(left) && CentreX(i) != CentreX(right))
                middle = i;
    }

    // What a piece gets along "_AR" from s to e.
    int32_t AlongRight(uint32_t piece, int32_t s, int32_t e)
    {
        // The leftmost centre becomes fraction 0 and the rightmost 1. With centres from 50 to 250,
        // a piece at 150 has fraction 0.5 and gets a value half way between s and e. At least two
        // centres must differ, or the division has no span.
        double minX = 1e9, maxX = -1e9;
        for (uint32_t i = 0; i < 6; ++i) {
            minX = std::min(minX, CentreX(i));
            maxX = std::max(maxX, CentreX(i));
        }
        // The bounds of -1000 and 1000 lie far outside the values the tests use, so they do not
        // affect the result.
        return EffectWindow::Interpolate(s, e, (CentreX(piece) - minX) / (maxX - minX), -1000, 1000);
    }

    // Switches Auto Adjustments on, drags the end slider and picks "_AR".
    template <class Window>
    void VaryToTheRight(Steps& steps, Window** window, const char* endSlider, int32_t endValue)
    {
        // The box comes first because the end slider is disabled until it is checked. The steps
        // take the address of the caller's pointer, as the window does not exist yet when they are
        // queued; it is read when they run.
        steps.Add([window](JigsawMainWindow&) { Check(**window, (*window)->ElementName("_AAdjust").CStr()); });
        steps.Add([window, endSlider, endValue](JigsawMainWindow&) { DragSlider(**window, endSlider, endValue); });
        steps.Add([window](JigsawMainWindow&) {
            ClickControl(**window, (*window)->ElementName("_AR").CStr(), kControlRadioButton);
        });
    }

    // The window's picture and its preview, pixel for pixel: the picture's
    // normal state within the preview rectangle.
    struct PreviewPixels {
        // Four planes each, the fourth being alpha. The pointers start at the top left of the
        // shared area and lead into the window's own memory, so a write through picture changes
        // what the window draws from. The two strides differ whenever the picture and the preview
        // differ in width.
        uint8_t* picture[4] = {};
        const uint8_t* preview[4] = {};
        int32_t pictureStride = 0, previewStride = 0, width = 0, height = 0;
    };
    static PreviewPixels PixelsOf(EffectWindow& window)
    {
        PreviewPixels p;
        ControlRect rect;
        uint8_t* planes = window.GetPicture()->GetStateRect(StaticImage::kStateNormal, rect);
        const ControlRect& view = window.GetPreviewRect();
        // Both rectangles use the window's coordinates, so the larger left and top start the
        // overlap. With the picture at 10 and the preview at 14, the overlap starts at 14: four
        // columns into the picture and none into the preview.
        const int32_t left = std::max(rect.left, view.left), top = std::max(rect.top, view.top);
        p.width = std::min(rect.right, view.right) - left;
        p.height = std::min(rect.bottom, view.bottom) - top;
        p.pictureStride = rect.right - rect.left;
        p.previewStride = window.GetPreviewSprite().GetWidth();
        // The picture's planes lie one after another in a single block, so plane k starts k whole
        // planes in; the preview sprite hands out each plane by itself.
        const size_t planeSize = size_t(p.pictureStride) * (rect.bottom - rect.top);
        for (int k = 0; k < 4; ++k) {
            p.picture[k] = planes + k * planeSize + size_t(top - rect.top) * p.pictureStride + (left - rect.left);
            p.preview[k] =
                window.GetPreviewSprite().GetPlane(k) + size_t(top - view.top) * p.previewStride + (left - view.left);
        }
        return p;
    }

    // The piece in the picture (its pixels at least half opaque) painted in
    // one colour; its soft rim and shadow stay as drawn.
    static void PaintPiece(EffectWindow& window, const uint8_t (&colour)[3])
    {
        // Alpha is left alone, so PreviewPixelsOff later picks out the same pixels as inside the
        // piece.
        const PreviewPixels p = PixelsOf(window);
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x) {
                const size_t at = size_t(y) * p.pictureStride + x;
                if (p.picture[3][at] >= PreviewPiece::kInsideAlpha)
                    for (int k = 0; k < 3; ++k)
                        p.picture[k][at] = colour[k];
            }
    }

    // The piece's preview pixels more than 1 off the colour, and preview
    // pixels whose alpha is not the picture's.
    static int32_t PreviewPixelsOff(EffectWindow& window, const uint8_t (&colour)[3])
    {
        const PreviewPixels p = PixelsOf(window);
        int32_t off = 0;
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x) {
                const size_t in = size_t(y) * p.pictureStride + x;
                const size_t out = size_t(y) * p.previewStride + x;
                // Alpha must match exactly at each pixel, inside the piece or not. The colour loop
                // does not run where the picture is below kInsideAlpha, because the rim keeps its
                // drawn colours; inside, a difference of 1 is allowed for rounding.
                bool wrong = p.preview[3][out] != p.picture[3][in];
                for (int k = 0; k < 3 && p.picture[3][in] >= PreviewPiece::kInsideAlpha; ++k)
                    wrong = wrong || std::abs(p.preview[k][out] - colour[k]) > 1;
                // A pixel counts once however many of its planes are off.
                off += wrong ? 1 : 0;
            }
        return off;
    }
};

// Follows one window from opening to Cancel. Opacity is stored as 0 to 255 but edited in percent,
// so a value that passes through the controls can change slightly.
TEST_F(EffectWindowsTest, OpacityPushesNothingWhileCreatedThenAtOnceAndPassesThroughPercent)
{
    OpacityWindow* window = nullptr;
    Steps steps;
    // The pieces get their opacity before the window opens, as it takes its starting values from
    // them.
    steps.Add([this, &window](JigsawMainWindow& w) {
        CutDefaultLayout(w);
        for (uint32_t i = 0; i < 6; ++i)
            Piece(i).rendered.opacity = {1, 128};
        window = Open<OpacityWindow>(w);
        ASSERT_NE(window, nullptr);
        // Nothing reached the main window before the window was up.
        EXPECT_TRUE(stand.renders.empty());
        EXPECT_EQ(TextOf(*window, "FXopac_Opacity"), "50");
        // 128 of 255 is 50.2 percent and shows as 50; 50 percent of 255 is 127.5 and is cut to
        // 127. The stored 128 therefore does not survive the trip.
        EXPECT_EQ(window->GetStartBlock().opacity.opacity, 127);
        EXPECT_TRUE(window->GetPicture()->GetSprite().IsVisible());
        EXPECT_EQ(window->GetPicture()->GetSprite().GetOpacity(), 127);
    });
    steps.Add([&window](JigsawMainWindow&) { DragSlider(*window, "FXopac_Opacity", 100); });
    steps.Add([this](JigsawMainWindow&) {
        // Let go: pushed at once, before any timer.
        ASSERT_FALSE(stand.renders.empty());
        EXPECT_EQ(Piece(0).current.opacity.opacity, 255);
    });
    // The start stays at 100 percent from the drag before, so opacity falls from 255 at the left
    // to 0 at the right.
    VaryToTheRight(steps, &window, "FXopac_Opacity2", 0);
    steps.Add([this, &window](JigsawMainWindow&) {
        uint32_t left = 0, middle = 0, right = 0;
        Columns(left, middle, right);
        EXPECT_EQ(window->GetComputed(left).opacity.opacity, 255);
        EXPECT_EQ(window->GetComputed(right).opacity.opacity, 0);
        EXPECT_EQ(window->GetComputed(middle).opacity.opacity, AlongRight(middle, 255, 0));
        // The one edit serves both ends. The end slider was touched last, so the typed 150 goes to
        // the end value and not to the start.
        TypeInto(*window, "FXopac_Opacity", "150");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXopac_Opacity"), "100");
        EXPECT_EQ(SliderOf(*window, "FXopac_Opacity2")->GetValue(), 100);
        // A push greys OK and Cancel until the next check of the rendering.
        EXPECT_FALSE(Find(*window, "FXopac_Cancel", kControlButton)->IsEnabled());
        // Cancel is greyed at this point and a click would do nothing; the timer has to fire first
        // to enable it again.
        LetUpdateRun();
        ClickControl(*window, "FXopac_Cancel");
    });
    // Cancel puts back the stored 128 itself, not the 127 that the percent controls would make of
    // it.
    steps.Add([this, &window](JigsawMainWindow&) {
        EXPECT_TRUE(window->IsDestroyed());
        EXPECT_EQ(stand.enabledAfter, 1);
        EXPECT_EQ(Piece(0).current.opacity.opacity, 128);
    });
    Run(steps);
}

// Only piece 0 is given an opacity, yet OK hands its value to all six and switches the effect on
// for each, because with nothing selected they are all targets. The value is 127 and not 128, as
// it has been through 50 percent.
TEST_F(EffectWindowsTest, OpacityOkWithoutChangesGivesTheReferenceOpacityThroughPercent)
{
    OpacityWindow* window = nullptr;
    Steps steps;
    steps.Add([this, &window](JigsawMainWindow& w) {
        CutDefaultLayout(w);
        Piece(0).rendered.opacity = {1, 128};
        window = Open<OpacityWindow>(w);
        ASSERT_NE(window, nullptr);
        // No edit is being typed in, so Enter acts as OK here; in the other tests it ends the
        // typing and leaves the window open.
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([this](JigsawMainWindow&) {
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(Piece(i).current.opacity.enabled, 1);
            EXPECT_EQ(Piece(i).current.opacity.opacity, 127);
        }
    });
    Run(steps);
}

// Radius runs from 0 to 100, and one edit shows it for two sliders.
TEST_F(EffectWindowsTest, GaussianBlurClampsItsEditAndFollowsTheAutoAdjustmentsBoxAlone)
{
    GaussianBlurWindow* window = nullptr;
    Steps steps;
    OpenAfterCut<GaussianBlurWindow>(steps, {}, &window);
    steps.Add([&window](JigsawMainWindow&) {
        // The end slider is out of use as long as Auto Adjustments is off.
        EXPECT_FALSE(SliderOf(*window, "FXblur_Radius2")->IsEnabled());
        TypeInto(*window, "FXblur_Radius", "150");
    });
    steps.Add([&window](JigsawMainWindow&) {
        // Typing moves the slider (clamped); leaving the edit shows the clamp.
        EXPECT_EQ(SliderOf(*window, "FXblur_Radius")->GetValue(), 100);
        EXPECT_EQ(TextOf(*window, "FXblur_Radius"), "150");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXblur_Radius"), "100");
        // Puts the start at 0, so that the variation set up next covers the slider's full length.
        DragSlider(*window, "FXblur_Radius", 0);
    });
    VaryToTheRight(steps, &window, "FXblur_Radius2", 100);
    steps.Add([this, &window](JigsawMainWindow&) {
        EXPECT_TRUE(window->GetZone(0)->IsVisible());
        uint32_t left = 0, middle = 0, right = 0;
        Columns(left, middle, right);
        EXPECT_EQ(window->GetComputed(left).blur.radius, 0);
        EXPECT_EQ(window->GetComputed(middle).blur.radius, AlongRight(middle, 0, 100));
        EXPECT_EQ(window->GetComputed(right).blur.radius, 100);
        // The zone marks the whole span.
        const Sprite& zone = window->GetZone(0)->GetSprite();
        // Plane 3 is alpha. The range 0 to 100 reaches both ends of the slider, so the first and
        // the last column must both carry the band.
        EXPECT_EQ(zone.GetPlane(3)[0], RangeZone::kBandAlpha);
        EXPECT_EQ(zone.GetPlane(3)[zone.GetWidth() - 1], RangeZone::kBandAlpha);
        Check(*window, "FXblur_AAdjust");
    });
    // Clearing the box is enough to undo the display: the zone goes, the end slider is disabled
    // and the window turns back to the start value.
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_FALSE(window->GetZone(0)->IsVisible());
        EXPECT_FALSE(SliderOf(*window, "FXblur_Radius2")->IsEnabled());
        EXPECT_FALSE(window->IsShowingEnd());
        ClickControl(*window, "FXblur_Cancel");
    });
    Run(steps);
}

// Hue is stored from -180 to 180 while its slider counts from 0 to 360, so the slider stands 180
// above the hue.
TEST_F(EffectWindowsTest, HueSaturationClampsOffsetsAndVariesOnlyTheBoxedParameters)
{
    HueSaturationWindow* window = nullptr;
    Steps steps;
    steps.Add([this, &window](JigsawMainWindow& w) {
        CutDefaultLayout(w);
        // Saturations of 0, 10, 20 up to 50 tell the pieces apart, so a value shared by mistake
        // would show at the end.
        for (uint32_t i = 0; i < 6; ++i)
            Piece(i).rendered.hsl.saturation = int8_t(10 * i);
        window = Open<HueSaturationWindow>(w);
        ASSERT_NE(window, nullptr);
        TypeInto(*window, "FXhsl_H", "200");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        // 200 is clamped to 180, which is 180 + 180 = 360 on the slider.
        EXPECT_EQ(TextOf(*window, "FXhsl_H"), "180");
        EXPECT_EQ(SliderOf(*window, "FXhsl_H1")->GetValue(), 360);
        TypeInto(*window, "FXhsl_H", "-250");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXhsl_H"), "-180");
        EXPECT_EQ(window->GetStartBlock().hsl.hue, -180);
        // Sets a common start saturation, clamped from 150 to 100, that must not reach the pieces
        // once its box is cleared.
        TypeInto(*window, "FXhsl_S", "150");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(window->GetStartBlock().hsl.saturation, 100);
        Check(*window, "FXhsl_AAdjust");
    });
    // 360 on the end slider is hue 180. Auto Adjustments switches the parameter boxes on, so a
    // click on the saturation and lightness boxes clears them and leaves hue alone to vary.
    steps.Add([&window](JigsawMainWindow&) {
        DragSlider(*window, "FXhsl_H2", 360);
        Check(*window, "FXhsl_AS");
        Check(*window, "FXhsl_AL");
    });
    steps.Add([&window](JigsawMainWindow&) {
        // Hue from -180 to 180: the zone is full.
        const Sprite& zone = window->GetZone(0)->GetSprite();
        EXPECT_EQ(zone.GetPlane(3)[0], RangeZone::kBandAlpha);
        EXPECT_EQ(zone.GetPlane(3)[zone.GetWidth() - 1], RangeZone::kBandAlpha);
        EXPECT_FALSE(window->GetZone(1)->IsVisible());
        // Hue 0..90 would run from the middle to three quarters.
        const int32_t w = zone.GetWidth() - 1;
        // Hue 0 is 180 on the slider and hue 90 is 270. For a zone 201 columns wide, w is 200 and
        // the two fall on columns 100 and 150.
        EXPECT_EQ(window->GetZone(0)->Column(180, 360), w / 2);
        EXPECT_EQ(window->GetZone(0)->Column(270, 360), 3 * w / 4);
        EXPECT_FALSE(SliderOf(*window, "FXhsl_S1")->IsEnabled());
        ClickControl(*window, "FXhsl_AR", kControlRadioButton);
    });
    steps.Add([this, &window](JigsawMainWindow&) {
        uint32_t left = 0, middle = 0, right = 0;
        Columns(left, middle, right);
        EXPECT_EQ(window->GetComputed(left).hsl.hue, -180);
        EXPECT_EQ(window->GetComputed(middle).hsl.hue, AlongRight(middle, -180, 180));
        EXPECT_EQ(window->GetComputed(right).hsl.hue, 180);
        // Each piece keeps its own saturation, neither the first piece's nor the 100 typed into
        // the edit.
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(window->GetComputed(i).hsl.saturation, int8_t(10 * i)) << i;
        ClickControl(*window, "FXhsl_Ok");
    });
    // OK writes the kept value as well: piece 5 has 10 * 5 = 50.
    steps.Add([this](JigsawMainWindow&) { EXPECT_EQ(Piece(5).current.hsl.saturation, 50); });
    Run(steps);
}

// A blur direction is an axis, the same forwards and backwards, so angles are shown from -90 to 90
// although the slider goes on past 180.
TEST_F(EffectWindowsTest, MotionBlurDialsShowAxisAnglesAndClampTypedOnes)
{
    MotionBlurWindow* window = nullptr;
    Steps steps;
    OpenAfterCut<MotionBlurWindow>(steps, {}, &window);
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXmblur_Dir1"), "45");
        EXPECT_TRUE(window->GetDial(false).IsVisible());
        EXPECT_FALSE(window->GetDial(true).IsVisible());
        // 300 on the slider is 300 - 360 = -60. The text and the start block are read in the same
        // step, so the change has to arrive without waiting for a timer.
        SliderOf(*window, "FXmblur_Dir1")->SetValue(300, true);
        EXPECT_EQ(TextOf(*window, "FXmblur_Dir1"), "-60");
        EXPECT_EQ(window->GetStartBlock().motionBlur.angle, -60);
        // A typed 120 is clamped to 90; it is not turned into the equal axis of -60.
        TypeInto(*window, "FXmblur_Dir1", "120");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXmblur_Dir1"), "90");
        EXPECT_EQ(SliderOf(*window, "FXmblur_Dir1")->GetValue(), 90);
        // The dial's line stands upright: the top middle of the dial is drawn.
        const Sprite& dial = window->GetDial(false);
        // Row 12, middle column, in the alpha plane: the line passes there when the angle is 90.
        EXPECT_GT(dial.GetPlane(3)[size_t(12) * dial.GetWidth() + dial.GetWidth() / 2], 0);
        SliderOf(*window, "FXmblur_Dir1")->SetValue(80, true);
        Check(*window, "FXmblur_AAdjust");
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_TRUE(window->GetDial(true).IsVisible());
        SliderOf(*window, "FXmblur_Dir2")->SetValue(280, true);  // -80
        EXPECT_EQ(TextOf(*window, "FXmblur_Dir2"), "-80");
        // Each end has its own edit here, so setting the second direction must leave the first at
        // 80.
        EXPECT_EQ(TextOf(*window, "FXmblur_Dir1"), "80");
        // Takes the radius out of the variation, which leaves the angle to change from piece to
        // piece.
        Check(*window, "FXmblur_ARadius");
    });
    steps.Add([&window](JigsawMainWindow&) { ClickControl(*window, "FXmblur_AR", kControlRadioButton); });
    steps.Add([this, &window](JigsawMainWindow&) {
        uint32_t left = 0, middle = 0, right = 0;
        Columns(left, middle, right);
        // Linear in degrees: through 0, not round the ends.
        EXPECT_EQ(window->GetComputed(left).motionBlur.angle, 80);
        // From 80 to -80 the angle passes 0, so a piece half way gets 0. The shorter turn over the
        // upright would be 20 degrees and would give it 90 instead.
        EXPECT_EQ(window->GetComputed(middle).motionBlur.angle, AlongRight(middle, 80, -80));
        EXPECT_EQ(window->GetComputed(right).motionBlur.angle, -80);
        ClickControl(*window, "FXmblur_Cancel");
    });
    Run(steps);
}

// Covers both outcomes of the colour picker and then the case where opacity varies while colour is
// left to the pieces.
TEST_F(EffectWindowsTest, ColourOverlaySwatchesPickColoursAndTheColourBoxKeepsEachPiecesOwn)
{
    ColorOverlayWindow* window = nullptr;
    Steps steps;
    steps.Add([this, &window](JigsawMainWindow& w) {
        CutDefaultLayout(w);
        // Greens of 0, 20, 40 up to 100 make each piece's own colour recognisable at the end.
        for (uint32_t i = 0; i < 6; ++i)
            Piece(i).rendered.overlay.color.green = uint8_t(20 * i);
        window = Open<ColorOverlayWindow>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->GetSwatch(false).IsVisible());
        EXPECT_FALSE(window->GetSwatch(true).IsVisible());
        // The picker's answer has to be queued before the click that asks for it. Here true stands
        // for a cancelled picker; the later answer has false and then red, green and blue.
        host.settings.pickAnswers.push_back({true});
        ClickElement(*window, "FXcovr_Color1");
    });
    steps.Add([this, &window](JigsawMainWindow&) {
        EXPECT_EQ(window->GetStartBlock().overlay.color.red, 255);  // cancelled: unchanged
        host.settings.pickAnswers.push_back({false, 10, 200, 30});
        ClickElement(*window, "FXcovr_Color1");
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(window->GetStartBlock().overlay.color.red, 10);
        EXPECT_EQ(window->GetStartBlock().overlay.color.green, 200);
        // Plane 1 holds green, so the swatch is seen to be repainted with the picked 200 and not
        // just the block changed.
        EXPECT_EQ(window->GetSwatch(false).GetPlane(1)[0], 200);
        TypeInto(*window, "FXcovr_Opacity", "150");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXcovr_Opacity"), "100");
        EXPECT_EQ(window->GetStartBlock().overlay.opacity, 255);
        Check(*window, "FXcovr_AAdjust");
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_TRUE(window->GetSwatch(true).IsVisible());
        // The end opacity becomes 0 while the start stays at 255. The click on the colour box then
        // clears it, so colour no longer takes part.
        DragSlider(*window, "FXcovr_Opacity2", 0);
        Check(*window, "FXcovr_AColor");
    });
    // With the colour box off there is no common colour to choose, so the swatch disappears and
    // its picture stops taking clicks.
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_FALSE(window->GetSwatch(false).IsVisible());
        EXPECT_FALSE(Find(*window, "FXcovr_Color1", kControlStaticImage)->IsEnabled());
        ClickControl(*window, "FXcovr_AR", kControlRadioButton);
    });
    steps.Add([this, &window](JigsawMainWindow&) {
        uint32_t left = 0, middle = 0, right = 0;
        Columns(left, middle, right);
        EXPECT_EQ(window->GetComputed(left).overlay.opacity, 255);
        EXPECT_EQ(window->GetComputed(right).overlay.opacity, 0);
        // The picked green of 200 must not appear in the results; what varies is the opacity, from
        // 255 down to 0.
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(window->GetComputed(i).overlay.color.green, uint8_t(20 * i)) << i;
        ClickControl(*window, "FXcovr_Ok");
    });
    Run(steps);
}

// The light can be set by typed angles or by dragging a thumb within a round zone, and the two
// differ in which blocks they change. Opacities pass through percent as in the opacity window.
TEST_F(EffectWindowsTest, BevelLightEditsOpacitiesAndTheThumbDrag)
{
    BevelWindow* window = nullptr;
    Steps steps;
    steps.Add([this, &window](JigsawMainWindow& w) {
        CutDefaultLayout(w);
        for (uint32_t i = 0; i < 6; ++i)
            Piece(i).rendered.bevel.shadowOpacity = 128;
        window = Open<BevelWindow>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(TextOf(*window, "FXbevel_Angle"), "122");
        EXPECT_EQ(TextOf(*window, "FXbevel_Alt"), "27");
        EXPECT_EQ(TextOf(*window, "FXbevel_HLOpacity"), "75");
        // 75 percent of 255 is 191.25 and is cut to 191; the shadow's 128 shows as 50 and comes
        // back as 127.
        EXPECT_EQ(window->GetStartBlock().bevel.highlightOpacity, 191);
        EXPECT_EQ(TextOf(*window, "FXbevel_SHOpacity"), "50");
        EXPECT_EQ(window->GetStartBlock().bevel.shadowOpacity, 127);
        // 400 is clamped to 359 and not wrapped round to 40; the altitude must stay as it was.
        TypeInto(*window, "FXbevel_Angle", "400");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_EQ(TextOf(*window, "FXbevel_Angle"), "359");
        EXPECT_EQ(TextOf(*window, "FXbevel_Alt"), "27");
        TypeInto(*window, "FXbevel_Alt", "0");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([&window](JigsawMainWindow&) {
        // The lowest altitude that can be typed is 1, so 0 is raised to it.
        EXPECT_EQ(TextOf(*window, "FXbevel_Alt"), "1");
        // A typed light goes to the start and the end block alike, unlike the drag that follows.
        EXPECT_EQ(window->GetEndBlock().bevel.lightZ, window->GetStartBlock().bevel.lightZ);
        // A press just outside the zone grabs the thumb onto the rim.
        const BevelLight& light = window->GetLight();
        const POINT p = ToScreen(*window, int32_t(light.CentreX() + light.Radius() + 3), int32_t(light.CentreY()));
        qx::driver::MouseDown(p.x, p.y);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_TRUE(window->IsDraggingLight());
        const BevelLight& light = window->GetLight();
        const Sprite& thumb = window->GetThumb();
        // The sprite's position is its corner; kThumbOffset leads from there to the point that
        // stands for the light.
        const double dx = thumb.GetX() + BevelWindow::kThumbOffset - light.CentreX();
        const double dy = thumb.GetY() + BevelWindow::kThumbOffset - light.CentreY();
        // The press was 3 pixels outside the zone, so the thumb must have been pulled in to one
        // pixel inside the rim; the tolerance covers whole pixel positions.
        EXPECT_NEAR(std::hypot(dx, dy), light.Radius() - 1, 1.5);
        // Straight to the right: angle 0, only the start block's light.
        EXPECT_EQ(TextOf(*window, "FXbevel_Angle"), "0");
        EXPECT_NE(window->GetStartBlock().bevel.lightX, window->GetEndBlock().bevel.lightX);
        const POINT p = ToScreen(*window, int32_t(light.CentreX() + light.Radius() + 3), int32_t(light.CentreY()));
        qx::driver::MouseUp(p.x, p.y);
    });
    steps.Add([&window](JigsawMainWindow&) {
        EXPECT_FALSE(window->IsDraggingLight());
        // The depth zone's split scale: 100 marks the middle, 999 the end.
        const RangeZone* depth = window->GetZone(BevelWindow::kDepth);
        const int32_t w = depth->GetRect().right - depth->GetRect().left - 1;
        EXPECT_EQ(depth->SplitColumn(100), w / 2);
        // The left half covers values up to 100 and the right half the other 899, each division
        // cutting its fraction. With w = 200, 100 falls on column 100 and 999 on 100 + 99 = 199.
        EXPECT_EQ(depth->SplitColumn(999), 100 * w / 200 + 449 * w / 899);
        ClickControl(*window, "FXbevel_Ok");
    });
    steps.Add([this](JigsawMainWindow&) {
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(Piece(i).current.bevel.shadowOpacity, 127);
            // The light opened at 122 degrees, which points left and has a negative x. A positive
            // x shows that the drag to the right reached the pieces.
            EXPECT_GT(Piece(i).current.bevel.lightX, 0.0f);
        }
    });
    Run(steps);
}

TEST(BevelLight, DefaultLightAndRoundTrips)
{
    int32_t angle = 0, altitude = 0;
    // The angle comes from x and y: left and up, about 122.0 degrees. The altitude comes from z
    // alone, whose arcsine is about 27.9 degrees, and is cut to 27.
    BevelLight::VectorToAngleAltitude({-0.468292892f, 0.749268651f, 0.468292892f}, angle, altitude);
    EXPECT_EQ(angle, 122);
    EXPECT_EQ(altitude, 27);
    BevelLight light;
    light.SetZone(50, 50, 40);
    // A thumb 20 pixels right of the centre is turned into a light vector and back. Positions are
    // whole numbers, so a difference of one pixel is accepted.
    const BevelLight::Vector v = light.ThumbToVector(70, 50);
    int32_t x = 0, y = 0;
    light.VectorToThumb(v, x, y);
    EXPECT_NEAR(x, 70, 1);
    EXPECT_NEAR(y, 50, 1);
}

// The thumb shows height as distance from the centre: a light straight above sits in the middle
// and one at or below the plane sits on the rim.
TEST(BevelLight, LightsInOrBehindThePlaneSitOnTheRimAndOutOfRangeZIsClamped)
{
    BevelLight light;
    light.SetZone(50, 50, 40);
    // z = -0.707 made the old formula divide by zero; z < 0 and z > 1 made
    // acos fail.
    for (float z : {0.0f, -0.7071068f, -1.0f, -2.0f}) {
        // The vector points right with no y part, so the rim point is 50 + 40 = 90 across at the
        // centre's height, whatever the z.
        int32_t x = 0, y = 0;
        light.VectorToThumb({0.7071068f, 0.0f, z}, x, y);
        EXPECT_EQ(x, 90) << z;
        EXPECT_EQ(y, 50) << z;
    }
    int32_t x = 0, y = 0;
    // A z of 1.5 counts as 1, straight overhead, which puts the thumb on the centre and makes the
    // altitude 90.
    light.VectorToThumb({0.0f, 0.0f, 1.5f}, x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    int32_t angle = 0, altitude = 0;
    BevelLight::VectorToAngleAltitude({0.0f, 0.0f, 1.5f}, angle, altitude);
    EXPECT_EQ(altitude, 90);
}

// The blurs' own previews spread the piece in the picture over itself only,
// as the engine blurs a piece: a piece of one colour keeps it at every
// radius and direction, and the picture keeps its shape.
TEST_F(EffectWindowsTest, TheBlurPreviewsKeepTheColourOfAFlatPiece)
{
    // Three unlike channel values, so swapped or mixed planes would show as well as colour drawn
    // in from outside the piece.
    const uint8_t colour[3] = {200, 120, 60};
    Steps steps;
    GaussianBlurWindow* blur = nullptr;
    OpenAfterCut<GaussianBlurWindow>(steps, {}, &blur);
    // One small and one large radius. The window stays open between them and the picture is
    // painted again each time.
    for (const char* radius : {"3", "80"}) {
        steps.Add([&blur, &colour, radius](JigsawMainWindow&) {
            // The picture is painted before the radius is typed, as the typing is what makes the
            // window draw its preview anew.
            PaintPiece(*blur, colour);
            TypeInto(*blur, "FXblur_Radius", radius);
        });
        steps.Add([&blur, &colour, radius](JigsawMainWindow&) {
            // Makes sure that the typed radius was taken; otherwise an unchanged preview could
            // pass the pixel check for the wrong reason.
            EXPECT_EQ(blur->GetStartBlock().blur.radius, std::atoi(radius));
            EXPECT_EQ(PreviewPixelsOff(*blur, colour), 0) << "radius " << radius;
        });
    }
    steps.Add([&blur](JigsawMainWindow&) { ClickControl(*blur, "FXblur_Cancel"); });
    MotionBlurWindow* motion = nullptr;
    // Opening this window replaces the fixture's owned one, which destroys the blur window; its
    // pointer must not be used from here on.
    steps.Add([this, &motion, &colour](JigsawMainWindow& w) {
        motion = Open<MotionBlurWindow>(w);
        ASSERT_NE(motion, nullptr);
        PaintPiece(*motion, colour);
        TypeInto(*motion, "FXmblur_Radius", "40");
    });
    // A slanting, a level and an upright direction. The picture was painted once when the window
    // opened, since the preview is made from it and leaves it unchanged.
    for (const char* angle : {"45", "0", "90"}) {
        steps.Add([&motion, angle](JigsawMainWindow&) { TypeInto(*motion, "FXmblur_Dir1", angle); });
        steps.Add([&motion, &colour, angle](JigsawMainWindow&) {
            EXPECT_EQ(motion->GetStartBlock().motionBlur.radius, 40);
            EXPECT_EQ(motion->GetStartBlock().motionBlur.angle, std::atoi(angle));
            EXPECT_EQ(PreviewPixelsOff(*motion, colour), 0) << "angle " << angle;
        });
    }
    steps.Add([&motion](JigsawMainWindow&) { ClickControl(*motion, "FXmblur_Cancel"); });
    Run(steps);
}

// A picture of each window as it opens over the cut, for people to look at.
TEST_F(EffectWindowsTest, PicturesOfTheSevenWindows)
{
    const std::filesystem::path folder = ShotFolder();
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) { CutDefaultLayout(w); });
    // The tag is a null pointer passed for its type alone; it lets one lambda open seven window
    // classes.
    auto shoot = [&](auto* tag, const char* file) {
        using Window = std::remove_pointer_t<decltype(tag)>;
        // Opening and capturing are separate steps, so the window can paint itself with Auto
        // Adjustments on before its picture is taken.
        steps.Add([this](JigsawMainWindow& w) {
            Window* window = Open<Window>(w);
            ASSERT_NE(window, nullptr);
            Check(*window, window->ElementName("_AAdjust").CStr());
        });
        // The folder and the file name are captured by copy, because the step runs long after
        // shoot has returned. The window is reached through the fixture's effect, as the pointer
        // of the step before is gone.
        steps.Add([this, folder, file](JigsawMainWindow&) {
            const qx::driver::Image shot = qx::driver::CaptureWindow(effect->GetHwnd());
            EXPECT_EQ(shot.width, effect->GetWidth());
            EXPECT_TRUE(encoded::WriteRgbaPng((folder / file).string(), shot.width, shot.height, shot.rgba.data()));
            // Cancel closes the window before the next one opens over the same cut.
            ClickControl(*effect, effect->ElementName("_Cancel").CStr());
        });
    };
    // The order here is the order in which the windows open; they share the single cut queued
    // above.
    shoot(static_cast<BrightnessContrastWindow*>(nullptr), "varnix2-fx-bc.png");
    shoot(static_cast<ColorOverlayWindow*>(nullptr), "varnix2-fx-covr.png");
    shoot(static_cast<OpacityWindow*>(nullptr), "varnix2-fx-opac.png");
    shoot(static_cast<MotionBlurWindow*>(nullptr), "varnix2-fx-mblur.png");
    shoot(static_cast<GaussianBlurWindow*>(nullptr), "varnix2-fx-blur.png");
    shoot(static_cast<HueSaturationWindow*>(nullptr), "varnix2-fx-hsl.png");
    shoot(static_cast<BevelWindow*>(nullptr), "varnix2-fx-bevel.png");
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
