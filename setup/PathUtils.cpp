/*
 * Answers questions about paths that may not exist yet, and builds folder trees. A free-space
 * query first climbs to the nearest existing folder, because the system has to be asked about one
 * that is there. Tree creation takes a path apart at its separators, cleans each name, makes the
 * folders from the drive down and lists those it made itself, so that a failure can undo them and
 * shorten the log. No state is kept between calls.
 */
#include "setup/PathUtils.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef BOOL (*PathFileExistsFn)(LPCSTR);
typedef BOOL (*DiskFreeSpaceExFn)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

int32_t MegabytesOf(uint64_t bytes)
{
    // Whole units of 1,048,576 bytes, rounded down; the cap keeps the cast from overflowing.
    const uint64_t megabytes = bytes >> 20;
    return megabytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(megabytes);
}

std::string Trimmed(const std::string& part)
{
    const size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return part.substr(first, part.find_last_not_of(' ') - first + 1);
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A name as the system keeps it: the trailing dots and spaces it drops go,
// so that the path given back names the folder by the name it has. False
// for ".." and the like, which would name a folder elsewhere.
bool SystemName(const std::string& part, std::string& name)
{
    name = Trimmed(part);
    // "." means the folder itself: the empty name tells the caller to add nothing.
    if (name == ".") {
        name.clear();
        return true;
    }
    const size_t last = name.find_last_not_of(". ");
    // Nothing but dots and spaces is left: an empty part is skipped by the caller, while ".." or
    // "..." fails. A name such as "b. ." goes on and becomes "b".
    if (last == std::string::npos)
        return name.empty();
    name.resize(last + 1);
    return true;
}

// A folder made by the current call and where its line starts in the log, or npos when the line
// was not written.
struct MadeFolder {
    std::string path;
    size_t logPosition;
};

void RollBack(const std::vector<MadeFolder>& made, char* log)
{
    // Deepest first, since a folder must be empty to be removed. Each step cuts the log at an
    // earlier line, so it ends before the first folder made.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        RemoveDirectoryA(it->path.c_str());
        if (log && it->logPosition != std::string::npos)
            log[it->logPosition] = '\0';
    }
}

}  // namespace

bool PathUtils::Exists(const char* path)
{
    if (!path)
        return false;
    if (HMODULE shlwapi = LoadLibraryA("SHLWAPI.DLL")) {
        auto exists = reinterpret_cast<PathFileExistsFn>(GetProcAddress(shlwapi, "PathFileExistsA"));
        const bool found = exists && exists(path);
        FreeLibrary(shlwapi);
        // Without the export, `found` says nothing, and the attributes decide below.
        if (exists)
            return found;
    }
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool PathUtils::PassesLink(const char* path, size_t from)
{
    if (!path)
        return false;
    const std::string text(path);
    for (size_t end = from + 1; end <= text.size(); ++end) {
        // Stops just where a name ends. For "C:\a\b" with `from` 3, it asks about "C:\a" and then
        // "C:\a\b"; a trailing or doubled separator adds no further question.
        if ((end < text.size() && !IsSeparator(text[end])) || IsSeparator(text[end - 1]))
            continue;
        const DWORD attributes = GetFileAttributesA(text.substr(0, end).c_str());
        // A name that does not exist is no link, so the walk goes on. The attributes are those of
        // the link itself, not of its target.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

bool PathUtils::ExistingAncestor(const char* path, char* out, size_t length)
{
    if (!path || !out || length == 0)
        return false;
    std::string copy(path, strnlen(path, MAX_PATH));
    if (copy.size() >= MAX_PATH) {
        // Too long to exist: only the folders before the cut can.
        copy.resize(MAX_PATH - 1);
        // The cut may fall inside a name, and such a stump could match some other folder, so it
        // goes too.
        const size_t slash = copy.find_last_of("\\/");
        copy.resize(slash == std::string::npos ? 0 : slash);
    }
    // Drops one name from the end per pass: "C:\a\b\c" becomes "C:\a\b", then "C:\a".
    while (!copy.empty() && !Exists(copy.c_str())) {
        const size_t slash = copy.find_last_of("\\/");
        if (slash == std::string::npos)
            return false;
        copy.resize(slash);
    }
    if (copy.empty() || copy.size() + 1 > length)
        return false;
    std::memcpy(out, copy.c_str(), copy.size() + 1);
    return true;
}

int32_t PathUtils::FreeSpaceMB(const char* path)
{
    char folder[MAX_PATH];
    if (!ExistingAncestor(path, folder, sizeof folder))
        return -1;
    if (HMODULE kernel = LoadLibraryA("KERNEL32.DLL")) {
        auto freeSpaceEx = reinterpret_cast<DiskFreeSpaceExFn>(GetProcAddress(kernel, "GetDiskFreeSpaceExA"));
        // `free` is what the calling user may still use, which a disk quota can make less than
        // `totalFree`.
        ULARGE_INTEGER free{}, total{}, totalFree{};
        const bool got = freeSpaceEx && freeSpaceEx(folder, &free, &total, &totalFree);
        FreeLibrary(kernel);
        if (got)
            return MegabytesOf(free.QuadPart);
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceA(folder, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
        return -1;
    // In 64 bits: the product passes 4 GiB on any large disk.
    return MegabytesOf(static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector * freeClusters);
}

bool PathUtils::CreateFolderTree(const char* path, char* outPath, size_t outSize, char* log, size_t logSize,
                                 bool rollback)
{
    if (!path || std::strlen(path) < 3 || path[1] != ':' || !IsSeparator(path[2]))
        return false;
    char drive = path[0];
    if (drive >= 'a' && drive <= 'z')
        drive = static_cast<char>(drive - 'a' + 'A');
    // Bit 0 stands for drive A, so "C" tests bit 2.
    if (drive < 'A' || drive > 'Z' || !(GetLogicalDrives() & (1u << (drive - 'A'))))
        return false;
    if (log && logSize > 0)
        log[0] = '\0';
    else
        log = nullptr;

    std::string current = std::string(1, drive) + ":\\";
    std::vector<MadeFolder> made;
    size_t logLength = 0;
    // Every failure after this point leaves through here; without `rollback` the folders already
    // made stay.
    auto fail = [&]() {
        if (rollback)
            RollBack(made, log);
        return false;
    };
    std::string part;
    // The closing NUL ends a part just as a separator does, so the last name is handled before the
    // loop breaks.
    for (const char* p = path + 3;; ++p) {
        if (!IsSeparator(*p) && *p != '\0') {
            part += *p;
            continue;
        }
        std::string name;
        if (!SystemName(part, name))
            return fail();
        part.clear();
        if (!name.empty()) {
            current += name + "\\";
            if (current.size() >= MAX_PATH)
                return fail();
            if (CreateDirectoryA(current.c_str(), nullptr)) {
                MadeFolder folder{current, std::string::npos};
                // The 2 covers the line break and the NUL. The paths grow with each level, so once
                // a line does not fit, no later one does.
                if (log && logLength + current.size() + 2 < logSize) {
                    folder.logPosition = logLength;
                    std::memcpy(log + logLength, current.c_str(), current.size());
                    logLength += current.size();
                    log[logLength++] = '\n';
                    log[logLength] = '\0';
                }
                made.push_back(folder);
                // The folder over the limit is already in the list, so the rollback removes it as
                // well.
                if (rollback && static_cast<int>(made.size()) > kMaxCreatedFolders)
                    return fail();
            } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
                return fail();
            } else {
                // A file of that name is in the way, not a folder to go on in.
                const DWORD attributes = GetFileAttributesA(current.c_str());
                if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                    return fail();
            }
        }
        if (*p == '\0')
            break;
    }
    if (outPath) {
        // A result buffer that is too small counts as a failure and undoes the tree too.
        if (current.size() + 1 > outSize)
            return fail();
        std::memcpy(outPath, current.c_str(), current.size() + 1);
    }
    return true;
}
