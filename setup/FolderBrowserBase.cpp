/*
 * Runs the shell's modal folder dialog and keeps the path chosen in it. The object's address
 * travels in the browse info to a static callback, which records the dialog's window and passes
 * two of its messages to the virtual handlers. Settings go in before Run, and GetPath reads what
 * the latest Run left.
 */
#include "setup/FolderBrowserBase.h"

#include <cstring>

FolderBrowserBase::FolderBrowserBase(HWND owner, const char* title) : m_title(title ? title : "")
{
    m_info.hwndOwner = owner;
    m_info.pidlRoot = nullptr;
    m_info.pszDisplayName = m_displayName;
    m_info.ulFlags = 0;
    m_info.lpfn = &FolderBrowserBase::BrowseCallback;
    m_info.lParam = reinterpret_cast<LPARAM>(this);
}

FolderBrowserBase::~FolderBrowserBase() = default;

void FolderBrowserBase::SetTitle(const char* title)
{
    if (!m_dialog)
        m_title = title ? title : "";
}

void FolderBrowserBase::SetFlags(UINT flags)
{
    if (!m_dialog)
        m_info.ulFlags = flags;
}

void FolderBrowserBase::SetInitialFolder(const char* folder)
{
    const size_t n = folder ? strnlen(folder, MAX_PATH - 1) : 0;
    if (n)
        std::memcpy(m_initialFolder, folder, n);
    m_initialFolder[n] = '\0';
}

bool FolderBrowserBase::Run()
{
    m_path[0] = '\0';
    // Taken anew for each run, since SetTitle may have moved the string's buffer.
    m_info.lpszTitle = m_title.c_str();
    LPITEMIDLIST item = SHBrowseForFolderA(&m_info);
    // The window is gone by now; null lets SetTitle and SetFlags work again.
    m_dialog = nullptr;
    if (!item)
        return false;
    const bool found = SHGetPathFromIDListA(item, m_path) != FALSE;
    // The item list is the caller's to free, with the shell's allocator, whether or not it had a
    // path.
    IMalloc* allocator = nullptr;
    if (SHGetMalloc(&allocator) == S_OK && allocator) {
        allocator->Free(item);
        allocator->Release();
    }
    if (!found)
        m_path[0] = '\0';
    return found;
}

bool FolderBrowserBase::GetPath(char* buffer, size_t length) const
{
    if (!buffer || length == 0)
        return false;
    const size_t n = std::strlen(m_path);
    if (n + 1 > length) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, m_path, n + 1);
    return true;
}

int FolderBrowserBase::BrowseCallback(HWND dialog, UINT message, LPARAM parameter, LPARAM data)
{
    auto* self = reinterpret_cast<FolderBrowserBase*>(data);
    if (!self)
        return 0;
    // Stored before the handlers run, because they send messages to DialogWindow().
    self->m_dialog = dialog;
    if (message == BFFM_INITIALIZED)
        self->OnInitialized();
    else if (message == BFFM_SELCHANGED)
        self->OnSelChanged(reinterpret_cast<LPCITEMIDLIST>(parameter));
    return 0;
}
