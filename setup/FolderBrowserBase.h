#pragma once
// The shell's folder picker with its settings. A derived class answers the
// dialog's callback messages through OnInitialized and OnSelChanged.
#include <cstddef>
#include <string>

#include "platform/win32.h"

class FolderBrowserBase {
public:
    FolderBrowserBase(HWND owner, const char* title);
    virtual ~FolderBrowserBase() = 0;

    FolderBrowserBase(const FolderBrowserBase&) = delete;
    FolderBrowserBase& operator=(const FolderBrowserBase&) = delete;

    // Both are ignored while the dialog is open.
    void SetTitle(const char* title);
    void SetFlags(UINT flags);
    // At most MAX_PATH - 1 characters are kept.
    void SetInitialFolder(const char* folder);

    // True when the user chose a folder that has a file-system path.
    [[nodiscard]] bool Run();
    // Copies the chosen path; false (with "") when it does not fit.
    [[nodiscard]] bool GetPath(char* buffer, size_t length) const;

protected:
    virtual void OnInitialized() {}
    virtual void OnSelChanged(LPCITEMIDLIST) {}

    HWND DialogWindow() const { return m_dialog; }
    const char* InitialFolder() const { return m_initialFolder; }

private:
    static int BrowseCallback(HWND dialog, UINT message, LPARAM parameter, LPARAM data);

    std::string m_title;
    BROWSEINFOA m_info{};
    HWND m_dialog = nullptr;
    char m_initialFolder[MAX_PATH] = {};
    char m_displayName[MAX_PATH] = {};
    char m_path[MAX_PATH] = {};
};
