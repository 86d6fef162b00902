/*
 * Wraps a stdio stream and turns failures into an error code with false or -1 as the result. Open
 * records which directions the mode permits, Read and Write check them, and SwitchTo separates a
 * read from a write on the same stream. Seek and GetLength reset m_lastOp, since they have just
 * positioned the stream themselves. Positions and lengths are limited to what a signed 32-bit
 * value holds.
 */
#include "framework/base/File.h"

#include <cerrno>

#include "platform/win32.h"

namespace {
const char* ModeText(int mode)
{
    switch (mode) {
    case kFileRead: return "rb";
    case kFileWrite: return "wb";
    case kFileReadUpdate: return "r+b";
    case kFileWriteUpdate: return "w+b";
    default: return nullptr;
    }
}
}  // namespace

File::~File()
{
    // A failure here goes unreported; a caller who must know that the data was written calls Close
    // first.
    if (m_stream != nullptr) {
        std::fclose(m_stream);
    }
}

bool File::Open(const String& path, int mode)
{
    (void)Close();  // a file open before is let go whatever its close says
    const char* text = ModeText(mode);
    if (text == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    // A path that memory ran out for names another file; a file the system
    // has no memory to open is out of memory, not unopenable.
    if (path.GetError() == kErrorOutOfMemory) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // Cleared so that an ENOMEM left by an earlier call is not taken for the reason of this
    // failure.
    errno = 0;
    m_stream = qx_fopen(path.CStr(), text);
    if (m_stream == nullptr) {
        SetError(errno == ENOMEM ? kErrorOutOfMemory : kErrorFileOpen);
        return false;
    }
    m_readable = mode != kFileWrite ? 1 : 0;
    m_writable = mode != kFileRead ? 1 : 0;
    m_lastOp = LastOp::kNone;
    ClearError();
    return true;
}

bool File::Close()
{
    if (m_stream == nullptr) {
        return true;
    }
    const bool ok = std::fclose(m_stream) == 0;
    // Noted before the flags are reset. The stream is gone after fclose even when that fails, so
    // the pointer is dropped either way; a failure counts only for a writable file, which may have
    // had data still buffered.
    const bool wrote = m_writable != 0;
    m_stream = nullptr;
    m_readable = 0;
    m_writable = 0;
    if (!ok && wrote) {
        // Buffered data did not reach the file.
        SetError(kErrorFileWrite);
        return false;
    }
    return true;
}

bool File::CheckOpen()
{
    if (m_stream == nullptr) {
        SetError(kErrorFileNotOpen);
        return false;
    }
    return true;
}

void File::SwitchTo(LastOp op)
{
    // stdio needs a positioning call between reading and writing an update stream.
    if (m_lastOp != LastOp::kNone && m_lastOp != op) {
        // A move by 0 from the current position satisfies stdio without changing where the next
        // operation starts.
        std::fseek(m_stream, 0, SEEK_CUR);
    }
    m_lastOp = op;
}

int32_t File::Seek(int32_t offset)
{
    if (!CheckOpen()) {
        return -1;
    }
    if (offset < 0 || std::fseek(m_stream, offset, SEEK_SET) != 0) {
        SetError(kErrorFileSeek);
        return -1;
    }
    m_lastOp = LastOp::kNone;
    return offset;
}

int32_t File::Tell()
{
    if (!CheckOpen()) {
        return -1;
    }
    const long position = std::ftell(m_stream);
    // A long may be wider than 32 bits, so a larger position is refused instead of being cut short
    // by the cast.
    if (position < 0 || position > INT32_MAX) {
        SetError(kErrorFileSeek);
        return -1;
    }
    return static_cast<int32_t>(position);
}

int32_t File::Read(void* buffer, int32_t count)
{
    if (!CheckOpen()) {
        return -1;
    }
    if (m_readable == 0) {
        SetError(kErrorFileAccess);
        return -1;
    }
    // Tested before the pointer, so a null buffer is accepted with a count of 0.
    if (count == 0) {
        return 0;
    }
    if (count < 0 || buffer == nullptr) {
        SetError(kErrorBadArgument);
        return -1;
    }
    SwitchTo(LastOp::kRead);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), m_stream);
    // The end of the file is reported as a failure too. A short read is not: with 3 bytes left and
    // 10 asked for, the result is 3 and no error is set.
    if (got == 0) {
        SetError(kErrorFileRead);
        return -1;
    }
    return static_cast<int32_t>(got);
}

int32_t File::Write(const void* data, int32_t count)
{
    if (!CheckOpen()) {
        return -1;
    }
    if (m_writable == 0) {
        SetError(kErrorFileAccess);
        return -1;
    }
    if (count == 0) {
        return 0;
    }
    if (count < 0 || data == nullptr) {
        SetError(kErrorBadArgument);
        return -1;
    }
    SwitchTo(LastOp::kWrite);
    const size_t put = std::fwrite(data, 1, static_cast<size_t>(count), m_stream);
    // Part of the data may have been accepted and the position moved by then; the result does not
    // tell how much.
    if (put != static_cast<size_t>(count)) {
        SetError(kErrorFileWrite);
        return -1;
    }
    return count;
}

bool File::Flush()
{
    if (!CheckOpen()) {
        return false;
    }
    if (std::fflush(m_stream) != 0) {
        SetError(kErrorFileWrite);
        return false;
    }
    return true;
}

int32_t File::GetLength()
{
    if (!CheckOpen()) {
        return -1;
    }
    const long position = std::ftell(m_stream);
    if (position < 0 || std::fseek(m_stream, 0, SEEK_END) != 0) {
        SetError(kErrorFileSeek);
        return -1;
    }
    const long length = std::ftell(m_stream);
    // The caller's position is restored before the length is judged, so a file that is too long
    // still leaves the stream where it was.
    const bool back = std::fseek(m_stream, position, SEEK_SET) == 0;
    m_lastOp = LastOp::kNone;
    if (length < 0 || length > INT32_MAX || !back) {
        SetError(kErrorFileSeek);
        return -1;
    }
    return static_cast<int32_t>(length);
}
