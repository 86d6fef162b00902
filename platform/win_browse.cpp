// The shell's folder browser: a system dialog answered by the driver, with
// the callback protocol of the real one.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/HexText.h"
#include "platform/PathMapper.h"
#include "platform/ShellItems.h"
#include "platform/SysFiles.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"
#include "platform/win_com.h"

using namespace qxui;
using qx::driver::Answer;
using qx::driver::JournalEntry;

namespace {

// Runs the shell's folder dialog with the driver in the user's place. SHBrowseForFolderA opens a
// dialog window, puts BrowseProc in front of its window procedure, lets the caller's callback
// initialize it, waits for the driver's answer and turns the last selection into an item id list.
// The state sits in one BrowseSession on its stack, which BrowseProc finds through a map keyed by
// window. Selection changes from the callback, the root and the answer all go through Select,
// which journals them and then notifies the callback.
const char* const kDesktopName = "Desktop";

// The map holds only a borrowed pointer to this. selection is a shell folder's name while
// selectionVirtual is true and a full Windows path otherwise; selected stays false until the first
// Select.
struct BrowseSession {
    LPBROWSEINFOA info = nullptr;
    HWND dialog = nullptr;
    WNDPROC previous = nullptr;
    std::string selection;
    bool selectionVirtual = true;
    bool selected = false;
};

std::map<HWND, BrowseSession*>& Sessions()
{
    // Allocated once and not freed, so the map remains usable while other static objects are
    // destroyed at exit.
    static std::map<HWND, BrowseSession*>& sessions = *new std::map<HWND, BrowseSession*>;
    return sessions;
}

void Event(const std::string& event, const std::string& name = "", const std::string& value = "")
{
    JournalEntry e;
    e.kind = qx::driver::kBrowseFolderEvent;
    e.Set("event", event);
    if (!name.empty())
        e.Set(name, value);
    qx::driver::Record(e);
}

// The "::" prefix tells a shell folder from a path in the journal, "::Desktop" against "C:\Games";
// ApplyAnswer reads the same mark in answers.
std::string ItemText(const std::string& text, bool isVirtual)
{
    return isVirtual ? "::" + text : text;
}

// An existing folder under the name the disk gives it ("C:\Program Files").
bool CanonicalFolder(const std::string& path, std::string& out)
{
    qxsys::MappedPath mapped;
    if (!qxsys::MapPath(path.c_str(), mapped) || !qxsys::IsLinuxFolder(mapped.linux))
        return false;
    qxsys::WinPath onDisk = qxsys::PathMapper::Instance().ToWindows(mapped.linux);
    // The disk's spelling counts only if it comes back on the drive that was asked for. A folder
    // that maps back to another letter keeps the caller's spelling, so the drive does not change
    // under the caller.
    out = onDisk.drive == mapped.windows.drive ? onDisk.Plain() : mapped.windows.Plain();
    // Strictly less, because the terminating zero must also fit in MAX_PATH characters.
    return out.size() < MAX_PATH;
}

bool IsVirtualName(const std::string& name)
{
    return name == kDesktopName || name == qxsys::ShellItems::kMyComputer;
}

void Select(BrowseSession& s, const std::string& text, bool isVirtual)
{
    // The state is complete before the callback runs, since the callback may send
    // BFFM_SETSELECTIONA and so re-enter Select. Nothing is stored after the callback, so such a
    // nested choice stands.
    s.selection = text;
    s.selectionVirtual = isVirtual;
    s.selected = true;
    Event("BFFM_SELCHANGED", "path", ItemText(text, isVirtual));
    if (!s.info->lpfn)
        return;
    LPITEMIDLIST item = qxsys::ShellItems::Make(text, isVirtual);
    s.info->lpfn(s.dialog, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item), s.info->lParam);
    ILFree(item);  // the dialog's own item; the callback only looks at it
}

LRESULT BrowseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = Sessions().find(hwnd);
    // Once the session is erased the previous procedure is no longer known, so messages to the
    // window get the default handling.
    if (found == Sessions().end())
        return DefWindowProcA(hwnd, message, wParam, lParam);
    BrowseSession& s = *found->second;
    switch (message) {
    case BFFM_SETSELECTIONA: {
        std::string path;
        bool isVirtual = false;
        // wParam tells what lParam points to: nonzero means path text, zero an item id list. Text
        // leaves isVirtual false, so the text "Desktop" is looked up as a folder on disk, not as
        // the shell folder.
        if (wParam)
            path = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        else if (!qxsys::ShellItems::Read(reinterpret_cast<LPCITEMIDLIST>(lParam), path, isVirtual))
            path.clear();
        std::string folder;
        const bool found = isVirtual ? IsVirtualName(path) : CanonicalFolder(path, folder);
        // Recorded before Select, so the journal shows the request, found or not, ahead of the
        // selection change it causes.
        JournalEntry e;
        e.kind = qx::driver::kBrowseFolderEvent;
        e.Set("event", "BFFM_SETSELECTIONA");
        e.Set("path", ItemText(path, isVirtual));
        e.Set("found", found ? "1" : "0");
        qx::driver::Record(e);
        if (found)  // the tree shows only what exists; anything else leaves the selection
            Select(s, isVirtual ? path : folder, isVirtual);
        return 0;
    }
    case BFFM_SETSTATUSTEXTA:
        Event("BFFM_SETSTATUSTEXTA", "text", lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        return 0;
    case BFFM_ENABLEOK: Event("BFFM_ENABLEOK", "enable", lParam ? "1" : "0"); return 0;
    default: return CallWindowProcA(s.previous, hwnd, message, wParam, lParam);
    }
}

// Splits at line feeds, drops a carriage return before them and skips empty lines:
// "C:\A\r\n\r\nC:\B" gives "C:\A" and "C:\B".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return lines;
}

// The user's clicks in the tree, as the answer lists them.
void ApplyAnswer(BrowseSession& s, const Answer& answer, const std::string& what)
{
    // Each line is one click, in order, and each notifies the callback; the last one is the final
    // selection. An empty text leaves the selection as the callback or the root set it.
    for (const std::string& line : Lines(answer.text)) {
        if (line.rfind("::", 0) == 0) {
            const std::string name = line.substr(2);
            if (!IsVirtualName(name))
                Fatal("the answer to " + what + " names the unknown shell folder \"" + line + "\"");
            Select(s, name, true);
            continue;
        }
        std::string folder;
        if (!CanonicalFolder(line, folder))
            Fatal("the answer to " + what + " names \"" + line + "\", which is no existing folder");
        Select(s, folder, false);
    }
}

void CopyDisplayName(const BrowseSession& s)
{
    if (!s.info->pszDisplayName)
        return;
    std::string name = s.selection;
    if (!s.selectionVirtual) {
        // Only the last part of a path is shown: "C:\Games\Maps" gives "Maps". In "C:\" nothing
        // follows the backslash, so the whole text stays.
        const size_t slash = name.find_last_of('\\');
        if (slash != std::string::npos && slash + 1 < name.size())
            name = name.substr(slash + 1);
    }
    // The caller's buffer has no length field; by the API's contract it holds MAX_PATH characters,
    // so longer names are cut to leave room for the zero.
    const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(s.info->pszDisplayName, name.data(), n);
    s.info->pszDisplayName[n] = '\0';
}

}  // namespace

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info)
{
    if (!info)
        return nullptr;
    const std::string title = info->lpszTitle ? info->lpszTitle : "";
    std::string root;
    bool rootVirtual = true;
    // A missing or unreadable root falls back to the desktop; both variables are set again because
    // Read may have changed them.
    if (!info->pidlRoot || !qxsys::ShellItems::Read(info->pidlRoot, root, rootVirtual)) {
        root = kDesktopName;
        rootVirtual = true;
    }
    JournalEntry e;
    e.kind = qx::driver::kBrowseFolder;
    e.Set("owner", info->hwndOwner ? qxsys::HexText(reinterpret_cast<uintptr_t>(info->hwndOwner)) : "");
    e.Set("title", title);
    e.Set("flags", qxsys::HexText(info->ulFlags));
    e.Set("root", ItemText(root, rootVirtual));
    qx::driver::Record(e);

    BrowseSession s;
    s.info = info;
    s.dialog = OpenDialogWindow(info->hwndOwner, "Browse for Folder", 320, 360, title, {"OK", "Cancel"});
    if (!s.dialog)
        return nullptr;
    // The pointer refers to a local, so the entry has to be erased before this function returns.
    Sessions()[s.dialog] = &s;
    // Modal from the start: the callback already runs with the owner disabled.
    HWND owner = info->hwndOwner;
    // Remembers whether this call did the disabling, so an owner that was already disabled is not
    // enabled at the end.
    const bool disabledOwner = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (disabledOwner)
        EnableWindow(owner, FALSE);
    // Done before the callback's first run, because the messages it sends to the dialog have to
    // reach BrowseProc.
    s.previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(s.dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BrowseProc)));
    if (info->lpfn) {
        Event("BFFM_INITIALIZED");
        info->lpfn(s.dialog, BFFM_INITIALIZED, 0, info->lParam);
    }
    // A callback that chose its start folder during BFFM_INITIALIZED keeps it; otherwise the root
    // becomes the first selection.
    if (!s.selected)
        Select(s, root, rootVirtual);

    const std::string what = "the folder browser \"" + title + "\"";
    const Answer answer = qx::driver::WaitForAnswer(qx::driver::kBrowseFolder, info->hwndOwner, what);
    LPITEMIDLIST chosen = nullptr;
    // On quit the clicks are ignored and null is returned, but the cleanup below still runs. A
    // result of 0 is Cancel: the clicks are still applied and seen by the callback, yet nothing is
    // returned.
    if (!answer.quit) {
        ApplyAnswer(s, answer, what);
        if (answer.result != 0) {
            if ((info->ulFlags & BIF_RETURNONLYFSDIRS) && s.selectionVirtual)
                Fatal(what + " was answered OK on \"" + s.selection + "\", but OK is off for a shell folder");
            CopyDisplayName(s);
            chosen = qxsys::ShellItems::Make(s.selection, s.selectionVirtual);
        }
    }
    Sessions().erase(s.dialog);
    // The owner is enabled before the dialog closes so that it can take the activation back. It is
    // tested again because it may have been destroyed while the dialog was up.
    if (disabledOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    CloseDialogWindow(s.dialog);
    return chosen;
}
