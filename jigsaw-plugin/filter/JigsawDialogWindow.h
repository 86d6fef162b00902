#pragma once
#include "framework/imaging/PlanarImage.h"
#include "framework/windows/SkinWindow.h"

class JigsawFilter;

// The main window of a dialog Start as the filter object sees it: the skin
// window "Main" that JigsawApp runs over the host's window, and what it
// leaves for the write-back when it has closed. The plug-in's main window
// derives from it; the filter object gives it itself before it is built.
class JigsawDialogWindow : public SkinWindow {
public:
    void SetFilter(JigsawFilter* filter) { m_filter = filter; }
    JigsawFilter* GetFilter() const { return m_filter; }

    // Closed by Apply with the layout handed to the filter's engine.
    virtual bool IsApplied() const = 0;
    // Closed in Layout (or Adjust) mode: the knives are written back; else
    // the pieces are.
    virtual bool IsLayoutMode() const = 0;
    // The puzzle as the window rendered it: RGBA of the work rectangle's
    // size, or null when there is none.
    virtual PlanarImage* GetRenderedImage() = 0;
    // Frees the window's full-size images (the rendered puzzle and the copy
    // of the host's image) before the pieces are cut again for the host.
    virtual void FreeImages() = 0;

private:
    JigsawFilter* m_filter = nullptr;
};
