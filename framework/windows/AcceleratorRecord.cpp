/*
 * Converts an accelerator to and from its 108-byte record: 8 bytes of fields, then 100 of name.
 */
#include "framework/windows/AcceleratorRecord.h"

#include <cstring>

AcceleratorRecord AcceleratorRecord::Read(const uint8_t* record)
{
    AcceleratorRecord r;
    r.ctrl = record[0];
    r.alt = record[1];
    r.shift = record[2];
    r.reserved = record[3];
    r.key = record[4];
    r.reserved2 = record[5];
    // Low byte first: 0x34, 0x12 reads as 0x1234.
    r.command = uint16_t(record[6] | (uint16_t(record[7]) << 8));
    std::memcpy(r.name, record + 8, kNameSize);
    // A stored name may fill all 100 bytes; ending it here keeps at most 99 characters.
    r.name[kNameSize - 1] = 0;
    return r;
}

void AcceleratorRecord::Write(uint8_t* record) const
{
    record[0] = ctrl;
    record[1] = alt;
    record[2] = shift;
    record[3] = reserved;
    record[4] = key;
    record[5] = reserved2;
    record[6] = uint8_t(command & 0xFF);
    record[7] = uint8_t(command >> 8);
    std::memset(record + 8, 0, kNameSize);
    std::memcpy(record + 8, name, strnlen(name, kNameSize - 1));
}
