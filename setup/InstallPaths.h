#pragma once
// The checks on the names and paths that the setup records in
// Uninstall.conf and the uninstaller acts on: a damaged or planted record
// must not make the uninstaller delete anything outside the installation.
#include <cstddef>

#include "framework/base/String.h"

class InstallPaths {
public:
    // A product or start-menu group name: not empty, shorter than MAX_PATH,
    // no backslash, slash or colon, no "..", no control character.
    static bool IsSafeName(const char* name);
    // A link file's name inside the group folder: a safe name ending in ".lnk".
    static bool IsLinkName(const char* name);
    // An absolute drive path ("C:\...") shorter than MAX_PATH with no
    // wildcard, quote, control character, doubled backslash, or part made
    // only of dots and spaces.
    static bool IsPlainDrivePath(const char* path);
    // A drive's root ("C:\\"): never an installation's folder, since every
    // path on the drive would lie inside it.
    static bool IsDriveRoot(const char* folder);
    // The removal batch is read in the OEM code page: false when that has no
    // place for some character of the path, so that the batch would name
    // another file ('?' is a wildcard) or none.
    static bool FitsBatch(const String& path);
    // `path` lies inside `folder` (which ends in a backslash), ASCII case ignored.
    static bool IsInside(const char* path, const char* folder);
    // `folder` (ending in a backslash) is `of` or a folder above it.
    static bool IsSelfOrAbove(const char* folder, const char* of);
    // The folder part of a path, with its last backslash; empty without one.
    static String FolderOf(const String& path);
    // The text without its last character when that is a backslash.
    static String WithoutTrailingBackslash(const String& path);
};
