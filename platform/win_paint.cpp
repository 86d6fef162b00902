// Update regions and the paint messages: what is invalid is painted when
// the program's loop finds nothing else to do, or at once when asked.
#include "platform/NoMemory.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

namespace qxui {
namespace {

bool IncludesChildren(const Window& w, UINT flags)
{
    // The all-children flag is tested first, so it wins when both child flags are set. With
    // neither flag, the window's WS_CLIPCHILDREN style decides.
    if (flags & RDW_ALLCHILDREN) {
        return true;
    }
    return (flags & RDW_NOCHILDREN) == 0 && (w.style & WS_CLIPCHILDREN) != 0;
}

Region ClientRegion(const Window& w)
{
    return Region::FromRect(0, 0, w.Width(), w.Height());
}

// Walks the tree depth first, a parent ahead of its children, and returns the first window with a
// non-empty update region or a pending internal paint. A hidden window ends the walk of its whole
// branch. A window that fails the filter is passed over, but its children are still searched.
HWND FindInTree(HWND hwnd, HWND filter)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || !w->Visible()) {
        return nullptr;
    }
    bool matches = filter == nullptr || IsDescendant(filter, hwnd);
    if (matches && (!w->update.IsEmpty() || w->internalPaint)) {
        return hwnd;
    }
    for (HWND child : w->children) {
        if (HWND found = FindInTree(child, filter)) {
            return found;
        }
    }
    return nullptr;
}

// Sends WM_ERASEBKGND once for a pending erase, with a DC clipped to the update region. The update
// region itself stays, so UpdateNow still finds something to paint afterwards.
void EraseNow(HWND hwnd)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || !w->erasePending || !IsReallyVisible(hwnd)) {
        return;
    }
    // Cleared before the message goes out, so a handler that gets back here does not erase a
    // second time.
    w->erasePending = false;
    HDC dc = NewDc(DcKind::Window, hwnd);
    FindDc(dc)->paintClip = w->update;
    Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDcObject(dc);
}

void UpdateNow(HWND hwnd, bool children)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || !IsReallyVisible(hwnd)) {
        return;
    }
    EraseNow(hwnd);
    // Looked up again after each message, because a handler may destroy the window and leave the
    // old pointer dangling.
    w = FindWindowPtr(hwnd);
    if (w != nullptr && (!w->update.IsEmpty() || w->internalPaint)) {
        Send(hwnd, WM_PAINT, 0, 0);
    }
    w = FindWindowPtr(hwnd);
    if (w == nullptr || !children) {
        return;
    }
    // Iterates over a copy: the paint handlers may create or destroy children, which would upset a
    // loop over the live list. A handle that has died meanwhile is skipped by the lookup in the
    // nested call.
    std::vector<HWND> list = w->children;
    for (HWND child : list) {
        UpdateNow(child, true);
    }
}

void EraseTree(HWND hwnd, bool children)
{
    EraseNow(hwnd);
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr || !children) {
        return;
    }
    std::vector<HWND> list = w->children;
    for (HWND child : list) {
        EraseTree(child, true);
    }
}

// Takes the area out of the update region, or empties it when area is null. Children are not
// touched.
void Validate(HWND hwnd, const Region* area)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return;
    }
    if (area == nullptr) {
        w->update = Region();
    } else {
        w->update = Region::Combine(w->update, *area, RGN_DIFF);
    }
    // Nothing invalid is left to erase. After a partial validation the pending erase stays for the
    // rest.
    if (w->update.IsEmpty()) {
        w->erasePending = false;
    }
}

// Picks the area for RedrawWindow: a region that is found goes before the rectangle. An empty
// optional stands for the whole client area, which is not the same as an empty region.
std::optional<Region> AreaOf(const RECT* rect, HRGN region)
{
    if (region != nullptr) {
        GdiObject* o = FindGdi(region, GdiKind::Region);
        if (o != nullptr) {
            return o->region;
        }
    }
    if (rect != nullptr) {
        return Region::FromRect(*rect);
    }
    return std::nullopt;
}

}  // namespace

// Adds an area in client coordinates to the update region, clipped to the client size; null means
// all of it. No message is sent here, so the caller's window pointers stay good.
void Invalidate(HWND hwnd, const Region* area, bool erase, bool children)
{
    Window* w = FindWindowPtr(hwnd);
    if (w == nullptr) {
        return;
    }
    Region add = area != nullptr ? area->Intersect(RECT{0, 0, w->Width(), w->Height()}) : ClientRegion(*w);
    // An area wholly outside the window changes nothing, not even the erase flag. This also ends
    // the recursion for children the area does not reach.
    if (add.IsEmpty()) {
        return;
    }
    w->update = Region::Combine(w->update, add, RGN_OR);
    // The flag is only ever raised here: a later call without erase does not cancel an erase
    // already pending.
    if (erase) {
        w->erasePending = true;
    }
    if (!children) {
        return;
    }
    for (HWND child : w->children) {
        Window* c = FindWindowPtr(child);
        if (c == nullptr) {
            continue;
        }
        // Moves the shared part into the child's own coordinates. With add {0,0,100,100} and a
        // child at {80,20,180,70}, the part is {80,20,100,70} and becomes {0,0,20,50} after the
        // offset.
        Region part = add.Intersect(c->rect);
        part.Offset(-c->rect.left, -c->rect.top);
        Invalidate(child, &part, erase, true);
    }
}

// Tries the top-level windows in z-order, each with its whole tree. A window stays a candidate
// until BeginPaint or a validation clears its state, so a WM_PAINT handler that does neither is
// found again.
HWND FindWindowToPaint(HWND filter)
{
    for (HWND h : Desk().zOrder) {
        if (HWND found = FindInTree(h, filter)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace qxui

using namespace qxui;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    return OrNoMemory<HDC>(nullptr, [&]() -> HDC {
        WindowPtr w = FindWindowShared(hwnd);
        if (!w || paint == nullptr) {
            return nullptr;
        }
        // The pending state is taken and cleared before WM_ERASEBKGND is sent. Whatever the erase
        // handler invalidates is therefore kept for the next paint instead of being lost.
        Region update = w->update;
        bool erase = w->erasePending;
        w->update = Region();
        w->erasePending = false;
        w->internalPaint = false;
        HDC dc = NewDc(DcKind::Window, hwnd);
        DeviceContext* context = FindDc(dc);
        context->fromBeginPaint = true;
        context->paintClip = update;
        *paint = PAINTSTRUCT{};
        paint->hdc = dc;
        paint->rcPaint = update.Bounds();
        paint->fErase = FALSE;
        if (erase) {
            // A handler that returns 0 has not erased, so fErase becomes TRUE and tells the
            // painting code to fill the background itself.
            paint->fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
        }
        return dc;
    });
}

// Only gives back the DC. The update region was already emptied by BeginPaint, so areas
// invalidated during painting stay pending.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (paint == nullptr) {
            return FALSE;
        }
        ReleaseDcObject(paint->hdc);
        return TRUE;
    });
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        // Null means every top-level window. It is handled here because RedrawWindow turns a null
        // handle into the desktop, for which it does nothing.
        if (hwnd == nullptr) {
            for (HWND h : Desk().zOrder) {
                InvalidateRect(h, nullptr, erase);
            }
            return TRUE;
        }
        return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
    });
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
    });
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE);
    });
}

BOOL ValidateRgn(HWND hwnd, HRGN region)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE);
    });
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Window* w = FindWindowPtr(hwnd);
        if (w == nullptr) {
            return FALSE;
        }
        if (rect != nullptr) {
            *rect = w->update.Bounds();
        }
        // Noted before the erase, whose handler may change the update region or destroy the
        // window.
        bool any = !w->update.IsEmpty();
        if (erase && any) {
            EraseNow(hwnd);
        }
        return any ? TRUE : FALSE;
    });
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    return OrNoMemory<int>(0, [&]() -> int {
        Window* w = FindWindowPtr(hwnd);
        GdiObject* o = FindGdi(region, GdiKind::Region);
        if (w == nullptr || o == nullptr) {
            return ERROR;
        }
        // Copied before the erase message, so the caller gets the region as it was when the call
        // was made. The window keeps its own.
        o->region = w->update;
        if (erase) {
            EraseNow(hwnd);
        }
        return o->region.Complexity();
    });
}

BOOL UpdateWindow(HWND hwnd)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (FindWindowPtr(hwnd) == nullptr) {
            return FALSE;
        }
        UpdateNow(hwnd, true);
        return TRUE;
    });
}

// The flags are worked through in a fixed order: invalidate, validate, then send messages. With
// both RDW_INVALIDATE and RDW_VALIDATE the validation has the last word. The sending steps come
// last because their handlers may destroy the window that w points to.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        if (hwnd == nullptr) {
            hwnd = Desk().desktop;
        }
        Window* w = FindWindowPtr(hwnd);
        if (w == nullptr) {
            return FALSE;
        }
        if (hwnd == Desk().desktop) {
            return TRUE;
        }
        bool children = IncludesChildren(*w, flags);
        std::optional<Region> area = AreaOf(rect, region);
        const Region* areaPtr = area ? &*area : nullptr;
        if (flags & RDW_INVALIDATE) {
            Invalidate(hwnd, areaPtr, (flags & RDW_ERASE) != 0, children);
        }
        if (flags & RDW_INTERNALPAINT) {
            w->internalPaint = true;
        }
        if (flags & RDW_VALIDATE) {
            Validate(hwnd, areaPtr);
            if (flags & RDW_NOERASE) {
                w->erasePending = false;
            }
            if (flags & RDW_NOINTERNALPAINT) {
                w->internalPaint = false;
            }
        }
        // UpdateNow erases each window before painting it, so RDW_ERASENOW adds nothing when
        // RDW_UPDATENOW is set.
        if (flags & RDW_UPDATENOW) {
            UpdateNow(hwnd, children);
        } else if (flags & RDW_ERASENOW) {
            EraseTree(hwnd, children);
        }
        return TRUE;
    });
}
