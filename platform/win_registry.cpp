// The registry calls of the Windows stand-in, over RegistryStore.
#include "platform/win_registry.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/NameMatch.h"
#include "platform/RegistryStore.h"
#include "platform/SysSwitches.h"
#include "platform/sys_control.h"
#include "platform/win_system.h"

using namespace qxsys;

namespace {

// An open key: its root and the names below it. The handle follows the key
// by its path, so a key deleted behind an open handle reads as deleted.
struct OpenKey {
    int root = 0;
    std::vector<std::string> path;
    REGSAM access = 0;
};

struct HandleTable {
    std::map<uintptr_t, OpenKey> keys;
    uintptr_t next = 0x1000;
};

HandleTable& Handles()
{
    static HandleTable& table = *new HandleTable;
    return table;
}

int PredefinedRoot(HKEY key)
{
    const auto value = reinterpret_cast<uintptr_t>(key);
    if (value >= 0x80000000u && value < 0x80000000u + kRegistryRootCount)
        return static_cast<int>(value - 0x80000000u);
    return -1;
}

// The open key behind a handle; a predefined root has every right.
bool Lookup(HKEY key, OpenKey& out)
{
    if (int root = PredefinedRoot(key); root >= 0) {
        out = OpenKey{root, {}, KEY_ALL_ACCESS};
        return true;
    }
    auto found = Handles().keys.find(reinterpret_cast<uintptr_t>(key));
    if (found == Handles().keys.end())
        return false;
    out = found->second;
    return true;
}

// Splits "a\b\c" into names; empty names between separators are skipped, a
// leading separator is refused as the system does.
LONG SplitSubKey(LPCSTR subKey, std::vector<std::string>& names)
{
    if (!subKey)
        return ERROR_SUCCESS;
    if (subKey[0] == '\\')
        return ERROR_BAD_PATHNAME;
    std::string part;
    for (const char* p = subKey;; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!part.empty()) {
                if (part.size() > RegistryFile::kMaxKeyName)
                    return ERROR_INVALID_PARAMETER;
                names.push_back(part);
            }
            part.clear();
            if (*p == '\0')
                break;
        } else {
            part += *p;
        }
    }
    return ERROR_SUCCESS;
}

RegistryKey* Walk(RegistryTree& tree, int root, const std::vector<std::string>& path)
{
    RegistryKey* key = &tree.roots[root];
    for (const std::string& name : path) {
        key = key->FindSubkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

std::string FullName(int root, const std::vector<std::string>& path)
{
    std::string text = RegistryRootName(root);
    for (const std::string& name : path)
        text += "\\" + name;
    return text;
}

HKEY NewHandle(const OpenKey& key)
{
    HandleTable& table = Handles();
    uintptr_t value = table.next;
    table.next += 8;
    table.keys[value] = key;
    return reinterpret_cast<HKEY>(value);
}

LONG WithKey(HKEY handle, REGSAM needed, bool writes, const std::function<LONG(RegistryKey&, bool&)>& work)
{
    OpenKey open;
    if (!Lookup(handle, open))
        return ERROR_INVALID_HANDLE;
    if ((open.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    return RegistryStore::Instance().Use([&](RegistryTree& tree, bool& changed) -> LONG {
        RegistryKey* key = Walk(tree, open.root, open.path);
        if (!key)
            return ERROR_KEY_DELETED;
        LONG status = work(*key, changed);
        if (!writes)
            changed = false;
        return status;
    });
}

// Copies a name and its NUL when it fits; the size in and out counts characters.
LONG CopyName(const std::string& name, LPSTR out, LPDWORD size)
{
    if (!out || !size)
        return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *size)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

LONG CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (type)
        *type = value.type;
    const DWORD size = static_cast<DWORD>(value.data.size());
    if (!dataSize)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD room = *dataSize;
    *dataSize = size;
    if (!data)
        return ERROR_SUCCESS;
    if (room < size)
        return ERROR_MORE_DATA;
    if (size)
        std::memcpy(data, value.data.data(), size);
    return ERROR_SUCCESS;
}

std::string ValueNameOf(LPCSTR name)
{
    return name ? std::string(name) : std::string();
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey open;
    if (!Lookup(key, open))
        return ERROR_INVALID_HANDLE;
    LONG status = SplitSubKey(subKey, open.path);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegistryStore::Instance().Use([&](RegistryTree& tree, bool&) -> LONG {
        return Walk(tree, open.root, open.path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (status != ERROR_SUCCESS)
        return status;
    open.access = access;
    *result = NewHandle(open);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*, PHKEY result,
                     LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey open;
    if (!Lookup(key, open))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    LONG status = SplitSubKey(subKey, names);
    if (status != ERROR_SUCCESS)
        return status;
    if (!names.empty() && !(open.access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    if (open.path.size() + names.size() > static_cast<size_t>(RegistryFile::kMaxDepth))
        return ERROR_INVALID_PARAMETER;  // deeper than the system nests keys
    bool madeAny = false;
    status = RegistryStore::Instance().Use([&](RegistryTree& tree, bool& changed) -> LONG {
        RegistryKey* at = Walk(tree, open.root, open.path);
        if (!at)
            return ERROR_KEY_DELETED;
        for (const std::string& name : names) {
            bool created = false;
            at = at->AddSubkey(name, created);
            madeAny = madeAny || created;
        }
        changed = madeAny;
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS)
        return status;
    open.path.insert(open.path.end(), names.begin(), names.end());
    open.access = access;
    *result = NewHandle(open);
    if (disposition)
        *disposition = madeAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (PredefinedRoot(key) >= 0)
        return ERROR_SUCCESS;
    return Handles().keys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    return WithKey(key, KEY_QUERY_VALUE, false, [&](RegistryKey& k, bool&) -> LONG {
        RegistryValue* value = k.FindValue(ValueNameOf(valueName));
        return value ? CopyData(*value, type, data, dataSize) : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    if ((!data && dataSize) || dataSize > RegistryFile::kMaxValueData ||
        ValueNameOf(valueName).size() > RegistryFile::kMaxValueName)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key, KEY_SET_VALUE, true, [&](RegistryKey& k, bool& changed) -> LONG {
        k.SetValue(ValueNameOf(valueName), type, data, dataSize);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    return WithKey(key, KEY_SET_VALUE, true, [&](RegistryKey& k, bool& changed) -> LONG {
        changed = k.RemoveValue(ValueNameOf(valueName));
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    OpenKey open;
    if (!Lookup(key, open))
        return ERROR_INVALID_HANDLE;
    std::vector<std::string> names;
    LONG status = SplitSubKey(subKey, names);
    if (status != ERROR_SUCCESS)
        return status;
    if (names.empty())
        return ERROR_INVALID_PARAMETER;  // a root or the handle's own key is not deleted this way
    std::vector<std::string> full = open.path;
    full.insert(full.end(), names.begin(), names.end());
    if (SysSwitches::Instance().RegistryDeleteDenied(FullName(open.root, full)))
        return ERROR_ACCESS_DENIED;
    return RegistryStore::Instance().Use([&](RegistryTree& tree, bool& changed) -> LONG {
        std::vector<std::string> parentPath(full.begin(), full.end() - 1);
        RegistryKey* parent = Walk(tree, open.root, parentPath);
        RegistryKey* target = parent ? parent->FindSubkey(full.back()) : nullptr;
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        if (!target->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        changed = parent->RemoveSubkey(full.back());
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD keyClassSize,
                   FILETIME*)
{
    return WithKey(key, KEY_ENUMERATE_SUB_KEYS, false, [&](RegistryKey& k, bool&) -> LONG {
        if (index >= k.subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        LONG status = CopyName(k.subkeys[index]->name, name, nameSize);
        if (status == ERROR_SUCCESS && keyClass && keyClassSize && *keyClassSize > 0) {
            keyClass[0] = '\0';
            *keyClassSize = 0;
        }
        return status;
    });
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize)
{
    DWORD size = nameSize;
    return RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize)
{
    return WithKey(key, KEY_QUERY_VALUE, false, [&](RegistryKey& k, bool&) -> LONG {
        if (index >= k.values.size())
            return ERROR_NO_MORE_ITEMS;
        const RegistryValue& value = k.values[index];
        LONG status = CopyName(value.name, name, nameSize);
        return status == ERROR_SUCCESS ? CopyData(value, type, data, dataSize) : status;
    });
}

long qx_sys_registry_open_keys()
{
    return static_cast<long>(Handles().keys.size());
}
