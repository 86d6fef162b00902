#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"
#include "framework/windows/AcceleratorRecord.h"
#include "platform/win32.h"

class SkinWindow;

// The application object: owns the skin container, the accelerator table
// and the main loop, and offers the system services that windows and
// controls share. One global application is current at a time.
class SkinApp : public BaseObject {
public:
    static constexpr uint16_t kNoAccelerator = 0xFFFF;

    SkinApp();
    ~SkinApp() override;
    SkinApp(const SkinApp&) = delete;
    SkinApp& operator=(const SkinApp&) = delete;

    static SkinApp* GetGlobal();
    static void SetGlobal(SkinApp* app);

    // Makes an application the global one for a scope (a plug-in's About or
    // Start call) and puts the previous one back when the scope ends, on
    // every way out.
    class GlobalScope {
    public:
        explicit GlobalScope(SkinApp* app);
        ~GlobalScope();
        GlobalScope(const GlobalScope&) = delete;
        GlobalScope& operator=(const GlobalScope&) = delete;

    private:
        SkinApp* m_previous;
    };

    virtual int Run();
    virtual void OnWindowDestroyed(SkinWindow* window);

    void SetMainWindow(SkinWindow* window) { m_mainWindow = window; }
    SkinWindow* GetMainWindow() const { return m_mainWindow; }
    void SetInstance(HINSTANCE instance) { m_instance = instance; }
    HINSTANCE GetInstance() const { return m_instance; }
    void SetOwnerWindow(HWND owner) { m_ownerWindow = owner; }
    HWND GetOwnerWindow() const { return m_ownerWindow; }
    void SetShadowSwitch(bool on) { m_shadowSwitch = on ? 1 : 0; }
    bool GetShadowSwitch() const { return m_shadowSwitch != 0; }

    static HWND FindOwnerWindow(HWND window, HWND* topLevel);
    int RunOverOwner(HINSTANCE instance, HWND owner);

    [[nodiscard]] bool OpenSkinFromFile(const String& path, bool checkDigest);
    [[nodiscard]] bool OpenSkinFromResource(bool checkDigest);
    ResourceContainer* GetSkinContainer() { return m_skinOpen ? &m_skin : nullptr; }
    void CloseSkin();

    [[nodiscard]] bool ReadAcceleratorTable();
    uint32_t GetAcceleratorCount() const { return m_acceleratorCount; }
    uint16_t FindAccelerator(uint8_t key, bool ctrl, bool alt, bool shift) const;
    void ProcessAcceleratorKey(uint8_t key, SkinWindow* window);

    bool HasClipboardText();
    [[nodiscard]] bool GetClipboardText(String& text);
    [[nodiscard]] bool SetClipboardText(const String& text);
    // A message box with OK, owned by the window when one is given; it needs
    // no application, so code outside a window's life reports the same way.
    static int ShowMessage(const char* text, const char* caption, SkinWindow* window);
    // The message box of a failed command: caption "Error!".
    static int ShowError(const char* text, SkinWindow* window);
    void Beep();
    [[nodiscard]] bool UseSplitScrollArrows() const { return true; }
    uint32_t GetDoubleClickTime() const;
    uint32_t GetCaretBlinkTime() const;
    uint32_t GetTime() const;

private:
    HINSTANCE m_instance = nullptr;
    HWND m_ownerWindow = nullptr;
    uint8_t m_shadowSwitch = 0;
    SkinWindow* m_mainWindow = nullptr;
    ResourceContainer m_skin;
    uint8_t m_skinOpen = 0;
    uint8_t m_ownerDisabled = 0;
    HWND m_disabledOwner = nullptr;
    MemoryBuffer m_acceleratorBuffer;
    const uint8_t* m_acceleratorTable = nullptr;
    uint32_t m_acceleratorCount = 0;
};
