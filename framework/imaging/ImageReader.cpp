/*
 * Leads the buffer and file entry points to two virtual calls, ReadHeader and Decode, which return
 * false here until a derived class overrides them. The file forms go through LoadFile, which fills
 * m_loaded; ReadLoadedHeader and DecodeLoaded then work on those bytes without reading the file
 * again.
 */
#include "framework/imaging/ImageReader.h"

bool ImageReader::ReadHeader(const uint8_t*, uint32_t)
{
    return false;
}

bool ImageReader::Decode(const uint8_t*, uint32_t)
{
    return false;
}

bool ImageReader::ReadHeaderFromBuffer(MemoryBuffer& buffer)
{
    return ReadHeader(buffer.GetData(), buffer.GetSize());
}

bool ImageReader::DecodeFromBuffer(MemoryBuffer& buffer)
{
    return Decode(buffer.GetData(), buffer.GetSize());
}

bool ImageReader::ReadLoadedHeader()
{
    return ReadHeaderFromBuffer(m_loaded);
}

bool ImageReader::DecodeLoaded()
{
    return DecodeFromBuffer(m_loaded);
}

bool ImageReader::ReadHeaderFromFile(File& file)
{
    return LoadFile(file) && ReadLoadedHeader();
}

bool ImageReader::DecodeFromFile(File& file)
{
    return LoadFile(file) && DecodeLoaded();
}

bool ImageReader::LoadFile(File& file)
{
    m_loaded.Free();
    const int32_t length = file.GetLength();
    if (length <= 0) {
        SetError(file.GetError());
        return false;
    }
    if (!m_loaded.Allocate(uint32_t(length))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (file.Seek(0) < 0) {
        SetError(file.GetError());
        return false;
    }
    int32_t got = 0;
    // Read may return fewer bytes than asked for, so it is called until the length is reached or
    // nothing more comes.
    while (got < length) {
        const int32_t count = file.Read(m_loaded.GetData() + got, length - got);
        if (count <= 0) {
            break;
        }
        got += count;
    }
    // Nothing read counts as failure; a partial read is kept and cut down to got bytes.
    if (got == 0) {
        SetError(file.GetError());
        m_loaded.Free();
        return false;
    }
    // A file that shrank meanwhile: keep only what was read, never stale bytes.
    if (got < length && !m_loaded.Resize(uint32_t(got))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}
