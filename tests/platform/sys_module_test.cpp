/*
 * Loads the plugin at QX_TEST_MODULE through the Win32 loader calls and checks that it and the
 * main program keep their names, exports, resources and window classes apart. The handle from
 * LoadLibraryA leads to functions through GetProcAddress and to data through the Resource helper;
 * once the module is freed, the old handle must find nothing. The expected texts, sizes and the
 * value 42 are those built into the test program and the module, so they must change together.
 * Each test that loads the module frees it again, as loaded modules belong to the whole process.
 */
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "sys_fixture.h"

using Modules = SysTest;

namespace {

std::string Resource(HMODULE module, LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResourceA(module, name, type);
    if (!found)
        return "<none>";
    HGLOBAL loaded = LoadResource(module, found);
    const char* data = static_cast<const char*>(LockResource(loaded));
    return data ? std::string(data, SizeofResource(module, found)) : "<unloaded>";
}

std::string ModuleWindowsPath()
{
    return qx_sys_windows_path(QX_TEST_MODULE);
}

constexpr const char* kModuleClass = "SysTestModuleWindow";
// A private message that the module's window procedure answers with 42; the number must be the
// same in the module.
constexpr UINT kAskModule = WM_USER + 7;

// Opens a window of the module's class through the module, owned by `owner`.
HWND OpenModuleWindow(HMODULE module, HWND owner)
{
    // Null can mean that the export is missing or that the window could not be opened.
    typedef HWND (*OpenFn)(HMODULE, HWND);
    auto open = reinterpret_cast<OpenFn>(GetProcAddress(module, "SysTestOpenWindow"));
    return open ? open(module, owner) : nullptr;
}

}  // namespace

TEST_F(Modules, MainProgramHasItsNameAndResources)
{
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    char exe[PATH_MAX] = {};
    // readlink writes no terminator, so the buffer starts zeroed and its last byte is held back.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    char name[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, name, sizeof name);
    EXPECT_STREQ(name, qx_sys_windows_path(exe));
    EXPECT_EQ(length, strlen(name));

    // Cut to the buffer, terminated, with the buffer's size as the answer.
    char small[6];
    // Five characters and the terminator fill the buffer, yet the answer is 6. An answer equal to
    // the size therefore marks a name that was cut.
    EXPECT_EQ(GetModuleFileNameA(self, small, sizeof small), 6u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(name, 5));

    EXPECT_EQ(Resource(nullptr, "qxs4", "qxs4"), "resource of the test program\n");
    // Names and types are both matched without regard to case.
    EXPECT_EQ(Resource(self, "QXS4", "QXs4"), "resource of the test program\n");
    EXPECT_EQ(Resource(self, "other", "qxs4"), "<none>");
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // The error tells an unknown type from an unknown name within a known type.
    EXPECT_EQ(Resource(self, "qxs4", RT_RCDATA), "<none>");
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST_F(Modules, PluginModuleLoadsByItsWindowsPath)
{
    HMODULE module = LoadLibraryA(ModuleWindowsPath().c_str());
    ASSERT_NE(module, nullptr) << qx_sys_last_load_error();
    EXPECT_NE(module, GetModuleHandleA(nullptr));

    char name[MAX_PATH * 4];
    ASSERT_GT(GetModuleFileNameA(module, name, sizeof name), 0u);
    EXPECT_EQ(name, ModuleWindowsPath());
    // A loaded module is also found by its bare file name, in any case.
    EXPECT_EQ(GetModuleHandleA("SYS_TEST_MODULE.8BF"), module);

    typedef int (*ValueFn)();
    auto value = reinterpret_cast<ValueFn>(GetProcAddress(module, "SysTestModuleValue"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 42);
    // Only the module's own exports: not hidden functions, not what it links.
    EXPECT_EQ(GetProcAddress(module, "_Z12HiddenHelperv"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "FindResourceA"), nullptr);

    EXPECT_EQ(Resource(module, "QXS4", "qxs4"), "resource of the test module\n");
    EXPECT_EQ(Resource(module, MAKEINTRESOURCE(7), RT_RCDATA), "numbered resource");
    // RT_RCDATA is type 10, so "#7" and "#10" are the written form of the numbers used above. A
    // plain "7" is a name and finds nothing.
    EXPECT_EQ(Resource(module, "#7", "#10"), "numbered resource");
    EXPECT_EQ(Resource(module, "7", RT_RCDATA), "<none>");
    // Each module sees only its own table.
    EXPECT_EQ(Resource(nullptr, MAKEINTRESOURCE(7), RT_RCDATA), "<none>");
    // A resource found in one module must not load through another module's handle.
    HRSRC foreign = FindResourceA(module, "qxs4", "qxs4");
    EXPECT_EQ(LoadResource(GetModuleHandleA(nullptr), foreign), nullptr);

    // The module reaches its resources through the handle it was given.
    typedef DWORD (*SizeFn)(HMODULE, const char*, const char*);
    auto size = reinterpret_cast<SizeFn>(GetProcAddress(module, "SysTestResourceSize"));
    ASSERT_NE(size, nullptr);
    // The text has 27 characters and a line feed, 28 bytes without a terminator.
    EXPECT_EQ(size(module, "qxs4", "QXS4"), 28u);

    // Unloaded, the module and its resources are gone.
    EXPECT_TRUE(FreeLibrary(module));
    // The old handle must be turned down and not followed, as the memory behind it may be gone.
    EXPECT_EQ(GetModuleFileNameA(module, name, sizeof name), 0u);
    EXPECT_EQ(FindResourceA(module, "qxs4", "qxs4"), nullptr);
}

TEST_F(Modules, LoadingByBareNameAndFailures)
{
    std::string folder = ModuleWindowsPath();
    // Cuts the file name off and leaves the folder, which becomes the current one so that the bare
    // name below can be found.
    folder.resize(folder.find_last_of('\\'));
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    HMODULE module = LoadLibraryA("Sys_Test_Module.8bf");
    ASSERT_NE(module, nullptr) << qx_sys_last_load_error();
    // Loading the same file again gives the same handle and counts as a second load, so it takes
    // two calls of FreeLibrary to match.
    HMODULE again = LoadLibraryA(ModuleWindowsPath().c_str());
    EXPECT_EQ(again, module);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(FreeLibrary(module));

    EXPECT_EQ(LoadLibraryA("C:\\Plugins\\missing.8bf"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // This file exists but is no module, which gives a different error from a missing one, and it
    // must not stay listed as loaded.
    Put("C/Plugins/fake.8bf", "not a module");
    EXPECT_EQ(LoadLibraryA("C:\\Plugins\\FAKE.8bf"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    EXPECT_STRNE(qx_sys_last_load_error(), "");
    EXPECT_EQ(GetModuleHandleA("fake.8bf"), nullptr);
    // The address of a local variable was never a module handle, so it must be refused.
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&folder)));
}

// A module unloaded with its window still open takes the window and its class
// along; a copy loaded afterwards from another folder registers the class
// afresh, so that its windows run its own code and not the code that went.
TEST_F(Modules, AModuleThatGoesTakesItsWindowsAndClassesAlong)
{
    const char* const copies[] = {"C:\\Plugins\\First\\sys_test_module.8bf",
                                  "C:\\Plugins\\Second\\sys_test_module.8bf"};
    for (const char* folder : {"C/Plugins/First", "C/Plugins/Second"}) {
        MakeFolder(folder);
        // Two real copies give two separate files, so the second load cannot be answered with the
        // first module.
        std::filesystem::copy_file(QX_TEST_MODULE, Disk(folder) + "/sys_test_module.8bf");
    }
    // The host's class of the same name and the host's window stay.
    HINSTANCE program = GetModuleHandleA(nullptr);
    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = DefWindowProcA;
    hostClass.hInstance = program;
    hostClass.lpszClassName = kModuleClass;
    ASSERT_NE(RegisterClassA(&hostClass), 0);
    // This window owns the module's windows below and must outlive them.
    HWND host = CreateWindowExA(0, kModuleClass, "host", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, program, nullptr);
    ASSERT_NE(host, nullptr);

    for (const char* copy : copies) {
        SCOPED_TRACE(copy);
        HMODULE module = LoadLibraryA(copy);
        ASSERT_NE(module, nullptr) << qx_sys_last_load_error();
        HWND window = OpenModuleWindow(module, host);
        ASSERT_NE(window, nullptr);
        WNDCLASSA info{};
        ASSERT_TRUE(GetClassInfoA(module, kModuleClass, &info));
        // The class must lead to the procedure of the copy just loaded. A class left over from the
        // first copy would show up here in the second round.
        EXPECT_EQ(info.lpfnWndProc, reinterpret_cast<WNDPROC>(GetProcAddress(module, "SysTestWindowProc")));
        EXPECT_EQ(SendMessageA(window, kAskModule, 0, 0), 42);

        ASSERT_TRUE(FreeLibrary(module));
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(GetClassInfoA(module, kModuleClass, &info));
        EXPECT_TRUE(IsWindow(host));
        // The same class name looked up for the program still gives the host's own procedure:
        // classes go by module as well as by name.
        ASSERT_TRUE(GetClassInfoA(program, kModuleClass, &info));
        EXPECT_EQ(info.lpfnWndProc, &DefWindowProcA);
    }
}
