// Device contexts, bitmaps, brushes, blits and layered windows. A window DC
// draws into the window's own pixel store, clipped to the window region,
// the DC's clip region and, inside BeginPaint, the update region.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/NoMemory.h"
#include "platform/TryGrow.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

namespace qxui {
namespace {

// Draws in software into pixels held in memory. DCs and drawing objects live in tables of the
// Desktop and are looked up by handle on each use. A drawing call turns its DC into a Surface with
// SurfaceOf, asks ClipOf for the region it may touch, and writes the pixels of that region's
// rectangles. Objects count the DCs they are selected into, and DeleteObject refuses while that
// count is above 0. Layered windows keep a second picture with alpha, apart from the pixels that
// window DCs draw into.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6
#define OBJ_BITMAP 7

// A COLORREF keeps red in the low byte, while pixels keep blue there. RGB(10, 36, 106) is 0x6A240A
// as a COLORREF and becomes 0x0A246A.
uint32_t ToRgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

COLORREF ToColorRef(uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

// Gives the pixels a DC draws into, or false when there are none: a screen DC, a window that is
// gone or has no pixels, a bitmap that no longer exists. The Surface borrows the pointer, so it
// must not be kept past a resize of the pixel store or the deletion of the bitmap.
bool SurfaceOf(DeviceContext& dc, Surface& s)
{
    if (dc.kind == DcKind::Window) {
        Window* w = FindWindowPtr(dc.window);
        if (w == nullptr || w->pixels.empty()) {
            return false;
        }
        s = Surface{
            reinterpret_cast<uint8_t*>(w->pixels.data()), w->pixelWidth, w->pixelHeight, w->pixelWidth * 4, 32, true};
        return true;
    }
    if (dc.kind == DcKind::Memory) {
        GdiObject* b = FindGdi(dc.bitmap, GdiKind::Bitmap);
        if (b == nullptr || b->bits.empty()) {
            return false;
        }
        s = Surface{b->bits.data(), b->width, b->height, b->stride, b->bitsPerPixel, b->topDown};
        return true;
    }
    return false;
}

// Where a DC may draw, in its own coordinates.
Region ClipOf(DeviceContext& dc, const Surface& s, const RECT& area)
{
    // Cutting the area to the surface first is what lets the drawing loops write without bounds
    // checks. On a 10 by 10 surface the area (-5, 0, 20, 10) becomes (0, 0, 10, 10).
    RECT bounds{std::max<LONG>(0, area.left), std::max<LONG>(0, area.top), std::min<LONG>(s.width, area.right),
                std::min<LONG>(s.height, area.bottom)};
    Region clip = Region::FromRect(bounds);
    if (dc.kind == DcKind::Window) {
        Window* w = FindWindowPtr(dc.window);
        if (w != nullptr && w->windowRegion) {
            clip = w->windowRegion->Intersect(bounds);
        }
        if (dc.paintClip) {
            clip = clip.Intersect(*dc.paintClip);
        }
    }
    // The clip region set by the program applies to memory DCs too, while the window and paint
    // regions do not.
    if (dc.clip) {
        clip = clip.Intersect(*dc.clip);
    }
    return clip;
}

namespace {

COLORREF BrushColor(HBRUSH brush, bool* hollow)
{
    *hollow = false;
    uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // Windows lets a system color index plus one pass as a brush. COLOR_WINDOW is 5, so the value
    // 6 gives GetSysColor(5), white. Adding one keeps index 0 apart from a null brush, and real
    // handles must lie above 31.
    if (value > 0 && value <= 31) {
        return GetSysColor(static_cast<int>(value - 1));
    }
    GdiObject* b = FindGdi(brush, GdiKind::Brush);
    // An unknown, deleted or null brush counts as hollow, so FillRect and the region calls draw
    // nothing with it.
    if (b == nullptr) {
        *hollow = true;
        return 0;
    }
    *hollow = b->hollow;
    return b->color;
}

// Fills from x0 up to but not including x1. Nothing is checked here, so the caller must pass a
// span already clipped to the surface.
void FillSpan(const Surface& s, int y, int x0, int x1, uint32_t rgb)
{
    for (int x = x0; x < x1; ++x) {
        s.Put(x, y, rgb);
    }
}

// Copies one row of pixels between surfaces of any of the two depths.
void CopyRow(const Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int count)
{
    // The caller must have clipped both ranges, as neither is checked here. Column 2 starts at
    // byte 8 in a 32-bit row and at byte 6 in a 24-bit one.
    uint8_t* d = dst.Row(dy);
    const uint8_t* s = src.Row(sy);
    if (dst.bitsPerPixel == 32 && src.bitsPerPixel == 32) {
        // memmove rather than memcpy, because source and target may be overlapping parts of the
        // same row. All four bytes are copied, so an alpha value in the source arrives too.
        std::memmove(d + dx * 4, s + sx * 4, static_cast<size_t>(count) * 4);
        return;
    }
    if (dst.bitsPerPixel == 24 && src.bitsPerPixel == 24) {
        std::memmove(d + dx * 3, s + sx * 3, static_cast<size_t>(count) * 3);
        return;
    }
    // The blue, green and red bytes lie in the same order at both depths; the fourth byte has no
    // source and is set to 0.
    if (dst.bitsPerPixel == 32 && src.bitsPerPixel == 24) {
        uint8_t* p = d + dx * 4;
        const uint8_t* q = s + sx * 3;
        for (int i = 0; i < count; ++i, p += 4, q += 3) {
            p[0] = q[0];
            p[1] = q[1];
            p[2] = q[2];
            p[3] = 0;
        }
        return;
    }
    uint8_t* p = d + dx * 3;
    const uint8_t* q = s + sx * 4;
    for (int i = 0; i < count; ++i, p += 3, q += 4) {
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
    }
}

// Combines 24-bit colors bit by bit. SRCAND with a mask that is white where the background stays,
// followed by SRCPAINT with a picture that is black there, draws a picture with a transparent
// surround.
uint32_t Rop(DWORD rop, uint32_t dst, uint32_t src, uint32_t pattern)
{
    switch (rop) {
    case SRCCOPY: return src;
    case SRCPAINT: return dst | src;
    case SRCAND: return dst & src;
    case SRCINVERT: return dst ^ src;
    // The mask clears the top byte, which ~ would otherwise set to 0xFF.
    case DSTINVERT: return ~dst & 0xFFFFFF;
    case PATCOPY: return pattern;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFF;
    default: return src;
    }
}

// Must name the codes that Rop combines with a source pixel: BitBlt looks up the source DC for
// these alone, and PatBlt refuses them.
bool NeedsSource(DWORD rop)
{
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT;
}

// A surface over DIB bits handed to SetDIBitsToDevice or StretchDIBits.
bool DibSurface(const BITMAPINFO* info, const void* bits, UINT rows, Surface& s)
{
    if (info == nullptr || bits == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        return false;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 || h.biHeight == 0 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) {
        return false;
    }
    s.bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
    s.width = h.biWidth;
    // The height is the number of rows the caller handed over, which for SetDIBitsToDevice may be
    // one band of a taller picture.
    s.height = static_cast<int>(rows);
    s.bitsPerPixel = h.biBitCount;
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 gives 16 bytes for 15 bytes of color.
    s.stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
    s.topDown = h.biHeight < 0;
    return true;
}

// Stock objects are made on first use and kept in the Desktop's table, so asking again gives the
// same handle. An index outside the table, or one with no case below, gives null.
HGDIOBJ StockObject(int index)
{
    Desktop& d = Desk();
    if (index < 0 || index >= static_cast<int>(std::size(d.stock))) {
        return nullptr;
    }
    if (d.stock[index] != nullptr) {
        return d.stock[index];
    }
    auto o = std::make_unique<GdiObject>();
    o->stock = true;
    switch (index) {
    case WHITE_BRUSH:
        o->kind = GdiKind::Brush;
        o->color = RGB(255, 255, 255);
        break;
    case LTGRAY_BRUSH:
        o->kind = GdiKind::Brush;
        o->color = RGB(192, 192, 192);
        break;
    case GRAY_BRUSH:
        o->kind = GdiKind::Brush;
        o->color = RGB(128, 128, 128);
        break;
    case DKGRAY_BRUSH:
        o->kind = GdiKind::Brush;
        o->color = RGB(64, 64, 64);
        break;
    case BLACK_BRUSH:
        o->kind = GdiKind::Brush;
        o->color = RGB(0, 0, 0);
        break;
    case NULL_BRUSH:
        o->kind = GdiKind::Brush;
        o->hollow = true;
        break;
    case WHITE_PEN:
        o->kind = GdiKind::Pen;
        o->color = RGB(255, 255, 255);
        break;
    case BLACK_PEN:
        o->kind = GdiKind::Pen;
        o->color = RGB(0, 0, 0);
        break;
    case NULL_PEN:
        o->kind = GdiKind::Pen;
        o->hollow = true;
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        o->kind = GdiKind::Font;
        // A negative height means the height of the characters; 11 pixels are about 8 points at
        // the 96 dpi that GetDeviceCaps reports (8 * 96 / 72 = 10.7).
        o->fontHeight = -11;
        o->fontWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
        break;
    default: return nullptr;
    }
    d.stock[index] = NewGdiObject(std::move(o));
    return d.stock[index];
}

// The single-pixel bitmap a memory DC starts with. A program must select a bitmap of its own
// before it can draw anything larger.
HGDIOBJ StockBitmap()
{
    Desktop& d = Desk();
    if (d.stockBitmap == nullptr) {
        auto o = std::make_unique<GdiObject>();
        o->kind = GdiKind::Bitmap;
        o->stock = true;
        o->width = 1;
        o->height = 1;
        o->bitsPerPixel = 32;
        o->stride = 4;
        o->bits.assign(4, 0);
        d.stockBitmap = NewGdiObject(std::move(o));
    }
    return d.stockBitmap;
}

// Lowers the count that DeleteObject checks. The handle may be null or unknown, and the count does
// not go below 0.
void Deselect(HGDIOBJ object)
{
    if (GdiObject* o = FindGdiAny(object)) {
        if (o->selections > 0) {
            --o->selections;
        }
    }
}

}  // namespace

// Pixels are stored as blue, green, red, so the bytes 6A 24 0A read as 0x0A246A. The coordinates
// are not checked.
uint32_t Surface::Get(int x, int y) const
{
    const uint8_t* p = Row(y) + x * (bitsPerPixel / 8);
    return (p[2] << 16) | (p[1] << 8) | p[0];
}

// Leaves the fourth byte of a 32-bit pixel as it was, so drawing a color does not change an alpha
// value stored there.
void Surface::Put(int x, int y, uint32_t rgb) const
{
    uint8_t* p = Row(y) + x * (bitsPerPixel / 8);
    p[0] = rgb & 0xFF;
    p[1] = (rgb >> 8) & 0xFF;
    p[2] = (rgb >> 16) & 0xFF;
}

// Handles are looked up as keys and not followed as addresses, so a stale one gives null instead
// of a pointer to freed memory. The table owns the object, and the pointer lasts until
// DeleteObject erases it.
GdiObject* FindGdiAny(HGDIOBJ object)
{
    Desktop& d = Desk();
    auto it = d.gdi.find(reinterpret_cast<uintptr_t>(object));
    return it == d.gdi.end() ? nullptr : it->second.get();
}

GdiObject* FindGdi(HGDIOBJ object, GdiKind kind)
{
    GdiObject* o = FindGdiAny(object);
    return o != nullptr && o->kind == kind ? o : nullptr;
}

DeviceContext* FindDc(HDC dc)
{
    Desktop& d = Desk();
    auto it = d.dcs.find(reinterpret_cast<uintptr_t>(dc));
    return it == d.dcs.end() ? nullptr : it->second.get();
}

// The table takes ownership. When it cannot grow, the object is destroyed with its unique_ptr and
// the caller gets null.
HGDIOBJ NewGdiObject(std::unique_ptr<GdiObject> object)
{
    Desktop& d = Desk();
    void* handle = d.NewHandle();
    if (!TryInsert(d.gdi, reinterpret_cast<uintptr_t>(handle), std::move(object))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return handle;
}

// A bitmap object with its bits set to `fill`; null with ERROR_NOT_ENOUGH_MEMORY.
static std::unique_ptr<GdiObject> NewBitmap(int width, int height, int bitsPerPixel, int stride, bool topDown, uint8_t fill)
{
    auto o = std::unique_ptr<GdiObject>(new (std::nothrow) GdiObject);
    if (o == nullptr || !TryResize(o->bits, static_cast<size_t>(stride) * static_cast<size_t>(height))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(o->bits.data(), fill, o->bits.size());
    o->kind = GdiKind::Bitmap;
    o->width = width;
    o->height = height;
    o->bitsPerPixel = bitsPerPixel;
    o->stride = stride;
    o->topDown = topDown;
    return o;
}


HDC NewDc(DcKind kind, HWND window)
{
    Desktop& d = Desk();
    auto dc = std::unique_ptr<DeviceContext>(new (std::nothrow) DeviceContext);
    if (dc == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HDC handle = static_cast<HDC>(d.NewHandle());
    dc->handle = handle;
    dc->kind = kind;
    dc->window = window;
    dc->brush = StockObject(WHITE_BRUSH);
    dc->pen = StockObject(BLACK_PEN);
    dc->font = StockObject(SYSTEM_FONT);
    if (kind == DcKind::Memory) {
        dc->bitmap = StockBitmap();
    }
    if (Window* w = FindWindowPtr(window)) {
        // A window's own font replaces the system font, unless it has been deleted since it was
        // set.
        if (w->font != nullptr && FindGdi(w->font, GdiKind::Font) != nullptr) {
            dc->font = w->font;
        }
    }
    // The handles are copied out because `dc` is handed over by the move. The counts go up only
    // once the DC is in the table, so a failed insertion leaves no object that looks selected
    // forever.
    const HGDIOBJ selected[] = {dc->brush, dc->pen, dc->font, dc->bitmap};
    if (!TryInsert(d.dcs, reinterpret_cast<uintptr_t>(handle), std::move(dc))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    for (HGDIOBJ o : selected) {
        if (GdiObject* obj = FindGdiAny(o)) {
            ++obj->selections;
        }
    }
    return handle;
}

// Undoes the counts taken by NewDc and SelectObject, after which the objects can be deleted. It
// has to read them before the erase, which destroys the context.
void ReleaseDcObject(HDC dc)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr) {
        return;
    }
    for (HGDIOBJ o : {context->brush, context->pen, context->font, context->bitmap}) {
        Deselect(o);
    }
    Desk().dcs.erase(reinterpret_cast<uintptr_t>(dc));
}

// The handles stay valid after the window is gone, but SurfaceOf finds no window for them, so
// drawing goes nowhere until the program releases them.
void ForgetWindowDcs(HWND hwnd)
{
    for (auto& [key, dc] : Desk().dcs) {
        if (dc->window == hwnd) {
            dc->window = nullptr;
        }
    }
}

void FillRegion(HDC dc, const Region& area, COLORREF color)
{
    DeviceContext* context = FindDc(dc);
    Surface s;
    if (context == nullptr || !SurfaceOf(*context, s)) {
        return;
    }
    RECT bounds = area.Bounds();
    Region clip = ClipOf(*context, s, bounds).Intersect(area);
    uint32_t rgb = ToRgb(color);
    for (const RECT& rc : clip.Rects()) {
        for (int y = rc.top; y < rc.bottom; ++y) {
            FillSpan(s, y, rc.left, rc.right, rgb);
        }
    }
}

}  // namespace qxui

using namespace qxui;

HDC GetDC(HWND hwnd)
{
    return OrNoMemory<HDC>(nullptr, [&]() -> HDC {
        // A null window or the desktop gives a screen DC, which has no surface: blits to it
        // succeed without drawing and GetPixel returns CLR_INVALID.
        if (hwnd == nullptr || hwnd == Desk().desktop) {
            return NewDc(DcKind::Screen, nullptr);
        }
        if (FindWindowPtr(hwnd) == nullptr) {
            return nullptr;
        }
        return NewDc(DcKind::Window, hwnd);
    });
}

HDC GetWindowDC(HWND hwnd)
{
    return OrNoMemory<HDC>(nullptr, [&]() -> HDC {
        return GetDC(hwnd);
    });
}

int ReleaseDC(HWND, HDC dc)
{
    return OrNoMemory<int>(0, [&]() -> int {
        DeviceContext* context = FindDc(dc);
        if (context == nullptr || context->kind == DcKind::Memory) {
            return 0;
        }
        ReleaseDcObject(dc);
        return 1;
    });
}

HDC CreateCompatibleDC(HDC)
{
    return OrNoMemory<HDC>(nullptr, [&]() -> HDC {
        return NewDc(DcKind::Memory, nullptr);
    });
}

BOOL DeleteDC(HDC dc)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        DeviceContext* context = FindDc(dc);
        if (context == nullptr) {
            return FALSE;
        }
        ReleaseDcObject(dc);
        return TRUE;
    });
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    return OrNoMemory<HBITMAP>(nullptr, [&]() -> HBITMAP {
        // Cleared before any check, so that a failed call leaves no stale pointer with the caller.
        if (bits != nullptr) {
            *bits = nullptr;
        }
        if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr ||
            info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const BITMAPINFOHEADER& h = info->bmiHeader;
        if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
            (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && h.biBitCount == 32))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Widening before the minus matters: the smallest 32-bit height has no positive
        // counterpart as an int.
        uint64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
        uint64_t stride = ((static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
        // Both factors are 64 bits wide, so the product cannot wrap before the limit of 2 GB is
        // tested.
        if (stride * height > (uint64_t(1) << 31)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        auto o = NewBitmap(h.biWidth, static_cast<int>(height), h.biBitCount, static_cast<int>(stride), h.biHeight < 0,
                           0xCD);  // not cleared: a fixed pattern makes pixels that were never drawn stand out
        if (o == nullptr) {
            return nullptr;
        }
        // Taken before the object moves into the table. Moving the unique_ptr does not move the
        // pixels, so the address stays right for as long as the bitmap exists.
        void* memory = o->bits.data();
        HBITMAP handle = static_cast<HBITMAP>(NewGdiObject(std::move(o)));
        if (bits != nullptr && handle != nullptr) {
            *bits = memory;
        }
        return handle;
    });
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    return OrNoMemory<HBITMAP>(nullptr, [&]() -> HBITMAP {
        if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) * height * 4 > (uint64_t(1) << 31)) {
            return nullptr;
        }
        auto o = NewBitmap(width, height, 32, width * 4, true, 0);
        return o != nullptr ? static_cast<HBITMAP>(NewGdiObject(std::move(o))) : nullptr;
    });
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    return OrNoMemory<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
        DeviceContext* context = FindDc(dc);
        GdiObject* o = FindGdiAny(object);
        if (context == nullptr || o == nullptr) {
            return nullptr;
        }
        HGDIOBJ* slot = nullptr;
        switch (o->kind) {
        case GdiKind::Region:
            // The DC takes a copy of the region, so the region object is not counted as selected
            // and may be deleted at once. The return value is the region's complexity, not a
            // previous object.
            context->clip = o->region;
            return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(o->region.Complexity()));
        case GdiKind::Bitmap:
            // A bitmap can be selected into one memory DC at a time; the stock bitmap is the
            // exception, as each memory DC starts with it. Window and screen DCs take none.
            if (context->kind != DcKind::Memory || (o->selections > 0 && !o->stock && context->bitmap != object)) {
                return nullptr;
            }
            slot = &context->bitmap;
            break;
        case GdiKind::Brush: slot = &context->brush; break;
        case GdiKind::Font: slot = &context->font; break;
        case GdiKind::Pen: slot = &context->pen; break;
        }
        HGDIOBJ previous = *slot;
        if (previous == object) {
            return previous;
        }
        Deselect(previous);
        ++o->selections;
        *slot = object;
        return previous;
    });
}

BOOL DeleteObject(HGDIOBJ object)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        GdiObject* o = FindGdiAny(object);
        // An object still selected into a DC is not deleted; the program has to select another one
        // in its place first, or delete the DC.
        if (o == nullptr || o->selections > 0) {
            return FALSE;
        }
        // Reports success but keeps the object, since its handle is shared by whoever asks for it.
        if (o->stock) {
            return TRUE;
        }
        Desk().gdi.erase(reinterpret_cast<uintptr_t>(object));
        return TRUE;
    });
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    GdiObject* o = FindGdi(object, GdiKind::Bitmap);
    if (o == nullptr) {
        return 0;
    }
    if (buffer == nullptr) {
        return sizeof(BITMAP);
    }
    if (size < static_cast<int>(sizeof(BITMAP))) {
        return 0;
    }
    // The last field is the address of the live pixels, so writing through it changes the bitmap.
    BITMAP bm{0, o->width, o->height, o->stride, 1, static_cast<WORD>(o->bitsPerPixel), o->bits.data()};
    std::memcpy(buffer, &bm, sizeof(bm));
    return sizeof(BITMAP);
}

HGDIOBJ GetStockObject(int index)
{
    return StockObject(index);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr) {
        return nullptr;
    }
    switch (kind) {
    case OBJ_PEN: return context->pen;
    case OBJ_BRUSH: return context->brush;
    case OBJ_FONT: return context->font;
    case OBJ_BITMAP: return context->bitmap;
    default: return nullptr;
    }
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return OrNoMemory<HBRUSH>(nullptr, [&]() -> HBRUSH {
        auto o = std::make_unique<GdiObject>();
        o->kind = GdiKind::Brush;
        o->color = color & 0xFFFFFF;
        return static_cast<HBRUSH>(NewGdiObject(std::move(o)));
    });
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  LPCSTR faceName)
{
    return OrNoMemory<HFONT>(nullptr, [&]() -> HFONT {
        auto o = std::make_unique<GdiObject>();
        o->kind = GdiKind::Font;
        o->fontHeight = height;
        o->fontWeight = weight == FW_DONTCARE ? FW_NORMAL : weight;
        o->italic = italic != 0;
        o->face = faceName != nullptr ? faceName : "";
        return static_cast<HFONT>(NewGdiObject(std::move(o)));
    });
}

// The colors are fixed instead of read from the machine, so windows look the same everywhere. An
// unlisted index gives the gray of button faces.
DWORD GetSysColor(int index)
{
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(212, 208, 200);
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    default: return RGB(212, 208, 200);
    }
}

HBRUSH GetSysColorBrush(int index)
{
    // The brushes are kept for each pair of Desktop and index, so repeated calls do not use up
    // handles.
    static std::map<std::pair<Desktop*, int>, HBRUSH> brushes;
    auto key = std::make_pair(&Desk(), index);
    auto it = brushes.find(key);
    // The cached handle is looked up again, as a Desktop created later at the same address would
    // not know it.
    if (it != brushes.end() && FindGdi(it->second, GdiKind::Brush) != nullptr) {
        return it->second;
    }
    auto o = std::make_unique<GdiObject>();
    o->kind = GdiKind::Brush;
    o->stock = true;
    o->color = GetSysColor(index);
    HBRUSH brush = static_cast<HBRUSH>(NewGdiObject(std::move(o)));
    brushes[key] = brush;
    return brush;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        DeviceContext* d = FindDc(dst);
        if (d == nullptr) {
            return FALSE;
        }
        Surface ds;
        if (!SurfaceOf(*d, ds)) {
            // The screen DC and DCs of destroyed windows draw nowhere.
            return d->kind != DcKind::Memory ? TRUE : FALSE;
        }
        if (width <= 0 || height <= 0) {
            return TRUE;
        }
        Surface ss;
        if (NeedsSource(rop)) {
            DeviceContext* s = FindDc(src);
            if (s == nullptr || !SurfaceOf(*s, ss)) {
                return FALSE;
            }
        }
        bool hollow = false;
        uint32_t pattern = ToRgb(BrushColor(static_cast<HBRUSH>(d->brush), &hollow));
        Region clip = ClipOf(*d, ds, RECT{x, y, x + width, y + height});
        for (const RECT& rc : clip.Rects()) {
            for (int yy = rc.top; yy < rc.bottom; ++yy) {
                if (!NeedsSource(rop)) {
                    for (int xx = rc.left; xx < rc.right; ++xx) {
                        ds.Put(xx, yy, Rop(rop, ds.Get(xx, yy), 0, pattern));
                    }
                    continue;
                }
                // Rows and columns without a source pixel are skipped, and the target keeps its
                // contents there.
                int sy = srcY + (yy - y);
                if (sy < 0 || sy >= ss.height) {
                    continue;
                }
                // Target column xx reads source column srcX + (xx - x), which lies inside the
                // source from x - srcX up to x - srcX + ss.width. With x = 10, srcX = -3 and a
                // source 5 wide, columns 13 to 17 are drawn.
                int x0 = std::max<int>(rc.left, x - srcX);
                int x1 = std::min<int>(rc.right, x - srcX + ss.width);
                if (x0 >= x1) {
                    continue;
                }
                // A plain copy goes row by row and, between 32-bit surfaces, carries the fourth
                // byte along, which Put would leave untouched in the target.
                if (rop == SRCCOPY) {
                    CopyRow(ds, x0, yy, ss, srcX + (x0 - x), sy, x1 - x0);
                    continue;
                }
                for (int xx = x0; xx < x1; ++xx) {
                    ds.Put(xx, yy, Rop(rop, ds.Get(xx, yy), ss.Get(srcX + (xx - x), sy), pattern));
                }
            }
        }
        return TRUE;
    });
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        // Without scaling, BitBlt does the same with its faster row copy and also handles codes
        // that need no source.
        if (width == srcWidth && height == srcHeight) {
            return BitBlt(dst, x, y, width, height, src, srcX, srcY, rop);
        }
        DeviceContext* d = FindDc(dst);
        DeviceContext* s = FindDc(src);
        Surface ds;
        Surface ss;
        if (d == nullptr || s == nullptr || !SurfaceOf(*s, ss)) {
            return FALSE;
        }
        if (!SurfaceOf(*d, ds)) {
            return d->kind != DcKind::Memory ? TRUE : FALSE;
        }
        if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) {
            return TRUE;
        }
        Region clip = ClipOf(*d, ds, RECT{x, y, x + width, y + height});
        for (const RECT& rc : clip.Rects()) {
            for (int yy = rc.top; yy < rc.bottom; ++yy) {
                // Takes one source row without blending: with 10 source rows on 25 target rows,
                // row 7 reads source row 7 * 10 / 25 = 2. The product is formed in 64 bits so that
                // large sizes do not overflow.
                int sy = srcY + static_cast<int>(static_cast<int64_t>(yy - y) * srcHeight / height);
                if (sy < 0 || sy >= ss.height) {
                    continue;
                }
                for (int xx = rc.left; xx < rc.right; ++xx) {
                    int sx = srcX + static_cast<int>(static_cast<int64_t>(xx - x) * srcWidth / width);
                    if (sx >= 0 && sx < ss.width) {
                        ds.Put(xx, yy, Rop(rop, ds.Get(xx, yy), ss.Get(sx, sy), 0));
                    }
                }
            }
        }
        return TRUE;
    });
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        // A code that reads a source cannot work here, as BitBlt is given a null source DC below.
        if (NeedsSource(rop)) {
            return FALSE;
        }
        return BitBlt(dc, x, y, width, height, nullptr, 0, 0, rop);
    });
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    DeviceContext* d = FindDc(dc);
    Surface src;
    if (d == nullptr || usage != DIB_RGB_COLORS || !DibSurface(info, bits, scanLines, src)) {
        return 0;
    }
    Surface ds;
    if (!SurfaceOf(*d, ds)) {
        // Drawing to a window or screen DC without pixels counts as done, as in BitBlt, so a
        // program does not take a destroyed window for an error.
        return d->kind != DcKind::Memory ? static_cast<int>(scanLines) : 0;
    }
    bool topDown = info->bmiHeader.biHeight < 0;
    Region clip = ClipOf(*d, ds, RECT{x, y, x + static_cast<LONG>(width), y + static_cast<LONG>(height)});
    for (const RECT& rc : clip.Rects()) {
        for (int yy = rc.top; yy < rc.bottom; ++yy) {
            // Bottom-up sources count srcY and the scan lines from the bottom row.
            int k = yy - y;
            int line = topDown ? srcY + k : srcY + static_cast<int>(height) - 1 - k;
            int index = line - static_cast<int>(startScan);
            if (index < 0 || index >= static_cast<int>(scanLines)) {
                continue;
            }
            int row = topDown ? index : static_cast<int>(scanLines) - 1 - index;
            int x0 = std::max<int>(rc.left, x - srcX);
            int x1 = std::min<int>(rc.right, x - srcX + src.width);
            if (x0 < x1) {
                Surface rowSurface = src;
                rowSurface.topDown = true;
                CopyRow(ds, x0, yy, rowSurface, srcX + (x0 - x), row, x1 - x0);
            }
        }
    }
    return static_cast<int>(scanLines);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DeviceContext* d = FindDc(dc);
    Surface src;
    if (d == nullptr || usage != DIB_RGB_COLORS || info == nullptr ||
        !DibSurface(info, bits, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), src)) {
        return 0;
    }
    Surface ds;
    if (!SurfaceOf(*d, ds)) {
        return d->kind != DcKind::Memory ? src.height : 0;
    }
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) {
        return 0;
    }
    // Source coordinates of a bottom-up DIB count from its bottom row.
    Region clip = ClipOf(*d, ds, RECT{x, y, x + width, y + height});
    for (const RECT& rc : clip.Rects()) {
        for (int yy = rc.top; yy < rc.bottom; ++yy) {
            int k = static_cast<int>(static_cast<int64_t>(yy - y) * srcHeight / height);
            // Surface rows are counted from the top, so a bottom-up origin is converted: taking 40
            // of 100 rows from srcY 0 starts at row 100 - (0 + 40) = 60 and covers the bottom 40.
            int sy = src.topDown ? srcY + k : src.height - (srcY + srcHeight) + k;
            if (sy < 0 || sy >= src.height) {
                continue;
            }
            for (int xx = rc.left; xx < rc.right; ++xx) {
                int sx = srcX + static_cast<int>(static_cast<int64_t>(xx - x) * srcWidth / width);
                if (sx >= 0 && sx < src.width) {
                    ds.Put(xx, yy, Rop(rop, ds.Get(xx, yy), src.Get(sx, sy), 0));
                }
            }
        }
    }
    return height;
}

BOOL GdiFlush()
{
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (rect == nullptr || FindDc(dc) == nullptr) {
        return 0;
    }
    bool hollow = false;
    COLORREF color = BrushColor(brush, &hollow);
    if (!hollow) {
        FillRegion(dc, Region::FromRect(*rect), color);
    }
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (rect == nullptr || IsRectEmpty(rect)) {
        return 0;
    }
    bool hollow = false;
    COLORREF color = BrushColor(brush, &hollow);
    if (hollow) {
        return 1;
    }
    Region outer = Region::FromRect(*rect);
    // The frame is one pixel wide and lies inside the rectangle: (0, 0, 10, 10) minus (1, 1, 9,
    // 9).
    Region inner = Region::FromRect(rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1);
    FillRegion(dc, Region::Combine(outer, inner, RGN_DIFF), color);
    return 1;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        GdiObject* r = FindGdi(region, GdiKind::Region);
        if (r == nullptr || FindDc(dc) == nullptr) {
            return FALSE;
        }
        bool hollow = false;
        COLORREF color = BrushColor(brush, &hollow);
        if (!hollow) {
            FillRegion(dc, r->region, color);
        }
        return TRUE;
    });
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        GdiObject* r = FindGdi(region, GdiKind::Region);
        if (r == nullptr || FindDc(dc) == nullptr || width <= 0 || height <= 0) {
            return FALSE;
        }
        // The inside is what stays in the region when it is moved by the frame
        // size in each of the four directions.
        Region inner = r->region;
        // Take a region spanning x from 0 to 10 and a width of 2: moved right it spans 2 to 12,
        // moved left -2 to 8, so 2 to 8 stays inside and the frame takes two columns on each side.
        for (auto [dx, dy] : {std::pair{width, 0}, std::pair{-width, 0}, std::pair{0, height}, std::pair{0, -height}}) {
            Region moved = r->region;
            moved.Offset(dx, dy);
            inner = inner.Intersect(moved);
        }
        bool hollow = false;
        COLORREF color = BrushColor(brush, &hollow);
        if (!hollow) {
            FillRegion(dc, Region::Combine(r->region, inner, RGN_DIFF), color);
        }
        return TRUE;
    });
}

int SelectClipRgn(HDC dc, HRGN region)
{
    return OrNoMemory<int>(0, [&]() -> int {
        DeviceContext* context = FindDc(dc);
        if (context == nullptr) {
            return ERROR;
        }
        if (region == nullptr) {
            // Without a clip region, drawing is again limited by the surface, the window region
            // and the update region alone.
            context->clip.reset();
            return SIMPLEREGION;
        }
        GdiObject* r = FindGdi(region, GdiKind::Region);
        if (r == nullptr) {
            return ERROR;
        }
        context->clip = r->region;
        return r->region.Complexity();
    });
}

int GetClipBox(HDC dc, LPRECT rect)
{
    DeviceContext* context = FindDc(dc);
    Surface s;
    if (context == nullptr || rect == nullptr) {
        return ERROR;
    }
    // A DC without pixels has an empty clip box, which tells the program that nothing it draws
    // would show.
    if (!SurfaceOf(*context, s)) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    Region clip = ClipOf(*context, s, RECT{0, 0, s.width, s.height});
    *rect = clip.Bounds();
    return clip.Complexity();
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    DeviceContext* context = FindDc(dc);
    Surface s;
    if (context == nullptr || !SurfaceOf(*context, s)) {
        return CLR_INVALID;
    }
    // The clip is also cut to the surface, so this test covers coordinates outside it.
    if (!ClipOf(*context, s, RECT{x, y, x + 1, y + 1}).Contains(x, y)) {
        return CLR_INVALID;
    }
    s.Put(x, y, ToRgb(color));
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DeviceContext* context = FindDc(dc);
    Surface s;
    // Reading checks the surface bounds and not the clip region, so pixels that could not be drawn
    // can still be read.
    if (context == nullptr || !SurfaceOf(*context, s) || x < 0 || y < 0 || x >= s.width || y >= s.height) {
        return CLR_INVALID;
    }
    return ToColorRef(s.Get(x, y));
}

int GetDeviceCaps(HDC dc, int index)
{
    if (FindDc(dc) == nullptr) {
        return 0;
    }
    // The screen size is that of the first monitor, and the list must not be empty.
    const RECT& screen = Desk().monitors.front().rect;
    switch (index) {
    case HORZRES: return screen.right - screen.left;
    case VERTRES: return screen.bottom - screen.top;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    COLORREF old = context->textColor;
    // The top byte is cut off, so a stored color cannot be mistaken for CLR_INVALID.
    context->textColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetTextColor(HDC dc)
{
    DeviceContext* context = FindDc(dc);
    return context != nullptr ? context->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    COLORREF old = context->bkColor;
    context->bkColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetBkColor(HDC dc)
{
    DeviceContext* context = FindDc(dc);
    return context != nullptr ? context->bkColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* context = FindDc(dc);
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    int old = context->bkMode;
    context->bkMode = mode;
    return old;
}

int GetBkMode(HDC dc)
{
    DeviceContext* context = FindDc(dc);
    return context != nullptr ? context->bkMode : 0;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* dstPoint, SIZE* size, HDC srcDc, POINT* srcPoint, COLORREF,
                         BLENDFUNCTION* blend, DWORD flags)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        // The shared pointer keeps the window object in memory while SetWindowPos runs, even if
        // the window is destroyed meanwhile.
        WindowPtr w = FindWindowShared(hwnd);
        if (!w || (w->exStyle & WS_EX_LAYERED) == 0 || (srcDc != nullptr && size == nullptr)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Surface src;
        if (srcDc != nullptr) {
            DeviceContext* s = FindDc(srcDc);
            if (s == nullptr || !SurfaceOf(*s, src)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
        }
        if (size != nullptr && (size->cx <= 0 || size->cy <= 0)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        UINT posFlags = SWP_NOZORDER | SWP_NOACTIVATE;
        int x = dstPoint != nullptr ? dstPoint->x : w->rect.left;
        int y = dstPoint != nullptr ? dstPoint->y : w->rect.top;
        int cx = size != nullptr ? size->cx : w->Width();
        int cy = size != nullptr ? size->cy : w->Height();
        // Moving or resizing can run the window's own code, which may destroy the window, so
        // `alive` is checked afterwards.
        if (x != w->rect.left || y != w->rect.top || cx != w->Width() || cy != w->Height()) {
            SetWindowPos(hwnd, nullptr, x, y, cx, cy, posFlags);
            if (!w->alive) {
                return FALSE;
            }
        }
        if (blend != nullptr) {
            w->blend = *blend;
        } else {
            // Without a blend the window is opaque as a whole and the alpha bytes of the picture
            // are ignored.
            w->blend = BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0};
        }
        // Without a source DC the call changes position, size and blend and keeps the existing
        // picture.
        if (srcDc == nullptr) {
            return TRUE;
        }
        // Alpha is read from the pixels only if both the flags and the blend ask for it and the
        // source has a fourth byte; otherwise each copied pixel gets 255.
        bool perPixel = (flags & ULW_ALPHA) != 0 && (w->blend.AlphaFormat & AC_SRC_ALPHA) != 0 && src.bitsPerPixel == 32;
        int sx = srcPoint != nullptr ? srcPoint->x : 0;
        int sy = srcPoint != nullptr ? srcPoint->y : 0;
        if (!TryResize(w->layeredPixels, static_cast<size_t>(cx) * cy)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        // Starting from 0 gives alpha 0 to the parts that the source does not cover.
        std::fill(w->layeredPixels.begin(), w->layeredPixels.end(), 0u);
        w->layeredWidth = cx;
        w->layeredHeight = cy;
        for (int yy = 0; yy < cy; ++yy) {
            int row = sy + yy;
            if (row < 0 || row >= src.height) {
                continue;
            }
            const uint8_t* p = src.Row(row);
            for (int xx = 0; xx < cx; ++xx) {
                int col = sx + xx;
                if (col < 0 || col >= src.width) {
                    continue;
                }
                const uint8_t* q = p + col * (src.bitsPerPixel / 8);
                uint32_t alpha = perPixel ? q[3] : 255;
                // Packs the pixel as alpha, red, green, blue: the bytes 6A 24 0A 80 become
                // 0x800A246A.
                w->layeredPixels[static_cast<size_t>(yy) * cx + xx] = (alpha << 24) | (q[2] << 16) | (q[1] << 8) | q[0];
            }
        }
        // A window has either its own layered picture or one alpha for all of it; this call
        // switches to the first and SetLayeredWindowAttributes to the second.
        w->hasLayeredBitmap = true;
        w->hasLayeredAlpha = false;
        return TRUE;
    });
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags)
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Window* w = FindWindowPtr(hwnd);
        if (w == nullptr || (w->exStyle & WS_EX_LAYERED) == 0) {
            return FALSE;
        }
        w->hasLayeredBitmap = false;
        w->layeredPixels.clear();
        w->hasLayeredAlpha = true;
        // Without LWA_ALPHA the alpha argument is ignored and the window counts as opaque.
        w->layeredAlpha = (flags & LWA_ALPHA) != 0 ? alpha : 255;
        return TRUE;
    });
}
