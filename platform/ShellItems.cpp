/*
 * Builds and reads item id lists, and turns special folder ids into paths that can go into such a
 * list. Make and Read share one byte layout, so a change to one needs the same change in the
 * other. EnsureFolder works apart from them, on the mapped Linux side of a Windows path.
 */
#include "platform/ShellItems.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/PathMapper.h"
#include "platform/ShellAllocator.h"
#include "platform/SysFiles.h"

namespace qxsys {

namespace {

struct SpecialFolderEntry {
    int id;
    const char* path;  // null: virtual
};

const SpecialFolderEntry kSpecialFolders[] = {
    {CSIDL_DESKTOP, "C:\\Documents and Settings\\User\\Desktop"},
    {CSIDL_DESKTOPDIRECTORY, "C:\\Documents and Settings\\User\\Desktop"},
    {CSIDL_PROGRAMS, "C:\\Documents and Settings\\User\\Start Menu\\Programs"},
    {CSIDL_STARTMENU, "C:\\Documents and Settings\\User\\Start Menu"},
    {CSIDL_STARTUP, "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup"},
    {CSIDL_PERSONAL, "C:\\Documents and Settings\\User\\My Documents"},
    {CSIDL_APPDATA, "C:\\Documents and Settings\\User\\Application Data"},
    {CSIDL_COMMON_PROGRAMS, "C:\\Documents and Settings\\All Users\\Start Menu\\Programs"},
    {CSIDL_WINDOWS, "C:\\WINDOWS"},
    {CSIDL_SYSTEM, "C:\\WINDOWS\\system32"},
    {CSIDL_PROGRAM_FILES, "C:\\Program Files"},
    {CSIDL_DRIVES, nullptr},
};

}  // namespace

LPITEMIDLIST ShellItems::Make(const std::string& text, bool isVirtual)
{
    // Two length bytes, the kind, the text and its NUL: "C:\A" gives 2 + 1 + 4 + 1 = 8, and 10
    // bytes are allocated with the end mark. The length must fit 16 bits, so the text can have at
    // most 65531 bytes.
    const size_t itemSize = 2 + 1 + text.size() + 1;
    if (itemSize > 0xFFFF)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(ShellAllocator::Instance().Alloc(itemSize + 2));
    if (!bytes)
        return nullptr;
    bytes[0] = static_cast<uint8_t>(itemSize);
    bytes[1] = static_cast<uint8_t>(itemSize >> 8);
    bytes[2] = isVirtual ? 'V' : 'F';
    std::memcpy(bytes + 3, text.c_str(), text.size() + 1);
    bytes[itemSize] = 0;
    bytes[itemSize + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

bool ShellItems::Read(LPCITEMIDLIST list, std::string& text, bool& isVirtual)
{
    if (!list)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    const size_t itemSize = bytes[0] | static_cast<size_t>(bytes[1]) << 8;
    // The smallest item, with an empty text, has 4 bytes. The last byte must be NUL before the
    // text is read as a C string, or the read could run past the item.
    if (itemSize < 4 || (bytes[2] != 'F' && bytes[2] != 'V') || bytes[itemSize - 1] != 0)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes + 3));
    // A NUL inside the text would make the string shorter than the item's length says.
    if (text.size() != itemSize - 4)
        return false;
    isVirtual = bytes[2] == 'V';
    return true;
}

bool ShellItems::SpecialFolder(int folder, std::string& path, bool& isVirtual)
{
    // The create flag is only stripped so that the id matches the table; no folder is made here.
    folder &= ~CSIDL_FLAG_CREATE;
    for (const SpecialFolderEntry& entry : kSpecialFolders) {
        if (entry.id != folder)
            continue;
        isVirtual = entry.path == nullptr;
        path = isVirtual ? kMyComputer : entry.path;
        return true;
    }
    return false;
}

bool ShellItems::EnsureFolder(const std::string& windowsPath)
{
    MappedPath mapped;
    if (!MapPath(windowsPath.c_str(), mapped))
        return false;
    PathMapper& mapper = PathMapper::Instance();
    // mkdir makes one level at a time, so the path is built up part by part from the drive:
    // "C:\Program Files\App" handles "C:\Program Files" first.
    WinPath at{mapped.windows.drive, {}, false};
    for (const std::string& part : mapped.windows.parts) {
        at.parts.push_back(part);
        const std::string linuxPath = mapper.ToLinux(at);
        if (!IsLinuxFolder(linuxPath) && mkdir(linuxPath.c_str(), 0777) != 0)
            return false;
    }
    return true;
}

}  // namespace qxsys
