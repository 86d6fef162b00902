/*
 * Gives the dialog its starting selection and keeps its status text in step with the selected
 * folder, from inside the base's browse callback.
 */
#include "setup/FolderBrowser.h"

void FolderBrowser::OnInitialized()
{
    const LPARAM folder = reinterpret_cast<LPARAM>(InitialFolder());
    // TRUE marks the parameter as a path string, not an item list.
    SendMessageA(DialogWindow(), BFFM_SETSELECTIONA, TRUE, folder);
    SendMessageA(DialogWindow(), BFFM_SETSTATUSTEXTA, 0, folder);
}

void FolderBrowser::OnSelChanged(LPCITEMIDLIST item)
{
    char path[MAX_PATH];
    if (!SHGetPathFromIDListA(item, path))
        path[0] = '\0';  // a shell folder without a path
    SendMessageA(DialogWindow(), BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
}
