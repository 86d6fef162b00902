#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"

class ResourceContainer;
class String;

// Reads the compressed blob stored at `path` of a skin container and
// decompresses it into `out`. On failure `error` takes the container's or
// the codec's code.
class CompressedRecord {
public:
    [[nodiscard]] static bool Read(ResourceContainer& container, const String& path, MemoryBuffer& out,
                                   uint16_t& error);
};
