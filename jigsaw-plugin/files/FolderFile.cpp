/*
 * Reads and replaces one file as a whole, by way of two neighbours named after it with ".tmp" and
 * ".old" added. Write fills the first, renames the current file to the second, then renames the
 * first into place. Both Read and Write give up at once when the constructor could not make the
 * path.
 */
#include "jigsaw-plugin/files/FolderFile.h"

#include <cstring>

#include "framework/base/File.h"
#include "platform/win32.h"

namespace {

// base + suffix, or false when a failed allocation cut it short (it would
// name another file, perhaps the one being replaced).
bool Joined(const String& base, const char* suffix, String& out)
{
    out = base + suffix;
    return !out.HasError() && out.GetLength() == base.GetLength() + std::strlen(suffix);
}

}  // namespace

FolderFile::FolderFile(const String& folder, const char* name)
{
    if (!Joined(folder, name, m_path)) {
        m_path.AssignText("");
        SetError(kErrorOutOfMemory);
    }
}

bool FolderFile::Exists() const
{
    return !m_path.IsEmpty() && GetFileAttributesA(m_path.CStr()) != INVALID_FILE_ATTRIBUTES;
}

bool FolderFile::Read(MemoryBuffer& buffer)
{
    if (m_path.IsEmpty()) {
        return false;
    }
    // Cleared only after the path check, so the constructor's out-of-memory error stays readable.
    ClearError();
    File file;
    if (!file.Open(m_path, kFileRead)) {
        SetError(file.GetError());
        return false;
    }
    const int32_t length = file.GetLength();
    if (length < 0) {
        SetError(file.GetError());
        return false;
    }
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
        // A short read need not set an error on the file, so a general one stands in.
        SetError(file.HasError() ? file.GetError() : uint16_t(kErrorFileRead));
        return false;
    }
    buffer.Swap(bytes);
    return true;
}

bool FolderFile::Write(const uint8_t* data, uint32_t length)
{
    if (m_path.IsEmpty()) {
        return false;
    }
    ClearError();
    if ((data == nullptr && length != 0) || length > 0x7FFFFFFF) {
        SetError(kErrorBadArgument);
        return false;
    }
    String temporary, previous;
    if (!Joined(m_path, ".tmp", temporary) || !Joined(m_path, ".old", previous)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    {
        File file;
        if (!file.Open(temporary, kFileWrite)) {
            SetError(file.GetError());
            return false;
        }
        // Close counts as part of the write, and it must come before the renames below, which need
        // the temporary file closed.
        const bool written = (length == 0 || file.Write(data, int32_t(length)) == int32_t(length)) && file.Close();
        if (!written) {
            SetError(file.HasError() ? file.GetError() : uint16_t(kErrorFileWrite));
            (void)file.Close();
            DeleteFileA(temporary.CStr());
            return false;
        }
    }
    // The old file comes back when the new one cannot take its place.
    DeleteFileA(previous.CStr());
    // MoveFileA does not overwrite an existing target. That is why a leftover ".old" is deleted
    // first, and why the current file must give up its name before the temporary one can take it.
    const bool hadOld = Exists();
    if (hadOld && !MoveFileA(m_path.CStr(), previous.CStr())) {
        SetError(kErrorFileWrite);
        DeleteFileA(temporary.CStr());
        return false;
    }
    if (!MoveFileA(temporary.CStr(), m_path.CStr())) {
        SetError(kErrorFileWrite);
        if (hadOld) {
            MoveFileA(previous.CStr(), m_path.CStr());
        }
        DeleteFileA(temporary.CStr());
        return false;
    }
    // Until this point the ".old" file was the way back.
    DeleteFileA(previous.CStr());
    return true;
}
