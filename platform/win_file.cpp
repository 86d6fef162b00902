// Files and folders of the Windows stand-in, over the path mapping.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/NameMatch.h"
#include "platform/PathMapper.h"
#include "platform/ProcessTable.h"
#include "platform/SysFiles.h"
#include "platform/SysSwitches.h"
#include "platform/win32.h"

using namespace qxsys;

namespace {

// Serves the Win32 file, folder, search and disk space calls from a Linux file system. A call
// usually maps its Windows path to a Linux one, reads what is there with stat, refuses what
// Windows would refuse but Linux would allow, and then makes the POSIX call. A failure travels
// back as a last error kept per thread, with errno translated by ErrorFromErrno. FindFirstFileA
// reads its whole folder into a FindState whose address is the handle; FindNextFileA walks that
// list, and FindClose must be called to free it.
thread_local DWORD t_lastError = 0;

DWORD CopyOut(const std::string& text, DWORD bufferLength, LPSTR buffer)
{
    DWORD length = static_cast<DWORD>(text.size());
    if (!buffer || bufferLength <= length)
        return length + 1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return length;
}

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// stat follows a symbolic link, and lstat answers when the link leads nowhere. A dangling link
// therefore counts as existing and can still be listed or deleted. When both fail, errno is the
// one lstat left.
bool StatPath(const std::string& linuxPath, struct stat& st)
{
    return stat(linuxPath.c_str(), &st) == 0 || lstat(linuxPath.c_str(), &st) == 0;
}

// Maps `path` and reads what is there; the last error tells why not.
bool MapExisting(LPCSTR path, MappedPath& mapped, struct stat& st)
{
    if (!MapPath(path, mapped))
        return false;
    if (!StatPath(mapped.linux, st))
        return Fail(ErrorFromErrno(errno, mapped.linux));
    return true;
}

DWORD AttributesOf(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    // Read-only follows the owner's write bit alone: mode 0444 gives ARCHIVE and READONLY, mode
    // 0644 gives ARCHIVE.
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

FILETIME FileTimeOf(time_t seconds)
{
    // 100-nanosecond steps since 1601-01-01.
    const int64_t kEpochDifference = 11644473600LL;
    // Second 0 of the Unix epoch becomes 116444736000000000 ticks, split into high 0x019DB1DE and
    // low 0xD53E8000.
    uint64_t ticks = static_cast<uint64_t>(seconds + kEpochDifference) * 10000000ULL;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The current folder, or a folder inside it, cannot be removed or moved.
bool HoldsCurrentFolder(const WinPath& path)
{
    return PathMapper::Instance().CurrentFolder().IsWithin(path);
}

struct FindEntry {
    std::string name;
    struct stat st;
};

// An open search, owned by LiveSearches from the end of FindFirstFileA until FindClose deletes it.
// `next` is the index of the entry that FindNextFileA hands out next.
struct FindState {
    std::vector<FindEntry> entries;
    size_t next = 0;
};

// Holds the handles that are valid now, so a handle can be checked by its address before it is
// dereferenced. The set is never destroyed and so stays usable while the program's static objects
// are torn down.
std::set<FindState*>& LiveSearches()
{
    static std::set<FindState*>& searches = *new std::set<FindState*>;
    return searches;
}

bool FindOrder(const FindEntry& a, const FindEntry& b)
{
    auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
    if (rank(a.name) != rank(b.name))
        return rank(a.name) < rank(b.name);
    std::string fa = a.name, fb = b.name;
    for (char& c : fa)
        c = FoldCase(c);
    for (char& c : fb)
        c = FoldCase(c);
    // A Linux folder can hold both README and readme. Their folded names are equal, so the exact
    // spelling decides.
    return fa != fb ? fa < fb : a.name < b.name;
}

void FillFindData(const FindEntry& entry, LPWIN32_FIND_DATAA data)
{
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(entry.st);
    FILETIME written = FileTimeOf(entry.st.st_mtime);
    data->ftCreationTime = written;
    data->ftLastWriteTime = written;
    data->ftLastAccessTime = FileTimeOf(entry.st.st_atime);
    if (!S_ISDIR(entry.st.st_mode)) {
        uint64_t size = static_cast<uint64_t>(entry.st.st_size);
        data->nFileSizeLow = static_cast<DWORD>(size);
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    // FindFirstFileA leaves out names of MAX_PATH characters or more, so the name and its
    // terminator fit the field.
    std::memcpy(data->cFileName, entry.name.c_str(), entry.name.size() + 1);
}

// Copies in chunks of 64 KB and then carries over the permission bits. On a failure after both
// files are open, the incomplete target is deleted and the last error tells the cause.
bool CopyContents(const MappedPath& from, const MappedPath& to)
{
    FILE* in = OpenMapped(from, "rb");
    if (!in)
        return false;
    FILE* out = OpenMapped(to, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    std::vector<char> chunk(1 << 16);
    DWORD error = 0;
    for (;;) {
        size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got == 0) {
            if (std::ferror(in))
                error = ERROR_ACCESS_DENIED;
            break;
        }
        if (std::fwrite(chunk.data(), 1, got, out) != got) {
            error = ErrorFromErrno(errno, to.linux);
            break;
        }
    }
    std::fclose(in);
    // fclose writes out what is still buffered, so a full disk may show up only here. An earlier
    // error is kept, as it is nearer to the cause.
    if (std::fclose(out) != 0 && error == 0)
        error = ErrorFromErrno(errno, to.linux);
    if (error != 0) {
        unlink(to.linux.c_str());
        return Fail(error);
    }
    struct stat st;
    if (stat(from.linux.c_str(), &st) == 0)
        chmod(to.linux.c_str(), st.st_mode & 07777);
    return true;
}

// The free space a drives root fixes for `drive` in its free-space.txt, one
// line a drive ("C: 5368709120"), so that pictures of the setup's pages are
// the same on every machine; -1 where it fixes none.
int64_t FreeSpaceFixedByRoot(char drive)
{
    FILE* file = std::fopen((PathMapper::Instance().DrivesRoot() + "/free-space.txt").c_str(), "r");
    if (!file)
        return -1;
    int64_t fixed = -1;
    char letter = 0;
    long long bytes = 0;
    // The first usable line for the drive wins, and reading stops at a line of another form. The
    // leading space in the format skips the line break before the letter.
    while (fixed < 0 && std::fscanf(file, " %c: %lld", &letter, &bytes) == 2) {
        if (FoldCase(letter) == FoldCase(drive) && bytes >= 0)
            fixed = bytes;
    }
    std::fclose(file);
    return fixed;
}

// Existing free space figures of the drive behind `folder`, or the configured one.
bool FreeSpaceOf(const MappedPath& folder, uint64_t& free, uint64_t& total)
{
    if (!IsLinuxFolder(folder.linux)) {
        struct stat st;
        return Fail(stat(folder.linux.c_str(), &st) == 0 ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
    }
    struct statvfs vfs;
    if (statvfs(folder.linux.c_str(), &vfs) != 0)
        return Fail(ErrorFromErrno(errno, folder.linux));
    free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    // A figure from the switches comes first, then one from free-space.txt, then the real one. A
    // negative value means that none is set, so a configured 0 counts as a full disk.
    int64_t configured = SysSwitches::Instance().FreeSpace(folder.windows.drive);
    if (configured < 0)
        configured = FreeSpaceFixedByRoot(folder.windows.drive);
    if (configured >= 0) {
        free = static_cast<uint64_t>(configured);
        // Keeps the total from falling below the free space: 500 GB configured on a disk of 100 GB
        // reports 500 GB for both.
        total = std::max(total, free);
    }
    return true;
}

bool MapFolderOrCurrentDrive(LPCSTR folder, MappedPath& mapped)
{
    if (folder)
        return MapPath(folder, mapped);
    char root[] = "?:\\";
    root[0] = PathMapper::Instance().CurrentFolder().drive;
    return MapPath(root, mapped);
}

}  // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

FILE* qx_fopen(const char* windowsPath, const char* mode)
{
    // As the C library's fopen, a lack of memory is ENOMEM.
    try {
        MappedPath mapped;
        if (!mode || !MapPath(windowsPath, mapped)) {
            errno = GetLastError() == ERROR_INVALID_NAME ? EINVAL : ENOENT;
            return nullptr;
        }
        return OpenMapped(mapped, mode);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return nullptr;
    }
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    return CopyOut(PathMapper::Instance().CurrentFolder().Plain(), bufferLength, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    MappedPath mapped;
    struct stat st;
    if (!MapExisting(path, mapped, st))
        return FALSE;
    if (!S_ISDIR(st.st_mode))
        return Fail(ERROR_DIRECTORY);
    PathMapper::Instance().SetCurrentFolder(mapped.windows);
    return TRUE;
}

DWORD GetFullPathNameA(LPCSTR path, DWORD bufferLength, LPSTR buffer, LPSTR* filePart)
{
    WinPath full;
    DWORD error = 0;
    if (!PathMapper::Instance().Resolve(path, full, error, true)) {
        SetLastError(error);
        return 0;
    }
    std::string text = full.Text();
    DWORD result = CopyOut(text, bufferLength, buffer);
    if (filePart) {
        bool fits = result == text.size();
        // A root or a path ending in a separator has no file part and gives null. For
        // C:\Temp\a.txt, 13 characters with a last part of 5, the pointer is buffer + 8.
        bool named = !full.trailingSeparator && !full.parts.empty();
        *filePart = fits && named ? buffer + text.size() - full.parts.back().size() : nullptr;
    }
    return result;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer)
{
    WinPath temp{'C', {"Temp"}, true};
    std::string linuxPath = PathMapper::Instance().ToLinux(temp);
    mkdir(linuxPath.c_str(), 0777);
    return CopyOut(temp.Text(), bufferLength, buffer);
}

DWORD GetLogicalDrives()
{
    PathMapper& mapper = PathMapper::Instance();
    // Bit 0 stands for A, so drives C and D alone give 4 + 8 = 12.
    DWORD drives = 0;
    for (char drive = 'A'; drive <= 'Z'; ++drive) {
        if (mapper.DriveExists(drive))
            drives |= 1u << (drive - 'A');
    }
    return drives;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    MappedPath mapped;
    if (!MapPath(path, mapped))
        return FALSE;
    if (mapped.windows.IsRoot())
        return Fail(ERROR_ACCESS_DENIED);
    if (SysSwitches::Instance().CreateFails(mapped.windows.Plain()))
        return Fail(ERROR_ACCESS_DENIED);
    if (mkdir(mapped.linux.c_str(), 0777) != 0)
        return Fail(ErrorFromErrno(errno, mapped.linux));
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    MappedPath mapped;
    struct stat st;
    if (!MapExisting(path, mapped, st))
        return FALSE;
    if (!S_ISDIR(st.st_mode))
        return Fail(ERROR_DIRECTORY);
    if (mapped.windows.IsRoot())
        return Fail(ERROR_ACCESS_DENIED);
    if (HoldsCurrentFolder(mapped.windows))
        return Fail(ERROR_SHARING_VIOLATION);
    // POSIX lets rmdir report a folder with contents as EEXIST or ENOTEMPTY. EEXIST is handled
    // here, as elsewhere it means that a name is already taken.
    if (rmdir(mapped.linux.c_str()) != 0)
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno, mapped.linux));
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    MappedPath mapped;
    struct stat st;
    if (!MapExisting(path, mapped, st))
        return INVALID_FILE_ATTRIBUTES;
    // A symbolic link stands for a junction or a symbolic link of the
    // system, which the call reports as itself: a reparse point.
    struct stat own;
    // `st` describes what the link leads to, so the link itself needs its own lstat. A link to a
    // folder gives DIRECTORY and REPARSE_POINT together.
    const bool link = lstat(mapped.linux.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    return AttributesOf(st) | (link ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes)
{
    MappedPath mapped;
    struct stat st;
    if (!MapExisting(path, mapped, st))
        return FALSE;
    if (S_ISDIR(st.st_mode))
        return TRUE;
    mode_t mode = st.st_mode & 07777;
    // Setting read-only takes away all three write bits, and clearing it gives back the owner's
    // alone: 0664 becomes 0444 and then 0644. The other attributes have no counterpart in the mode
    // and are ignored.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
    if (chmod(mapped.linux.c_str(), mode) != 0)
        return Fail(ErrorFromErrno(errno, mapped.linux));
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    MappedPath mapped;
    struct stat st;
    if (!MapExisting(path, mapped, st))
        return FALSE;
    if (S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    // unlink asks for write permission on the folder, not on the file, so a read-only file has to
    // be refused here.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        return Fail(ERROR_ACCESS_DENIED);
    if (ProcessTable::Instance().IsLocked(mapped.linux))
        return Fail(ERROR_ACCESS_DENIED);  // a running program's own file
    if (unlink(mapped.linux.c_str()) != 0)
        return Fail(ErrorFromErrno(errno, mapped.linux));
    return TRUE;
}

BOOL CopyFileA(LPCSTR existingPath, LPCSTR newPath, BOOL failIfExists)
{
    MappedPath from, to;
    struct stat st;
    if (!MapExisting(existingPath, from, st) || !MapPath(newPath, to))
        return FALSE;
    if (S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    // Opening the target with "wb" would empty the source before it is read.
    if (from.linux == to.linux)
        return Fail(ERROR_SHARING_VIOLATION);
    struct stat target;
    if (stat(to.linux.c_str(), &target) == 0) {
        if (failIfExists)
            return Fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(target.st_mode) || !(target.st_mode & S_IWUSR))
            return Fail(ERROR_ACCESS_DENIED);
    }
    return CopyContents(from, to) ? TRUE : FALSE;
}

BOOL MoveFileA(LPCSTR existingPath, LPCSTR newPath)
{
    MappedPath from, to;
    struct stat st;
    if (!MapExisting(existingPath, from, st) || !MapPath(newPath, to))
        return FALSE;
    if (from.windows.IsRoot() || HoldsCurrentFolder(from.windows))
        return Fail(ERROR_SHARING_VIOLATION);
    if (from.linux == to.linux) {
        // Same entry under another case: a rename to the new spelling.
        if (to.windows.parts.empty() || from.windows.parts.back() == to.windows.parts.back())
            return TRUE;
        // The folder part is kept and the last part replaced: /c/readme.txt with the new name
        // README.TXT becomes /c/README.TXT.
        size_t slash = to.linux.find_last_of('/');
        to.linux = to.linux.substr(0, slash + 1) + to.windows.parts.back();
    } else {
        struct stat target;
        // rename would silently replace an existing file, so the target is looked up first. lstat
        // also finds a dangling link.
        if (lstat(to.linux.c_str(), &target) == 0)
            return Fail(ERROR_ALREADY_EXISTS);
    }
    if (SysSwitches::Instance().CreateFails(to.windows.Plain()) ||
        SysSwitches::Instance().MoveFails(from.windows.Plain()))
        return Fail(ERROR_ACCESS_DENIED);
    if (rename(from.linux.c_str(), to.linux.c_str()) == 0)
        return TRUE;
    // EXDEV means that the two paths lie on different file systems. A file is then copied and
    // deleted, while a folder fails with the translated error.
    if (errno != EXDEV || S_ISDIR(st.st_mode))
        return Fail(ErrorFromErrno(errno, to.linux));
    if (!CopyContents(from, to))
        return FALSE;
    // The source goes only after the copy is complete, so a failed copy loses nothing.
    unlink(from.linux.c_str());
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    MappedPath mapped;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!MapPath(pattern, mapped, true))
        return INVALID_HANDLE_VALUE;
    if (mapped.windows.parts.empty() || mapped.windows.trailingSeparator) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    WinPath folder = mapped.windows.Parent();
    std::string linuxFolder = PathMapper::Instance().ToLinux(folder);
    DIR* dir = opendir(linuxFolder.c_str());
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string& wanted = mapped.windows.parts.back();
    auto* state = new FindState;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        bool dotEntry = name == "." || name == "..";
        // The root of a drive lists no "." or "..", as on Windows, and a name of MAX_PATH
        // characters would not fit cFileName with its terminator.
        if ((dotEntry && folder.IsRoot()) || name.size() >= MAX_PATH)
            continue;
        if (!WildcardMatch(wanted, name))
            continue;
        FindEntry found{name, {}};
        if (!StatPath(linuxFolder + "/" + name, found.st))
            continue;
        state->entries.push_back(found);
    }
    closedir(dir);
    if (state->entries.empty()) {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(state->entries.begin(), state->entries.end(), FindOrder);
    FillFindData(state->entries[0], data);
    state->next = 1;
    LiveSearches().insert(state);
    return static_cast<HANDLE>(state);
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data)
{
    auto* state = static_cast<FindState*>(find);
    if (!LiveSearches().count(state) || !data)
        return Fail(ERROR_INVALID_HANDLE);
    if (state->next >= state->entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    FillFindData(state->entries[state->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    auto* state = static_cast<FindState*>(find);
    // Taking the handle out of the set before the delete makes a second FindClose fail instead of
    // freeing twice.
    if (!LiveSearches().erase(state))
        return Fail(ERROR_INVALID_HANDLE);
    delete state;
    return TRUE;
}

BOOL PathFileExistsA(LPCSTR path)
{
    MappedPath mapped;
    struct stat st;
    return MapExisting(path, mapped, st) ? TRUE : FALSE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER totalBytes,
                         PULARGE_INTEGER totalFreeBytes)
{
    MappedPath mapped;
    uint64_t free = 0, total = 0;
    if (!MapFolderOrCurrentDrive(folder, mapped) || !FreeSpaceOf(mapped, free, total))
        return FALSE;
    if (freeToCaller)
        freeToCaller->QuadPart = free;
    if (totalBytes)
        totalBytes->QuadPart = total;
    if (totalFreeBytes)
        totalFreeBytes->QuadPart = free;
    return TRUE;
}

BOOL GetDiskFreeSpaceA(LPCSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters)
{
    // The geometry is fixed at clusters of 8 * 512 = 4096 bytes, whatever the real file system
    // uses, so 5368709120 free bytes give 1310720 clusters.
    const uint64_t kSectorSize = 512, kSectorsPerCluster = 8;
    const uint64_t kClusterSize = kSectorSize * kSectorsPerCluster;
    MappedPath mapped;
    uint64_t free = 0, total = 0;
    if (!MapFolderOrCurrentDrive(rootPath, mapped) || !FreeSpaceOf(mapped, free, total))
        return FALSE;
    auto clusters = [&](uint64_t bytes) {
        // The count is capped, as a DWORD holds just under 16 TB worth of 4096-byte clusters; a
        // plain cast would wrap to a small number.
        return static_cast<DWORD>(std::min<uint64_t>(bytes / kClusterSize, 0xFFFFFFFFu));
    };
    if (sectorsPerCluster)
        *sectorsPerCluster = static_cast<DWORD>(kSectorsPerCluster);
    if (bytesPerSector)
        *bytesPerSector = static_cast<DWORD>(kSectorSize);
    if (freeClusters)
        *freeClusters = clusters(free);
    if (totalClusters)
        *totalClusters = clusters(total);
    return TRUE;
}
