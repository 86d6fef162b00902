#pragma once
// One key of the stand-in's registry: its values and its subkeys. Names keep
// their case and are looked up without regard to ASCII case.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace qxsys {

struct RegistryValue {
    std::string name;  // empty: the key's default value
    DWORD type = 0;
    std::vector<uint8_t> data;
};

class RegistryKey {
public:
    std::string name;
    std::vector<RegistryValue> values;  // in the order they were made
    std::vector<std::unique_ptr<RegistryKey>> subkeys;  // sorted by name, case ignored

    RegistryKey* FindSubkey(const std::string& keyName) const;
    // The subkey of that name, made when missing; `created` tells which.
    RegistryKey* AddSubkey(const std::string& keyName, bool& created);
    [[nodiscard]] bool RemoveSubkey(const std::string& keyName);

    RegistryValue* FindValue(const std::string& valueName);
    void SetValue(const std::string& valueName, DWORD type, const uint8_t* data, size_t size);
    [[nodiscard]] bool RemoveValue(const std::string& valueName);
};

// The three roots the programs use, in the order the file stores them.
enum class RegistryRootKey {
    ClassesRoot = 0,
    CurrentUser = 1,
    LocalMachine = 2
};
inline constexpr int kRegistryRootCount = 3;
const char* RegistryRootName(int root);

}  // namespace qxsys
