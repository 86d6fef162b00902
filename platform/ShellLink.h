#pragma once
// The shell link object (CLSID_ShellLink) and its link file. The file is
// 8-bit text with CR LF line ends: the first line "QXLNK1", then one
// "Name=value" line for each field, in this order:
//
//   Target, Arguments, WorkingDirectory, Description, IconLocation,
//   IconIndex, ShowCommand, Hotkey
//
// (the last three as decimal numbers). In values '%' is written "%25", CR
// "%0D" and LF "%0A"; nothing else is escaped. A reader skips names it does
// not know and refuses a file whose first line is not "QXLNK1".
#include <string>

#include "platform/win_com.h"

namespace qxsys {

struct LinkFields {
    std::string target;
    std::string arguments;
    std::string workingDirectory;
    std::string description;
    std::string iconLocation;
    int iconIndex = 0;
    int showCommand = 1;  // SW_SHOWNORMAL
    WORD hotkey = 0;
};

class ShellLink final : public IShellLinkA, public IPersistFile {
public:
    // With one reference; null when there is no memory.
    static ShellLink* Create();
    static long LiveObjects();

    static std::string Encode(const LinkFields& fields);
    [[nodiscard]] static bool Decode(const std::string& text, LinkFields& fields);

    // IUnknown (through either interface).
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IShellLinkA.
    HRESULT GetPath(LPSTR file, int size, WIN32_FIND_DATAA* data, DWORD flags) override;
    HRESULT GetIDList(ITEMIDLIST** list) override;
    HRESULT SetIDList(const ITEMIDLIST* list) override;
    HRESULT GetDescription(LPSTR name, int size) override;
    HRESULT SetDescription(LPCSTR name) override;
    HRESULT GetWorkingDirectory(LPSTR dir, int size) override;
    HRESULT SetWorkingDirectory(LPCSTR dir) override;
    HRESULT GetArguments(LPSTR args, int size) override;
    HRESULT SetArguments(LPCSTR args) override;
    HRESULT GetHotkey(WORD* hotkey) override;
    HRESULT SetHotkey(WORD hotkey) override;
    HRESULT GetShowCmd(int* showCommand) override;
    HRESULT SetShowCmd(int showCommand) override;
    HRESULT GetIconLocation(LPSTR iconPath, int size, int* index) override;
    HRESULT SetIconLocation(LPCSTR iconPath, int index) override;
    HRESULT SetRelativePath(LPCSTR path, DWORD reserved) override;
    HRESULT Resolve(HWND window, DWORD flags) override;
    HRESULT SetPath(LPCSTR file) override;

    // IPersistFile.
    HRESULT GetClassID(CLSID* classId) override;
    HRESULT IsDirty() override;
    HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
    HRESULT SaveCompleted(LPCOLESTR fileName) override;
    HRESULT GetCurFile(LPOLESTR* fileName) override;

private:
    ShellLink();
    ~ShellLink();
    HRESULT SetText(std::string& field, LPCSTR text);

    LinkFields m_fields;
    std::string m_currentFile;
    bool m_dirty = false;
    ULONG m_references = 1;
};

}  // namespace qxsys
