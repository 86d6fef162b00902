#pragma once
// The shell: opening documents and addresses with their associated program.
#include "platform/wintypes.h"

// Nothing is started here: the request goes to the driver's journal (kind
// "ShellExecute") and the answer is what the shell would say: 42 when the
// file exists or the target is an address, 2 (file not found) otherwise.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

#define SE_ERR_FNF 2

// ---- Item id lists, special folders and the shell's allocator ----
//
// An item id list names a file-system folder or file by its path, or one of
// the shell's virtual folders ("My Computer", which has no path). Lists are
// allocated with the shell's allocator (SHGetMalloc) and freed by the caller
// with it (or ILFree / CoTaskMemFree).

struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;

struct IMalloc;
typedef LONG HRESULT;

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTUP 0x0007
#define CSIDL_STARTMENU 0x000b
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_DRIVES 0x0011
#define CSIDL_COMMON_PROGRAMS 0x0017
#define CSIDL_APPDATA 0x001a
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_FLAG_CREATE 0x8000

// The shell's folders lie on drive C ("C:\Documents and Settings\User\Start
// Menu\Programs" for CSIDL_PROGRAMS) and exist, as they do on an installed
// system: asking for one makes its folder when it is missing.
HRESULT SHGetMalloc(IMalloc** allocator);
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* list);
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);
// Writes the list's path (the buffer holds MAX_PATH characters); FALSE with
// an empty text for a virtual folder.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);
void ILFree(LPITEMIDLIST list);

// ---- The folder browser ----

typedef int (*BFFCALLBACK)(HWND dialog, UINT message, LPARAM parameter, LPARAM data);

struct BROWSEINFOA {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName;  // MAX_PATH characters
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFOA* LPBROWSEINFOA;

#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_DONTGOBELOWDOMAIN 0x0002
#define BIF_STATUSTEXT 0x0004
#define BIF_RETURNFSANCESTORS 0x0008
#define BIF_EDITBOX 0x0010
#define BIF_NEWDIALOGSTYLE 0x0040

// Messages to the callback.
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
// Messages the callback sends to the dialog (WM_USER + n).
#define BFFM_SETSTATUSTEXTA (0x0400 + 100)
#define BFFM_ENABLEOK (0x0400 + 101)
#define BFFM_SETSELECTIONA (0x0400 + 102)

// Journalled (kind "SHBrowseForFolder": owner, title, flags, root) and
// answered from the driver's queue: result 1 chooses, 0 cancels; text lists
// the folders the user selects in turn, one a line (a path, or "::My
// Computer"), the last being the one chosen. The callback hears
// BFFM_INITIALIZED, then BFFM_SELCHANGED for every selection, whether the
// user's or its own BFFM_SETSELECTIONA's; each callback message and each
// message the callback sends is journalled in order (kind
// "SHBrowseForFolder.Event": event, path or text).
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
