#pragma once
// The registry's file, "registry.qxreg" in the drives root. All integers are
// little-endian:
//
//   8 bytes  "QXREGV01"
//   u32      length of the body in bytes
//   u32      CRC-32 (the zlib polynomial) of the body
//   body     three keys: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE
//
//   key      u16 name length, name bytes (empty for a root),
//            u32 value count, the values, u32 subkey count, the subkeys
//   value    u16 name length, name bytes (empty: the default value),
//            u32 type (REG_SZ, REG_DWORD, ...), u32 data length, data bytes
//
// Key names are at most 255 bytes, keys nest at most 512 deep and a value
// holds at most 1 MiB, as the system allows. A missing file is an empty
// registry; anything that does not read back exactly is damaged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/RegistryKey.h"

namespace qxsys {

struct RegistryTree {
    RegistryKey roots[kRegistryRootCount];
};

class RegistryFile {
public:
    static constexpr size_t kMaxKeyName = 255;
    static constexpr size_t kMaxValueName = 16383;
    static constexpr size_t kMaxValueData = 1u << 20;
    static constexpr int kMaxDepth = 512;

    static std::vector<uint8_t> Encode(const RegistryTree& tree);
    // False with `problem` saying what is wrong and where.
    [[nodiscard]] static bool Decode(const std::vector<uint8_t>& bytes, RegistryTree& tree, std::string& problem);
};

uint32_t Crc32(const uint8_t* data, size_t size);

}  // namespace qxsys
