/*
 * Puts a custom stdio stream in front of an open file so that writes can be cut short and the
 * close can be made to fail. Wrap ties a FaultStream to the outer stream as its cookie; stdio then
 * passes reads, writes, seeks and the close to the static functions, and Close frees the object.
 */
#include "platform/FaultStream.h"

#include <cerrno>

#include "platform/SysSwitches.h"

namespace qxsys {

FILE* FaultStream::Wrap(FILE* inner, bool closeFails)
{
    auto* stream = new FaultStream(inner, closeFails);
    cookie_io_functions_t functions{Read, Write, Seek, Close};
    FILE* outer = fopencookie(stream, "r+", functions);
    if (!outer) {
        fclose(inner);
        delete stream;
        return nullptr;
    }
    setvbuf(outer, nullptr, _IONBF, 0);
    return outer;
}

ssize_t FaultStream::Read(void* cookie, char* buffer, size_t size)
{
    auto* stream = static_cast<FaultStream*>(cookie);
    size_t got = fread(buffer, 1, size, stream->m_inner);
    if (got == 0 && ferror(stream->m_inner))
        return -1;
    return static_cast<ssize_t>(got);
}

ssize_t FaultStream::Write(void* cookie, const char* buffer, size_t size)
{
    auto* stream = static_cast<FaultStream*>(cookie);
    size_t allowed = SysSwitches::Instance().TakeWriteBudget(size);
    size_t written = allowed ? fwrite(buffer, 1, allowed, stream->m_inner) : 0;
    // A short count, never -1: stdio takes a short count as the error and
    // reports how much went out.
    if (written < size)
        errno = allowed < size ? ENOSPC : EIO;
    return static_cast<ssize_t>(written);
}

int FaultStream::Seek(void* cookie, off64_t* offset, int whence)
{
    auto* stream = static_cast<FaultStream*>(cookie);
    if (fseeko(stream->m_inner, *offset, whence) != 0)
        return -1;
    *offset = ftello(stream->m_inner);
    return *offset < 0 ? -1 : 0;
}

int FaultStream::Close(void* cookie)
{
    auto* stream = static_cast<FaultStream*>(cookie);
    int result = fclose(stream->m_inner);
    // The flag is copied before the object goes. The inner file is really closed even when a
    // failure is reported.
    bool fails = stream->m_closeFails;
    delete stream;
    if (fails) {
        errno = EIO;
        return -1;
    }
    return result;
}

}  // namespace qxsys
