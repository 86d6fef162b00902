#pragma once
// What an installation of Quendle2 leaves in the system, as the setup's tests
// look for it: its uninstall entry, its shortcut group, and whether a file
// or folder is there.
#include <string>

#include "platform/win32.h"

inline const std::string kUninstallEntry =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnell Quendle 2.0";
inline const std::string kShortcutGroup = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Tarnell Quendle 2.0";

// Whether the file or folder of a Windows path exists.
inline bool PathExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
