/*
 * Judges names and paths by their text; apart from the code-page conversion nothing here asks the
 * system, so a path that passes need not exist. The helpers fold only ASCII letters. The folder
 * comparisons are prefix tests, which is why they insist on a folder ending in a backslash:
 * without it "C:\App" would also match "C:\Apple".
 */
#include "setup/InstallPaths.h"

#include <cstring>
#include <string>

#include "platform/win32.h"

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(const char* text, const char* prefix, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        // The NUL test ends the loop at a text shorter than `length`; `prefix` must have that many
        // characters.
        if (text[i] == '\0' || Lower(text[i]) != Lower(prefix[i]))
            return false;
    }
    return true;
}

bool EndsWithNoCase(const char* text, const char* tail)
{
    const size_t n = std::strlen(text);
    const size_t m = std::strlen(tail);
    return n >= m && StartsWithNoCase(text + n - m, tail, m);
}

bool HasControlCharacter(const char* text)
{
    for (const char* p = text; *p; ++p) {
        // Without the cast, bytes above 127 would be negative where char is signed and count as
        // control characters.
        if (static_cast<unsigned char>(*p) < 32)
            return true;
    }
    return false;
}

}  // namespace

bool InstallPaths::IsSafeName(const char* name)
{
    if (!name || !*name || std::strlen(name) >= MAX_PATH || HasControlCharacter(name))
        return false;
    return !std::strpbrk(name, "\\/:") && !std::strstr(name, "..");
}

bool InstallPaths::IsLinkName(const char* name)
{
    // More than four characters means that something stands before ".lnk".
    return IsSafeName(name) && !std::strpbrk(name, "*?\"<>|") && std::strlen(name) > 4 && EndsWithNoCase(name, ".lnk");
}

bool InstallPaths::IsPlainDrivePath(const char* path)
{
    if (!path || std::strlen(path) < 3 || std::strlen(path) >= MAX_PATH || HasControlCharacter(path))
        return false;
    const char drive = Lower(path[0]);
    if (drive < 'a' || drive > 'z' || path[1] != ':' || path[2] != '\\' || std::strpbrk(path, "*?\"<>|/"))
        return false;
    // The drive's colon is the one colon allowed: "C:\a:b" would name a stream of a file.
    if (std::strchr(path + 2, ':'))
        return false;
    // Every part between backslashes must name something: not empty (a
    // doubled backslash) and not only dots and spaces ("..", ". .").
    const char* part = path + 3;
    for (const char* p = part;; ++p) {
        if (*p != '\\' && *p != '\0')
            continue;
        const bool last = *p == '\0';
        // An empty part may stand at the end, so "C:\" and "C:\a\" pass while "C:\a\\b" fails.
        if (p == part) {
            if (!last)
                return false;
        } else {
            bool onlyDots = true;
            for (const char* q = part; q < p; ++q)
                onlyDots = onlyDots && (*q == '.' || *q == ' ');
            if (onlyDots)
                return false;
        }
        if (last)
            return true;
        part = p + 1;
    }
}

bool InstallPaths::IsDriveRoot(const char* folder)
{
    return folder && std::strlen(folder) == 3 && folder[1] == ':' && folder[2] == '\\';
}

bool InstallPaths::FitsBatch(const String& path)
{
    std::string oem(path.CStr(), path.GetLength());
    if (oem.empty())
        return true;
    // To OEM and back: a character without an OEM place returns as another one, and the comparison
    // fails.
    CharToOemBuffA(oem.data(), oem.data(), DWORD(oem.size()));
    OemToCharBuffA(oem.data(), oem.data(), DWORD(oem.size()));
    return oem == std::string(path.CStr(), path.GetLength());
}

bool InstallPaths::IsInside(const char* path, const char* folder)
{
    if (!path || !folder)
        return false;
    const size_t length = std::strlen(folder);
    // The path must be longer than the folder, so a folder is not inside itself.
    return length > 0 && folder[length - 1] == '\\' && std::strlen(path) > length &&
           StartsWithNoCase(path, folder, length);
}

bool InstallPaths::IsSelfOrAbove(const char* folder, const char* of)
{
    if (!folder || !of)
        return false;
    const size_t length = std::strlen(folder);
    // Equal texts pass here, unlike in IsInside. For "C:\a\" an `of` of "C:\a\b" passes, but
    // "C:\a" ends before the backslash and fails.
    return length > 0 && folder[length - 1] == '\\' && StartsWithNoCase(of, folder, length);
}

String InstallPaths::FolderOf(const String& path)
{
    const int32_t tail = path.FindChar('\\', 0, false);
    if (tail < 0)
        return String();
    // `tail` is taken as the number of characters after the backslash: "C:\a\b.txt" has 10, less 5
    // leaves "C:\a\".
    return String(path.CStr(), path.GetLength() - uint32_t(tail));
}

String InstallPaths::WithoutTrailingBackslash(const String& path)
{
    const uint32_t length = path.GetLength();
    if (length > 0 && path.CharAt(length - 1) == '\\')
        return String(path.CStr(), length - 1);
    return path;
}
