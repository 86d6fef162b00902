#pragma once
// The Cutter's tests: the main window's dialog runs as in its own tests and
// opens the Cutter beside it in Layout mode; the steps work the Cutter as a
// user does, through the driver.
#include "MainWindowTestSupport.h"

#include <cstdint>
#include <vector>

#include "jigsaw-plugin/files/KnifeShape.h"
#include "jigsaw-plugin/ui/CutterWindow.h"

namespace jigsawui {

inline CutterWindow& CutterOf(JigsawMainWindow& w)
{
    auto* cutter = dynamic_cast<CutterWindow*>(w.GetCutter());
    EXPECT_NE(cutter, nullptr) << "Layout mode without the Cutter";
    return *cutter;
}

// A point of the preview on the screen.
inline POINT PreviewOnScreen(CutterWindow& c, int32_t x, int32_t y)
{
    return ToScreen(c, c.GetPreview().GetRect().left + x, c.GetPreview().GetRect().top + y);
}

// The centre of an anchor's handle on the screen.
inline POINT AnchorOnScreen(CutterWindow& c, uint32_t index)
{
    const PixelRect& r = c.GetPreview().GetHandleRect(index);
    return PreviewOnScreen(c, r.left + CutterPreview::kHandleHalf, r.top + CutterPreview::kHandleHalf);
}

inline size_t Beeps()
{
    return qx::driver::JournalOf(qx::driver::kMessageBeep).size();
}

inline void ClickWithKey(POINT p, int key)
{
    qx::driver::KeyDown(key);
    qx::driver::Click(p.x, p.y);
    qx::driver::KeyUp(key);
}

// n anchors spread along the knife at height h, S 0.5, none selected.
inline KnifeShape SpreadShape(uint32_t n, double h = 0.1)
{
    KnifeShape shape;
    shape.count = uint8_t(n);
    for (uint32_t i = 0; i < n; ++i) {
        shape.points[i] = {h, (i + 1.0) / (n + 1.0)};
        shape.s[i] = 0.5;
    }
    return shape;
}

// The Cutter's shape given as a user would load it, then the selection
// set by clicking the handles (Ctrl adds).
inline void SelectAnchors(CutterWindow& c, const std::vector<uint32_t>& indexes)
{
    c.Deselect();
    for (uint32_t i : indexes)
        ClickWithKey(AnchorOnScreen(c, i), VK_CONTROL);
}

class CutterTest : public MainWindowTest {};

}  // namespace jigsawui
