#pragma once
// Helpers shared by the file calls of the stand-in: resolving a Windows path
// to its Linux file and turning Linux failures into Windows error codes.
#include <cstdio>
#include <string>

#include "platform/WinPath.h"
#include "platform/wintypes.h"

namespace qxsys {

struct MappedPath {
    WinPath windows;
    std::string linux;
};

// Resolves and maps `path`; on failure sets the last error and answers false.
[[nodiscard]] bool MapPath(const char* path, MappedPath& out, bool wildcardsInLast = false);

// The Windows error for a failed Linux call on `linuxPath`.
DWORD ErrorFromErrno(int error, const std::string& linuxPath);

bool IsLinuxFolder(const std::string& linuxPath);

// Opens a mapped file with a stdio mode, honouring the read-only attribute
// of a file opened for writing, the creation failures, the write limit and
// the close failure of the test switches. Sets errno and the last error on
// failure.
FILE* OpenMapped(const MappedPath& path, const char* mode);

}  // namespace qxsys
