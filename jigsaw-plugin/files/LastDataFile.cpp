/*
 * Reads and replaces the last layout file as a whole. Read hands over the content only after every
 * byte has arrived, and Write goes through a temporary file and renames, so the old file stays
 * available until the new one has taken its name. Both clear the error first and record one when
 * they fail.
 */
#include "jigsaw-plugin/files/LastDataFile.h"

#include "framework/base/File.h"
#include "platform/win32.h"

bool LastDataFile::Read(MemoryBuffer& buffer)
{
    ClearError();
    File file;
    if (!file.Open(m_folder + kName, kFileRead)) {
        SetError(file.GetError());
        return false;
    }
    const int32_t length = file.GetLength();
    if (length < 0) {
        SetError(file.GetError());
        return false;
    }
    // An empty file counts as success and leaves the buffer freed, so true does not promise any
    // data.
    if (length == 0) {
        buffer.Free();
        return true;
    }
    MemoryBuffer bytes;
    if (!bytes.Allocate(uint32_t(length))) {
        SetError(bytes.GetError());
        return false;
    }
    if (file.Read(bytes.GetData(), length) != length) {
        SetError(file.HasError() ? file.GetError() : uint16_t(kErrorFileRead));
        return false;
    }
    buffer.Swap(bytes);
    return true;
}

bool LastDataFile::Write(const uint8_t* data, uint32_t length)
{
    ClearError();
    // The file call takes a signed 32-bit length, which a larger value would turn negative. Null
    // with length 0 is accepted and writes an empty file.
    if ((data == nullptr && length != 0) || length > 0x7FFFFFFF) {
        SetError(kErrorBadArgument);
        return false;
    }
    const String temporary = m_folder + kTemporaryName;
    const String target = m_folder + kName;
    {
        File file;
        if (!file.Open(temporary, kFileWrite)) {
            SetError(file.GetError());
            return false;
        }
        // Close belongs to the success test, and the file has to be closed before it can be
        // renamed below.
        const bool written = (length == 0 || file.Write(data, int32_t(length)) == int32_t(length)) && file.Close();
        if (!written) {
            SetError(file.HasError() ? file.GetError() : uint16_t(kErrorFileWrite));
            (void)file.Close();
            DeleteFileA(temporary.CStr());
            return false;
        }
    }
    // The old layout steps aside only once the new one is safely on disk,
    // and comes back when the new one cannot take its place.
    const String previous = m_folder + kPreviousName;
    // MoveFileA does not overwrite an existing file, so a leftover previous file would block the
    // rename that follows.
    DeleteFileA(previous.CStr());
    const bool hadOld = GetFileAttributesA(target.CStr()) != INVALID_FILE_ATTRIBUTES;
    if (hadOld && !MoveFileA(target.CStr(), previous.CStr())) {
        SetError(kErrorFileWrite);
        DeleteFileA(temporary.CStr());
        return false;
    }
    if (!MoveFileA(temporary.CStr(), target.CStr())) {
        SetError(kErrorFileWrite);
        if (hadOld) {
            MoveFileA(previous.CStr(), target.CStr());
        }
        DeleteFileA(temporary.CStr());
        return false;
    }
    DeleteFileA(previous.CStr());
    return true;
}
