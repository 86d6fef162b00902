#pragma once
#include <cstdint>
#include <cstdio>

#include "framework/base/BaseObject.h"
#include "framework/base/String.h"

enum FileOpenMode : uint8_t {
    kFileRead = 1,  // "rb"
    kFileWrite = 2,  // "wb": create or truncate
    kFileReadUpdate = 3,  // "r+b": an existing file
    kFileWriteUpdate = 4,  // "w+b": create or truncate
};

// A file of bytes over a stdio stream, opened by its Windows path. Only Open
// clears the code; the other operations set it when they fail. A write that
// stores fewer bytes than asked, and a flush or close that fails, are
// failures (kErrorFileWrite), so that a truncated file is never taken as
// written.
class File : public BaseObject {
public:
    File() = default;
    ~File() override;

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    [[nodiscard]] bool Open(const String& path, int mode);
    [[nodiscard]] bool Close();
    bool IsOpen() const { return m_stream != nullptr; }
    uint8_t IsReadable() const { return m_readable; }
    uint8_t IsWritable() const { return m_writable; }

    int32_t Seek(int32_t offset);
    int32_t Tell();
    int32_t Read(void* buffer, int32_t count);
    int32_t Write(const void* data, int32_t count);
    int32_t WriteBytes(const void* data, int32_t count) { return Write(data, count); }
    [[nodiscard]] bool Flush();
    int32_t GetLength();

private:
    enum class LastOp : uint8_t {
        kNone,
        kRead,
        kWrite
    };
    [[nodiscard]] bool CheckOpen();
    void SwitchTo(LastOp op);

    FILE* m_stream = nullptr;
    uint8_t m_readable = 0;
    uint8_t m_writable = 0;
    LastOp m_lastOp = LastOp::kNone;
};
