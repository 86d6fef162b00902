/*
 * Implements a shell link as a COM object with two interfaces, one for the link's fields and one
 * for its file. Setters change the fields in memory and mark the object dirty; Save turns the
 * fields into text with Encode, and Load reads them back through Decode. Only a Load, or a Save
 * that keeps the name or uses the current one, clears the mark and settles the current file.
 * Failures come back as HRESULTs, those of path mapping and opening through the last error.
 */
#include "platform/ShellLink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ShellItems.h"
#include "platform/SysFiles.h"

namespace qxsys {

namespace {

long g_liveLinks = 0;

const char* const kFirstLine = "QXLNK1";

// Keeps a value on one line of the file. The percent sign is escaped too, so that a literal "%0D"
// becomes "%250D" and comes back as "%0D" instead of a carriage return.
std::string Escape(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c == '%')
            out += "%25";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // Two characters must follow the percent sign. Other sequences stay as they are, so "100%"
        // and "%41" pass through unchanged.
        if (value[i] == '%' && i + 2 < value.size()) {
            const std::string code = value.substr(i + 1, 2);
            if (code == "25" || code == "0D" || code == "0A") {
                out += code == "25" ? '%' : code == "0D" ? '\r' : '\n';
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

bool ParseInt(const std::string& text, long low, long high, long& value)
{
    // Eleven characters are enough for "-2147483647", the longest number in the ranges used here.
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && value >= low && value <= high;
}

// Copies into a caller's buffer of `size` characters, cut and terminated.
HRESULT CopyOut(const std::string& text, LPSTR out, int size)
{
    if (!out || size <= 0)
        return E_INVALIDARG;
    // One place is kept for the NUL: "C:\App" into 4 characters gives "C:\". A cut text still
    // counts as success.
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return S_OK;
}

bool Narrow(LPCOLESTR wide, std::string& path)
{
    if (!wide)
        return false;
    // With -1 as the length, the count includes the NUL, so a path can have at most MAX_PATH - 1
    // bytes. `path` is left alone on failure, which Save relies on.
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0 || needed > MAX_PATH)
        return false;
    char buffer[MAX_PATH];
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, MAX_PATH, nullptr, nullptr) <= 0)
        return false;
    path = buffer;
    return true;
}

HRESULT LastErrorResult()
{
    const DWORD error = GetLastError();
    // An error of 0 would turn into S_OK, and the failed call would look like a success.
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace

ShellLink* ShellLink::Create()
{
    return new (std::nothrow) ShellLink;
}

long ShellLink::LiveObjects()
{
    return g_liveLinks;
}

ShellLink::ShellLink()
{
    ++g_liveLinks;
}

ShellLink::~ShellLink()
{
    --g_liveLinks;
}

std::string ShellLink::Encode(const LinkFields& f)
{
    std::string text = std::string(kFirstLine) + "\r\n";
    // The parentheses make a std::string first; `name + "="` alone would add two pointers and not
    // compile.
    auto line = [&](const char* name, const std::string& value) { text += name + ("=" + Escape(value)) + "\r\n"; };
    line("Target", f.target);
    line("Arguments", f.arguments);
    line("WorkingDirectory", f.workingDirectory);
    line("Description", f.description);
    line("IconLocation", f.iconLocation);
    line("IconIndex", std::to_string(f.iconIndex));
    line("ShowCommand", std::to_string(f.showCommand));
    line("Hotkey", std::to_string(f.hotkey));
    return text;
}

// Reads into a local copy, so `out` is untouched unless the whole text is good. Fields without a
// line keep their defaults, unknown names are skipped, and the last of several equal names wins.
bool ShellLink::Decode(const std::string& text, LinkFields& out)
{
    LinkFields f;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // This takes only the line ending's own carriage return, since Encode writes one inside a
        // value as "%0D".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            if (line != kFirstLine)
                return false;
            first = false;
            continue;
        }
        // Splits at the first equals sign, so a value such as "/mode=quiet" keeps its own.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string name = line.substr(0, equals);
        const std::string value = Unescape(line.substr(equals + 1));
        long number = 0;
        if (name == "Target") {
            f.target = value;
        } else if (name == "Arguments") {
            f.arguments = value;
        } else if (name == "WorkingDirectory") {
            f.workingDirectory = value;
        } else if (name == "Description") {
            f.description = value;
        } else if (name == "IconLocation") {
            f.iconLocation = value;
        } else if (name == "IconIndex" || name == "ShowCommand" || name == "Hotkey") {
            const bool hotkey = name == "Hotkey";
            // The ranges make the casts below lossless: a hotkey must fit a WORD, the other two an
            // int.
            if (!ParseInt(value, hotkey ? 0 : -2147483647L, hotkey ? 0xFFFF : 2147483647L, number))
                return false;
            if (hotkey)
                f.hotkey = static_cast<WORD>(number);
            else
                (name == "IconIndex" ? f.iconIndex : f.showCommand) = static_cast<int>(number);
        }
    }
    // An empty text never reaches the check of the first line, so it is refused here.
    if (first)
        return false;
    out = f;
    return true;
}

HRESULT ShellLink::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // Each interface has its own base within the object, so the cast must come before the pointer
    // becomes a void*. IUnknown is answered with the same base every time, as COM compares these
    // pointers to tell whether two objects are one.
    if (iid == IID_IUnknown || iid == IID_IShellLinkA) {
        *object = static_cast<IShellLinkA*>(this);
    } else if (iid == IID_IPersistFile || iid == IID_IPersist) {
        *object = static_cast<IPersistFile*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ShellLink::AddRef()
{
    return ++m_references;
}

ULONG ShellLink::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

// Null is refused and leaves the field as it was; an empty string is accepted and clears it.
HRESULT ShellLink::SetText(std::string& field, LPCSTR text)
{
    if (!text)
        return E_INVALIDARG;
    field = text;
    m_dirty = true;
    return S_OK;
}

HRESULT ShellLink::GetPath(LPSTR file, int size, WIN32_FIND_DATAA* data, DWORD)
{
    if (data) {
        // `data` gets only the name after the last backslash, "run.exe" for "C:\App\run.exe", and
        // zeros elsewhere. It is filled even when the buffer for the path is then refused.
        std::memset(data, 0, sizeof *data);
        const size_t slash = m_fields.target.find_last_of('\\');
        const std::string name = m_fields.target.substr(slash == std::string::npos ? 0 : slash + 1);
        CopyOut(name, data->cFileName, MAX_PATH);
    }
    HRESULT result = CopyOut(m_fields.target, file, size);
    return FAILED(result) ? result : (m_fields.target.empty() ? S_FALSE : S_OK);
}

HRESULT ShellLink::GetIDList(ITEMIDLIST** list)
{
    if (!list)
        return E_POINTER;
    *list = m_fields.target.empty() ? nullptr : ShellItems::Make(m_fields.target, false);
    return *list ? S_OK : S_FALSE;
}

HRESULT ShellLink::SetIDList(const ITEMIDLIST* list)
{
    std::string path;
    bool isVirtual = false;
    // A virtual folder has a name but no path, so it cannot be a target. Reading into a local
    // keeps the old target when the list is refused.
    if (!ShellItems::Read(list, path, isVirtual) || isVirtual)
        return E_INVALIDARG;
    m_fields.target = path;
    m_dirty = true;
    return S_OK;
}

HRESULT ShellLink::GetDescription(LPSTR name, int size)
{
    return CopyOut(m_fields.description, name, size);
}

HRESULT ShellLink::SetDescription(LPCSTR name)
{
    return SetText(m_fields.description, name);
}

HRESULT ShellLink::GetWorkingDirectory(LPSTR dir, int size)
{
    return CopyOut(m_fields.workingDirectory, dir, size);
}

HRESULT ShellLink::SetWorkingDirectory(LPCSTR dir)
{
    return SetText(m_fields.workingDirectory, dir);
}

HRESULT ShellLink::GetArguments(LPSTR args, int size)
{
    return CopyOut(m_fields.arguments, args, size);
}

HRESULT ShellLink::SetArguments(LPCSTR args)
{
    return SetText(m_fields.arguments, args);
}

HRESULT ShellLink::GetHotkey(WORD* hotkey)
{
    if (!hotkey)
        return E_POINTER;
    *hotkey = m_fields.hotkey;
    return S_OK;
}

HRESULT ShellLink::SetHotkey(WORD hotkey)
{
    m_fields.hotkey = hotkey;
    m_dirty = true;
    return S_OK;
}

HRESULT ShellLink::GetShowCmd(int* showCommand)
{
    if (!showCommand)
        return E_POINTER;
    *showCommand = m_fields.showCommand;
    return S_OK;
}

HRESULT ShellLink::SetShowCmd(int showCommand)
{
    m_fields.showCommand = showCommand;
    m_dirty = true;
    return S_OK;
}

HRESULT ShellLink::GetIconLocation(LPSTR iconPath, int size, int* index)
{
    if (!index)
        return E_POINTER;
    *index = m_fields.iconIndex;
    return CopyOut(m_fields.iconLocation, iconPath, size);
}

HRESULT ShellLink::SetIconLocation(LPCSTR iconPath, int index)
{
    m_fields.iconIndex = index;
    // A null path is stored as empty, so SetText cannot fail after the index has already changed.
    return SetText(m_fields.iconLocation, iconPath ? iconPath : "");
}

HRESULT ShellLink::SetRelativePath(LPCSTR path, DWORD)
{
    return path ? S_OK : E_INVALIDARG;
}

HRESULT ShellLink::Resolve(HWND, DWORD)
{
    return S_OK;
}

HRESULT ShellLink::SetPath(LPCSTR file)
{
    return SetText(m_fields.target, file);
}

HRESULT ShellLink::GetClassID(CLSID* classId)
{
    if (!classId)
        return E_POINTER;
    *classId = CLSID_ShellLink;
    return S_OK;
}

HRESULT ShellLink::IsDirty()
{
    return m_dirty ? S_OK : S_FALSE;
}

HRESULT ShellLink::Load(LPCOLESTR fileName, DWORD)
{
    std::string path;
    MappedPath mapped;
    if (!Narrow(fileName, path))
        return E_INVALIDARG;
    if (!MapPath(path.c_str(), mapped))
        return LastErrorResult();
    FILE* file = OpenMapped(mapped, "rb");
    if (!file)
        return LastErrorResult();
    std::string text;
    char chunk[4096];
    size_t got = 0;
    // Reading stops once 1 MiB is held, which bounds the memory a large file can take.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < (1u << 20))
        text.append(chunk, got);
    std::fclose(file);
    LinkFields fields;
    // Nothing in the object changes before the text has decoded, so a failed Load keeps the old
    // fields, file name and dirty mark.
    if (!Decode(text, fields))
        return E_FAIL;
    m_fields = fields;
    m_currentFile = path;
    m_dirty = false;
    return S_OK;
}

HRESULT ShellLink::Save(LPCOLESTR fileName, BOOL remember)
{
    // Without a name the link goes back to its current file; an object that has none is refused.
    std::string path = m_currentFile;
    if (fileName && !Narrow(fileName, path))
        return E_INVALIDARG;
    if (path.empty())
        return E_INVALIDARG;
    MappedPath mapped;
    if (!MapPath(path.c_str(), mapped))
        return LastErrorResult();
    FILE* file = OpenMapped(mapped, "wb");
    if (!file)
        return LastErrorResult();
    const std::string text = Encode(m_fields);
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose writes out what is still buffered, so its result counts as well. It stands first so
    // that the file is closed even after a short write.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    // With a name and `remember` false this only writes a copy: the current file stays, and so
    // does the dirty mark.
    if (remember || !fileName) {
        m_currentFile = path;
        m_dirty = false;
    }
    return S_OK;
}

HRESULT ShellLink::SaveCompleted(LPCOLESTR)
{
    return S_OK;
}

HRESULT ShellLink::GetCurFile(LPOLESTR* fileName)
{
    if (!fileName)
        return E_POINTER;
    *fileName = nullptr;
    // The count includes the NUL, so an object without a file still gets an empty string, along
    // with S_FALSE. The caller owns the buffer and frees it with CoTaskMemFree.
    const int needed = MultiByteToWideChar(CP_ACP, 0, m_currentFile.c_str(), -1, nullptr, 0);
    auto* wide = static_cast<LPOLESTR>(CoTaskMemAlloc(static_cast<SIZE_T>(needed) * sizeof(OLECHAR)));
    if (!wide)
        return E_OUTOFMEMORY;
    MultiByteToWideChar(CP_ACP, 0, m_currentFile.c_str(), -1, wide, needed);
    *fileName = wide;
    return m_currentFile.empty() ? S_FALSE : S_OK;
}

}  // namespace qxsys
