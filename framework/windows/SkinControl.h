#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/ErrorCode.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "framework/base/String.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/InputCodes.h"

class ResourceContainer;
class SkinWindow;

// A rectangle in owner-window coordinates; unset until it is given.
struct ControlRect : PixelRect {
    constexpr ControlRect() : PixelRect(Unset()) {}
    constexpr ControlRect(int32_t l, int32_t t, int32_t r, int32_t b) : PixelRect{l, t, r, b} {}
    constexpr ControlRect(const PixelRect& rect) : PixelRect(rect) {}
};

// Base of every skinned control. A control belongs to one SkinWindow, which
// creates it by type and skin name, hands it events and draws its sprites.
// It reports to the window through Notify (or to a parent control).
class SkinControl : public BaseObject {
public:
    // The visual states are named through every control too (Button::kStatePressed).
    using enum VisualState;

    SkinControl() = default;
    ~SkinControl() override = default;
    SkinControl(const SkinControl&) = delete;
    SkinControl& operator=(const SkinControl&) = delete;

    virtual void Enable(bool enable) { m_enabled = enable ? 1 : 0; }
    virtual void SetFocus(bool gain);
    virtual void SetCheck(uint8_t /*value*/, bool /*notify*/) {}
    [[nodiscard]] virtual bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin);
    virtual void GetRect(ControlRect& rect) { rect = ControlRect{}; }
    virtual void Redraw() {}
    virtual bool OnTimer(uint16_t /*timer*/) { return true; }
    virtual bool OnMouseMove(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnLButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnLButtonUp(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnMouseWheel(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/, int16_t /*notches*/) { return false; }
    virtual bool OnKeyDown(uint8_t /*key*/, uint8_t /*flags*/) { return false; }
    virtual bool OnKeyUp(uint8_t /*key*/, uint8_t /*flags*/) { return false; }
    virtual bool OnChar(uint8_t /*character*/, uint8_t /*flags*/) { return false; }
    virtual bool OnDoubleClick(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool OnTripleClick(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/) { return false; }
    virtual bool HitTest(int16_t x, int16_t y);
    virtual bool HitTestShape(int16_t /*x*/, int16_t /*y*/) { return false; }
    virtual bool OnChildNotify(uint16_t /*code*/, int32_t /*childId*/, const char* /*childName*/, uint8_t /*childType*/,
                               void* /*extra*/)
    {
        return false;
    }

    // Reads and decodes one skin image with `planes` planes (4 for pictures,
    // 1 for masks) into the buffer; the first plane, or null when the image
    // is missing, undecodable, short or inverted. An image that memory ran
    // out for (its path included) is no missing one: it sets
    // kErrorOutOfMemory, which the window reads after Create.
    const uint8_t* LoadSkinImage(const String& path, ControlRect& rect, MemoryBuffer& buffer, uint32_t planes);
    // Copies (part of) a decoded skin image into an RGBA sprite image.
    static bool BlitSkinImage(PlanarImage& destination, int16_t x, int16_t y, const uint8_t* source, int32_t left,
                              int32_t top, int32_t right, int32_t bottom, int16_t firstRow, int16_t rowCount);

    bool Notify(uint16_t code, void* extra);
    void SetParentControl(SkinControl* parent) { m_parent = parent; }
    SkinControl* GetParentControl() const { return m_parent; }
    void SetNotifyParent(bool notifyParent) { m_notifyParent = notifyParent ? 1 : 0; }
    SkinControl* FindSibling(int32_t id) const;

    bool IsChainFocused() const;
    void NotifyFocusGained();
    void NotifyFocusLost();
    void NotifyRadioSelected();

    [[nodiscard]] bool StartTimer(uint32_t milliseconds, uint16_t timer);
    bool StopTimer(uint16_t timer);
    [[nodiscard]] bool GetCursorPosition(int32_t& x, int32_t& y) const;

    uint8_t GetType() const { return m_type; }
    const char* GetName() const { return m_name.CStr(); }
    int32_t GetId() const { return m_id; }
    SkinWindow* GetOwner() const { return m_owner; }
    bool IsEnabled() const { return m_enabled != 0; }
    bool IsFocused() const { return m_focused != 0; }
    bool IsCreated() const { return m_created != 0; }
    bool IsHidden() const { return m_hidden != 0; }
    ResourceContainer* GetSkin() const { return m_skin; }
    // Create's code for a required piece of skin it could not have: bad
    // skin, unless memory ran out while it was read.
    uint16_t SkinFailure() const
    {
        return GetError() == kErrorOutOfMemory ? uint16_t(kErrorOutOfMemory) : uint16_t(kErrorBadSkin);
    }
    void SetHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }
    void SetWheelReversed(bool reversed) { m_wheelReversed = reversed ? 1 : 0; }
    uint8_t GetGroup() const { return m_group; }
    uint8_t GetCheck() const { return m_check; }
    uint8_t GetDisabledOpacity() const { return m_disabledOpacity; }
    void SetDisabledOpacity(uint8_t opacity);

protected:
    uint8_t m_type = kControlNone;
    int32_t m_id = -1;
    uint8_t m_wheelReversed = 0;
    uint8_t m_wheelStep = 1;
    uint8_t m_enabled = 1;
    uint8_t m_disabledOpacity = 80;
    uint8_t m_focused = 0;
    uint8_t m_group = 0;
    uint8_t m_check = 0;
    SkinControl* m_parent = nullptr;
    uint8_t m_notifyParent = 0;
    uint8_t m_created = 0;
    SkinWindow* m_owner = nullptr;
    String m_name;
    ResourceContainer* m_skin = nullptr;
    uint8_t m_hidden = 0;
};
