#pragma once
#include <cstdint>

// One keyboard accelerator of the skin blob "UIResources>Accelerators":
// 108-byte records, the command id little-endian.
struct AcceleratorRecord {
    static constexpr uint32_t kSize = 108;
    static constexpr uint32_t kNameSize = 100;

    uint8_t ctrl = 0;
    uint8_t alt = 0;
    uint8_t shift = 0;
    uint8_t reserved = 1;
    uint8_t key = 0;
    uint8_t reserved2 = 0;
    uint16_t command = 0;
    char name[kNameSize] = {};

    static AcceleratorRecord Read(const uint8_t* record);
    void Write(uint8_t* record) const;
};
