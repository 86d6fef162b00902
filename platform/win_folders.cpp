// The shell's special folders, item id lists and allocator.
#include <cstring>
#include <string>

#include "platform/ShellAllocator.h"
#include "platform/ShellItems.h"
#include "platform/win_com.h"
#include "platform/win_shell.h"

using namespace qxsys;

// Answers the shell's folder queries by translating between folder numbers, paths and item id
// lists through ShellItems. Real folders pass through EnsureFolder before their list or path is
// handed out, while virtual ones have a list but no path. ILFree gives a list back to the one
// shared allocator, which SHGetMalloc also hands to callers.
HRESULT SHGetMalloc(IMalloc** allocator)
{
    if (!allocator)
        return E_POINTER;
    ShellAllocator& shell = ShellAllocator::Instance();
    shell.AddRef();
    *allocator = &shell;
    return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* list)
{
    if (!list)
        return E_INVALIDARG;
    *list = nullptr;
    std::string path;
    bool isVirtual = false;
    if (!ShellItems::SpecialFolder(folder, path, isVirtual))
        return E_INVALIDARG;
    if (!isVirtual && !ShellItems::EnsureFolder(path))
        return E_FAIL;
    *list = ShellItems::Make(path, isVirtual);
    return *list ? S_OK : E_OUTOFMEMORY;
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int folder, BOOL)
{
    std::string text;
    bool isVirtual = false;
    // The size limit leaves room for the terminator, as the caller's buffer is taken to hold
    // MAX_PATH characters.
    if (!path || !ShellItems::SpecialFolder(folder, text, isVirtual) || isVirtual || text.size() >= MAX_PATH)
        return FALSE;
    if (!ShellItems::EnsureFolder(text))
        return FALSE;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return TRUE;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path)
{
    if (!path)
        return FALSE;
    // Emptied first, so a failed call leaves an empty string.
    path[0] = '\0';
    std::string text;
    bool isVirtual = false;
    if (!ShellItems::Read(list, text, isVirtual) || isVirtual || text.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return TRUE;
}

void ILFree(LPITEMIDLIST list)
{
    ShellAllocator::Instance().Free(list);
}
