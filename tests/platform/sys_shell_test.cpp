/*
 * Checks the shell and COM calls: special folders and their item lists, shell links saved and
 * loaded through COM interfaces, the text format of a link, and conversion between the ANSI code
 * page and UTF-16. A link is one object seen through two interfaces, IShellLinkA for its fields
 * and IPersistFile for its file, and each pointer obtained needs its own Release. The first two
 * tests finish by expecting the counts of live blocks or objects to be back at zero. The format
 * and code page tests call their functions directly and need no fixture.
 */
#include <cstring>
#include <string>

#include "platform/ShellLink.h"
#include "sys_fixture.h"

namespace {

using ShellCalls = SysTest;

// Converts ANSI text for the calls that take UTF-16 paths. The returned count includes the
// terminator, so one is taken off; a failed conversion returns 0 and gives an empty string.
std::u16string Wide(const std::string& text)
{
    std::u16string wide(text.size() + 1, u'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n - 1 : 0);
    return wide;
}

TEST_F(ShellCalls, SpecialFoldersExistOnDriveCAndTheirListsAreFreedThroughTheAllocator)
{
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PROGRAMS, FALSE));
    EXPECT_STREQ(path, "C:\\Documents and Settings\\User\\Start Menu\\Programs");
    EXPECT_EQ(GetFileAttributesA(path), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAM_FILES, &list), S_OK);
    // The list is a block from the shell's allocator that now belongs to the caller, and it is
    // counted until freed.
    EXPECT_EQ(qx_sys_shell_blocks(), 1);
    char fromList[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(list, fromList));
    EXPECT_STREQ(fromList, "C:\\Program Files");
    IMalloc* allocator = nullptr;
    ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
    EXPECT_EQ(allocator->DidAlloc(list), 1);
    allocator->Free(list);
    // SHGetMalloc hands out a reference of its own, so freeing the list is not enough: the
    // allocator has to be released too for its count to reach 0.
    allocator->Release();
    EXPECT_EQ(qx_sys_shell_blocks(), 0);
    EXPECT_EQ(qx_sys_shell_allocator_references(), 0);

    // My Computer has no path.
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list), S_OK);
    // The old text is planted to show that a failing call empties the buffer and does not leave it
    // as it was.
    std::strcpy(fromList, "old");
    EXPECT_FALSE(SHGetPathFromIDListA(list, fromList));
    EXPECT_STREQ(fromList, "");
    ILFree(list);
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 0x3F, FALSE));
}

TEST_F(ShellCalls, AShellLinkIsSavedInItsFormatAndLoadsBack)
{
    IShellLinkA* link = nullptr;
    // COM has not been initialized on this thread yet, so even a known class cannot be created.
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link)),
              CO_E_NOTINITIALIZED);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // A repeated CoInitialize answers S_FALSE but still counts, so it needs its own
    // CoUninitialize. The first one stays in force until the end of the test.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    link->SetPath("C:\\Program Files\\Tarnell Quendle 2.0\\help.pdf");
    link->SetDescription("");
    link->SetWorkingDirectory("C:\\Program Files\\Tarnell Quendle 2.0\\");
    // The percent sign, carriage return and line feed are chosen because the saved format has one
    // field per line and must escape them.
    link->SetArguments("/x 100% \"quoted\"\r\nnext");
    IPersistFile* file = nullptr;
    // This is a second interface on the same object, so Save writes the fields set through link.
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    // Save does not create folders, so the target folder has to exist first.
    MakeFolder("C/Menu");
    const std::u16string name = Wide("C:\\Menu\\User Guide.lnk");
    EXPECT_EQ(file->Save(name.c_str(), TRUE), S_OK);
    EXPECT_EQ(file->IsDirty(), S_FALSE);
    file->Release();
    link->Release();
    EXPECT_EQ(qx_sys_com_objects(), 0);

    // In the arguments % becomes %25, and the line break becomes %0D%0A, while quotes stay as they
    // are. Fields that were not set are written too, with defaults such as ShowCommand=1.
    EXPECT_EQ(Get("C/Menu/User Guide.lnk"),
              "QXLNK1\r\n"
              "Target=C:\\Program Files\\Tarnell Quendle 2.0\\help.pdf\r\n"
              "Arguments=/x 100%25 \"quoted\"%0D%0Anext\r\n"
              "WorkingDirectory=C:\\Program Files\\Tarnell Quendle 2.0\\\r\n"
              "Description=\r\nIconLocation=\r\nIconIndex=0\r\nShowCommand=1\r\nHotkey=0\r\n");

    // A fresh object, entered through IPersistFile this time, so the fields read below can come
    // from the file alone.
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile,
                               reinterpret_cast<void**>(&file)),
              S_OK);
    ASSERT_EQ(file->Load(name.c_str(), STGM_READ), S_OK);
    ASSERT_EQ(file->QueryInterface(IID_IShellLinkA, reinterpret_cast<void**>(&link)), S_OK);
    char text[MAX_PATH];
    EXPECT_EQ(link->GetPath(text, sizeof text, nullptr, 0), S_OK);
    EXPECT_STREQ(text, "C:\\Program Files\\Tarnell Quendle 2.0\\help.pdf");
    EXPECT_EQ(link->GetArguments(text, sizeof text), S_OK);
    EXPECT_STREQ(text, "/x 100% \"quoted\"\r\nnext");
    // A buffer of 8 leaves room for 7 characters and the terminator. Cutting the path still counts
    // as success.
    EXPECT_EQ(link->GetPath(text, 8, nullptr, 0), S_OK);  // cut to the buffer
    EXPECT_STREQ(text, "C:\\Prog");
    link->Release();
    file->Release();
    CoUninitialize();
    EXPECT_EQ(qx_sys_com_entries(), 0);
    EXPECT_EQ(qx_sys_com_objects(), 0);
}

TEST_F(ShellCalls, LinkFailuresComeBackAsResults)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IShellLinkA* link = nullptr;
    // IID_IUnknown names an interface and no registered class, which makes it a handy unknown
    // class id.
    EXPECT_EQ(
        CoCreateInstance(IID_IUnknown, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, reinterpret_cast<void**>(&link)),
        REGDB_E_CLASSNOTREG);
    // Makes creating the link fail as on a system without the class. It has to be switched off
    // again before the next creation, which is meant to succeed.
    qx_sys_set_missing("IShellLinkA", true);
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link)),
              REGDB_E_CLASSNOTREG);
    qx_sys_set_missing("IShellLinkA", false);
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    IPersistFile* file = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    EXPECT_EQ(file->Save(Wide("C:\\NoFolder\\x.lnk").c_str(), TRUE), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    // The root folder exists, so the error below comes from the forced failure and differs from
    // the missing folder above.
    qx_sys_fail_create("*.lnk");
    EXPECT_EQ(file->Save(Wide("C:\\x.lnk").c_str(), TRUE), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    Put("C/bad.lnk", "not a link");
    EXPECT_EQ(file->Load(Wide("C:\\bad.lnk").c_str(), STGM_READ), E_FAIL);
    void* other = nullptr;
    EXPECT_EQ(link->QueryInterface(IID_IMalloc, &other), E_NOINTERFACE);
    file->Release();
    link->Release();
    CoUninitialize();
}

TEST(LinkFormat, DecodingSkipsUnknownNamesAndRefusesBadNumbers)
{
    qxsys::LinkFields fields;
    // Bare line feeds are accepted as well as CR LF, %25 turns back into %, and the unknown name
    // Future is passed over without failing the whole link.
    EXPECT_TRUE(qxsys::ShellLink::Decode("QXLNK1\nTarget=C:\\a%25b\nFuture=1\nIconIndex=-3\n", fields));
    EXPECT_EQ(fields.target, "C:\\a%b");
    EXPECT_EQ(fields.iconIndex, -3);
    // 70000 is more than 65535, the largest value that a 16-bit hotkey holds, so the link is
    // refused and the number is not wrapped.
    EXPECT_FALSE(qxsys::ShellLink::Decode("QXLNK1\r\nHotkey=70000\r\n", fields));
    EXPECT_FALSE(qxsys::ShellLink::Decode("QXLNK1\r\nno equals sign\r\n", fields));
    EXPECT_FALSE(qxsys::ShellLink::Decode("", fields));
}

TEST(AnsiCodePage, WindowsTwelveFiftyTwoRoundTrips)
{
    const char text[] = "caf\xE9 \x80 \x93x\x94";
    WCHAR wide[32];
    // Ten characters and the terminator make 11. Bytes 0x80, 0x93 and 0x94 are the telling ones:
    // Windows-1252 maps them to the euro sign and curly quotes, where plain widening would give
    // control characters.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 32), 11);
    EXPECT_EQ(wide[3], u'\u00E9');
    EXPECT_EQ(wide[5], u'\u20AC');
    EXPECT_EQ(wide[7], u'\u201C');
    char back[32];
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, sizeof back, nullptr, nullptr), 11);
    EXPECT_STREQ(back, text);
    // Greek omega has no place in Windows-1252, so it becomes the default character and the flag
    // reports the loss.
    const WCHAR greek[] = {u'\u03A9', 0};
    BOOL defaulted = FALSE;
    WideCharToMultiByte(CP_ACP, 0, greek, -1, back, sizeof back, nullptr, &defaulted);
    EXPECT_STREQ(back, "?");
    EXPECT_TRUE(defaulted);
    // Four units cannot hold the 11 needed, so the call returns 0 and sets an error.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
