/*
 * Keeps the current application, runs its message loop and opens its skin from a file or a
 * resource. Both ways of opening close the old skin first, check the digest if asked, open the
 * container and then read the accelerator table. ProcessAcceleratorKey later searches that table
 * and sends the command to a window. RunOverOwner wraps the loop to make it modal, and shares
 * m_ownerDisabled and m_disabledOwner with OnWindowDestroyed so that the owner is enabled again.
 */
#include "framework/windows/SkinApp.h"

#include <cstring>

#include "framework/base/BlobCodec.h"
#include "framework/imaging/CompressedRecord.h"
#include "framework/windows/SkinWindow.h"

namespace {

SkinApp* g_application = nullptr;

}  // namespace

SkinApp* SkinApp::GetGlobal()
{
    return g_application;
}

void SkinApp::SetGlobal(SkinApp* app)
{
    g_application = app;
}

// Scopes may nest, but they must end in reverse order, since each one puts back the pointer it
// found.
SkinApp::GlobalScope::GlobalScope(SkinApp* app) : m_previous(g_application)
{
    g_application = app;
}

SkinApp::GlobalScope::~GlobalScope()
{
    g_application = m_previous;
}

SkinApp::SkinApp() = default;

SkinApp::~SkinApp()
{
    m_acceleratorBuffer.Free();
    CloseSkin();
    // Cleared only if this object is the current one; another application that has taken its place
    // stays current.
    if (g_application == this)
        g_application = nullptr;
}

void SkinApp::CloseSkin()
{
    if (m_skinOpen)
        (void)m_skin.Close();  // read-only: nothing to write back
    // The table pointer is dropped with the skin and the count becomes 0, so FindAccelerator reads
    // no records.
    m_skinOpen = 0;
    m_acceleratorTable = nullptr;
    m_acceleratorCount = 0;
}

int SkinApp::Run()
{
    if (m_mainWindow)
        m_mainWindow->SetInLoop(true);
    MSG message;
    // GetMessageA returns 0 for WM_QUIT and -1 for an error, so the test against 0 ends the loop
    // on both.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (m_mainWindow)
        m_mainWindow->SetInLoop(false);
    return 0;
}

// Gives the owner its input back as soon as the main window goes, without waiting for RunOverOwner
// to leave its loop. Clearing the flag tells RunOverOwner that this is done.
void SkinApp::OnWindowDestroyed(SkinWindow* window)
{
    if (!window || window != m_mainWindow || !m_ownerDisabled)
        return;
    if (m_disabledOwner && !IsWindowEnabled(m_disabledOwner))
        EnableWindow(m_disabledOwner, TRUE);
    m_ownerDisabled = 0;
}

// Finds the window a modal window should stand over, starting from the given window or else the
// active one. topLevel receives the outermost owner only if that differs from the result, and null
// otherwise.
HWND SkinApp::FindOwnerWindow(HWND window, HWND* topLevel)
{
    if (topLevel)
        *topLevel = nullptr;
    HWND current = window ? window : GetActiveWindow();
    if (!current)
        return nullptr;
    // The style is tested because GetParent also returns the owner of a top-level window; the
    // climb has to stop at the first window that isn't a child.
    while (current && (GetWindowLongPtrA(current, GWL_STYLE) & WS_CHILD))
        current = GetParent(current);
    if (!current)
        return nullptr;
    HWND outermost = current;
    for (HWND parent = GetParent(outermost); parent; parent = GetParent(outermost))
        outermost = parent;
    // If a popup of this window was active last, that popup is the result; with no popups the call
    // returns the window itself.
    HWND result = GetLastActivePopup(current);
    if (topLevel && outermost != result)
        *topLevel = outermost;
    return result;
}

int SkinApp::RunOverOwner(HINSTANCE instance, HWND owner)
{
    // The state goes to the global application if there is one, because its loop is the one that
    // runs.
    SkinApp* app = g_application ? g_application : this;
    HWND found = FindOwnerWindow(owner, nullptr);
    app->m_ownerDisabled = 0;
    app->m_disabledOwner = nullptr;
    // Only a window that this call disables is recorded, so an owner that was already disabled is
    // left that way at the end.
    if (found && found != GetDesktopWindow() && IsWindowEnabled(found)) {
        EnableWindow(found, FALSE);
        app->m_disabledOwner = found;
        app->m_ownerDisabled = 1;
    }
    app->m_instance = instance;
    app->m_ownerWindow = found;
    const int result = app->Run();
    if (app->m_ownerDisabled && app->m_disabledOwner && !IsWindowEnabled(app->m_disabledOwner))
        EnableWindow(app->m_disabledOwner, TRUE);
    app->m_ownerDisabled = 0;
    // The owner is activated after it has been enabled, since a disabled window takes no input.
    if (found)
        SetActiveWindow(found);
    return result;
}

bool SkinApp::OpenSkinFromFile(const String& path, bool checkDigest)
{
    ClearError();
    // The old skin is closed before the new one is checked, so after a failure no skin is open.
    CloseSkin();
    // A path that memory could not be found for names another file.
    if (path.GetError() == kErrorOutOfMemory) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (checkDigest && !m_skin.VerifyFile(path)) {
        SetError(m_skin.GetError());
        return false;
    }
    if (!m_skin.Open(path, kReadOnly)) {
        SetError(m_skin.GetError());
        return false;
    }
    m_skinOpen = 1;
    return ReadAcceleratorTable();
}

bool SkinApp::OpenSkinFromResource(bool checkDigest)
{
    ClearError();
    CloseSkin();
    HRSRC resource = FindResourceA(m_instance, "qxs4", "qxs4");
    const DWORD size = resource ? SizeofResource(m_instance, resource) : 0;
    HGLOBAL handle = size ? LoadResource(m_instance, resource) : nullptr;
    const uint8_t* data = handle ? static_cast<const uint8_t*>(LockResource(handle)) : nullptr;
    // Each step above gives null or 0 if the one before it failed, so this one test covers a
    // missing, empty or unloadable resource. The bytes belong to the module and are not freed
    // here.
    if (!data) {
        SetError(kErrorNoSkinResource);
        return false;
    }
    if (checkDigest && !m_skin.VerifyDigest(data, size)) {
        SetError(m_skin.GetError());
        return false;
    }
    if (!m_skin.OpenFromMemory(data, size)) {
        SetError(m_skin.GetError());
        return false;
    }
    m_skinOpen = 1;
    return ReadAcceleratorTable();
}

// A skin without accelerators has none; one whose table memory could not be
// found for is not opened.
bool SkinApp::ReadAcceleratorTable()
{
    m_acceleratorTable = nullptr;
    m_acceleratorCount = 0;
    if (!m_skinOpen)
        return true;
    const String path("UIResources>Accelerators");
    uint16_t error = path.GetError();
    if (error == 0 && m_skin.GetType(path) == kBlob &&
        CompressedRecord::Read(m_skin, path, m_acceleratorBuffer, error)) {
        m_acceleratorTable = m_acceleratorBuffer.GetData();
        // The division drops an incomplete record at the end, so FindAccelerator reads whole
        // records only.
        m_acceleratorCount = m_acceleratorBuffer.GetSize() / AcceleratorRecord::kSize;
        return true;
    }
    m_acceleratorBuffer.Free();
    // A missing or unreadable table is no fault of the skin, so the container's error is cleared
    // and the skin stays open unless memory ran out.
    m_skin.ClearError();
    if (error != kErrorOutOfMemory)
        return true;
    CloseSkin();
    SetError(kErrorOutOfMemory);
    return false;
}

uint16_t SkinApp::FindAccelerator(uint8_t key, bool ctrl, bool alt, bool shift) const
{
    // Brings the key to the upper case that AcceleratorKey gives: 'a' is 97 and becomes 65. The
    // record's key is compared as stored.
    if (key >= 'a' && key <= 'z')
        key = uint8_t(key - 32);
    for (uint32_t i = 0; i < m_acceleratorCount; ++i) {
        const AcceleratorRecord r = AcceleratorRecord::Read(m_acceleratorTable + size_t(i) * AcceleratorRecord::kSize);
        // All three modifiers have to agree, so a record for Ctrl+S doesn't answer Ctrl+Shift+S.
        if (r.key == key && (r.ctrl != 0) == ctrl && (r.alt != 0) == alt && (r.shift != 0) == shift)
            return r.command;
    }
    return kNoAccelerator;
}

void SkinApp::ProcessAcceleratorKey(uint8_t key, SkinWindow* window)
{
    if (m_acceleratorCount == 0 || !window)
        return;
    const uint8_t flags = SkinWindow::GetModifierKeys();
    const uint16_t command =
        FindAccelerator(key, (flags & kModCtrl) != 0, (flags & kModAlt) != 0, (flags & kModShift) != 0);
    // The command travels in the argument that carries the control's id in other notifications.
    if (command != kNoAccelerator)
        window->OnControlNotify(kNotifyAccelerator, command, nullptr, 0, nullptr);
}

bool SkinApp::HasClipboardText()
{
    return IsClipboardFormatAvailable(CF_TEXT) != FALSE;
}

bool SkinApp::GetClipboardText(String& text)
{
    if (!OpenClipboard(nullptr))
        return false;
    bool ok = false;
    // The handle stays the clipboard's property, so it is unlocked after reading but never freed.
    HANDLE handle = GetClipboardData(CF_TEXT);
    const char* data = handle ? static_cast<const char*>(GlobalLock(handle)) : nullptr;
    if (data) {
        text.AssignText(data);
        GlobalUnlock(handle);
        ok = true;
    }
    CloseClipboard();
    return ok;
}

// An empty text only empties the clipboard: announcing CF_TEXT with a null
// handle would promise data that never comes.
bool SkinApp::SetClipboardText(const String& text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    bool ok = true;
    if (text.GetLength() > 0) {
        // Clipboard memory has to be moveable, and the extra byte holds the terminator: 5
        // characters take 6 bytes.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(text.GetLength()) + 1);
        char* data = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
        if (!data) {
            if (block)
                GlobalFree(block);
            ok = false;
        } else {
            std::memcpy(data, text.CStr(), size_t(text.GetLength()) + 1);
            GlobalUnlock(block);
            // On success the system owns the block and it must not be freed here; on failure it is
            // still ours to free.
            if (!SetClipboardData(CF_TEXT, block)) {
                GlobalFree(block);
                ok = false;
            }
        }
    }
    CloseClipboard();
    return ok;
}

int SkinApp::ShowMessage(const char* text, const char* caption, SkinWindow* window)
{
    return MessageBoxA(window ? window->GetHwnd() : nullptr, text, caption, MB_OK);
}

int SkinApp::ShowError(const char* text, SkinWindow* window)
{
    return ShowMessage(text, "Error!", window);
}

void SkinApp::Beep()
{
    MessageBeep(0xFFFFFFFF);
}

uint32_t SkinApp::GetDoubleClickTime() const
{
    // The leading :: reaches the system function; without it the method would call itself.
    return ::GetDoubleClickTime();
}

uint32_t SkinApp::GetCaretBlinkTime() const
{
    return ::GetCaretBlinkTime();
}

uint32_t SkinApp::GetTime() const
{
    // Milliseconds that wrap to 0 after about 49.7 days, so compare two times by unsigned
    // subtraction.
    return timeGetTime();
}
