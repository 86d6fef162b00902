#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/PointerArray.h"
#include "framework/base/String.h"
#include "framework/imaging/BitmapFont.h"
#include "framework/imaging/Compositor.h"
#include "framework/imaging/DibSurface.h"
#include "framework/imaging/GdiHandle.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/ClickCounter.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/ControlRef.h"
#include "framework/windows/InputCodes.h"
#include "framework/windows/SkinControl.h"
#include "framework/windows/WindowShadow.h"
#include "platform/win32.h"

// The framework's top-level window, built from the skin: a background that
// gives size and shape, optional caption images, an optional drag mask, and
// skinned controls drawn through sprites into one back-buffer. Where the
// system has layered windows, a second window carries a soft shadow.
class SkinWindow : public BaseObject {
public:
    static constexpr const char* kWindowClass = "Tarnell Wnd ver 2.0 LM Frame Work ver 1.0";
    static constexpr const char* kShadowClass = "Tarnell Shadow ver 2.0 LM Frame Work ver 1.0";
    static constexpr int32_t kMaxRegionRects = 3999;

    SkinWindow();
    ~SkinWindow() override;
    SkinWindow(const SkinWindow&) = delete;
    SkinWindow& operator=(const SkinWindow&) = delete;

    // Virtual operations, in slot order.
    virtual void Destroy();
    virtual void OnDestroy();
    [[nodiscard]] virtual bool HitDragArea(int16_t x, int16_t y);
    [[nodiscard]] virtual bool HitDragAreaScreen(int32_t screenX, int32_t screenY);
    virtual bool OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/) { return true; }
    [[nodiscard]] virtual bool Paint(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual bool OnTimer(uint16_t /*id*/) { return true; }
    virtual bool OnMouseMove(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnLButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnLButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnRButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnRButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnContextMenu(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnMouseWheel(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/, int16_t /*notches*/) { return true; }
    virtual bool OnKeyDown(uint8_t /*key*/, uint8_t /*flags*/) { return false; }
    virtual bool OnKeyUp(uint8_t /*key*/, uint8_t /*flags*/) { return false; }
    virtual bool OnChar(uint8_t /*character*/, uint8_t /*flags*/) { return false; }
    virtual bool UpdateCursor(int16_t x, int16_t y);
    virtual bool OnDoubleClick(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnTripleClick(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnHoverControl(int32_t /*id*/) { return true; }
    virtual bool OnControlNotify(uint16_t /*code*/, int32_t /*id*/, const char* /*name*/, uint8_t /*type*/,
                                 void* /*extra*/)
    {
        return true;
    }
    virtual void SetFocusedControl(int32_t id);
    virtual void ClearFocusedControl(int32_t id);
    virtual void UncheckRadioGroup(int32_t exceptId, uint8_t group);

    // Creation. The flag is kept for the window's own use.
    [[nodiscard]] bool CreateFromSkin(const char* name, int32_t x, int32_t y, SkinWindow* owner);
    [[nodiscard]] bool Create(const char* name, int32_t x, int32_t y, uint16_t width, uint16_t height, bool shadow,
                              SkinWindow* owner, bool runOnCreate);
    void Show();
    HWND GetHwnd() const { return m_hwnd; }
    HWND GetShadowHwnd() const { return m_shadowHwnd; }
    void SetHostWindow(HWND host) { m_hostHwnd = host; }
    SkinWindow* GetOwnerWindow() const { return m_owner; }
    const String& GetName() const { return m_name; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    bool HasShadow() const { return m_shadowFlag != 0; }
    bool IsDestroyed() const { return m_destroyed != 0; }

    // Controls and fonts, owned by the window; the index is the id.
    int32_t AddControl(const char* name, uint8_t type);
    // A row of a window's control table: skin name, kind, and the ref the
    // control binds to (ControlRef.h), or where its index goes.
    struct ControlEntry {
        template <class T>
        ControlEntry(const char* skinName, uint8_t kind, ControlRef<T>& target)
            : name(skinName), type(kind), ref(&target), check(&ControlRef<T>::IsKindOf)
        {}
        ControlEntry(const char* skinName, uint8_t kind, int32_t* target) : name(skinName), type(kind), id(target) {}

        const char* name;
        uint8_t type;
        ControlRefBase* ref = nullptr;
        ControlRefBase::KindCheck check = nullptr;
        int32_t* id = nullptr;
    };
    // Adds the table's controls in order; false at the first that fails. A
    // control of another class than its ref's fails as a missing one does
    // (kErrorBadArgument), before it is created.
    [[nodiscard]] bool AddControls(const ControlEntry* entries, size_t count);
    template <size_t N>
    [[nodiscard]] bool AddControls(const ControlEntry (&entries)[N])
    {
        return AddControls(entries, N);
    }
    // One control bound to its ref; a window that can do without the
    // control reads the outcome from the ref.
    template <class T>
    bool AddControl(const char* name, uint8_t type, ControlRef<T>& ref)
    {
        const ControlEntry entry(name, type, ref);
        return AddControls(&entry, 1);
    }
    int32_t AddControlObject(SkinControl* control);
    SkinControl* GetControl(int32_t id) const;
    int32_t GetControlCount() const { return int32_t(m_controls.size()); }
    int32_t FindControl(const char* name) const;
    void SetControlHidden(bool hidden, int32_t index);
    int32_t LoadFont(const char* name);
    BitmapFont* GetFont(int32_t id) const;
    [[nodiscard]] bool GetSkinRect(const char* name, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

    // Drawing.
    int32_t AddSprite(Sprite* sprite);
    Sprite* GetSprite(int32_t index);
    Sprite* GetCaptionSprite();
    Compositor& GetCompositor() { return m_compositor; }
    bool ComposeRect(int32_t left = kUnsetCoord, int32_t top = kUnsetCoord, int32_t right = kUnsetCoord,
                     int32_t bottom = kUnsetCoord);
    bool ComposeSprite(int32_t index);
    bool PaintRect(int32_t left = kUnsetCoord, int32_t top = kUnsetCoord, int32_t right = kUnsetCoord,
                   int32_t bottom = kUnsetCoord);
    [[nodiscard]] bool PaintSprite(int32_t index);
    void InvalidateArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Copies a rectangle of any image (-32000 x 4: all of it at 0, 0) to the screen at once.
    [[nodiscard]] bool PaintImageNow(const PlanarImage& image, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom);
    static void SetArrowCursor();
    static void SetIBeamCursor();
    static void SetResourceCursor(uint16_t id);

    // Geometry.
    bool GetScreenRect(RECT& rect) const;
    [[nodiscard]] bool GetCursorPosition(int32_t& x, int32_t& y) const;
    static HWND GetWindowAtPoint(int32_t screenX, int32_t screenY);

    // Shadow settings, before creation. A blur of 0 is refused.
    [[nodiscard]] bool SetShadowBlur(uint16_t blur);

    // Input, timers, modal loops.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ShadowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] bool StartTimer(uint32_t milliseconds, uint16_t id);
    bool StopTimer(uint16_t id);
    [[nodiscard]] bool StartControlTimer(uint32_t milliseconds, uint16_t timer, const SkinControl* control);
    bool StopControlTimer(uint16_t timer, const SkinControl* control);
    [[nodiscard]] static bool ControlTimerId(uint16_t timer, int32_t index, uint16_t& id);
    bool DispatchTimer(uint16_t id);
    static uint8_t GetModifierKeys();
    int32_t RunModal();
    void EndModal(int32_t code);
    bool IsModal() const { return m_modal != 0; }
    bool IsInLoop() const { return m_inLoop != 0; }
    void SetInLoop(bool inLoop) { m_inLoop = inLoop ? 1 : 0; }
    void EnableOwnerWindows(bool enable, PointerArray& list);
    void PumpMessages(SkinWindow* window, bool allowTimers, bool allowPaint, bool allowKeys, bool allowMouse);
    static void FlushInput();
    static bool IsEscapePending();

    int32_t GetFocusedControl() const { return m_focused; }
    int32_t GetCapturedControl() const { return m_captured; }
    int32_t GetHoveredControl() const { return m_hovered; }

    bool HandleLButtonDown(int16_t x, int16_t y, uint8_t flags);
    bool HandleLButtonUp(int16_t x, int16_t y, uint8_t flags);
    bool HandleRButtonDown(int16_t x, int16_t y, uint8_t flags) { return OnRButtonDown(x, y, flags); }
    bool HandleRButtonUp(int16_t x, int16_t y, uint8_t flags);
    bool HandleMouseMove(int16_t x, int16_t y, uint8_t flags);
    bool HandleMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches);
    bool HandleKeyDown(uint8_t key, uint8_t flags);
    bool HandleKeyUp(uint8_t key, uint8_t flags);
    bool HandleChar(uint8_t character, uint8_t flags);

private:
    [[nodiscard]] bool LoadSkinSprite(const String& path, Sprite& sprite, bool& present);
    [[nodiscard]] bool LoadDragMask(const String& path);
    [[nodiscard]] bool RegisterClasses();
    void PlaceWindow(int32_t& x, int32_t& y, uint16_t width, uint16_t height) const;
    [[nodiscard]] bool CreateShadowWindow(int32_t x, int32_t y);
    [[nodiscard]] bool BuildShadowRegion();
    void DestroySystemWindow();
    void DeleteControlsAndFonts();

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleKey(UINT message, WPARAM wParam, LPARAM lParam);
    void OnActivate(bool active);
    void MoveShadow();
    void ShowShadow(bool show);
    bool CursorClientPosition(int16_t& x, int16_t& y) const;
    void OfferAccelerator(uint8_t key);

    uint8_t m_leftButtonHeld = 0;
    uint8_t m_timersEnabled = 1;
    PointerArray* m_modalDisabled = nullptr;
    int32_t m_captionSprite = -1;
    uint8_t m_shadowFlag = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint8_t m_modal = 0;
    int32_t m_exitCode = 0;
    SkinWindow* m_owner = nullptr;
    String m_name;
    Compositor m_compositor;
    DibSurface m_surface;
    Sprite m_background;
    Sprite m_activeCaption;
    Sprite m_inactiveCaption;
    uint8_t m_activeCaptionLoaded = 0;
    uint8_t m_inactiveCaptionLoaded = 0;
    MemoryBuffer m_dragData;
    const uint8_t* m_dragMask = nullptr;
    PixelRect m_dragArea;
    // A control of the window; it owns those it made by type, not those
    // its creator handed it.
    struct ControlSlot {
        SkinControl* control = nullptr;
        std::unique_ptr<SkinControl> owned;
    };
    // Makes a control of the type from the skin; -1 when the skin lacks it or
    // it fails the kind check (none: any kind).
    int32_t MakeControl(const char* name, uint8_t type, ControlRefBase::KindCheck check);
    // Appends the control and calls its Create; on failure the control
    // leaves the list again and the compositor forgets the sprites it added.
    [[nodiscard]] bool CreateControl(ControlSlot slot, const char* name);
    std::vector<ControlSlot> m_controls;
    int32_t m_captured = -1;
    int32_t m_focused = -1;
    std::vector<std::unique_ptr<BitmapFont>> m_fonts;
    ClickCounter m_clicks;
    int32_t m_hovered = -16;
    uint8_t m_destroyed = 0;
    HWND m_hwnd = nullptr;
    HWND m_shadowHwnd = nullptr;
    GdiHandle<HRGN> m_region;  // until the system window takes it
    MemoryBuffer m_regionRects;  // the region's rectangles, for the shadow
    WindowShadow m_shadow;
    UpdateLayeredWindowProc m_updateLayeredWindow = nullptr;
    HWND m_hostHwnd = nullptr;
    // The module instance the window classes are registered for: the
    // application may be gone by the time the last window goes.
    HINSTANCE m_classInstance = nullptr;
    uint8_t m_inLoop = 0;
};
