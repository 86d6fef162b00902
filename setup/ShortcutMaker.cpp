/*
 * Makes, reads and removes shortcut files in groups under the user's Programs folder.
 * CreateShortcut checks the names, finds that folder, makes the group in it and hands the full
 * path to CreateLink, which drives the shell's link object through COM. DeleteGroup, LinkPath and
 * RemoveGroupIfEmpty build the same group path but create nothing. Group names are checked before
 * they are joined to a folder, because DeleteGroup deletes the files of whatever folder the joined
 * path names.
 */
#include "setup/ShortcutMaker.h"

#include <cstring>
#include <string>

namespace {

bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        // Lines the tail up with the end of the text; the length test above keeps the index from
        // going below 0.
        char a = text[text.size() - n + i], b = tail[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool CopyInto(const std::string& text, char* buffer, size_t size)
{
    // On failure the buffer keeps its old content, as EnsureGroupFolder's in-and-out buffer shows.
    if (text.size() + 1 > size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

void ReleaseIf(IUnknown* object)
{
    if (object)
        object->Release();
}

}  // namespace

bool ShortcutMaker::IsInsideName(const char* name)
{
    // A leading separator or a colon would make the name start from a root, a drive or a stream
    // instead of the folder it is joined to.
    if (!name || !*name || name[0] == '\\' || name[0] == '/' || std::strchr(name, ':'))
        return false;
    std::string part;
    for (const char* p = name;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            // The system drops trailing dots and spaces: a part of only those
            // names this folder or one above it.
            if (!part.empty() && part.find_first_not_of(" .") == std::string::npos)
                return false;
            part.clear();
            if (*p == '\0')
                break;
        } else {
            part += *p;
        }
    }
    return true;
}

std::string ShortcutMaker::LinkFileName(const char* linkName)
{
    std::string name = linkName ? linkName : "";
    // "App" becomes "App.lnk"; "App.LNK" stays as it is.
    if (!EndsWithNoCase(name, ".lnk"))
        name += ".lnk";
    return name;
}

bool ShortcutMaker::ProgramsFolder(char* buffer, size_t size)
{
    char folder[MAX_PATH];
    // FALSE asks for the path without creating the folder.
    return SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PROGRAMS, FALSE) && CopyInto(folder, buffer, size);
}

bool ShortcutMaker::EnsureGroupFolder(char* programsFolder, size_t size, const char* group)
{
    if (!programsFolder || !IsInsideName(group))
        return false;
    // The buffer holds the Programs folder on entry and the group's full path on success.
    std::string folder = programsFolder;
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    folder += group;
    if (folder.size() >= MAX_PATH || !CopyInto(folder, programsFolder, size))
        return false;
    // Makes just the last level: for the group "A\B", "A" must exist already. A group left from an
    // earlier run is fine.
    return CreateDirectoryA(programsFolder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

HRESULT ShortcutMaker::CreateLink(const char* target, const char* linkFile, const char* description,
                                  const char* workingFolder, const char* arguments, const char* iconPath, int iconIndex)
{
    if (!target || !linkFile || !description || !workingFolder)
        return E_INVALIDARG;
    WCHAR wide[MAX_PATH];
    // IPersistFile takes wide names. The length -1 converts the NUL too, and a name that does not
    // fit in MAX_PATH gives 0.
    if (MultiByteToWideChar(CP_ACP, 0, linkFile, -1, wide, MAX_PATH) <= 0)
        return E_INVALIDARG;
    // S_FALSE, for a thread that has COM already, is a success too and needs its own
    // CoUninitialize; a failed call must not be balanced by one.
    const HRESULT entered = CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                      reinterpret_cast<void**>(&link));
    // Each step runs only if those before it succeeded, so `result` ends as the first error. Null
    // arguments or a null icon path skip their step.
    if (SUCCEEDED(result))
        result = link->SetPath(target);
    if (SUCCEEDED(result))
        result = link->SetDescription(description);
    if (SUCCEEDED(result))
        result = link->SetWorkingDirectory(workingFolder);
    if (SUCCEEDED(result) && arguments)
        result = link->SetArguments(arguments);
    if (SUCCEEDED(result) && iconPath)
        result = link->SetIconLocation(iconPath, iconIndex);
    if (SUCCEEDED(result))
        result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(result))
        result = file->Save(wide, TRUE);
    // Both interfaces go before CoUninitialize, which may unload the library that implements them.
    // Either can still be null here.
    ReleaseIf(file);
    ReleaseIf(link);
    if (SUCCEEDED(entered))
        CoUninitialize();
    return result;
}

bool ShortcutMaker::CreateShortcut(const char* target, const char* group, const char* linkName,
                                   const char* workingFolder, const char* arguments, const char* iconPath,
                                   int iconIndex)
{
    char folder[MAX_PATH];
    // The order matters: ProgramsFolder fills `folder`, and EnsureGroupFolder then extends it to
    // the group's path.
    if (!IsInsideName(linkName) || !ProgramsFolder(folder, sizeof folder) ||
        !EnsureGroupFolder(folder, sizeof folder, group))
        return false;
    const std::string link = std::string(folder) + "\\" + LinkFileName(linkName);
    if (link.size() >= MAX_PATH)
        return false;
    return SUCCEEDED(CreateLink(target, link.c_str(), "", workingFolder, arguments, iconPath, iconIndex));
}

bool ShortcutMaker::DeleteGroup(const char* group)
{
    char programs[MAX_PATH];
    if (!IsInsideName(group) || !ProgramsFolder(programs, sizeof programs))
        return false;
    std::string folder = programs;
    if (folder.back() != '\\')
        folder += '\\';
    folder += group;
    // The 4 is the length of "\*.*", which is added for the search.
    if (folder.size() + 4 >= MAX_PATH)
        return false;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            // Subfolders are left alone; if there is one, the removal at the end fails and the
            // result is false.
            if (name != "." && name != ".." && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((folder + "\\" + name).c_str());
        } while (FindNextFileA(find, &data));
        // Closed before the removal, because an open search keeps the folder in use.
        FindClose(find);
    }
    return RemoveDirectoryA(folder.c_str()) != FALSE;
}

bool ShortcutMaker::GroupFolder(const char* group, std::string& folder)
{
    char programs[MAX_PATH];
    if (!IsInsideName(group) || !ProgramsFolder(programs, sizeof programs))
        return false;
    folder = programs;
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    folder += group;
    // `folder` has been overwritten even when the result is false for its length.
    return folder.size() < MAX_PATH;
}

bool ShortcutMaker::LinkPath(const char* group, const char* linkFileName, std::string& path)
{
    std::string folder;
    // IsInsideName comes first because it refuses null, which strpbrk could not take. A separator
    // is refused here, so the link lies directly in the group.
    if (!IsInsideName(linkFileName) || std::strpbrk(linkFileName, "\\/") || !GroupFolder(group, folder))
        return false;
    path = folder + "\\" + linkFileName;
    return path.size() < MAX_PATH;
}

bool ShortcutMaker::ReadLinkTarget(const char* linkFile, char* target, size_t size)
{
    WCHAR wide[MAX_PATH];
    if (!linkFile || !target || size == 0 || MultiByteToWideChar(CP_ACP, 0, linkFile, -1, wide, MAX_PATH) <= 0)
        return false;
    const HRESULT entered = CoInitialize(nullptr);
    IPersistFile* file = nullptr;
    IShellLinkA* link = nullptr;
    // The reverse of CreateLink: the object is asked for as a file first, loaded, and then
    // questioned as a link.
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                                      reinterpret_cast<void**>(&file));
    if (SUCCEEDED(result))
        result = file->Load(wide, STGM_READ);
    if (SUCCEEDED(result))
        result = file->QueryInterface(IID_IShellLinkA, reinterpret_cast<void**>(&link));
    if (SUCCEEDED(result))
        result = link->GetPath(target, int(size), nullptr, 0);
    ReleaseIf(link);
    ReleaseIf(file);
    if (SUCCEEDED(entered))
        CoUninitialize();
    // GetPath answers S_FALSE when the link has no file path to give; SUCCEEDED alone would let
    // that pass with no target.
    return SUCCEEDED(result) && result != S_FALSE;
}

bool ShortcutMaker::RemoveGroupIfEmpty(const char* group)
{
    std::string folder;
    if (!GroupFolder(group, folder))
        return false;
    // A group that is already gone counts as removed. One that still has content is left untouched
    // and gives false.
    return RemoveDirectoryA(folder.c_str()) || GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
}
