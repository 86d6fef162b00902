/*
 * Turns a Windows path into a drive and a list of names, such a list into a Linux path, and a
 * Linux path back. Resolve works on text alone apart from finding the current folder: it picks a
 * starting folder, then SplitInto adds or removes names. ToLinux walks the disk name by name to
 * find the real spelling. ToWindows goes the other way and also supplies the current folder while
 * none has been set. The drives root and the set current folder are the only state, shared through
 * one instance.
 */
#include "platform/PathMapper.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/NameMatch.h"
#include "platform/win_system.h"

namespace qxsys {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsFolder(const std::string& linuxPath)
{
    struct stat st;
    return stat(linuxPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a link whose target is gone still counts as an existing name and keeps its
// spelling.
bool Exists(const std::string& linuxPath)
{
    struct stat st;
    return lstat(linuxPath.c_str(), &st) == 0;
}

// Characters no Windows file name may hold.
bool IsValidName(const std::string& name, bool wildcards)
{
    for (unsigned char c : name) {
        if (c < 32 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|')
            return false;
        if (!wildcards && (c == '*' || c == '?'))
            return false;
    }
    return true;
}

// The system drops trailing dots and spaces of names ("a. " is "a").
std::string TrimName(const std::string& name)
{
    size_t end = name.size();
    while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' '))
        --end;
    return name.substr(0, end);
}

// The first entry of `folder` equal to `name` without regard to case, in
// byte order so that the choice is the same every time.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (dirent* entry = readdir(dir)) {
        std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        if (EqualNoCase(entryName, name) && (best.empty() || entryName < best))
            best = entryName;
    }
    closedir(dir);
    return best;
}

// Works on the text, so the path need not exist and links are not followed. A relative path stays
// relative when the working folder can't be read. Trailing slashes go, except for "/" itself,
// because Below compares whole prefixes.
std::string LexicalAbsolute(const std::string& linuxPath)
{
    std::filesystem::path path(linuxPath);
    if (path.is_relative()) {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            path = std::filesystem::path(cwd) / path;
    }
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The rest of `path` after `prefix` when `path` is `prefix` or lies under it.
std::optional<std::string> Below(const std::string& path, const std::string& prefix)
{
    if (prefix.empty() || path.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    if (path.size() == prefix.size())
        return std::string();
    // The prefix must end at a folder border: "/a/bc" does not lie under "/a/b".
    if (path[prefix.size()] != '/')
        return std::nullopt;
    return path.substr(prefix.size() + 1);
}

}  // namespace

PathMapper& PathMapper::Instance()
{
    // The instance is never deleted, so destructors of static objects can still use it at exit.
    static PathMapper& mapper = *new PathMapper;
    return mapper;
}

std::string PathMapper::DefaultRoot()
{
    if (const char* env = getenv("QX_DRIVES_ROOT"); env && *env)
        return env;
    if (const char* cache = getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::string(cache) + "/qx-drives";
    if (const char* home = getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/qx-drives";
    return "/tmp/qx-drives-" + std::to_string(getuid());
}

void PathMapper::SetDrivesRoot(const std::string& linuxRoot)
{
    m_root = linuxRoot.empty() ? std::string() : LexicalAbsolute(linuxRoot);
    m_current.reset();
}

const std::string& PathMapper::DrivesRoot()
{
    if (m_root.empty())
        m_root = LexicalAbsolute(DefaultRoot());
    return m_root;
}

bool PathMapper::DriveExists(char drive)
{
    drive = FoldCase(drive);
    // C: counts even before its folder exists, since DriveFolder makes it when asked.
    if (drive == 'Z' || drive == 'C')
        return true;
    const std::string& root = DrivesRoot();
    return IsFolder(root + "/" + drive) || IsFolder(root + "/" + static_cast<char>(drive - 'A' + 'a'));
}

std::string PathMapper::DriveFolder(char drive)
{
    drive = FoldCase(drive);
    if (drive == 'Z')
        return {};
    const std::string& root = DrivesRoot();
    std::string upper = root + "/" + drive;
    // The upper case folder wins when both spellings exist. For a drive with neither, the upper
    // case path is returned though nothing may be there, so callers find out when they use it.
    if (IsFolder(upper))
        return upper;
    std::string lower = root + "/" + static_cast<char>(drive - 'A' + 'a');
    if (IsFolder(lower))
        return lower;
    if (drive == 'C') {
        std::error_code ignored;
        std::filesystem::create_directories(upper, ignored);
    }
    return upper;
}

bool PathMapper::SplitInto(const std::string& rest, WinPath& path, DWORD& error, bool wildcardsInLast)
{
    size_t start = 0;
    path.trailingSeparator = !rest.empty() && IsSeparator(rest.back());
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        std::string name = rest.substr(start, end - start);
        bool last = end >= rest.size();
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            // At the root of the drive ".." has nothing to remove and stays there.
            if (!path.parts.empty())
                path.parts.pop_back();
            continue;
        }
        bool wildcards = wildcardsInLast && last;
        if (!IsValidName(name, wildcards)) {
            error = ERROR_INVALID_NAME;
            return false;
        }
        // A pattern keeps its trailing dots, as "a*." would otherwise change its meaning. A plain
        // name of dots alone, such as "...", trims to nothing and is dropped.
        if (!(wildcards && HasWildcards(name)))
            name = TrimName(name);
        if (!name.empty())
            path.parts.push_back(name);
    }
    return true;
}

bool PathMapper::Resolve(const char* text, WinPath& out, DWORD& error, bool wildcardsInLast)
{
    if (!text || !*text) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
    }
    std::string path(text);
    if (path.size() > 1 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // Network and device paths have no place on the mapped drives.
        error = ERROR_BAD_NETPATH;
        return false;
    }
    // Built apart from `out`, which is written only on success.
    WinPath result;
    size_t restStart = 0;
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
        char drive = FoldCase(path[0]);
        restStart = 2;
        if (path.size() > 2 && IsSeparator(path[2])) {
            result.drive = drive;
        } else {
            // "D:name" is relative to the folder of drive D:, which is its
            // root unless D: holds the current folder.
            WinPath current = CurrentFolder();
            // With D:\A as the current folder, "D:x" becomes D:\A\x, while "E:x" becomes E:\x.
            result = current.drive == drive ? current : WinPath{drive, {}, false};
        }
    } else if (IsSeparator(path[0])) {
        result.drive = CurrentFolder().drive;
    } else {
        result = CurrentFolder();
    }
    result.trailingSeparator = false;
    if (!SplitInto(path.substr(restStart), result, error, wildcardsInLast))
        return false;
    out = result;
    return true;
}

std::string PathMapper::ToLinux(const WinPath& path)
{
    std::string current = DriveFolder(path.drive);
    bool onDisk = true;
    for (const std::string& name : path.parts) {
        std::string candidate = current + "/" + name;
        // The exact spelling is tried first, so of "Data" and "data" the one asked for is found.
        // After the first missing name the search stops, since nothing can exist below it, and the
        // remaining names are appended as given.
        if (onDisk && !Exists(candidate)) {
            // For Z: the path so far starts empty, and opendir needs "/" instead.
            std::string found = FindNoCase(current.empty() ? "/" : current, name);
            if (!found.empty())
                candidate = current + "/" + found;
            else
                onDisk = false;
        }
        current = candidate;
    }
    return current.empty() ? "/" : current;
}

WinPath PathMapper::ToWindows(const std::string& linuxPath)
{
    std::string absolute = LexicalAbsolute(linuxPath);
    std::string root = DrivesRoot();
    std::error_code ignored;
    // The working folder comes back from getcwd with links resolved, so a drives root reached
    // through a link is recognised there only by its resolved form.
    std::string realRoot = std::filesystem::weakly_canonical(root, ignored).string();
    WinPath result{'Z', {}, false};
    std::string rest = absolute.size() > 1 ? absolute.substr(1) : std::string();
    for (const std::string& base : {root, realRoot}) {
        std::optional<std::string> below = Below(absolute, base);
        if (!below || below->empty())
            continue;
        std::string drive = below->substr(0, below->find('/'));
        // A folder named Z under the root is no drive, because DriveFolder sends Z: to "/"; such a
        // path stays a full Z: path.
        if (drive.size() != 1 || !IsLetter(drive[0]) || FoldCase(drive[0]) == 'Z')
            continue;
        result.drive = FoldCase(drive[0]);
        // For "c/Games/a" the drive is C and the rest starts behind the slash, at index 2:
        // "Games/a".
        rest = drive.size() < below->size() ? below->substr(2) : std::string();
        break;
    }
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos)
            end = rest.size();
        if (end > start)
            result.parts.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

WinPath PathMapper::CurrentFolder()
{
    if (m_current)
        return *m_current;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return WinPath{'C', {}, false};
    return ToWindows(cwd);
}

void PathMapper::SetCurrentFolder(const WinPath& folder)
{
    WinPath stored = folder;
    stored.trailingSeparator = false;
    m_current = stored;
}

}  // namespace qxsys
