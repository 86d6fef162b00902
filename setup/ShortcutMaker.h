#pragma once
// Start-menu shortcuts in a group folder under the shell's programs folder.
// Group and link names are names inside that folder: a name that is empty,
// absolute, on a drive, or has a part of only dots and spaces ("..") is
// refused.
#include <cstddef>
#include <string>

#include "platform/win32.h"

class ShortcutMaker {
public:
    virtual ~ShortcutMaker() = default;

    // Appends a backslash when missing and the group to the buffer (of
    // `size` characters) and makes that folder; true when it was made or
    // already existed.
    [[nodiscard]] bool EnsureGroupFolder(char* programsFolder, size_t size, const char* group);
    // A shell link saved to `linkFile`; the COM result (S_OK on success).
    HRESULT CreateLink(const char* target, const char* linkFile, const char* description, const char* workingFolder,
                       const char* arguments, const char* iconPath, int iconIndex);
    // "<programs>\<group>\<link name>.lnk" (".lnk" kept when the name has it).
    [[nodiscard]] bool CreateShortcut(const char* target, const char* group, const char* linkName,
                                      const char* workingFolder, const char* arguments, const char* iconPath,
                                      int iconIndex);
    // Deletes the files of the group folder (not its sub-folders) and the
    // folder; true when the folder went.
    [[nodiscard]] bool DeleteGroup(const char* group);
    // The full path of a link file of the group folder; false for names
    // that are not inside names.
    [[nodiscard]] bool LinkPath(const char* group, const char* linkFileName, std::string& path);
    // The target a link file points at; false when it cannot be read.
    [[nodiscard]] bool ReadLinkTarget(const char* linkFile, char* target, size_t size);
    // Removes the group folder when nothing is left in it; true when it is
    // gone (or was not there).
    [[nodiscard]] bool RemoveGroupIfEmpty(const char* group);

    static bool IsInsideName(const char* name);
    // The link file's name for a shortcut's name: ".lnk" appended unless
    // the name ends in it (case ignored).
    static std::string LinkFileName(const char* linkName);

private:
    [[nodiscard]] bool ProgramsFolder(char* buffer, size_t size);
    // "<programs>\<group>", or false for a bad group name.
    [[nodiscard]] bool GroupFolder(const char* group, std::string& folder);
};
