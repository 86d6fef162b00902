/*
 * Exercises the Win32 registry calls against a store kept in one file, which processes with the
 * same drives root share. SetString and GetString open, use and close a key in a single call, so
 * most tests set up and check values through them and use raw handles where the handle itself
 * matters. Some tests fork: the children do their part, leave through _exit and report by exit
 * status, because a gtest failure recorded in a child does not reach the parent. Other tests write
 * damaged bytes straight into the file and expect both readers and writers to be refused.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "sys_fixture.h"

namespace {

using Registry = SysTest;

// Creates the key if needed and stores the text with its terminating zero. A failed ASSERT returns
// from this helper alone, so the calling test carries on. A null name addresses the key's default
// value.
void SetString(HKEY root, const char* key, const char* name, const char* text)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>(std::strlen(text) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(h);
}

// Returns an empty string on any failure, so a caller who must tell that from an empty value
// passes status. Values over 256 bytes do not fit the buffer and count as failures too.
std::string GetString(HKEY root, const char* key, const char* name, LONG* status = nullptr)
{
    HKEY h = nullptr;
    LONG result = RegOpenKeyExA(root, key, 0, KEY_READ, &h);
    char buffer[256] = {};
    DWORD size = sizeof buffer, type = 0;
    if (result == ERROR_SUCCESS) {
        // The buffer starts zeroed and size is passed as its full length; the call replaces size
        // with the length of the value.
        result = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(h);
    }
    if (status)
        *status = result;
    return result == ERROR_SUCCESS ? std::string(buffer) : std::string();
}

std::vector<char> FileBytes(const std::string& path)
{
    // Binary mode and raw stream iterators keep every byte, whitespace included, so two snapshots
    // can be compared exactly. A file that cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Registry, ValuesOfEveryTypeSurviveASecondProcess)
{
    // The null name writes the default value, which the child reads back under the name "" and
    // through a path in different case.
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath", nullptr, "C:\\PS\\Plug-Ins");
    HKEY h = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tarnell", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
        ERROR_SUCCESS);
    // The top bit is set, so a store that narrowed or sign-changed the number would show up.
    const DWORD number = 0xFFFFFFFB;
    // The zero in the middle would cut the value short if it were treated as text; the child
    // checks the length 3 and the last byte.
    const BYTE raw[3] = {1, 0, 2};
    const char expand[] = "%SystemRoot%\\x";
    EXPECT_EQ(RegSetValueExA(h, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(h, "Raw", 0, REG_BINARY, raw, 3), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(h, "Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof expand),
              ERROR_SUCCESS);
    RegCloseKey(h);

    // Another process with the same drives root reads it all back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok =
            GetString(HKEY_LOCAL_MACHINE, "software\\ADOBE\\photoshop\\7.0\\pluginpath", "") == "C:\\PS\\Plug-Ins";
        HKEY k = nullptr;
        ok = ok && RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tarnell", 0, KEY_READ, &k) == ERROR_SUCCESS;
        // The size argument is both input and output, so it is set to the buffer's length again
        // before the next query.
        DWORD type = 0, value = 0, size = 4;
        ok =
            ok && RegQueryValueExA(k, "count", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
        ok = ok && type == REG_DWORD && value == 0xFFFFFFFB;
        BYTE bytes[8];
        size = sizeof bytes;
        ok = ok && RegQueryValueExA(k, "Raw", nullptr, &type, bytes, &size) == ERROR_SUCCESS && size == 3 &&
             type == REG_BINARY && bytes[2] == 2;
        const char written[] = "written by the child";
        ok = ok && RegCloseKey(k) == ERROR_SUCCESS;
        // Written by the child and read by the parent after waitpid, so sharing is shown in both
        // directions.
        SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Child", "Note", written);
        // _exit keeps the child from running the test's teardown and the parent's exit handlers on
        // shared files.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Child", "Note"), "written by the child");

    // Names keep their case; subkeys enumerate by name.
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\Photoshop\\CS", "x", "y");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\Photoshop\\6.0", "x", "y");
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\Photoshop", 0, KEY_READ, &h), ERROR_SUCCESS);
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(h, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        names.push_back(name);
    RegCloseKey(h);
    // The keys were created in the order 7.0, CS, 6.0, so this result cannot be plain creation
    // order.
    EXPECT_EQ(names, (std::vector<std::string>{"6.0", "7.0", "CS"}));
}

TEST_F(Registry, SizesAccessAndMissingNamesAnswerAsTheSystemDoes)
{
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", "Name", "twelve chars");
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD size = 0, type = 0;
    // A null data pointer asks for the size alone: 12 characters and the terminator make 13.
    EXPECT_EQ(RegQueryValueExA(h, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 13u);
    char small[4];
    size = sizeof small;
    // A buffer that is too small gives ERROR_MORE_DATA, and size comes back as the 13 bytes
    // needed, so a caller can allocate and ask again.
    EXPECT_EQ(RegQueryValueExA(h, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(RegQueryValueExA(h, "Other", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A handle opened for reading cannot write.
    EXPECT_EQ(RegSetValueExA(h, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_ACCESS_DENIED);
    RegCloseKey(h);
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    // A key path is relative to its root and may not begin with a backslash.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\SOFTWARE", 0, KEY_READ, &h), ERROR_BAD_PATHNAME);

    DWORD disposition = 0;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, &disposition),
        ERROR_SUCCESS);
    // The key was made by SetString at the top, so creating it again opens it and says so through
    // the disposition.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(RegDeleteValueA(h, "Name"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(h, "Name"), ERROR_FILE_NOT_FOUND);
    // Nothing the file could not hold is taken.
    const std::string longName(16384, 'n');
    // The name has 16384 characters, one more than the 16383 that Windows allows for a value name.
    EXPECT_EQ(RegSetValueExA(h, longName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
              ERROR_INVALID_PARAMETER);
    // The stated size is 1048577 bytes, one past 1 MiB, while longName holds 16385 with its
    // terminator. The size therefore has to be refused before the data is read.
    EXPECT_EQ(RegSetValueExA(h, "Big", 0, REG_BINARY, reinterpret_cast<const BYTE*>(longName.c_str()), (1u << 20) + 1),
              ERROR_INVALID_PARAMETER);
    std::string deep = "k";
    // Starts at 1 because deep already holds one level: 512 more make 513, one past the 512 levels
    // that a single call may create.
    for (int i = 1; i < 513; ++i)
        deep += "\\k";
    HKEY tooDeep = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, deep.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &tooDeep, nullptr),
        ERROR_INVALID_PARAMETER);
    RegCloseKey(h);
}

TEST_F(Registry, KeysWithSubkeysCannotBeDeletedAndDeletedKeysReadAsSuch)
{
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\U\\Product\\Sub", "v", "1");
    HKEY product = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\U\\Product", 0, KEY_ALL_ACCESS, &product), ERROR_SUCCESS);
    // Product still has the subkey Sub, so it cannot go yet. Deletion has to work from the bottom
    // up.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\U\\Product"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(product, "Sub"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(product, "Sub"), ERROR_FILE_NOT_FOUND);
    // The key is deleted although the handle product is still open. The handle stays closable, but
    // enumerating through it answers ERROR_KEY_DELETED.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\U\\Product"), ERROR_SUCCESS);
    char name[64];
    EXPECT_EQ(RegEnumKeyA(product, 0, name, sizeof name), ERROR_KEY_DELETED);
    RegCloseKey(product);

    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked", "v", "1");
    // The pattern is matched against the full key path, root name included, and Lock* covers
    // Locked. Passing null lifts the ban, after which the same delete succeeds.
    qx_sys_deny_registry_delete("HKEY_LOCAL_MACHINE\\SOFTWARE\\Lock*");
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked"), ERROR_ACCESS_DENIED);
    qx_sys_deny_registry_delete(nullptr);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked"), ERROR_SUCCESS);
}

TEST_F(Registry, ADamagedFileIsReportedAndNeverOverwritten)
{
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keep", "v", "value");
    const std::string file = qx_sys_registry_file();
    // This snapshot of an intact file is the source of the damaged variants that start from real
    // data, and it is put back at the end.
    const std::vector<char> good = FileBytes(file);
    ASSERT_GT(good.size(), 16u);

    struct Damage {
        const char* what;
        std::vector<char> bytes;
        const char* problem;
    };
    std::vector<char> flipped = good;
    // One bit changes in the middle while the length and the leading bytes stay the same, which
    // leaves the checksum to notice it.
    flipped[good.size() / 2] ^= 0x40;
    std::vector<char> badMagic = good;
    badMagic[0] = 'X';
    const std::vector<Damage> cases = {
        {"cut short", std::vector<char>(good.begin(), good.end() - 3), "header says"},
        {"a flipped bit", flipped, "checksum"},
        {"another format", badMagic, "not a registry file"},
        {"empty", {}, "not a registry file"},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the registry reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(damage.bytes.data(), damage.bytes.size());
        LONG status = 0;
        GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keep", "v", &status);
        // The key is gone from view, but the answer must be ERROR_BADDB and not
        // ERROR_FILE_NOT_FOUND, which a caller would take for an ordinary missing key.
        EXPECT_EQ(status, ERROR_BADDB);
        HKEY h = nullptr;
        // Writing is refused as well. If a create were allowed to start from an empty registry,
        // saving it would replace the damaged file.
        EXPECT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_BADDB);
        EXPECT_NE(std::string(qx_sys_registry_problem()).find(damage.problem), std::string::npos)
            << qx_sys_registry_problem();
        EXPECT_EQ(FileBytes(file), damage.bytes);  // left as it was for someone to look at
    }
    // A sweep of every cut: each is refused, none crashes.
    for (size_t length = 0; length < good.size(); ++length) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(good.data(), static_cast<std::streamsize>(length));
        LONG status = 0;
        GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keep", "v", &status);
        // ASSERT stops at the first length that is accepted and prints it.
        ASSERT_EQ(status, ERROR_BADDB) << length;
    }
    // With the good bytes back, the value reads again in the same process, so an earlier refusal
    // does not stick.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(good.data(), good.size());
    EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keep", "v"), "value");

    // A change that cannot be written leaves the old file whole.
    const std::string temporary = file + ".new." + std::to_string(getpid());
    ASSERT_EQ(mkdir(temporary.c_str(), 0777), 0);
    HKEY h = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Keep\\Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
        ERROR_CANTWRITE);
    EXPECT_EQ(FileBytes(file), good);
    rmdir(temporary.c_str());
}

// Four processes each add 25 values under a key of their own, 100 in all, into the same file. A
// writer that saved a stale copy would drop values of the others, and a count below would fall
// short.
TEST_F(Registry, ConcurrentWritersLoseNothing)
{
    const int kWriters = 4, kEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < kEach; ++i) {
                const std::string key = "SOFTWARE\\W" + std::to_string(w);
                SetString(HKEY_LOCAL_MACHINE, key.c_str(), ("v" + std::to_string(i)).c_str(), "x");
            }
            _exit(0);
        }
        children.push_back(child);
    }
    // All children are waited for before anything is counted, so no write is still under way.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; ++w) {
        HKEY h = nullptr;
        const std::string key = "SOFTWARE\\W" + std::to_string(w);
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
        char name[32];
        DWORD count = 0, size = sizeof name;
        while (RegEnumValueA(h, count, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            ++count;
            // The call replaced size with the length of the name, 2 for "v0". Left like that, the
            // next name would not fit and the loop would end early with too low a count.
            size = sizeof name;
        }
        RegCloseKey(h);
        EXPECT_EQ(count, static_cast<DWORD>(kEach)) << key;
    }
}

}  // namespace
