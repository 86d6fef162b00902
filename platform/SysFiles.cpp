/*
 * Turns Windows paths into Linux files and makes failures look the way they do on Windows. MapPath
 * produces both forms of a path, and OpenMapped takes that pair, asks the test switches and the
 * process table first, then opens the file. A failed open goes through ErrorFromErrno, so callers
 * read the cause from the last error, or from errno after OpenMapped.
 */
#include "platform/SysFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/FaultStream.h"
#include "platform/PathMapper.h"
#include "platform/ProcessTable.h"
#include "platform/SysSwitches.h"
#include "platform/win_system.h"

namespace qxsys {

bool MapPath(const char* path, MappedPath& out, bool wildcardsInLast)
{
    PathMapper& mapper = PathMapper::Instance();
    DWORD error = 0;
    if (!mapper.Resolve(path, out.windows, error, wildcardsInLast)) {
        SetLastError(error);
        return false;
    }
    // A path can resolve and still name an absent drive. By then out.windows is filled but
    // out.linux is not, so `out` is only usable after true.
    if (!mapper.DriveExists(out.windows.drive)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    out.linux = mapper.ToLinux(out.windows);
    return true;
}

bool IsLinuxFolder(const std::string& linuxPath)
{
    struct stat st;
    return stat(linuxPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

DWORD ErrorFromErrno(int error, const std::string& linuxPath)
{
    switch (error) {
    case ENOENT: {
        // Linux has one code for both cases, Windows two, so the parent decides: for "/c/a/b.txt"
        // an existing "/c/a" gives file not found, otherwise path not found. A slash at index 0
        // would leave an empty parent, hence "/".
        size_t slash = linuxPath.find_last_of('/');
        std::string parent = slash == 0 ? "/" : linuxPath.substr(0, slash);
        return IsLinuxFolder(parent) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    default: return ERROR_ACCESS_DENIED;
    }
}

FILE* OpenMapped(const MappedPath& path, const char* mode)
{
    SysSwitches& switches = SysSwitches::Instance();
    // "r+" counts as writing too; "r" and "rb" skip the refusals below.
    bool writes = std::strpbrk(mode, "wa+") != nullptr;
    if (writes && switches.CreateFails(path.windows.Plain())) {
        SetLastError(ERROR_ACCESS_DENIED);
        errno = EACCES;
        return nullptr;
    }
    // Windows refuses to write a read-only file whoever asks; the programs
    // may run as root here, which the system's permissions would let through.
    struct stat existing;
    if (writes && stat(path.linux.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        !(existing.st_mode & S_IWUSR)) {
        SetLastError(ERROR_ACCESS_DENIED);
        errno = EACCES;
        return nullptr;
    }
    // Like the refusals above, this must come before fopen, because a "w" mode truncates the file
    // on opening.
    if (writes && ProcessTable::Instance().IsLocked(path.linux)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        errno = ETXTBSY;
        return nullptr;
    }
    FILE* file = std::fopen(path.linux.c_str(), mode);
    if (!file) {
        // Kept aside because ErrorFromErrno may call stat, which can overwrite errno.
        int error = errno;
        SetLastError(ErrorFromErrno(error, path.linux));
        errno = error;
        return nullptr;
    }
    struct stat st;
    // Linux lets fopen open a folder for reading, so that case is caught only after the open.
    if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        SetLastError(ERROR_ACCESS_DENIED);
        errno = EISDIR;
        return nullptr;
    }
    // A limit of 0 still counts as a limit; only a negative one means none.
    if (writes && (switches.WriteLimit() >= 0 || switches.CloseFails()))
        return FaultStream::Wrap(file, switches.CloseFails());
    return file;
}

}  // namespace qxsys
