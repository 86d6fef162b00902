/*
 * Keeps one key of a registry tree in memory and finds its children by a linear search that folds
 * case. Adding a subkey or value runs that search first, so names that differ only in case share
 * one entry and the first spelling stays. Subkeys are held by pointer and keep their address when
 * the list changes, while values sit directly in their vector and can move.
 */
#include "platform/RegistryKey.h"

#include <algorithm>

#include "platform/NameMatch.h"

namespace qxsys {

namespace {

// Compares folded names, a prefix coming first: "App" sorts before "apple".
bool SortsBefore(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}

}  // namespace

const char* RegistryRootName(int root)
{
    static const char* const kNames[kRegistryRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                           "HKEY_LOCAL_MACHINE"};
    return root >= 0 && root < kRegistryRootCount ? kNames[root] : "";
}

RegistryKey* RegistryKey::FindSubkey(const std::string& keyName) const
{
    for (const auto& key : subkeys) {
        if (EqualNoCase(key->name, keyName))
            return key.get();
    }
    return nullptr;
}

RegistryKey* RegistryKey::AddSubkey(const std::string& keyName, bool& created)
{
    created = false;
    if (RegistryKey* existing = FindSubkey(keyName))
        return existing;
    auto key = std::make_unique<RegistryKey>();
    key->name = keyName;
    // The first subkey sorting after the new name marks its place: between "Alpha" and "Gamma",
    // "beta" goes in before "Gamma". If there is none, the key is appended.
    auto at = std::find_if(subkeys.begin(), subkeys.end(),
                           [&](const auto& other) { return SortsBefore(keyName, other->name); });
    created = true;
    return subkeys.insert(at, std::move(key))->get();
}

bool RegistryKey::RemoveSubkey(const std::string& keyName)
{
    auto at =
        std::find_if(subkeys.begin(), subkeys.end(), [&](const auto& key) { return EqualNoCase(key->name, keyName); });
    if (at == subkeys.end())
        return false;
    subkeys.erase(at);
    return true;
}

RegistryValue* RegistryKey::FindValue(const std::string& valueName)
{
    for (RegistryValue& value : values) {
        if (EqualNoCase(value.name, valueName))
            return &value;
    }
    return nullptr;
}

void RegistryKey::SetValue(const std::string& valueName, DWORD type, const uint8_t* data, size_t size)
{
    RegistryValue* value = FindValue(valueName);
    if (!value) {
        // Growing the vector may move the values, so a pointer from an earlier FindValue must not
        // be used after a new name is set.
        values.push_back(RegistryValue{valueName, type, {}});
        value = &values.back();
    }
    value->type = type;
    value->data.assign(data, data + size);
}

bool RegistryKey::RemoveValue(const std::string& valueName)
{
    auto at = std::find_if(values.begin(), values.end(),
                           [&](const RegistryValue& value) { return EqualNoCase(value.name, valueName); });
    if (at == values.end())
        return false;
    values.erase(at);
    return true;
}

}  // namespace qxsys
