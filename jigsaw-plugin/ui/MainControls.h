#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"
#include "framework/windows/ControlRef.h"

class BitmapFont;
class Button;
class ImageView;
class Ruler;
class ScrollBar;
class SkinWindow;
class Slider;
class StaticImage;
class StaticText;

// The main window's controls as its skin gives them, in the order they are
// made: the buttons, the info and status lines, the zoom slider, the two
// rulers with their covers, the three mode images, the scroll bars with
// their arrow buttons (split or together as the system has them) and the
// navigator.
class MainControls {
public:
    // Which mode image shows: Layout, an effect window open, Puzzle.
    enum class Mode : uint8_t {
        kLayout,
        kEffect,
        kPuzzle
    };

    // Every control made and bound, the fonts loaded; false at the first
    // the skin lacks. The rulers' scales keep clear of their covers'
    // frames (in the image view, which draws them).
    bool Create(SkinWindow& window, ImageView& view);
    // The buttons an open effect window disables.
    void EnableButtons(bool enable);
    // Shows one mode image and hides the others; the union of their
    // rectangles, to be painted.
    PixelRect ShowMode(Mode mode);
    // The navigator's rectangle; unset without one.
    PixelRect NavigatorRect() const;
    // The zoom slider moved to a level: it tells the window, whose view
    // zooms about its centre. ShowZoom only shows a level the view has.
    void ZoomTo(int32_t level);
    void ZoomBy(int32_t steps);
    void ShowZoom(int32_t level);

    ControlRef<Button> show;
    ControlRef<Button> hide;
    ControlRef<Button> apply;
    ControlRef<Button> cancel;
    ControlRef<Button> relayout;
    ControlRef<Button> help;
    ControlRef<Button> close;
    ControlRef<Button> mainMenu;
    ControlRef<Button> selectMenu;
    ControlRef<Button> adjustMenu;
    ControlRef<Button> ruler;
    ControlRef<StaticText> info;
    ControlRef<StaticText> status;
    ControlRef<Slider> zoom;
    ControlRef<Ruler> topRuler;
    ControlRef<Ruler> leftRuler;
    ControlRef<ScrollBar> vScroll;
    ControlRef<ScrollBar> hScroll;
    ControlRef<StaticImage> navigator;

private:
    void FitRulersToCovers(ImageView& view);

    int32_t m_smallFont = -1;
    int32_t m_infoFont = -1;
    ControlRef<StaticImage> m_coverTop;
    ControlRef<StaticImage> m_coverLeft;
    ControlRef<StaticImage> m_modes[3];
    ControlRef<Button> m_vScrollTop;
    ControlRef<Button> m_vScrollBottom;
    ControlRef<Button> m_hScrollLeft;
    ControlRef<Button> m_hScrollRight;
};
