/*
 * Tests RegistryAccess in two groups. The text functions, which split a value path and turn raw
 * data into text, run without a fixture because they touch no registry. The others work on the
 * test system's registry: they write, read, enumerate and delete by path, where the part after the
 * last backslash names the value. SetRaw and KeyExists go past the class straight to the system
 * calls, so its results are checked independently. Both registry tests end by requiring that no
 * key is left open.
 */
#include <cstring>
#include <string>

#include "platform/sys_fixture.h"
#include "setup/RegistryAccess.h"

namespace {

using RegistryAccessTest = SysTest;

// Stores exactly the given bytes, which allows a string without its NUL, something WriteString is
// not asked to produce. A null name sets the key's default value. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void SetRaw(HKEY root, const char* key, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(h, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(h);
}

// Closes the key again, as a handle left here would spoil the count of open keys at the end of the
// test.
bool KeyExists(const char* key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

TEST(RegistryAccessText, ValuePathsSplitAtTheLastBackslash)
{
    struct Case {
        const char* path;
        bool ok;
        const char* key;
        const char* value;
    };
    // Key and value are bounded separately: 1000 characters need 1001 bytes, one more than either
    // buffer has.
    const std::string longKey = std::string(1000, 'k') + "\\v";
    const std::string longValue = "key\\" + std::string(1000, 'v');
    // A path ending in a backslash gives an empty value name, meaning the key's default value; one
    // without a backslash gives an empty key.
    const Case cases[] = {
        {"SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath\\", true, "SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath", ""},
        {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir", true,
         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"},
        {"NoBackslash", true, "", "NoBackslash"},
        {longKey.c_str(), false, "", ""},
        {longValue.c_str(), false, "", ""},
    };
    RegistryAccess access;
    for (const Case& c : cases) {
        char key[1000], value[1000];
        EXPECT_EQ(access.SplitValuePath(c.path, key, sizeof key, value, sizeof value), c.ok) << c.path;
        if (c.ok) {
            EXPECT_STREQ(key, c.key);
            EXPECT_STREQ(value, c.value);
        }
    }
    char small[4], value[16];
    EXPECT_FALSE(access.SplitValuePath("long key\\v", small, sizeof small, value, sizeof value));
}

TEST(RegistryAccessText, ValuesBecomeText)
{
    struct Case {
        const char* what;
        std::string data;
        DWORD type;
        bool ok;
        const char* text;
    };
    const int32_t five = 5, minus = -7;
    // The lengths are explicit so that embedded NULs survive in the data: "C:\Plug-Ins" is 11
    // characters and its NUL the 12th. A string ends at its first NUL, so "junk" is dropped, and
    // variables are not expanded. Unsupported types, and a number of fewer than 4 bytes, answer
    // false but still leave a message in the buffer.
    const Case cases[] = {
        {"string", std::string("C:\\Plug-Ins\0", 12), REG_SZ, true, "C:\\Plug-Ins"},
        {"string without its NUL", "C:\\Plug", REG_SZ, true, "C:\\Plug"},
        {"expandable", std::string("%SystemRoot%\0junk", 17), REG_EXPAND_SZ, true, "%SystemRoot%"},
        {"number", std::string(reinterpret_cast<const char*>(&five), 4), REG_DWORD, true, "5"},
        {"negative number", std::string(reinterpret_cast<const char*>(&minus), 4), REG_DWORD, true, "-7"},
        {"short number", "ab", REG_DWORD, false, "Can't convert to string"},
        {"raw bytes", "\x01\x02", REG_BINARY, false, "Binary data"},
        {"list", std::string("a\0b\0\0", 5), REG_MULTI_SZ, false, "Can't convert to string"},
    };
    RegistryAccess access;
    for (const Case& c : cases) {
        char out[64];
        std::memset(out, 'X', sizeof out);  // no NUL in the buffer before the call
        EXPECT_EQ(access.ValueToText(reinterpret_cast<const uint8_t*>(c.data.data()),
                                     static_cast<uint32_t>(c.data.size()), c.type, out, sizeof out),
                  c.ok)
            << c.what;
        EXPECT_STREQ(out, c.text) << c.what;
    }
    char tiny[4];
    // The data is a valid string of 10 bytes with its NUL, too long for 4. The result is then
    // empty, not a message and not a cut piece.
    EXPECT_FALSE(access.ValueToText(reinterpret_cast<const uint8_t*>("long text"), 10, REG_SZ, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

TEST_F(RegistryAccessTest, StringsAreWrittenAndReadByPath)
{
    RegistryAccess access;
    const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarnell Quendle 2.0\\";
    EXPECT_TRUE(access.WriteString(kRegistryLocalMachine, (std::string(key) + "DisplayName").c_str(),
                                   "Tarnell Quendle 2.0 (Remove Only)"));
    char text[1000];
    // The value's name is found although its case differs from the one written.
    ASSERT_TRUE(
        access.ReadString(kRegistryLocalMachine, (std::string(key) + "displayname").c_str(), text, sizeof text));
    EXPECT_STREQ(text, "Tarnell Quendle 2.0 (Remove Only)");
    EXPECT_FALSE(
        access.ReadString(kRegistryCurrentUser, (std::string(key) + "DisplayName").c_str(), text, sizeof text));
    // 4 is not one of the root numbers the class accepts, so nothing is written.
    EXPECT_FALSE(access.WriteString(4, "SOFTWARE\\x", "y"));

    // A REG_SZ stored without its NUL reads as exactly its bytes.
    SetRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath", nullptr, REG_SZ, "C:\\PS7", 6);
    ASSERT_TRUE(
        access.ReadString(kRegistryLocalMachine, "SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath\\", text, sizeof text));
    EXPECT_STREQ(text, "C:\\PS7");
    // A value is read at its length; only the caller's buffer bounds it.
    const std::string big(300, 'x');
    SetRaw(HKEY_CURRENT_USER, "Software\\Jasc\\PSP\\ImageProcessingFilter", "Directory1", REG_SZ, big.c_str(),
           static_cast<DWORD>(big.size() + 1));
    ASSERT_TRUE(access.ReadString(kRegistryCurrentUser, "Software\\Jasc\\PSP\\ImageProcessingFilter\\Directory1", text,
                                  sizeof text));
    EXPECT_EQ(std::string(text), big);
    // 300 characters need 301 bytes with the NUL, so a buffer of exactly 300 must be refused.
    EXPECT_FALSE(access.ReadString(kRegistryCurrentUser, "Software\\Jasc\\PSP\\ImageProcessingFilter\\Directory1", text,
                                   big.size()));

    // Adds a second subkey beside "7.0" from above, giving the indexes 0 and 1. Index 2 is past
    // the end, and a buffer of 2 bytes cannot take "CS" and its NUL.
    SetRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\Adobe\\Photoshop\\CS", "x", REG_SZ, "", 1);
    char name[256];
    ASSERT_TRUE(access.EnumSubkey(kRegistryLocalMachine, "SOFTWARE\\Adobe\\Photoshop", 1, name, sizeof name));
    EXPECT_STREQ(name, "CS");
    EXPECT_FALSE(access.EnumSubkey(kRegistryLocalMachine, "SOFTWARE\\Adobe\\Photoshop", 2, name, sizeof name));
    EXPECT_FALSE(access.EnumSubkey(kRegistryLocalMachine, "SOFTWARE\\Adobe\\Photoshop", 1, name, 2));
    EXPECT_EQ(qx_sys_registry_open_keys(), 0);
}

TEST_F(RegistryAccessTest, KeyTreesAreDeletedAndAnUndeletableSubkeyStopsTheDeletion)
{
    RegistryAccess access;
    // Writing a value creates the missing keys on its way, so these five lines build a tree two
    // levels deep below "P" and a neighbour that must survive.
    for (const char* path : {"SOFTWARE\\U\\P\\A\\A1\\v", "SOFTWARE\\U\\P\\A\\A2\\v", "SOFTWARE\\U\\P\\B\\v",
                             "SOFTWARE\\U\\P\\v", "SOFTWARE\\U\\Other\\v"})
        ASSERT_TRUE(access.WriteString(kRegistryLocalMachine, path, "1"));
    EXPECT_TRUE(access.DeleteKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\U\\P"));
    EXPECT_FALSE(KeyExists("SOFTWARE\\U\\P"));
    EXPECT_TRUE(KeyExists("SOFTWARE\\U\\Other"));
    EXPECT_TRUE(access.DeleteKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\U\\P"));  // already gone: done
    // An empty or null path would leave the root itself as the target, so it is refused instead of
    // counting as already gone.
    EXPECT_FALSE(access.DeleteKeyTree(HKEY_LOCAL_MACHINE, ""));
    EXPECT_FALSE(access.DeleteKeyTree(HKEY_LOCAL_MACHINE, nullptr));

    ASSERT_TRUE(access.WriteString(kRegistryLocalMachine, "SOFTWARE\\U\\Q\\Stuck\\Deeper\\v", "1"));
    ASSERT_TRUE(access.WriteString(kRegistryLocalMachine, "SOFTWARE\\U\\Q\\Zed\\v", "1"));
    // The pattern blocks deletion of "Stuck" but not of the key below it. Subkeys go first, so
    // "Deeper" disappears before "Stuck" fails. A loop that keeps taking the first remaining
    // subkey would meet "Stuck" forever. "Zed" survives because the deletion stops at the first
    // failure.
    qx_sys_deny_registry_delete("*\\Stuck");
    EXPECT_FALSE(access.DeleteKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\U\\Q"));  // returns instead of looping
    EXPECT_TRUE(KeyExists("SOFTWARE\\U\\Q\\Stuck"));
    EXPECT_FALSE(KeyExists("SOFTWARE\\U\\Q\\Stuck\\Deeper"));
    EXPECT_TRUE(KeyExists("SOFTWARE\\U\\Q\\Zed"));
    EXPECT_EQ(qx_sys_registry_open_keys(), 0);
}

}  // namespace
