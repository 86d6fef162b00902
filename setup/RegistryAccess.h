#pragma once
// Reading, writing and deleting registry values and keys for the setup and
// the uninstaller. A value is named by one path "key\value", split at its
// last backslash (an empty value name is the key's default value). Every
// text goes into a caller's buffer of a given length and is refused, not
// cut, when it does not fit.
#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

// Roots as the callers name them; any other code fails.
enum RegistryRoot : int {
    kRegistryClassesRoot = 1,
    kRegistryCurrentUser = 2,
    kRegistryLocalMachine = 3,
};

class RegistryAccess {
public:
    static constexpr size_t kMaxPart = 999;  // key or value name in a path
    static constexpr size_t kMaxSubkeyName = 255;

    // The HKEY of a root code, or null.
    static HKEY RootKey(int root);

    [[nodiscard]] bool EnumSubkey(int root, const char* key, uint32_t index, char* out, size_t length);
    [[nodiscard]] bool SplitValuePath(const char* path, char* key, size_t keySize, char* value, size_t valueSize);
    // REG_SZ and REG_EXPAND_SZ up to their first NUL or `size` bytes;
    // REG_DWORD as a signed decimal; raw bytes give "Binary data" and any
    // other type "Can't convert to string", both failing.
    [[nodiscard]] bool ValueToText(const uint8_t* data, uint32_t size, DWORD type, char* out, size_t length);
    // The value read whole, whatever its length; as text it must fit `length`.
    [[nodiscard]] bool ReadString(int root, const char* path, char* out, size_t length);
    [[nodiscard]] bool WriteString(int root, const char* path, const char* text);
    // Deletes the key with every subkey under it. A key that does not open
    // counts as done; a subkey that cannot be deleted stops it with false.
    [[nodiscard]] bool DeleteKeyTree(HKEY rootKey, const char* key);
};
