/*
 * Checks the Win32 file calls and qx_fopen against a temporary drives root, from both sides: files
 * made through the calls are looked up on the Linux disk, and files put on the disk are looked up
 * through the calls. After a failure the tests read the error code at once, before another call
 * can replace it. Failures that a real disk does not give on demand, such as refused creation or
 * short writes, are turned on with the qx_sys switches. Those hold for the whole process, so the
 * fixture resets them before and after each test.
 */
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "sys_fixture.h"

using FileCalls = SysTest;

TEST_F(FileCalls, FopenGoesThroughTheMapping)
{
    MakeFolder("C/Data");
    // The folder is found as "Data" in spite of the different case, while the new file takes the
    // spelling given here.
    FILE* out = qx_fopen("c:\\DATA\\Settings.conf", "wb");
    ASSERT_NE(out, nullptr);
    fputs("stored", out);
    ASSERT_EQ(fclose(out), 0);
    EXPECT_EQ(Get("C/Data/Settings.conf"), "stored");

    FILE* in = qx_fopen("C:\\data\\SETTINGS.CONF", "rb");
    ASSERT_NE(in, nullptr);
    char text[16] = {};
    // The buffer has room for 16 bytes; the six stored ones are what comes back.
    EXPECT_EQ(fread(text, 1, sizeof text, in), 6u);
    fclose(in);

    // A failed open must set both errno, for callers that use the C library, and the Win32 error.
    // A missing folder and a missing file give different Win32 errors.
    errno = 0;
    EXPECT_EQ(qx_fopen("C:\\NoFolder\\x", "wb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // Linux lets fopen open a folder for reading and fails only at the first read, so the refusal
    // has to come from qx_fopen.
    EXPECT_EQ(qx_fopen("C:\\Data", "rb"), nullptr);
    EXPECT_EQ(qx_fopen("C:\\Data\\missing", "rb"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileCalls, FoldersAreCreatedAndRemovedWithWindowsErrors)
{
    EXPECT_TRUE(CreateDirectoryA("C:\\New", nullptr));
    // Neither the case nor the closing backslash makes this another folder.
    EXPECT_FALSE(CreateDirectoryA("c:\\NEW\\", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA("C:\\Missing\\Child", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    Put("C/New/file", "x");
    EXPECT_FALSE(RemoveDirectoryA("C:\\New"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // A file is not removed by the folder call and gets its own error, distinct from that of a
    // name that does not exist.
    EXPECT_FALSE(RemoveDirectoryA("C:\\New\\file"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(RemoveDirectoryA("C:\\Gone"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // The current folder, and what holds it, is in use.
    MakeFolder("C/Busy/Inner");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Busy\\Inner"));
    EXPECT_FALSE(RemoveDirectoryA("C:\\Busy\\Inner"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Moves the current folder to the root of the drive, which releases Inner so that the next
    // call can remove it.
    ASSERT_TRUE(SetCurrentDirectoryA("\\"));
    EXPECT_TRUE(RemoveDirectoryA("C:\\Busy\\Inner"));
    EXPECT_FALSE(std::filesystem::exists(Disk("C/Busy/Inner")));
}

TEST_F(FileCalls, AttributesAndDeletion)
{
    Put("C/f.txt", "x");
    Put("C/ro.txt", "x");
    // Set from the Linux side: the read-only attribute must follow from the missing write
    // permission.
    chmod(Disk("C/ro.txt").c_str(), 0444);
    MakeFolder("C/dir");

    EXPECT_EQ(GetFileAttributesA("C:\\F.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesA("C:\\ro.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesA("C:\\dir"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesA("C:\\none"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The missing part is the folder here and the last name above; the two errors keep them apart.
    EXPECT_EQ(GetFileAttributesA("C:\\none\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    struct Case {
        const char* path;
        DWORD error;
    };
    // On Linux the permission to delete comes from the folder, so a read-only file could be
    // removed there. The call has to refuse it itself, as Windows does.
    const Case refused[] = {
        {"C:\\ro.txt", ERROR_ACCESS_DENIED},
        {"C:\\dir", ERROR_ACCESS_DENIED},
        {"C:\\none", ERROR_FILE_NOT_FOUND},
        {"C:\\none\\x", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(DeleteFileA(c.path)) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // Without this the file would still be refused, as in the table above.
    EXPECT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileA("C:\\RO.TXT"));
    EXPECT_TRUE(DeleteFileA("c:/f.txt"));
    EXPECT_FALSE(std::filesystem::exists(Disk("C/f.txt")));
}

// A symbolic link under the drives root stands for a junction or a
// symbolic link of the system: the link itself is marked as a reparse
// point, what lies through it is not.
TEST_F(FileCalls, ALinkIsAReparsePoint)
{
    Put("C/Target/f.txt", "x");
    std::filesystem::create_directory_symlink(Disk("C/Target"), Disk("C/Junction"));
    std::filesystem::create_symlink(Disk("C/Target/f.txt"), Disk("C/file link"));
    std::filesystem::create_symlink(Disk("C/gone"), Disk("C/dangling"));
    // A closing backslash must not lead through the link, although a closing slash does so on
    // Linux. The dangling link has no target to ask about, so it is reported as a file and not as
    // missing.
    const struct {
        const char* path;
        DWORD attributes;
    } cases[] = {
        {"C:\\Junction", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {"C:\\junction\\", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {"C:\\File Link", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
        {"C:\\dangling", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
        {"C:\\Junction\\f.txt", FILE_ATTRIBUTE_ARCHIVE},
        {"C:\\Target", FILE_ATTRIBUTE_DIRECTORY},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileAttributesA(c.path), c.attributes) << c.path;
}

TEST_F(FileCalls, FindListsMatchesInNameOrder)
{
    Put("C/Group/b.lnk", "12345");
    Put("C/Group/A.lnk", "1");
    Put("C/Group/readme", "1");
    MakeFolder("C/Group/sub");

    // Collects the names a pattern finds, or none if the search does not start. The end of the
    // list and an error both make FindNextFileA return false, so the last error is checked, and
    // before FindClose can change it.
    auto list = [](const char* pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(pattern, &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFileA has already filled in the first entry, so it is stored before the next
        // one is asked for.
        do
            names.push_back(data.cFileName);
        while (FindNextFileA(find, &data));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        return names;
    };
    using Names = std::vector<std::string>;
    // "*.*" also matches names without a dot, such as "readme" and "sub", and below "readme.*"
    // matches "readme" itself.
    EXPECT_EQ(list("C:\\Group\\*.*"), (Names{".", "..", "A.lnk", "b.lnk", "readme", "sub"}));
    EXPECT_EQ(list("c:\\group\\*.LNK"), (Names{"A.lnk", "b.lnk"}));
    EXPECT_EQ(list("C:\\Group\\READ?E"), (Names{"readme"}));
    EXPECT_EQ(list("C:\\Group\\readme.*"), (Names{"readme"}));

    WIN32_FIND_DATAA data;
    // A name without wildcards works as a query for one file's size and attributes.
    HANDLE find = FindFirstFileA("C:\\Group\\b.LNK", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    FindClose(find);
    // The handle was closed just above, and a second close must be noticed and refused.
    EXPECT_FALSE(FindClose(find));

    // No match in an existing folder is "file not found"; a folder that does not exist is "path
    // not found".
    EXPECT_EQ(FindFirstFileA("C:\\Group\\*.exe", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA("C:\\NoGroup\\*.*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A drive root has no "." and ".." entries.
    EXPECT_EQ(list("C:\\*"), (Names{"Group"}));
}

TEST_F(FileCalls, CopyAndMove)
{
    Put("C/src.bin", "payload");
    // TRUE refuses an existing target. The next copy differs from this one only in case and must
    // be refused for that reason.
    EXPECT_TRUE(CopyFileA("C:\\src.bin", "C:\\copy.bin", TRUE));
    EXPECT_EQ(Get("C/copy.bin"), "payload");
    EXPECT_FALSE(CopyFileA("C:\\src.bin", "C:\\COPY.BIN", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // New content, so that a real overwrite can be told from a copy left as it was.
    Put("C/src.bin", "new");
    EXPECT_TRUE(CopyFileA("C:\\src.bin", "C:\\COPY.BIN", FALSE));
    EXPECT_EQ(Get("C/copy.bin"), "new");
    EXPECT_FALSE(CopyFileA("C:\\none", "C:\\x", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // A move does not replace its target, and its error differs from the one a refused copy gives.
    EXPECT_FALSE(MoveFileA("C:\\src.bin", "C:\\copy.bin"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileA("C:\\src.bin", "C:\\moved.bin"));
    EXPECT_FALSE(std::filesystem::exists(Disk("C/src.bin")));
    // Only the case changes here, so the target name already leads to the source itself. That must
    // count as a rename and not as an existing target.
    EXPECT_TRUE(MoveFileA("C:\\moved.bin", "C:\\MOVED.bin"));
    EXPECT_EQ(Get("C/MOVED.bin"), "new");
}

TEST_F(FileCalls, CreationFailuresAreInjected)
{
    MakeFolder("C/Dest");
    // The pattern is compared with the Windows path without regard to case, so it catches
    // "C:\Dest\Plugin.DLL" but not the text file.
    qx_sys_fail_create("c:\\dest\\*.dll");
    errno = 0;
    EXPECT_EQ(qx_fopen("C:\\Dest\\Plugin.DLL", "wb"), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    FILE* other = qx_fopen("C:\\Dest\\readme.txt", "wb");
    ASSERT_NE(other, nullptr);
    fclose(other);

    // Patterns add up: the copy to x.dll below is still refused by the first one. The closing
    // backslash in the CreateDirectoryA call does not hide the folder from this pattern.
    qx_sys_fail_create("C:\\Dest\\Sub");
    EXPECT_FALSE(CreateDirectoryA("C:\\Dest\\Sub\\", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CopyFileA("C:\\Dest\\readme.txt", "C:\\Dest\\x.dll", FALSE));
    EXPECT_FALSE(std::filesystem::exists(Disk("C/Dest/x.dll")));

    // A null pattern ends the refusals, so the folder refused above can now be made.
    qx_sys_fail_create(nullptr);
    EXPECT_TRUE(CreateDirectoryA("C:\\Dest\\Sub\\", nullptr));

    // A move out of a matching file fails; a move into its name does not.
    qx_sys_fail_move_from("*.tmp");
    Put("C/Dest/new.tmp", "new");
    // The refused move must leave its source in place, because the last move of this test needs
    // it.
    EXPECT_FALSE(MoveFileA("C:\\Dest\\new.tmp", "C:\\Dest\\new.txt"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(MoveFileA("C:\\Dest\\readme.txt", "C:\\Dest\\back.tmp"));
    qx_sys_fail_move_from(nullptr);
    EXPECT_TRUE(MoveFileA("C:\\Dest\\new.tmp", "C:\\Dest\\new.txt"));
}

// As on Windows, whoever the user is: a read-only file is not opened for
// writing in any mode, and is left as it was.
TEST_F(FileCalls, AReadOnlyFileIsNotOpenedForWriting)
{
    Put("C/ro.txt", "kept");
    ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
    // "r+b" is in the list because it writes without emptying the file first, and "wb" because it
    // must be refused before it empties anything.
    for (const char* mode : {"wb", "ab", "r+b", "w+"}) {
        errno = 0;
        // Both errors are cleared in each round so that a value left from the round before cannot
        // pass the check.
        SetLastError(0);
        EXPECT_EQ(qx_fopen("C:\\RO.TXT", mode), nullptr) << mode;
        EXPECT_EQ(errno, EACCES) << mode;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << mode;
    }
    EXPECT_EQ(Get("C/ro.txt"), "kept");
    FILE* in = qx_fopen("C:\\ro.txt", "rb");
    ASSERT_NE(in, nullptr);
    fclose(in);

    ASSERT_TRUE(SetFileAttributesA("C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
    // With the attribute gone "wb" works again and empties the file, which is why the text read
    // below is empty.
    FILE* out = qx_fopen("C:\\ro.txt", "wb");
    ASSERT_NE(out, nullptr);
    fclose(out);
    EXPECT_EQ(Get("C/ro.txt"), "");
}

TEST_F(FileCalls, ShortWritesAndFailedClosesAreInjected)
{
    // The limit covers the writes to the file together, not each one: six bytes fit, then four of
    // the next six, then none. fwrite itself reports the shortfall, before any flush or close.
    qx_sys_set_write_limit(10);
    FILE* out = qx_fopen("C:\\limited.bin", "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(fwrite("123456", 1, 6, out), 6u);
    EXPECT_EQ(fwrite("abcdef", 1, 6, out), 4u);
    EXPECT_EQ(fwrite("z", 1, 1, out), 0u);
    fclose(out);
    EXPECT_EQ(Get("C/limited.bin"), "123456abcd");

    // A copy that runs out of room fails and leaves nothing behind.
    Put("C/big.bin", std::string(100, 'x'));
    // Half of the 100 bytes would fit, so the copy fails partway and the target it began must be
    // gone.
    qx_sys_set_write_limit(50);
    EXPECT_FALSE(CopyFileA("C:\\big.bin", "C:\\big2.bin", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_FALSE(std::filesystem::exists(Disk("C/big2.bin")));

    // -1 lifts the limit, so that only the close can fail in what follows.
    qx_sys_set_write_limit(-1);
    qx_sys_set_close_fails(true);
    out = qx_fopen("C:\\closing.bin", "w+b");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(fwrite("data", 1, 4, out), 4u);
    // The C library requires a seek between writing and reading on the same stream.
    EXPECT_EQ(fseek(out, 0, SEEK_SET), 0);
    char back[4];
    EXPECT_EQ(fread(back, 1, 4, out), 4u);
    // Only the result of the close is turned into a failure; the data has still reached the disk,
    // as the next check shows.
    EXPECT_NE(fclose(out), 0);
    EXPECT_EQ(Get("C/closing.bin"), "data");

    // Reading is never affected.
    FILE* in = qx_fopen("C:\\closing.bin", "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(fclose(in), 0);
}

TEST_F(FileCalls, FreeSpaceIsConfiguredPerDrive)
{
    MakeFolder("C/Program Files");
    // 5 * 1024 * 1024 is 5242880 bytes, and both calls below must arrive at that figure.
    qx_sys_set_free_space('C', 5 * 1024 * 1024);
    ULARGE_INTEGER free, total, totalFree;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\Program Files\\", &free, &total, &totalFree));
    EXPECT_EQ(free.QuadPart, 5u * 1024 * 1024);
    EXPECT_GE(total.QuadPart, free.QuadPart);

    DWORD sectorsPerCluster, bytesPerSector, freeClusters, totalClusters;
    ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
    // The cast makes the product 64 bits wide; three DWORDs multiplied as they are could overflow
    // on a larger drive.
    EXPECT_EQ(static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector * freeClusters, 5u * 1024 * 1024);

    // The total and overall free pointers may be null when only the caller's free space is wanted.
    EXPECT_FALSE(GetDiskFreeSpaceExA("Q:\\x", &free, nullptr, nullptr));
    EXPECT_FALSE(GetDiskFreeSpaceExA("C:\\NoSuchFolder\\", &free, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // -1 takes the fixed figure away, so the call must answer with something else.
    qx_sys_set_free_space('C', -1);
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &free, nullptr, nullptr));
    EXPECT_NE(free.QuadPart, 5u * 1024 * 1024);

    // A drives root may fix its drives' free space; the switch still goes first.
    Put("free-space.txt", "D: 1\nc: 7340032\n");
    // The entry is found on the second line and with a small drive letter. 7340032 is 7 * 1024 *
    // 1024, different from the figure set above, so the two sources cannot be confused.
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &free, nullptr, nullptr));
    EXPECT_EQ(free.QuadPart, 7340032u);
    qx_sys_set_free_space('C', 5 * 1024 * 1024);
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &free, nullptr, nullptr));
    EXPECT_EQ(free.QuadPart, 5u * 1024 * 1024);
    qx_sys_set_free_space('C', -1);
}

TEST_F(FileCalls, SystemFunctionsCanBeMissing)
{
    Put("C/here", "x");
    // The functions are fetched by name at run time, so that a program can do without one that is
    // missing.
    typedef BOOL (*ExistsFn)(LPCSTR);
    HMODULE shlwapi = LoadLibraryA("shlwapi.dll");
    ASSERT_NE(shlwapi, nullptr);
    auto exists = reinterpret_cast<ExistsFn>(GetProcAddress(shlwapi, "PathFileExistsA"));
    ASSERT_NE(exists, nullptr);
    EXPECT_TRUE(exists("C:\\HERE"));
    EXPECT_FALSE(exists("C:\\there"));
    // The function belongs to kernel32, and a library must not hand out another one's exports.
    EXPECT_EQ(GetProcAddress(shlwapi, "GetDiskFreeSpaceExA"), nullptr);
    EXPECT_TRUE(FreeLibrary(shlwapi));

    // Found without the ".dll" ending.
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(GetProcAddress(kernel, "GetDiskFreeSpaceExA"), nullptr);
    EXPECT_EQ(GetProcAddress(kernel, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    // The switches act on lookups made from now on, even in libraries that are already loaded.
    qx_sys_set_missing("GetDiskFreeSpaceExA", true);
    qx_sys_set_missing("PathFileExistsA", true);
    EXPECT_EQ(GetProcAddress(kernel, "GetDiskFreeSpaceExA"), nullptr);
    EXPECT_EQ(GetProcAddress(LoadLibraryA("SHLWAPI.DLL"), "PathFileExistsA"), nullptr);
    // The window system's functions come through the same switches.
    HMODULE user = LoadLibraryA("USER32.DLL");
    EXPECT_NE(GetProcAddress(user, "UpdateLayeredWindow"), nullptr);
    qx_sys_set_missing("UpdateLayeredWindow", true);
    EXPECT_EQ(GetProcAddress(user, "UpdateLayeredWindow"), nullptr);

    // A library's name works in the same switch. The load fails although the library was loaded a
    // few lines above.
    qx_sys_set_missing("SHLWAPI.DLL", true);
    EXPECT_EQ(LoadLibraryA("SHLWAPI.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}
