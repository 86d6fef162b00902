#pragma once
// The table of resources a module carries. The build generates one per module
// (cmake/QxResources.cmake); it registers itself while the module loads.
#include <cstddef>
#include <cstdint>

extern "C" {

struct QxResourceEntry {
    const char* typeName;  // null: typeId
    uint32_t typeId;
    const char* name;  // null: nameId
    uint32_t nameId;
    const unsigned char* data;
    uint64_t size;
};

// anchor: any address inside the module that carries the table.
void qx_register_resources(const void* anchor, const QxResourceEntry* entries, size_t count);
void qx_unregister_resources(const QxResourceEntry* entries);
}
