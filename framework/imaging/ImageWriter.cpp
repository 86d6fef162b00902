/*
 * Sends output through one borrowed file, which SetOutput must accept first; until then seeks
 * return -1 and writes return false, with no error set.
 */
#include "framework/imaging/ImageWriter.h"

bool ImageWriter::SetOutput(File* file)
{
    if (!file || !file->IsOpen() || !file->IsWritable()) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_output = file;
    return true;
}

int32_t ImageWriter::SeekOutput(int32_t position)
{
    if (!m_output) {
        return -1;
    }
    // Taken before the seek, so the result is the old offset: at 100, SeekOutput(20) returns 100.
    const int32_t offset = m_output->Tell();
    if (position != -1 && m_output->Seek(position) < 0) {
        return -1;
    }
    return offset;
}

bool ImageWriter::WriteBytes(const void* data, uint32_t length, int32_t position)
{
    if (!m_output) {
        return false;
    }
    // Write takes a signed length; a larger value would turn negative in the cast.
    if (length > uint32_t(INT32_MAX)) {
        SetError(kErrorBadArgument);
        return false;
    }
    int32_t back = -1;
    if (position != -1) {
        back = m_output->Tell();
        if (back < 0 || m_output->Seek(position) < 0) {
            SetError(m_output->GetError());
            return false;
        }
    }
    const int32_t written = length ? m_output->Write(data, int32_t(length)) : 0;
    if (written != int32_t(length)) {
        // A short write the file reports no error for still fails, as kErrorFileWrite.
        SetError(m_output->HasError() ? m_output->GetError() : uint16_t(kErrorFileWrite));
        return false;
    }
    if (back >= 0 && m_output->Seek(back) < 0) {
        SetError(m_output->GetError());
        return false;
    }
    return true;
}
