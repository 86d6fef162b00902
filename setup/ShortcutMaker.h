#pragma once
// Start-menu shortcuts in a group folder under the shell's programs folder.
// Group and link names are names inside that folder: a name that is empty,
// absolute, on a drive, or has a part of only dots and spaces ("..") is
// refused.
#include <cstddef>

#include "platform/win32.h"

class ShortcutMaker {
public:
    virtual ~ShortcutMaker() = default;

    // Appends a backslash when missing and the group to the buffer (of
    // `size` characters) and makes that folder; true when it was made or
    // already existed.
    [[nodiscard]] bool EnsureGroupFolder(char* programsFolder, size_t size, const char* group);
    // A shell link saved to `linkFile`; the COM result (S_OK on success).
    HRESULT CreateLink(const char* target, const char* linkFile, const char* description,
                       const char* workingFolder, const char* arguments, const char* iconPath, int iconIndex);
    // "<programs>\<group>\<link name>.lnk" (".lnk" kept when the name has it).
    [[nodiscard]] bool CreateShortcut(const char* target, const char* group, const char* linkName, const char* workingFolder,
                        const char* arguments, const char* iconPath, int iconIndex);
    // Deletes the files of the group folder (not its sub-folders) and the
    // folder; true when the folder went.
    [[nodiscard]] bool DeleteGroup(const char* group);

    static bool IsInsideName(const char* name);

private:
    [[nodiscard]] bool ProgramsFolder(char* buffer, size_t size);
};
