#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"

// A file of the plug-in folder that is read and replaced whole (last.data,
// ckss.data). The new contents go to a temporary file beside it first, and
// the old file steps aside only once they are safely on disk, so a write
// that fails (a full disk, a short write, a failed close) keeps the
// previous file.
class FolderFile : public BaseObject {
public:
    // folder: the plug-in folder, ending in a backslash. When the path
    // cannot be made (no memory) the object keeps error 17 and names no
    // file: it neither exists nor reads nor writes.
    FolderFile(const String& folder, const char* name);

    const String& GetPath() const { return m_path; }
    bool Exists() const;

    // The whole file into the buffer (emptied for an empty file); false
    // with the file's or buffer's error when it cannot be read whole, the
    // buffer then as it was.
    [[nodiscard]] bool Read(MemoryBuffer& buffer);
    // Replaces the file with the bytes; false with the error, the old file
    // kept.
    [[nodiscard]] bool Write(const uint8_t* data, uint32_t length);

private:
    String m_path;
};
