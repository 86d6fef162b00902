#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"

// last.data in the plug-in folder: the layout of the last Apply, one layout
// blob. It is replaced whole: the new blob goes to a temporary file beside
// it first, so a write that fails keeps the previous layout.
class LastDataFile : public BaseObject {
public:
    static constexpr const char* kName = "last.data";
    static constexpr const char* kTemporaryName = "last.data.tmp";
    static constexpr const char* kPreviousName = "last.data.old";

    // folder: the plug-in folder, ending in a backslash.
    explicit LastDataFile(const String& folder) : m_folder(folder) {}

    // The whole file into the buffer (emptied for an empty file); false
    // with the file's or buffer's error when it cannot be read whole.
    bool Read(MemoryBuffer& buffer);
    // Replaces the file with the bytes; false with the error, the old
    // file kept.
    bool Write(const uint8_t* data, uint32_t length);

private:
    String m_folder;
};
