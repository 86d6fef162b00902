/*
 * Builds a window out of skin images, holds its controls, fonts and sprites, and brings the
 * composed picture to the screen. CreateFromSkin loads the background first, because the window's
 * size and outline come from it, then makes the system window through Create, adds the captions
 * and the drag mask, and runs OnCreate last. Controls and fonts are addressed by their index in
 * the window's lists, with -1 for none. Drawing takes two steps: the Compose functions update the
 * compositor's back buffer, and the Paint functions copy it through m_surface to a device context.
 * Failures return false, null or -1, and most of them leave a code in the window's error state.
 */
#include "framework/windows/SkinWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/base/Arith.h"
#include "framework/base/TryGrow.h"
#include "framework/imaging/CompressedRecord.h"
#include "framework/windows/ControlFactory.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinImageBlob.h"

namespace {

constexpr uint32_t kRegionLimit = 4000;

// A window, region or shadow the system could not make for want of memory
// fails as any other allocation does.
uint16_t CreateFailure()
{
    // The last error belongs to the thread and the next system call may replace it, so this has to
    // run directly after the call that failed.
    return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? uint16_t(kErrorOutOfMemory) : uint16_t(kErrorWindowCreateFailed);
}

ResourceContainer* AppSkin()
{
    SkinApp* app = SkinApp::GetGlobal();
    return app ? app->GetSkinContainer() : nullptr;
}

// Rectangles of the runs of alpha above 128, row by row; false when the
// shape needs kRegionLimit rectangles or more.
bool CollectAlphaRuns(const PlanarImage& image, MemoryBuffer& out, uint32_t& count)
{
    count = 0;
    // Plane 3 holds the alpha values. An image without it has no shape to collect, and the window
    // then gets a plain rectangular region.
    const uint8_t* alpha = image.GetPlane(3);
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    if (!alpha)
        return false;
    if (!out.Allocate(uint32_t(sizeof(RECT)) * kRegionLimit))
        return false;
    RECT* rects = reinterpret_cast<RECT*>(out.GetData());
    for (int32_t y = 0; y < height; ++y) {
        // A run is a stretch of neighbouring pixels in one row. Alpha values 0, 200, 200, 0 in row
        // 5 become the rectangle {1, 5, 3, 6}, with right and bottom exclusive as GDI expects.
        const uint8_t* row = alpha + size_t(y) * width;
        int32_t x = 0;
        while (x < width) {
            while (x < width && row[x] <= 128)
                ++x;
            if (x == width)
                break;
            const int32_t start = x;
            while (x < width && row[x] > 128)
                ++x;
            // The last rectangle that fits is number 3999: with count at 3998 the test compares
            // 3999 with 4000 and passes, with count at 3999 it fails. The count goes back to 0 so
            // that a partial shape is not used.
            if (count + 1 >= kRegionLimit) {
                count = 0;
                return false;
            }
            rects[count++] = RECT{start, y, x, y + 1};
        }
    }
    return true;
}

// Lays the rectangles out behind an RGNDATAHEADER and has the system build the region in one call
// instead of combining thousands of small ones. Null means that memory or the system refused; the
// caller owns the result.
HRGN RegionFromRects(const RECT* rects, uint32_t count, int32_t width, int32_t height)
{
    MemoryBuffer data;
    const uint32_t bytes = uint32_t(sizeof(RGNDATAHEADER) + sizeof(RECT) * count);
    if (!data.AllocateZeroed(bytes))
        return nullptr;
    RGNDATA* region = reinterpret_cast<RGNDATA*>(data.GetData());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = count;
    region->rdh.nRgnSize = DWORD(sizeof(RECT) * count);
    region->rdh.rcBound = RECT{0, 0, width, height};
    if (count)
        std::memcpy(region->Buffer, rects, sizeof(RECT) * count);
    return ExtCreateRegion(nullptr, bytes, region);
}

}  // namespace

SkinWindow::SkinWindow()
{
    m_clicks.SetDoubleClickTime(::GetDoubleClickTime());
    HMODULE user = GetModuleHandleA("USER32.DLL");
    // Looked up at run time; when it is not found the pointer stays null and Create switches the
    // shadow off.
    if (user)
        m_updateLayeredWindow = reinterpret_cast<UpdateLayeredWindowProc>(GetProcAddress(user, "UpdateLayeredWindow"));
    SkinApp* app = SkinApp::GetGlobal();
    // Kept from the start because the destructor unregisters the classes with it, even for a
    // window that was not created.
    m_classInstance = app ? app->GetInstance() : nullptr;
}

// The system window goes first, with the user data cleared, so that its
// last messages cannot reach controls or sprites that are being deleted.
SkinWindow::~SkinWindow()
{
    if (m_hwnd) {
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, 0);
        if (m_shadowHwnd)
            SetWindowLongPtrA(m_shadowHwnd, GWLP_USERDATA, 0);
        DestroySystemWindow();
    }
    DeleteControlsAndFonts();
    // While another window of the class exists, the call fails and the class stays registered for
    // it.
    UnregisterClassA(kWindowClass, m_classInstance);
    UnregisterClassA(kShadowClass, m_classInstance);
}

void SkinWindow::DeleteControlsAndFonts()
{
    // Controls of their creators may be gone already: they are not touched.
    m_controls.clear();
    m_fonts.clear();
    // Both are indices into m_controls and would point at nothing once the list is empty.
    m_captured = -1;
    m_focused = -1;
}

// The shadow is owned by the main window, and the system destroys owned windows along with their
// owner, so one call ends both and both handles are cleared. IsWindow covers a handle that the
// system has already destroyed.
void SkinWindow::DestroySystemWindow()
{
    HWND hwnd = m_hwnd;
    if (hwnd && IsWindow(hwnd))
        DestroyWindow(hwnd);
    m_hwnd = nullptr;
    m_shadowHwnd = nullptr;
}

// OnDestroy goes first, while the window still exists: the owner is enabled and active again
// before this window disappears, so the system need not pick some other window to activate.
void SkinWindow::Destroy()
{
    OnDestroy();
    DestroySystemWindow();
}

void SkinWindow::OnDestroy()
{
    // From here on PaintRect and PaintImageNow do nothing and report success.
    m_destroyed = 1;
    if (m_modal && m_owner) {
        // Enabling comes before activation, since a disabled window cannot take input.
        // m_modalDisabled holds what was disabled for this modal window, and that same set is
        // passed back.
        if (m_modalDisabled)
            EnableOwnerWindows(true, *m_modalDisabled);
        if (m_owner->GetHwnd())
            SetActiveWindow(m_owner->GetHwnd());
    }
    if (SkinApp* app = SkinApp::GetGlobal())
        app->OnWindowDestroyed(this);
}

bool SkinWindow::SetShadowBlur(uint16_t blur)
{
    // The shadow is sized and rendered once, during Create, so a blur set later would have no
    // effect on it.
    if (blur == 0 || m_hwnd) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_shadow.blur = blur;
    return true;
}

// Reads a four-plane skin image into an RGBA sprite placed at its rectangle.
// The blob is checked before anything is created: skins are outside input.
bool SkinWindow::LoadSkinSprite(const String& path, Sprite& sprite, bool& present)
{
    ResourceContainer* skin = AppSkin();
    if (path.GetError() == kErrorOutOfMemory) {
        present = true;  // unknown, but no skin image may be left out for want of memory
        SetError(kErrorOutOfMemory);
        return false;
    }
    // `present` tells the caller how to read a false result: false with `present` unset means the
    // image is not in the skin and may be optional, false with it set means the image is there and
    // could not be used.
    present = skin && skin->GetType(path) == kBlob;
    if (skin)
        skin->ClearError();
    if (!present)
        return false;
    MemoryBuffer data;
    uint16_t error = 0;
    if (!CompressedRecord::Read(*skin, path, data, error)) {
        SetError(error == kErrorOutOfMemory ? uint16_t(kErrorOutOfMemory) : uint16_t(kErrorBadSkin));
        return false;
    }
    PixelRect header;
    // The exact check makes the data after the head precisely 4 x width x height bytes, which the
    // copy below relies on when it takes its length from the blob.
    if (!SkinImageBlob::Parse(data.GetData(), data.GetSize(), 4, true, header) || header.Width() == 0 ||
        header.Height() == 0) {
        SetError(kErrorBadSkin);
        return false;
    }
    if (!sprite.Create(int16_t(header.left), int16_t(header.top), uint16_t(header.Width()), uint16_t(header.Height()),
                       kRgba)) {
        SetError(sprite.GetError() ? sprite.GetError() : uint16_t(kErrorBadSkin));
        return false;
    }
    std::memcpy(sprite.GetPixels(), data.GetData() + SkinImageBlob::kHeaderSize,
                data.GetSize() - SkinImageBlob::kHeaderSize);
    return true;
}

bool SkinWindow::CreateFromSkin(const char* name, int32_t x, int32_t y, SkinWindow* owner)
{
    ClearError();
    if (m_hwnd) {
        SetError(kErrorWindowExists);
        return false;
    }
    String base;
    if (!base.Format("UIResources>Windows>%s", name)) {
        SetError(base.GetError());
        return false;
    }
    bool present = false;
    if (!LoadSkinSprite(base + ">Background", m_background, present)) {
        // The background is required, so a missing one is an error here, unlike the captions
        // further down.
        if (!present || !GetError())
            SetError(kErrorBadSkin);
        return false;
    }
    const PixelRect bounds = m_background.GetRect();
    // The background's offset is repeated as a margin on the far side: left 10 and right 210 give
    // a width of 220.
    const int32_t width = bounds.left + bounds.right;
    const int32_t height = bounds.top + bounds.bottom;
    // Create takes 16-bit sizes; a larger value would be cut down silently by the casts.
    if (width > 0xFFFF || height > 0xFFFF) {
        SetError(kErrorBadSkin);
        return false;
    }

    uint32_t runs = 0;
    m_regionRects.Free();
    // A region that is set already is kept. When the runs cannot be collected or turned into a
    // region, m_region stays empty and Create falls back to a rectangle.
    if (!m_region && CollectAlphaRuns(m_background, m_regionRects, runs)) {
        m_region.Reset(RegionFromRects(reinterpret_cast<const RECT*>(m_regionRects.GetData()), runs,
                                       m_background.GetWidth(), m_background.GetHeight()));
        if (!m_region)
            m_regionRects.Free();
        else if (!m_regionRects.Resize(uint32_t(sizeof(RECT)) * runs))
            m_regionRects.Free();  // the shadow must not read rectangles past the runs
    } else {
        m_regionRects.Free();
    }

    SkinApp* app = SkinApp::GetGlobal();
    const bool shadow = app && app->GetShadowSwitch();
    // OnCreate is held back with false because the sprites and the drag mask are not in place yet;
    // it runs at the end of this function. A failure after this point returns false with m_hwnd
    // already set, and the handle then goes with Destroy or the destructor.
    if (!Create(name, x, y, uint16_t(width), uint16_t(height), shadow, owner, false))
        return false;

    // Alpha has done its work in the region, so the background is drawn as plain RGB. The
    // conversion must come after CollectAlphaRuns, which needs the alpha plane.
    if (!m_background.ConvertFormat(kRgb)) {
        SetError(m_background.GetError() ? m_background.GetError() : uint16_t(kErrorOutOfMemory));
        return false;
    }
    if (AddSprite(&m_background) < 0)
        return false;

    // Captions are optional: a missing one is passed over, but one that is present and unusable
    // fails the window.
    if (LoadSkinSprite(base + ">Caption_Active", m_activeCaption, present)) {
        m_activeCaptionLoaded = 1;
        m_captionSprite = AddSprite(&m_activeCaption);
        if (m_captionSprite < 0)
            return false;
    } else if (present) {
        return false;
    }
    // The inactive caption is a partner to the active one and is not looked for without it. It
    // starts hidden, so the two are not drawn over each other.
    if (m_activeCaptionLoaded) {
        if (LoadSkinSprite(base + ">Caption_Inactive", m_inactiveCaption, present)) {
            m_inactiveCaptionLoaded = 1;
            m_inactiveCaption.SetVisible(false);
            if (AddSprite(&m_inactiveCaption) < 0)
                return false;
        } else if (present) {
            return false;
        }
    }

    if (!LoadDragMask(base + ">Drag_Area"))
        return false;
    return OnCreate(&m_compositor, m_width, m_height);
}

// A drag mask that is missing, short or inverted is ignored; one that memory
// could not be found for fails the window.
bool SkinWindow::LoadDragMask(const String& path)
{
    // m_dragMask points into m_dragData, so the two are reset together; a mask left from an
    // earlier load would otherwise dangle.
    m_dragData.Free();
    m_dragMask = nullptr;
    uint16_t error = 0;
    ResourceContainer* skin = AppSkin();
    PixelRect drag;
    const bool read =
        path.GetError() != kErrorOutOfMemory && skin && CompressedRecord::Read(*skin, path, m_dragData, error);
    if (skin)
        skin->ClearError();
    if (path.GetError() == kErrorOutOfMemory || error == kErrorOutOfMemory) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // Bytes after the plane are tolerated here, unlike in LoadSkinSprite, because the mask is read
    // in place by index. m_dragArea has meaning only while m_dragMask is not null.
    if (read && SkinImageBlob::Parse(m_dragData.GetData(), m_dragData.GetSize(), 1, false, drag)) {
        m_dragMask = m_dragData.GetData() + SkinImageBlob::kHeaderSize;
        m_dragArea = drag;
    } else {
        m_dragData.Free();
    }
    return true;
}

// Changes x and y in place. Two unset coordinates centre the window in the primary monitor's work
// area: a width of 500 in an area from 0 to 1920 gives x = 710. Given coordinates are kept, but
// pulled back when too little of the window would be on screen.
void SkinWindow::PlaceWindow(int32_t& x, int32_t& y, uint16_t width, uint16_t height) const
{
    if (Wrap16(x) == kUnsetCoord && Wrap16(y) == kUnsetCoord) {
        RECT area{};
        if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) {
            x = 0;
            y = 0;
            return;
        }
        x = area.left + (area.right - area.left - int32_t(width)) / 2;
        y = area.top + (area.bottom - area.top - int32_t(height)) / 2;
        return;
    }
    // The monitor is chosen by a strip 20 pixels high at the window's top, not by the whole
    // window: x = 100 and width 500 give a strip from 120 to 560. So the part a user grabs decides
    // when the window spans two monitors.
    RECT probe{x + 20, y, x + int32_t(width) - 40, y + 20};
    HMONITOR monitor = MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoA(monitor, &info))
        return;
    const RECT& work = info.rcWork;
    // The top edge may not go above the work area, and at least 20 pixels stay inside on the other
    // sides. With a work area starting at 0 and a width of 500, x can go down to -480.
    if (y < work.top)
        y = work.top;
    else if (y > work.bottom - 20)
        y = work.bottom - 20;
    if (x < work.left - int32_t(width) + 20)
        x = work.left - int32_t(width) + 20;
    else if (x > work.right - 20)
        x = work.right - 20;
}

// A class that exists already is fine; one the system has no memory for
// fails the window.
bool SkinWindow::RegisterClasses()
{
    SkinApp* app = SkinApp::GetGlobal();
    HINSTANCE instance = app ? app->GetInstance() : nullptr;
    m_classInstance = instance;
    WNDCLASSA windowClass{};
    windowClass.style = CS_SAVEBITS;
    windowClass.lpfnWndProc = &SkinWindow::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    // Other failures are let through; if the class is really unusable, CreateWindowExA fails and
    // Create reports it.
    if (!RegisterClassA(&windowClass) && GetLastError() == ERROR_NOT_ENOUGH_MEMORY)
        return false;
    // Depends on m_shadowFlag being final, so Create settles the flag before it calls this.
    if (m_shadowFlag) {
        WNDCLASSA shadowClass{};
        shadowClass.style = CS_SAVEBITS;
        shadowClass.lpfnWndProc = &SkinWindow::ShadowProc;
        shadowClass.hInstance = instance;
        shadowClass.lpszClassName = kShadowClass;
        if (!RegisterClassA(&shadowClass) && GetLastError() == ERROR_NOT_ENOUGH_MEMORY)
            return false;
    }
    return true;
}

// Makes the buffers, the system window, the optional shadow and the region, in that order.
// CreateFromSkin may have filled m_region and m_regionRects beforehand; without them the window
// becomes a rectangle. With runOnCreate the virtual set-up runs here, otherwise the caller must
// run it.
bool SkinWindow::Create(const char* name, int32_t x, int32_t y, uint16_t width, uint16_t height, bool shadow,
                        SkinWindow* owner, bool runOnCreate)
{
    if (m_hwnd) {
        SetError(kErrorWindowExists);
        return false;
    }
    m_shadowFlag = shadow ? 1 : 0;
    m_width = width;
    m_height = height;
    m_owner = owner;
    if (m_name.AssignText(name ? name : "").HasError()) {
        SetError(m_name.GetError());
        return false;
    }
    PlaceWindow(x, y, width, height);
    // Without the layered window call or without blur there is nothing to draw a shadow with, and
    // the window is made without one.
    if (!m_updateLayeredWindow || m_shadow.blur == 0)
        m_shadowFlag = 0;
    if (!RegisterClasses()) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // Clears what RegisterClasses may have left, such as the code for a class that exists already,
    // so that CreateFailure judges the calls below.
    SetLastError(0);

    if (!m_compositor.Resize(width, height)) {
        SetError(m_compositor.GetError());
        return false;
    }
    if (!m_surface.Create(width, height)) {
        SetError(m_surface.GetError());
        return false;
    }

    SkinApp* app = SkinApp::GetGlobal();
    HINSTANCE instance = app ? app->GetInstance() : nullptr;
    HWND parent = nullptr;
    DWORD style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
    DWORD exStyle = 0;
    // A host window takes precedence over an owner. Both cases drop the system menu and the
    // minimize box, and an owned window also becomes a tool window, which keeps it off the
    // taskbar.
    if (m_hostHwnd) {
        parent = m_hostHwnd;
        style = WS_POPUP | WS_CLIPSIBLINGS;
    } else if (owner && owner->GetHwnd()) {
        parent = owner->GetHwnd();
        style = WS_POPUP | WS_CLIPSIBLINGS;
        exStyle = WS_EX_TOOLWINDOW;
    }
    m_hwnd = CreateWindowExA(exStyle, kWindowClass, m_name.CStr(), style, x, y, width, height, parent, nullptr,
                             instance, nullptr);
    if (!m_hwnd) {
        SetError(CreateFailure());
        return false;
    }
    // Messages sent during CreateWindowExA came before this pointer was stored; from here on the
    // window procedures can find the object.
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    // The window goes on without a shadow when the shadow window cannot be made. Once it exists, a
    // failure to shape or render it fails the whole creation.
    if (m_shadowFlag && !CreateShadowWindow(x, y))
        m_shadowFlag = 0;
    // The region cuts the window and the rectangle list feeds the shadow's rendering, so both must
    // describe the same shape and are set together.
    if (!m_region) {
        m_regionRects.Free();
        m_region.Reset(CreateRectRgn(0, 0, int32_t(width) - 1, int32_t(height) - 1));
        if (!m_region) {
            SetError(CreateFailure());
            return false;
        }
        RECT* whole = reinterpret_cast<RECT*>(m_regionRects.Allocate(sizeof(RECT)));
        if (!whole) {
            SetError(kErrorOutOfMemory);
            return false;
        }
        *whole = RECT{0, 0, int32_t(width) - 1, int32_t(height) - 1};
    }
    // Must come before SetWindowRgn: the shadow copies m_region, and the handle may not be used
    // once the system has taken it over.
    if (m_shadowFlag && !BuildShadowRegion()) {
        SetError(CreateFailure());
        return false;
    }
    if (!SetWindowRgn(m_hwnd, m_region.Get(), FALSE)) {
        SetError(CreateFailure());
        return false;
    }
    m_region.Release();  // the system owns it now
    if (runOnCreate)
        return OnCreate(&m_compositor, m_width, m_height);
    return true;
}

// Relies on m_hwnd, m_width and m_height being set. Both dimensions grow by the same amount, and
// the window starts up and left of the main one by the shadow's offsets.
bool SkinWindow::CreateShadowWindow(int32_t x, int32_t y)
{
    SkinApp* app = SkinApp::GetGlobal();
    HINSTANCE instance = app ? app->GetInstance() : nullptr;
    const int32_t grow = m_shadow.GrowBy();
    m_shadowHwnd =
        CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOPARENTNOTIFY, kShadowClass,
                        "Tarnell Shadow.", WS_POPUP, x - m_shadow.offsetX, y - m_shadow.offsetY,
                        int32_t(m_width) + grow, int32_t(m_height) + grow, m_hwnd, nullptr, instance, nullptr);
    if (m_shadowHwnd)
        SetWindowLongPtrA(m_shadowHwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return m_shadowHwnd != nullptr;
}

// The shadow window shows only outside the window: its region is its own
// rectangle minus a moved copy of the window's region (the window's own
// region stays where it is).
bool SkinWindow::BuildShadowRegion()
{
    const int32_t shadowWidth = int32_t(m_width) + m_shadow.GrowBy();
    const int32_t shadowHeight = int32_t(m_height) + m_shadow.GrowBy();
    GdiHandle<HRGN> outline(CreateRectRgn(0, 0, shadowWidth - 1, shadowHeight - 1));
    // CombineRgn writes into an existing region, so an empty one is made first to receive the
    // copy.
    GdiHandle<HRGN> moved(CreateRectRgn(0, 0, 0, 0));
    // XOR works as a subtraction here as long as the moved copy lies inside the outline: the area
    // they share drops out and the border around it remains.
    bool ok = outline && moved && CombineRgn(moved.Get(), m_region.Get(), nullptr, RGN_COPY) != ERROR &&
              OffsetRgn(moved.Get(), m_shadow.offsetX, m_shadow.offsetY) != ERROR &&
              CombineRgn(outline.Get(), outline.Get(), moved.Get(), RGN_XOR) != ERROR;
    if (!ok || !SetWindowRgn(m_shadowHwnd, outline.Get(), FALSE))
        return false;
    outline.Release();  // the system owns it now

    // Render the shadow bitmap once.
    RECT frame{};
    GetWindowRect(m_shadowHwnd, &frame);
    const int32_t w = frame.right - frame.left;
    const int32_t h = frame.bottom - frame.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height makes the bitmap bottom-up, with the lowest row first in memory.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const auto screen = GdiHandle<HDC>::WindowDc(nullptr);
    if (!screen)
        return false;
    void* bits = nullptr;
    const GdiHandle<HBITMAP> bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const GdiHandle<HDC> memory(bitmap ? CreateCompatibleDC(screen.Get()) : nullptr);
    // An empty list gives a count of 0, which happens when CreateFromSkin could not shrink its
    // buffer.
    const uint32_t count = m_regionRects.GetSize() / uint32_t(sizeof(RECT));
    const int32_t stride = w * 4;
    ok = bitmap && bits && memory;
    // The renderer gets the start of the last row in memory and a negative stride, so its first
    // row lands at the top of the picture. With w = 100 and h = 80 the stride is 400 and the start
    // lies at 79 x 400 = 31600 bytes.
    if (ok && !m_shadow.Render(reinterpret_cast<const RECT*>(m_regionRects.GetData()), count, m_width, m_height, w, h,
                               static_cast<uint8_t*>(bits) + ptrdiff_t(h - 1) * stride, -stride)) {
        // Its only failure with a blur and a bitmap: no room for its passes.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        ok = false;
    }
    if (ok) {
        HGDIOBJ previous = SelectObject(memory.Get(), bitmap.Get());
        GdiFlush();
        POINT position{frame.left, frame.top};
        SIZE size{w, h};
        POINT origin{0, 0};
        // The constant opacity is at its full 255, so the alpha of the individual pixels alone
        // decides how strong the shadow is.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ok = m_updateLayeredWindow(m_shadowHwnd, screen.Get(), &position, &size, memory.Get(), &origin, 0, &blend,
                                   ULW_ALPHA) != FALSE;
        // The old bitmap goes back before the handles are released, because a bitmap cannot be
        // deleted while it is selected into a device context.
        SelectObject(memory.Get(), previous);
    }
    return ok;
}

// The window is shown before its shadow, since ShowShadow does nothing for a window that is not
// visible.
void SkinWindow::Show()
{
    if (!m_hwnd)
        return;
    ShowWindow(m_hwnd, SW_SHOW);
    UpdateWindow(m_hwnd);
    ShowShadow(true);
}

void SkinWindow::MoveShadow()
{
    if (!m_shadowHwnd || !m_hwnd)
        return;
    RECT frame{};
    GetWindowRect(m_hwnd, &frame);
    // Passing m_hwnd as the window to insert after puts the shadow directly beneath it in the
    // stacking order. The two zeros are ignored because of SWP_NOSIZE. A window at 200 with an
    // offset of 12 has its shadow at 188.
    SetWindowPos(m_shadowHwnd, m_hwnd, frame.left - m_shadow.offsetX, frame.top - m_shadow.offsetY, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
}

void SkinWindow::ShowShadow(bool show)
{
    if (!m_shadowHwnd || !m_hwnd)
        return;
    if (!show) {
        ShowWindow(m_shadowHwnd, SW_HIDE);
        return;
    }
    if (!IsWindowVisible(m_hwnd))
        return;
    // The window may have moved while the shadow was hidden, so its place is set anew before it
    // appears. Showing it without activation leaves the focus where it is.
    MoveShadow();
    ShowWindow(m_shadowHwnd, SW_SHOWNOACTIVATE);
}

// Takes window coordinates and answers true where either the caption's alpha or the drag mask is
// above 128. The caption tested is the one m_captionSprite names, which CreateFromSkin sets to the
// active caption.
bool SkinWindow::HitDragArea(int16_t x, int16_t y)
{
    if (Sprite* caption = m_compositor.GetSprite(m_captionSprite)) {
        const PixelRect r = caption->GetRect();
        // The format is checked because only an RGBA sprite is known to have a plane 3. The bounds
        // test keeps the index below inside that plane.
        if (caption->GetFormat() == kRgba && x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            const uint8_t* alpha = caption->GetPlane(3);
            // For a caption at (10, 5) that is 300 wide, the point (12, 6) reads index 1 x 300 + 2
            // = 302.
            if (alpha[size_t(y - r.top) * caption->GetWidth() + size_t(x - r.left)] > 128)
                return true;
        }
    }
    // Parse has confirmed that the mask covers m_dragArea fully, so a point inside the area has a
    // byte to read.
    if (m_dragMask && m_dragArea.Contains(x, y)) {
        const size_t width = size_t(m_dragArea.Width());
        if (m_dragMask[size_t(y - m_dragArea.top) * width + size_t(x - m_dragArea.left)] > 128)
            return true;
    }
    return false;
}

bool SkinWindow::HitDragAreaScreen(int32_t screenX, int32_t screenY)
{
    RECT frame{};
    if (!GetScreenRect(frame))
        return false;
    return HitDragArea(Wrap16(screenX - frame.left), Wrap16(screenY - frame.top));
}

// --- controls and fonts ---

int32_t SkinWindow::AddControl(const char* name, uint8_t type)
{
    return MakeControl(name, type, nullptr);
}

// Creates a control if the skin has a folder for it, and returns its index or -1. `check` can
// refuse a control of the wrong kind; that happens before the control enters the list or adds
// sprites, so nothing has to be undone.
int32_t SkinWindow::MakeControl(const char* name, uint8_t type, ControlRefBase::KindCheck check)
{
    ClearError();
    ResourceContainer* skin = AppSkin();
    if (!skin) {
        SetError(kErrorEmpty);
        return -1;
    }
    const char* folder = ControlFactory::GetSkinFolder(type);
    String path;
    if (folder && !path.Format(folder, name)) {
        SetError(path.GetError());
        return -1;
    }
    const bool exists = folder && skin->GetType(path) == kFolder;
    skin->ClearError();
    ControlSlot slot;
    slot.owned = exists ? ControlFactory::Create(type) : nullptr;
    slot.control = slot.owned.get();
    if (!slot.control || (check && !check(slot.control))) {
        // A control of a kind there is a maker for fails only for want of memory.
        SetError(exists && !slot.control && ControlFactory::CanCreate(type) ? kErrorOutOfMemory : kErrorBadArgument);
        return -1;
    }
    // CreateControl appends to the end of the list, so the new control's index is the last one.
    return CreateControl(std::move(slot), name) ? GetControlCount() - 1 : -1;
}

// Stops at the first entry that fails; controls made before it stay in the window.
bool SkinWindow::AddControls(const ControlEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const ControlEntry& entry = entries[i];
        const int32_t id = MakeControl(entry.name, entry.type, entry.check);
        // Written before the test for failure, so the target of a failed entry holds null or -1
        // instead of an old value. An entry without a ref must have an id pointer.
        if (entry.ref)
            entry.ref->BindChecked(GetControl(id), entry.check);
        else
            *entry.id = id;
        if (id < 0)
            return false;
    }
    return true;
}

// Adds a control that the caller made and keeps owning: slot.owned stays empty, so the window
// drops the pointer without deleting the object. The object must outlive its use by the window.
int32_t SkinWindow::AddControlObject(SkinControl* control)
{
    ClearError();
    if (!control) {
        SetError(kErrorBadArgument);
        return -1;
    }
    ControlSlot slot;
    slot.control = control;
    if (!CreateControl(std::move(slot), ""))
        return -1;
    return GetControlCount() - 1;
}

// Puts the control in the list before its Create runs, so the id it is given is already valid for
// GetControl. On failure the list and the compositor go back to where they were.
bool SkinWindow::CreateControl(ControlSlot slot, const char* name)
{
    // The number of sprites before the control adds its own, to which TruncateSprites returns if
    // it fails.
    const int32_t sprites = m_compositor.GetSpriteCount();
    const int32_t id = GetControlCount();
    SkinControl* control = slot.control;
    if (!TryPushBack(m_controls, std::move(slot))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    const bool created = control->Create(this, id, String(name), AppSkin());
    // A control that memory ran out for, even in a part it could do without
    // or in a sprite the window could not take, would be drawn or work
    // without that part: it fails.
    const bool noMemory = control->GetError() == kErrorOutOfMemory || GetError() == kErrorOutOfMemory;
    if (created && !noMemory)
        return true;
    // The compositor must forget the sprites of a control that is deleted.
    std::unique_ptr<SkinControl> failed = std::move(m_controls.back().owned);
    m_controls.pop_back();
    m_compositor.TruncateSprites(sprites);
    if (noMemory)
        SetError(kErrorOutOfMemory);
    else
        SetError(control->GetError() ? control->GetError() : uint16_t(kErrorBadSkin));
    return false;
}

// Any index outside the list gives null, the -1 of a failed lookup included, so results can be
// passed on unchecked.
SkinControl* SkinWindow::GetControl(int32_t id) const
{
    if (id < 0 || id >= GetControlCount())
        return nullptr;
    return m_controls[size_t(id)].control;
}

// The comparison is exact, case included, and the lowest index wins when several controls share a
// name.
int32_t SkinWindow::FindControl(const char* name) const
{
    for (int32_t i = 0; i < GetControlCount(); ++i) {
        const SkinControl* control = GetControl(i);
        if (control && name && std::strcmp(control->GetName(), name) == 0)
            return i;
    }
    return -1;
}

// A negative index means all controls. A hidden control may keep neither the focus nor the mouse
// capture, or input would still go to something the user cannot see.
void SkinWindow::SetControlHidden(bool hidden, int32_t index)
{
    if (index >= 0) {
        SkinControl* control = GetControl(index);
        if (!control)
            return;
        control->SetHidden(hidden);
        if (hidden && index == m_focused)
            SetFocusedControl(-1);
        if (hidden && index == m_captured)
            m_captured = -1;
        return;
    }
    for (int32_t i = 0; i < GetControlCount(); ++i)
        if (SkinControl* control = GetControl(i))
            control->SetHidden(hidden);
    if (hidden) {
        SetFocusedControl(-1);
        m_captured = -1;
    }
}

int32_t SkinWindow::LoadFont(const char* name)
{
    ClearError();
    ResourceContainer* skin = AppSkin();
    if (!skin) {
        SetError(kErrorEmpty);
        return -1;
    }
    String path;
    if (!path.Format("UIResources>Fonts>%s", name)) {
        SetError(path.GetError());
        return -1;
    }
    const bool isBlob = skin->GetType(path) == kBlob;
    skin->ClearError();
    if (!isBlob) {
        SetError(kErrorBadArgument);
        return -1;
    }
    // Owned locally until the list has taken it, so the early returns below free it.
    std::unique_ptr<BitmapFont> font(new (std::nothrow) BitmapFont);
    if (!font) {
        SetError(kErrorOutOfMemory);
        return -1;
    }
    if (!font->Load(*skin, path)) {
        SetError(font->GetError());
        return -1;
    }
    if (!TryPushBack(m_fonts, std::move(font))) {
        SetError(kErrorOutOfMemory);
        return -1;
    }
    return int32_t(m_fonts.size()) - 1;
}

// The pointer belongs to the window and is valid until DeleteControlsAndFonts; loading more fonts
// does not move the font objects.
BitmapFont* SkinWindow::GetFont(int32_t id) const
{
    if (id < 0 || size_t(id) >= m_fonts.size())
        return nullptr;
    return m_fonts[size_t(id)].get();
}

// The values are read one after another and reading stops at the first one missing, so the outputs
// may be partly written when the result is false. A missing value sets no error in the window.
bool SkinWindow::GetSkinRect(const char* name, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    ResourceContainer* skin = AppSkin();
    if (!skin)
        return false;
    String base;
    if (!base.Format("UIResources>Rects>%s", name)) {
        SetError(base.GetError());
        return false;
    }
    // A value whose path memory could not be found for is not missing: the
    // window says so.
    const auto read = [&](const char* key, int32_t& out) {
        const String path = base + key;
        int16_t value = 0;
        if (path.GetError() == kErrorOutOfMemory) {
            SetError(kErrorOutOfMemory);
            return false;
        }
        if (!skin->GetShort(path, value))
            return false;
        out = value;
        return true;
    };
    return read(">Rect Bottom", bottom) && read(">Rect Left", left) && read(">Rect Right", right) &&
           read(">Rect Top", top);
}

// --- drawing ---

int32_t SkinWindow::AddSprite(Sprite* sprite)
{
    const int32_t index = m_compositor.AddSprite(sprite);
    if (index < 0)
        SetError(m_compositor.GetError());
    return index;
}

// Sets an error for an unknown index, where GetCaptionSprite just gives null: a window may well
// have no caption.
Sprite* SkinWindow::GetSprite(int32_t index)
{
    Sprite* sprite = m_compositor.GetSprite(index);
    if (!sprite)
        SetError(kErrorBadSpriteIndex);
    return sprite;
}

Sprite* SkinWindow::GetCaptionSprite()
{
    return m_compositor.GetSprite(m_captionSprite);
}

// Updates the back buffer without touching the screen; a Paint call for the same area has to
// follow before the change is seen.
bool SkinWindow::ComposeRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!m_compositor.Compose(left, top, right, bottom)) {
        SetError(m_compositor.GetError());
        return false;
    }
    return true;
}

bool SkinWindow::ComposeSprite(int32_t index)
{
    const Sprite* sprite = m_compositor.GetSprite(index);
    if (!sprite) {
        SetError(kErrorBadSpriteIndex);
        return false;
    }
    const PixelRect r = sprite->GetRect();
    return ComposeRect(r.left, r.top, r.right, r.bottom);
}

bool SkinWindow::Paint(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Four unset coordinates stand for the whole window, read from the buffer's origin. They are
    // passed on unchanged, while any other rectangle is copied from the same position it is
    // painted to.
    const bool whole = left == kUnsetCoord && top == kUnsetCoord && right == kUnsetCoord && bottom == kUnsetCoord;
    const int32_t sourceX = whole ? 0 : left;
    const int32_t sourceY = whole ? 0 : top;
    m_surface.CopyFromImage(m_compositor.GetBackbuffer(), sourceX, sourceY, left, top, right, bottom);
    if (!m_surface.BlitToDC(dc, sourceX, sourceY, left, top, right, bottom)) {
        SetError(m_surface.GetError());
        return false;
    }
    return true;
}

bool SkinWindow::PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Having no window to paint is no failure, so callers may go on drawing while the window is
    // being closed.
    if (m_destroyed || !m_hwnd)
        return true;
    const auto dc = GdiHandle<HDC>::WindowDc(m_hwnd);
    if (!dc) {
        SetError(kErrorNoDeviceContext);
        return false;
    }
    return Paint(dc.Get(), left, top, right, bottom);
}

bool SkinWindow::PaintSprite(int32_t index)
{
    const Sprite* sprite = m_compositor.GetSprite(index);
    if (!sprite) {
        SetError(kErrorBadSpriteIndex);
        return false;
    }
    const PixelRect r = sprite->GetRect();
    return PaintRect(r.left, r.top, r.right, r.bottom);
}

void SkinWindow::InvalidateArea(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!m_hwnd)
        return;
    RECT area{left, top, right, bottom};
    // The background is erased before the call returns, while painting itself waits for the next
    // paint message.
    RedrawWindow(m_hwnd, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
}

// Shows an image of the caller's without the compositor. The back buffer keeps its old content, so
// the next Paint of this area replaces the picture.
bool SkinWindow::PaintImageNow(const PlanarImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (m_destroyed || !m_hwnd)
        return true;
    const bool whole = left == kUnsetCoord && top == kUnsetCoord && right == kUnsetCoord && bottom == kUnsetCoord;
    const int32_t x = whole ? 0 : left;
    const int32_t y = whole ? 0 : top;
    const auto dc = GdiHandle<HDC>::WindowDc(m_hwnd);
    if (!dc) {
        SetError(kErrorNoDeviceContext);
        return false;
    }
    // The image is read at the same coordinates it is painted to, so it must be laid out like the
    // window and not start at the painted rectangle.
    m_surface.CopyFromImage(image, x, y, left, top, right, bottom);
    const bool ok = m_surface.BlitToDC(dc.Get(), x, y, left, top, right, bottom);
    if (!ok)
        SetError(m_surface.GetError());
    return ok;
}

void SkinWindow::SetArrowCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void SkinWindow::SetIBeamCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
}

void SkinWindow::SetResourceCursor(uint16_t id)
{
    SkinApp* app = SkinApp::GetGlobal();
    // With a null instance the system looks among its predefined cursors instead of the
    // application's resources.
    SetCursor(LoadCursorA(app ? app->GetInstance() : nullptr, MAKEINTRESOURCEA(id)));
}

bool SkinWindow::GetScreenRect(RECT& rect) const
{
    // Cleared first, so a window that does not exist leaves an all-zero rectangle along with the
    // false result.
    rect = RECT{};
    return m_hwnd && GetWindowRect(m_hwnd, &rect);
}

bool SkinWindow::GetCursorPosition(int32_t& x, int32_t& y) const
{
    POINT cursor{};
    RECT frame{};
    if (!GetCursorPos(&cursor) || !GetScreenRect(frame))
        return false;
    // Relative to the window's top left corner. The cursor may be anywhere on the screen, so
    // values can be negative or beyond the window's size.
    x = cursor.x - frame.left;
    y = cursor.y - frame.top;
    return true;
}

HWND SkinWindow::GetWindowAtPoint(int32_t screenX, int32_t screenY)
{
    POINT point{screenX, screenY};
    // The window found may belong to another program, and there may be none at all, so the result
    // can be null.
    return WindowFromPoint(point);
}
