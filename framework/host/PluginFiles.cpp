/*
 * Works on files by name, at the paths PathOf makes, and keeps one configuration store open
 * between OpenConfigStore and CloseConfigStore. The store and the whole-file methods copy the
 * failing object's error into m_errors; CanRead and OpenWithShell answer by their result alone.
 */
#include "framework/host/PluginFiles.h"

#include "framework/base/ErrorState.h"
#include "framework/base/File.h"
#include "framework/base/ShellOpen.h"

bool PluginFiles::OpenConfigStore(const char* name)
{
    m_errors.ClearError();
    // A failed close of the earlier store belonged to the earlier run; this open reports its own.
    if (m_storeOpen) {
        (void)CloseConfigStore();
    }
    const String path = PathOf(name);
    // Creation is tried after opening the existing store fails, so the error reported is that of
    // the creation.
    if (!m_configStore.Open(path, kReadWrite) && !m_configStore.Open(path, kCreate)) {
        m_errors.SetError(m_configStore.GetError());
        return false;
    }
    m_storeOpen = 1;
    return true;
}

bool PluginFiles::CloseConfigStore()
{
    if (!m_storeOpen) {
        return true;
    }
    // Cleared before closing, so a failed close is reported once and not tried again.
    m_storeOpen = 0;
    if (!m_configStore.Close()) {
        m_errors.SetError(m_configStore.GetError());
        return false;
    }
    return true;
}

bool PluginFiles::OpenWithShell(const char* name)
{
    return ShellOpen(PathOf(name));
}

bool PluginFiles::CanRead(const char* name) const
{
    File file;
    return file.Open(PathOf(name), kFileRead);
}

bool PluginFiles::ReadFolderFile(MemoryBuffer& buffer, const char* name)
{
    m_errors.ClearError();
    File file;
    if (!file.Open(PathOf(name), kFileRead)) {
        m_errors.SetError(file.GetError());
        return false;
    }
    const int32_t length = file.GetLength();
    if (length < 0) {
        m_errors.SetError(file.GetError());
        return false;
    }
    // An empty file is a success with a freed buffer, so callers must accept a buffer without
    // data.
    if (length == 0) {
        buffer.Free();
        return true;
    }
    if (buffer.Allocate(static_cast<uint32_t>(length)) == nullptr) {
        m_errors.SetError(buffer.GetError());
        return false;
    }
    // A short read counts as failure; the general read error is used when the file has none of its
    // own.
    if (file.Read(buffer.GetData(), length) != length) {
        m_errors.SetError(file.HasError() ? file.GetError() : uint16_t(kErrorFileRead));
        return false;
    }
    return true;
}

bool PluginFiles::WriteFolderFile(const void* data, uint32_t size, const char* name)
{
    m_errors.ClearError();
    File file;
    if (!file.Open(PathOf(name), kFileWrite)) {
        m_errors.SetError(file.GetError());
        return false;
    }
    // The limit is tested first, so the casts to int32_t cannot turn negative. Size 0 skips the
    // write, and data is then not used. Close belongs to the test because its failure also means
    // the file may be incomplete.
    if (size > 0x7FFFFFFF || (size > 0 && file.Write(data, static_cast<int32_t>(size)) != static_cast<int32_t>(size)) ||
        !file.Close()) {
        m_errors.SetError(file.HasError() ? file.GetError() : uint16_t(kErrorFileWrite));
        return false;
    }
    return true;
}
