#pragma once
// A scripting descriptor: the keyed values a plug-in records for the host's
// actions. The host keeps it in a handle while a plug-in runs and in a text
// file between runs, together with the record info the plug-in asked for.
#include <cstdint>
#include <string>
#include <vector>

struct DescriptorItem {
    uint32_t key = 0;
    uint32_t type = 0;
    std::vector<uint8_t> value;
};

class ScriptDescriptor {
public:
    std::vector<DescriptorItem> items;
    int16_t recordInfo = 0;

    // The bytes a descriptor handle holds: "QXSD", u32 count, then per item
    // u32 key, u32 type, u32 length and the value, little-endian.
    std::vector<uint8_t> Serialize() const;
    [[nodiscard]] bool Parse(const std::vector<uint8_t>& bytes);

    // The text file kept between runs. Load fails with a message naming
    // the line that is wrong; Save with one naming the file.
    [[nodiscard]] bool Load(const std::string& path, std::string& error);
    [[nodiscard]] bool Save(const std::string& path, std::string& error) const;
};

// The host's side of the interface's descriptor references: a descriptor
// being written, and one being read with the item the last key named.
struct HostDescriptorWriter {
    ScriptDescriptor descriptor;
};

struct HostDescriptorReader {
    ScriptDescriptor descriptor;
    size_t next = 0;
    const DescriptorItem* current = nullptr;
};
