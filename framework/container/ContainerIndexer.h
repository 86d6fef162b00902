#pragma once
// Turns a plain container into the indexed form: the same header counts and
// records, then the sorted path index as a compressed blob, its length and
// the end magic, under the start magic "QXLMSv4S". The digest covers all of
// it. Paths longer than the index allows are refused (kErrorBadArgument).
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"

class ContainerIndexer : public BaseObject {
public:
    [[nodiscard]] bool Build(const void* plain, uint32_t size, MemoryBuffer& out);
    [[nodiscard]] bool WriteFile(const String& plainPath, const String& indexedPath);
};
