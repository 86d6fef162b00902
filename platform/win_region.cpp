// Rectangle helpers, region objects and window regions.
#include <algorithm>
#include <cstring>

#include "platform/NoMemory.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

using namespace qxui;

namespace {

// Points into the GDI object itself, so callers change the region in place. The pointer is good
// only as long as the object exists; a handle that is unknown or of another kind gives nullptr.
Region* RegionOf(HRGN region)
{
    GdiObject* o = FindGdi(region, GdiKind::Region);
    return o != nullptr ? &o->region : nullptr;
}

}  // namespace

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (dst == nullptr || src == nullptr) {
        return FALSE;
    }
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // Null, zero-sized and inverted rectangles all count as empty. IntersectRect and UnionRect
    // build on this.
    return rect == nullptr || rect->left >= rect->right || rect->top >= rect->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // Left and top belong to the rectangle, right and bottom do not: {0,0,10,10} holds (9,9) but
    // not (10,10).
    return rect != nullptr && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (dst == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    // Built in a local, so dst may be the same rectangle as a or b. {0,0,10,10} and {5,5,20,20}
    // give {5,5,10,10}; with {10,0,20,10} left and right are both 10, so the result is empty and
    // dst is zeroed.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (dst == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    // An empty rectangle must not stretch the result: {0,0,0,0} with {50,50,60,60} gives
    // {50,50,60,60}, not {0,0,60,60}. When both are empty, dst gets b and the call returns FALSE.
    if (IsRectEmpty(a)) {
        *dst = *b;
    } else if (IsRectEmpty(b)) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(dst);
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (rect == nullptr) {
        return FALSE;
    }
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// Negative amounts shrink. Shrinking too far inverts the rectangle: left 0 and right 4 with dx -3
// become 3 and 1, which IsRectEmpty reports as empty.
BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (rect == nullptr) {
        return FALSE;
    }
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

// Compares coordinates only, so two empty rectangles in different places differ. Null equals
// nothing, not even another null.
BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return OrNoMemory<HRGN>(nullptr, [&]() -> HRGN {
        auto o = std::make_unique<GdiObject>();
        o->kind = GdiKind::Region;
        // Corners may come in either order: (10,10,0,0) is stored as {0,0,10,10}. SetRectRgn does
        // the same.
        o->region =
            Region::FromRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
        return static_cast<HRGN>(NewGdiObject(std::move(o)));
    });
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return OrNoMemory<HRGN>(nullptr, [&]() -> HRGN {
        return rect != nullptr ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
    });
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        // The region is replaced inside its object, so the handle stays the same for everyone who
        // holds it.
        Region* r = RegionOf(region);
        if (r == nullptr) {
            return FALSE;
        }
        *r = Region::FromRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
        return TRUE;
    });
}

// Builds a region from a header followed by rectangles, the layout that GetRegionData writes. The
// sizes in the header are checked against the size of the buffer before any rectangle is read.
HRGN ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data)
{
    return OrNoMemory<HRGN>(nullptr, [&]() -> HRGN {
        if (data == nullptr || size < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
            data->rdh.iType != RDH_RECTANGLES) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Added up in 64 bits, because nCount comes from the caller: 0x10000000 rectangles of 16
        // bytes are 2^32 bytes, which would wrap to 0 in 32 bits and pass the check.
        uint64_t needed = static_cast<uint64_t>(data->rdh.dwSize) + static_cast<uint64_t>(data->rdh.nCount) * sizeof(RECT);
        if (needed > size) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        std::vector<RECT> rects(data->rdh.nCount);
        if (!rects.empty()) {
            // The rectangles start after dwSize bytes, as the header itself states, so a header
            // longer than the known one is skipped in full.
            std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + data->rdh.dwSize, rects.size() * sizeof(RECT));
        }
        if (transform != nullptr) {
            // Only translations are supported, which is all that is asked of it.
            for (RECT& rc : rects) {
                // The cast cuts off the fraction towards zero: 2.7 moves by 2 and -2.7 by -2.
                rc.left += static_cast<LONG>(transform->eDx);
                rc.right += static_cast<LONG>(transform->eDx);
                rc.top += static_cast<LONG>(transform->eDy);
                rc.bottom += static_cast<LONG>(transform->eDy);
            }
        }
        auto o = std::make_unique<GdiObject>();
        o->kind = GdiKind::Region;
        o->region = Region::FromRects(rects.data(), rects.size());
        return static_cast<HRGN>(NewGdiObject(std::move(o)));
    });
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    return OrNoMemory<int>(0, [&]() -> int {
        Region* d = RegionOf(dst);
        Region* ra = RegionOf(a);
        // The range test relies on RGN_AND being the lowest mode and RGN_COPY the highest. The
        // destination must already exist as a region; its old content is replaced.
        if (d == nullptr || ra == nullptr || mode < RGN_AND || mode > RGN_COPY) {
            return ERROR;
        }
        // A copy needs only the first source, so b may be null or invalid here. For the other
        // modes it must be a region.
        if (mode == RGN_COPY) {
            *d = *ra;
            return d->Complexity();
        }
        Region* rb = RegionOf(b);
        if (rb == nullptr) {
            return ERROR;
        }
        *d = Region::Combine(*ra, *rb, mode);
        return d->Complexity();
    });
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    return OrNoMemory<int>(0, [&]() -> int {
        Region* r = RegionOf(region);
        if (r == nullptr) {
            return ERROR;
        }
        r->Offset(dx, dy);
        return r->Complexity();
    });
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    Region* r = RegionOf(region);
    return r != nullptr && r->Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Region* r = RegionOf(region);
        return r != nullptr && rect != nullptr && r->Overlaps(*rect) ? TRUE : FALSE;
    });
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    Region* r = RegionOf(region);
    if (r == nullptr || rect == nullptr) {
        return ERROR;
    }
    *rect = r->Bounds();
    return r->Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Region* ra = RegionOf(a);
        Region* rb = RegionOf(b);
        if (ra == nullptr || rb == nullptr) {
            return ERROR;
        }
        return *ra == *rb ? TRUE : FALSE;
    });
}

// Meant to be called twice: with null data it returns the bytes needed, then it fills a buffer of
// that size. Three rectangles need 32 + 3 * 16 = 80 bytes. A buffer that is too small gives 0 and
// is left untouched.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data)
{
    return OrNoMemory<DWORD>(0, [&]() -> DWORD {
        Region* r = RegionOf(region);
        if (r == nullptr) {
            return 0;
        }
        std::vector<RECT> rects = r->Rects();
        DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
        if (data == nullptr) {
            return needed;
        }
        if (size < needed) {
            return 0;
        }
        data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                                  static_cast<DWORD>(rects.size() * sizeof(RECT)), r->Bounds()};
        // An empty region writes the header alone; the vector's data() may then be null, which
        // memcpy must not be given.
        if (!rects.empty()) {
            std::memcpy(reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
        }
        return needed;
    });
}

// Sets or, with a null region, removes the shape of a window. On success the region's handle is
// used up, and the caller must not use it again; on failure the caller still has it.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    return OrNoMemory<int>(0, [&]() -> int {
        Window* w = FindWindowPtr(hwnd);
        if (w == nullptr) {
            return 0;
        }
        std::optional<Region> old = w->windowRegion;
        if (region == nullptr) {
            w->windowRegion.reset();
        } else {
            GdiObject* o = FindGdi(region, GdiKind::Region);
            // A region with selections left is refused, since its object is about to be removed.
            if (o == nullptr || o->selections > 0) {
                return 0;
            }
            // Must come before the erase below, which destroys the object that o points to.
            w->windowRegion = o->region;
            // The window owns the region from now on: the handle is gone.
            Desk().gdi.erase(reinterpret_cast<uintptr_t>(region));
        }
        if (redraw && IsReallyVisible(hwnd)) {
            Invalidate(hwnd, nullptr, true, true);
            // Where the new shape no longer covers the child, its parent shows through. The parent
            // is therefore invalidated under the child's rectangle, in the parent's coordinates
            // and without passing it on to its children.
            if (w->IsChild()) {
                Region area = Region::FromRect(w->rect);
                Invalidate(w->parent, &area, true, false);
            }
        }
        return 1;
    });
}

int GetWindowRgn(HWND hwnd, HRGN region)
{
    return OrNoMemory<int>(0, [&]() -> int {
        Window* w = FindWindowPtr(hwnd);
        Region* r = RegionOf(region);
        // A window without a shape of its own also gives ERROR, and the caller's region is left as
        // it was.
        if (w == nullptr || r == nullptr || !w->windowRegion) {
            return ERROR;
        }
        *r = *w->windowRegion;
        return r->Complexity();
    });
}
