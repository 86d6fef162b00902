/*
 * Creates the main window's fonts and controls from their skin names and keeps them for the rest
 * of the window's code. Create has to come first; it also fits the ruler scales to their cover
 * images and starts with the Puzzle mode image. The later methods switch buttons and mode images,
 * report areas and move the zoom slider, and they skip controls that don't exist.
 */
#include "jigsaw-plugin/ui/MainControls.h"

#include <algorithm>

#include "framework/controls/Button.h"
#include "framework/controls/Ruler.h"
#include "framework/controls/ScrollBar.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticImage.h"
#include "framework/controls/StaticText.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/ui/ImageView.h"

// Works in stages, each needing the one before: fonts, buttons, text lines with rulers and covers,
// then scroll bars. A failed stage returns false at once and leaves the earlier controls in place,
// so the caller must treat the window as incomplete.
bool MainControls::Create(SkinWindow& window, ImageView& view)
{
    if ((m_smallFont = window.LoadFont("Small Font")) < 0 || (m_infoFont = window.LoadFont("Info Font")) < 0)
        return false;
    const SkinWindow::ControlEntry buttons[] = {
        {"Main_Show", kControlButton, show},         {"Main_Hide", kControlButton, hide},
        {"Main_Apply", kControlButton, apply},       {"Main_Cancel", kControlButton, cancel},
        {"Main_Relayout", kControlButton, relayout}, {"Main_Help", kControlButton, help},
        {"Main_CloseX", kControlButton, close},      {"Main_Main", kControlButton, mainMenu},
        {"Main_Select", kControlButton, selectMenu}, {"Main_Adjust", kControlButton, adjustMenu},
        {"Main_Ruler", kControlButton, ruler},
    };
    if (!window.AddControls(buttons))
        return false;
    // The menu buttons open their menus as they are pressed.
    for (ControlRef<Button>* button : {&help, &ruler, &mainMenu, &selectMenu, &adjustMenu})
        (*button)->SetNotifyOnPress(true);

    const SkinWindow::ControlEntry lines[] = {
        {"Main_Info", kControlStaticText, info},
        {"Main_Status", kControlStaticText, status},
        {"Main_Zoom", kControlSlider, zoom},
        {"Main_RulerTop", kControlRuler, topRuler},
        {"Main_RulerLeft", kControlRuler, leftRuler},
        {"Main_RulerCover_Top", kControlStaticImage, m_coverTop},
        {"Main_RulerCover_Left", kControlStaticImage, m_coverLeft},
        {"Main_ModeA", kControlStaticImage, m_modes[0]},
        {"Main_ModeL", kControlStaticImage, m_modes[1]},
        {"Main_ModeP", kControlStaticImage, m_modes[2]},
    };
    if (!window.AddControls(lines))
        return false;
    BitmapFont* infoFont = window.GetFont(m_infoFont);
    info->SetFont(infoFont);
    status->SetFont(infoFont);
    BitmapFont* smallFont = window.GetFont(m_smallFont);
    topRuler->SetFont(smallFont);
    leftRuler->SetFont(smallFont);
    // Comes after the rulers and covers have been added, as it reads their rectangles and pixels.
    FitRulersToCovers(view);
    ShowMode(Mode::kPuzzle);

    // Picks one of two sets of scroll bar pieces in the skin. Without a global application object
    // the split set is used. The bottom and right arrow buttons have the same names in both sets.
    const bool split = SkinApp::GetGlobal() == nullptr || SkinApp::GetGlobal()->UseSplitScrollArrows();
    const SkinWindow::ControlEntry scrolls[] = {
        {"Main_ScrollV_Bottom", kControlButton, m_vScrollBottom},
        {split ? "Main_ScrollV_TopNR" : "Main_ScrollV_TopMAC", kControlButton, m_vScrollTop},
        {split ? "Main_ScrollV_NR" : "Main_ScrollV_MAC", kControlScrollBar, vScroll},
        {"Main_ScrollH_Right", kControlButton, m_hScrollRight},
        {split ? "Main_ScrollH_LeftNR" : "Main_ScrollH_LeftMAC", kControlButton, m_hScrollLeft},
        {split ? "Main_ScrollH_NR" : "Main_ScrollH_MAC", kControlScrollBar, hScroll},
        {"Main_Navigator", kControlStaticImage, navigator},
    };
    if (!window.AddControls(scrolls))
        return false;
    // The bars are given the ids of their arrow buttons, so this has to wait until the buttons
    // have been added.
    vScroll->LinkArrowButtons(m_vScrollTop.Id(), m_vScrollBottom.Id());
    hScroll->LinkArrowButtons(m_hScrollLeft.Id(), m_hScrollRight.Id());
    hScroll->SetWheelReversed(true);
    return true;
}

// The covers over the rulers frame them with lines along their edges; the
// scales keep clear of those lines, so that no number or tick ends under
// them. The lines are measured across the middle of each ruler.
void MainControls::FitRulersToCovers(ImageView& view)
{
    const struct {
        Ruler* ruler;
        StaticImage* cover;
        bool vertical;
    } rulers[] = {{topRuler.Get(), m_coverTop.Get(), false}, {leftRuler.Get(), m_coverLeft.Get(), true}};
    for (const auto& r : rulers) {
        ControlRect ruler;
        ControlRect image;
        r.ruler->GetRect(ruler);
        // A cover that is absent or has no image for its normal state is skipped, and that ruler's
        // insets stay as they were.
        const uint8_t* planes = r.cover != nullptr ? r.cover->GetStateRect(StaticImage::kStateNormal, image) : nullptr;
        if (planes == nullptr)
            continue;
        const int32_t width = image.right - image.left;
        // The image is stored plane by plane, with alpha after three color planes. For a cover of
        // 200 by 20 pixels alpha starts at 3 * 200 * 20 = 12000, and the pixel at column 5, row 2
        // is at 12000 + 405.
        const uint8_t* alpha = planes + 3 * size_t(width) * size_t(image.bottom - image.top);
        const int32_t middle = r.vertical ? (ruler.top + ruler.bottom) / 2 : (ruler.left + ruler.right) / 2;
        const int32_t breadth = r.vertical ? ruler.right - ruler.left : ruler.bottom - ruler.top;
        // Takes a distance across the ruler and looks up the cover's pixel there, at the middle of
        // the ruler's length. Points outside the image count as uncovered, which also keeps the
        // index within the plane.
        const auto covered = [&](int32_t across) {
            const int32_t x = r.vertical ? ruler.left + across : middle;
            const int32_t y = r.vertical ? middle : ruler.top + across;
            return x >= image.left && x < image.right && y >= image.top && y < image.bottom &&
                   alpha[size_t(y - image.top) * width + size_t(x - image.left)] != 0;
        };
        // Counts covered pixels inward from each edge until the first clear one. With a breadth of
        // 20 and pixels 0, 1 and 19 covered, the insets are 2 and 1.
        int32_t nearEdge = 0;
        while (nearEdge < breadth && covered(nearEdge))
            ++nearEdge;
        int32_t farEdge = 0;
        // The limit leaves out what the near edge has taken, so the two insets can't add up to
        // more than the breadth. A fully covered ruler gives 20 and 0.
        while (farEdge < breadth - nearEdge && covered(breadth - 1 - farEdge))
            ++farEdge;
        view.SetRulerInsets(r.vertical, uint16_t(nearEdge), uint16_t(farEdge));
    }
}

void MainControls::EnableButtons(bool enable)
{
    // Help and the ruler button are not in the list and keep their state.
    for (ControlRef<Button>* button :
         {&show, &hide, &apply, &cancel, &close, &relayout, &mainMenu, &selectMenu, &adjustMenu})
        if (*button)
            (*button)->Enable(enable);
}

// Shows one image, hides the others and returns the rectangle around all that exist. It takes in
// hidden ones too, so a redraw of it covers both the old image and the new.
PixelRect MainControls::ShowMode(Mode mode)
{
    // The images in order: effect window open, Layout, Puzzle.
    const int shown = mode == Mode::kEffect ? 0 : mode == Mode::kLayout ? 1 : 2;
    PixelRect all = PixelRect::Unset();
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        StaticImage* image = m_modes[i].Get();
        if (image == nullptr)
            continue;
        image->GetSprite().SetVisible(i == shown);
        ControlRect rect;
        image->GetRect(rect);
        // The first rectangle is taken whole, so the unset start value doesn't enter the minimum
        // and maximum. With no image at all, that unset value is returned.
        if (!any) {
            all = rect;
            any = true;
        } else {
            all.left = std::min(all.left, rect.left);
            all.top = std::min(all.top, rect.top);
            all.right = std::max(all.right, rect.right);
            all.bottom = std::max(all.bottom, rect.bottom);
        }
    }
    return all;
}

PixelRect MainControls::NavigatorRect() const
{
    ControlRect rect;
    if (navigator)
        navigator->GetRect(rect);
    return rect;
}

// Moves the slider alone and passes true, where ShowZoom passes false; the view itself is not
// touched here.
void MainControls::ZoomTo(int32_t level)
{
    if (zoom)
        zoom->SetValue(level, true);
}

void MainControls::ZoomBy(int32_t steps)
{
    // The sum is not limited here: a step of -1 at level 0 asks the slider for -1.
    if (zoom)
        zoom->SetValue(zoom->GetValue() + steps, true);
}

// For a zoom that the view already has: the slider is brought into line with it.
void MainControls::ShowZoom(int32_t level)
{
    if (zoom)
        zoom->SetValue(level, false);
}
