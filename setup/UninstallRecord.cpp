#include "setup/UninstallRecord.h"

#include "framework/base/ErrorCode.h"
#include "framework/container/ResourceContainer.h"
#include "platform/win32.h"
#include "setup/InstallPaths.h"
#include "setup/UninstallKey.h"

namespace {

String Key(const char* format, int32_t index)
{
    String key;
    key.Format(format, index);
    return key;
}

}  // namespace

void UninstallRecord::SetShortcutGroup(const String& group)
{
    m_group = group;
    m_hasGroup = 1;
}

bool UninstallRecord::WriteKeys(ResourceContainer& container, const String& path)
{
    const uint32_t count = m_files.GetCount();
    bool ok = container.SetString(kProduct, m_product) && container.SetString(kPathLog, m_pathLog);
    for (uint32_t i = 0; ok && i < count; ++i)
        ok = container.SetString(Key(kFile, int32_t(i)), m_files.GetItemText(i));
    ok = ok && container.SetString(Key(kFile, int32_t(count)), path) &&
         container.SetInt(kTotalFiles, int32_t(count + 1));
    if (ok && m_hasGroup) {
        ok = container.SetString(kShortcutGroup, m_group);
        for (uint32_t i = 0; ok && i < m_shortcuts.GetCount(); ++i)
            ok = container.SetString(Key(kShortcut, int32_t(i)), m_shortcuts.GetItemText(i));
        ok = ok && container.SetInt(kTotalShortcuts, int32_t(m_shortcuts.GetCount()));
    }
    return ok;
}

bool UninstallRecord::Write(const String& path)
{
    ClearError();
    ResourceContainer container;
    if (!container.Open(path, kCreate)) {
        SetError(container.GetError() ? container.GetError() : uint16_t(kErrorFileOpen));
        return false;
    }
    const bool written = WriteKeys(container, path);
    const uint16_t writeError = container.GetError();
    // Close writes the digest; a record that did not close whole is no record.
    const bool closed = container.Close();
    if (written && closed)
        return true;
    SetError(!written && writeError ? writeError
             : container.GetError() ? container.GetError()
                                    : uint16_t(kErrorFileWrite));
    DeleteFileA(path.CStr());
    return false;
}

void UninstallRecord::Clear()
{
    m_folder = String();
    m_product = String();
    m_pathLog = String();
    m_files.Clear();
    m_folders.Clear();
    m_hasGroup = 0;
    m_group = String();
    m_shortcuts.Clear();
    m_refused = 0;
}

bool UninstallRecord::Read(const String& path)
{
    ClearError();
    Clear();
    // A record in a drive's root would make the whole drive the installation.
    if (!InstallPaths::IsPlainDrivePath(path.CStr()) ||
        InstallPaths::IsDriveRoot(InstallPaths::FolderOf(path).CStr())) {
        SetError(kErrorBadArgument);
        return false;
    }
    ResourceContainer container;
    if (!container.VerifyFile(path) || !container.Open(path, kReadOnly)) {
        SetError(container.GetError());
        return false;
    }
    m_folder = InstallPaths::FolderOf(path);
    String product;
    if (container.GetString(kProduct, product)) {
        String key;
        if (UninstallKey::For(product, key))
            m_product = product;
        else
            ++m_refused;
    }
    ReadFiles(container);
    ReadFolders(container);
    String group;
    if (container.GetString(kShortcutGroup, group)) {
        if (InstallPaths::IsSafeName(group.CStr())) {
            m_group = group;
            m_hasGroup = 1;
            ReadShortcuts(container);
        } else {
            ++m_refused;
        }
    }
    (void)container.Close();  // read only: nothing to write back
    return true;
}

void UninstallRecord::ReadFiles(ResourceContainer& container)
{
    int32_t total = 0;
    if (!container.GetInt(kTotalFiles, total) || total <= 0)
        return;
    if (total > kMaxFiles) {
        ++m_refused;
        total = kMaxFiles;
    }
    for (int32_t i = 0; i < total; ++i) {
        String file;
        if (!container.GetString(Key(kFile, i), file))
            continue;
        if (InstallPaths::IsPlainDrivePath(file.CStr()) && InstallPaths::IsInside(file.CStr(), m_folder.CStr()))
            m_files.Append(file, 0);
        else
            ++m_refused;
    }
}

// The log's lines are the folders the setup made; only those on the way to
// the installation's folder or inside it are kept (rmdir removes only empty
// ones all the same).
void UninstallRecord::ReadFolders(ResourceContainer& container)
{
    String log;
    if (!container.GetString(kPathLog, log))
        return;
    const char* text = log.CStr();
    uint32_t start = 0;
    for (uint32_t i = 0; i <= log.GetLength(); ++i) {
        if (i < log.GetLength() && text[i] != '\n')
            continue;
        String entry(text + start, i - start);
        start = i + 1;
        if (entry.IsEmpty())
            continue;
        const char* folder = entry.CStr();
        const bool ends = folder[entry.GetLength() - 1] == '\\';
        if (ends && InstallPaths::IsPlainDrivePath(folder) && entry.GetLength() > 3 &&
            (InstallPaths::IsSelfOrAbove(folder, m_folder.CStr()) || InstallPaths::IsInside(folder, m_folder.CStr())))
            m_folders.Append(entry, 0);
        else
            ++m_refused;
    }
}

void UninstallRecord::ReadShortcuts(ResourceContainer& container)
{
    int32_t total = 0;
    if (!container.GetInt(kTotalShortcuts, total) || total <= 0)
        return;
    if (total > kMaxShortcuts) {
        ++m_refused;
        total = kMaxShortcuts;
    }
    for (int32_t i = 0; i < total; ++i) {
        String name;
        if (!container.GetString(Key(kShortcut, i), name))
            continue;
        if (InstallPaths::IsLinkName(name.CStr()))
            m_shortcuts.Append(name, 0);
        else
            ++m_refused;
    }
}
