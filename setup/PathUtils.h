#pragma once
// Existence, free space and creation of folder trees for the setup. Paths
// are Windows paths of at most MAX_PATH - 1 characters.
#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

class PathUtils {
public:
    // A tree creation makes at most this many folders, so that it can always
    // remove what it made when a later folder fails.
    static constexpr int kMaxCreatedFolders = 100;

    virtual ~PathUtils() = default;

    // PathFileExistsA of SHLWAPI.DLL when it can be loaded, else the file's attributes.
    bool Exists(const char* path);
    // The path, or the nearest folder above it ('/' a separator too), that exists.
    [[nodiscard]] bool ExistingAncestor(const char* path, char* out, size_t length);
    // Whether a folder or file of `path` whose name ends after its first
    // `from` characters is a link (a junction or symbolic link): what is
    // reached through one lies elsewhere, whatever the path says. With
    // `from` the length of a folder of the path, with its backslash, the
    // names below that folder are asked.
    bool PassesLink(const char* path, size_t from);
    // Megabytes free on the volume of the path's nearest existing folder
    // (GetDiskFreeSpaceExA when the system has it, else GetDiskFreeSpaceA),
    // at most INT32_MAX; -1 when it cannot be told.
    int32_t FreeSpaceMB(const char* path);
    // Makes every missing folder of a drive path ("C:\a\ b \\c", '/' a
    // separator too), with names trimmed of spaces (and of the trailing dots
    // the system drops), empty names and "." dropped and ".." refused, and
    // gives back the normalised path ("C:\a\b\c\"). Each folder it made is
    // appended to the log text as its path and "\n" while the log has room.
    // On failure the folders made by this call are removed again when
    // `rollback` is set, and their lines leave the log.
    [[nodiscard]] bool CreateFolderTree(const char* path, char* outPath, size_t outSize, char* log, size_t logSize,
                                        bool rollback);
};
