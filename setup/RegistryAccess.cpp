/*
 * Turns a root code and a path into an opened key, does its work there and closes the key again,
 * so no handle outlives a call. Reading splits the path, queries the value in two steps and has
 * ValueToText make text of it; writing shares the split and stores REG_SZ. DeleteKeyTree takes a
 * key handle instead of a root code, because it calls itself with the opened parent of each
 * subkey. Failures come back as false, without the system's error code.
 */
#include "setup/RegistryAccess.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Copies `text` and its NUL when they fit in `length`; else leaves "" and fails.
bool CopyText(const char* text, size_t count, char* out, size_t length)
{
    if (!out || length == 0)
        return false;
    if (count + 1 > length) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text, count);
    out[count] = '\0';
    return true;
}

bool CopyText(const char* text, char* out, size_t length)
{
    return CopyText(text, std::strlen(text), out, length);
}

// A value path split into its key and its value name.
struct ValuePath {
    // Room for the longest part that SplitValuePath accepts, and its NUL.
    char key[RegistryAccess::kMaxPart + 1];
    char value[RegistryAccess::kMaxPart + 1];
};

}  // namespace

HKEY RegistryAccess::RootKey(int root)
{
    switch (root) {
    case kRegistryClassesRoot: return HKEY_CLASSES_ROOT;
    case kRegistryCurrentUser: return HKEY_CURRENT_USER;
    case kRegistryLocalMachine: return HKEY_LOCAL_MACHINE;
    default: return nullptr;
    }
}

bool RegistryAccess::EnumSubkey(int root, const char* key, uint32_t index, char* out, size_t length)
{
    HKEY rootKey = RootKey(root);
    HKEY opened = nullptr;
    if (!rootKey || !key || RegOpenKeyExA(rootKey, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    char name[kMaxSubkeyName + 1];
    // Fails as well once `index` is past the last subkey, which ends a count upwards from 0.
    const bool found = RegEnumKeyA(opened, index, name, sizeof name) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return found && CopyText(name, out, length);
}

bool RegistryAccess::SplitValuePath(const char* path, char* key, size_t keySize, char* value, size_t valueSize)
{
    if (!path)
        return false;
    const char* slash = std::strrchr(path, '\\');
    // "Software\App\Dir" gives the key "Software\App" and the value "Dir". Without a backslash the
    // key is empty, which opens the root itself.
    const size_t keyLength = slash ? static_cast<size_t>(slash - path) : 0;
    const char* name = slash ? slash + 1 : path;
    if (keyLength > kMaxPart || std::strlen(name) > kMaxPart)
        return false;
    return CopyText(path, keyLength, key, keySize) && CopyText(name, value, valueSize);
}

bool RegistryAccess::ValueToText(const uint8_t* data, uint32_t size, DWORD type, char* out, size_t length)
{
    // Null data is accepted with size 0, as an empty vector may hand it over.
    if (!data && size)
        return false;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // The stored bytes need not end in a NUL: stop at the size.
        const auto* text = reinterpret_cast<const char*>(data);
        const void* nul = size ? std::memchr(text, '\0', size) : nullptr;
        const size_t count = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
        return CopyText(text, count, out, length);
    }
    case REG_DWORD: {
        if (size != 4) {
            CopyText("Can't convert to string", out, length);
            return false;
        }
        int32_t number = 0;
        // Copied, because the bytes need not be aligned for an int32_t.
        std::memcpy(&number, data, 4);
        // The longest number, "-2147483648", takes 12 bytes with its NUL.
        char text[16];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
        return CopyText(text, out, length);
    }
    // The buffer holds a readable note even though the result is false, so the two must be told
    // apart by the return value.
    case REG_BINARY: CopyText("Binary data", out, length); return false;
    default: CopyText("Can't convert to string", out, length); return false;
    }
}

bool RegistryAccess::ReadString(int root, const char* path, char* out, size_t length)
{
    ValuePath split;
    HKEY rootKey = RootKey(root);
    if (!rootKey || !SplitValuePath(path, split.key, sizeof split.key, split.value, sizeof split.value))
        return false;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(rootKey, split.key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    // Read at its length, which the first query tells.
    DWORD size = 0, type = 0;
    std::vector<uint8_t> data;
    LONG status = RegQueryValueExA(opened, split.value, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        data.resize(size);
        // If the value has grown since the first query, this one fails and so does the read.
        // `size` is set again to the bytes really delivered.
        status = RegQueryValueExA(opened, split.value, nullptr, &type, data.data(), &size);
    }
    RegCloseKey(opened);
    return status == ERROR_SUCCESS && ValueToText(data.data(), size, type, out, length);
}

bool RegistryAccess::WriteString(int root, const char* path, const char* text)
{
    ValuePath split;
    HKEY rootKey = RootKey(root);
    if (!rootKey || !text || !SplitValuePath(path, split.key, sizeof split.key, split.value, sizeof split.value))
        return false;
    HKEY opened = nullptr;
    // An existing key is opened; otherwise it is created, along with the missing keys above it.
    if (RegOpenKeyExA(rootKey, split.key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS &&
        RegCreateKeyExA(rootKey, split.key, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS)
        return false;
    // The stored size of a REG_SZ includes its NUL.
    const DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
    const LONG status = RegSetValueExA(opened, split.value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

bool RegistryAccess::DeleteKeyTree(HKEY rootKey, const char* key)
{
    // An empty name would open `rootKey` itself, and the loop below would then delete everything
    // under it.
    if (!key || !*key)
        return false;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(rootKey, key, 0, DELETE | KEY_ENUMERATE_SUB_KEYS, &opened) != ERROR_SUCCESS)
        return true;
    char name[kMaxSubkeyName + 1];
    char previous[kMaxSubkeyName + 1] = "";
    bool ok = true;
    // The first subkey again and again: each pass deletes it, so the next
    // one moves up. One that stays where it was cannot be deleted: stop.
    while (ok && RegEnumKeyA(opened, 0, name, sizeof name) == ERROR_SUCCESS) {
        // A subkey that does not open reports true yet stays in place. The next pass then finds
        // the same name in `previous` and stops, where it would otherwise loop for ever. The empty
        // start value matches no subkey.
        ok = std::strcmp(name, previous) != 0 && DeleteKeyTree(opened, name);
        std::memcpy(previous, name, sizeof name);
    }
    // The subkeys have to go first, since RegDeleteKeyA refuses a key that still has some.
    if (ok)
        ok = RegDeleteKeyA(rootKey, key) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return ok;
}
