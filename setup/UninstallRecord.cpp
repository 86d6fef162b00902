#include "setup/UninstallRecord.h"

#include "framework/base/ErrorCode.h"
#include "framework/container/ResourceContainer.h"
#include "platform/win32.h"
#include "setup/InstallPaths.h"
#include "setup/PathUtils.h"
#include "setup/UninstallKey.h"

namespace {

String Key(const char* format, int32_t index)
{
    String key;
    key.Format(format, index);
    return key;
}

bool Holds(const StringArray& list, const String& text)
{
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetItemText(i).CompareNoCase(text) == 0)
            return true;
    }
    return false;
}

// Where a record may lie: at a plain drive path, not in a drive's root
// (which would make the whole drive the installation).
bool IsRecordPath(const String& path)
{
    return InstallPaths::IsPlainDrivePath(path.CStr()) &&
           !InstallPaths::IsDriveRoot(InstallPaths::FolderOf(path).CStr());
}

// Whether what `entry` names, inside `folder` or on the way to it, lies
// where its path says: no link from the folder down to the entry (for one
// inside) or from the entry down to the folder (for one on the way), the
// entry itself included, since removing a link removes the link and not
// what the setup made.
bool LiesWhereItSays(const String& entry, const String& folder)
{
    PathUtils paths;
    if (InstallPaths::IsInside(entry.CStr(), folder.CStr()))
        return !paths.PassesLink(entry.CStr(), folder.GetLength());
    // Above: the names from the entry's own on.
    return !paths.PassesLink(folder.CStr(), entry.GetLength() - 2);
}

}  // namespace

void UninstallRecord::SetShortcutGroup(const String& group)
{
    m_group = group;
    m_hasGroup = 1;
}

void UninstallRecord::AddFileOnce(const String& path)
{
    if (!Holds(m_files, path))
        AddFile(path);
}

void UninstallRecord::AddShortcutOnce(const String& linkName)
{
    if (!Holds(m_shortcuts, linkName))
        AddShortcut(linkName);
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
    // No record the uninstaller would not read, and none written through a
    // link at its name into another file.
    if (!IsRecordPath(path)) {
        SetError(kErrorBadArgument);
        return false;
    }
    PathUtils paths;
    if (paths.PassesLink(path.CStr(), InstallPaths::FolderOf(path).GetLength())) {
        SetError(kErrorFileAccess);
        return false;
    }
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
    if (!IsRecordPath(path)) {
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

int32_t UninstallRecord::ReadCount(ResourceContainer& container, const char* key, int32_t most)
{
    int32_t total = 0;
    if (!container.GetInt(key, total))
        return 0;
    if (total >= 0 && total <= most)
        return total;
    ++m_refused;
    return total < 0 ? 0 : most;
}

void UninstallRecord::ReadFiles(ResourceContainer& container)
{
    const int32_t total = ReadCount(container, kTotalFiles, kMaxFiles);
    for (int32_t i = 0; i < total; ++i) {
        String file;
        if (!container.GetString(Key(kFile, i), file))
            continue;
        if (InstallPaths::IsPlainDrivePath(file.CStr()) && InstallPaths::IsInside(file.CStr(), m_folder.CStr()) &&
            LiesWhereItSays(file, m_folder))
            m_files.Append(file, 0);
        else
            ++m_refused;
    }
}

// The log's lines are the folders the setup made; only those on the way to
// the installation's folder or inside it, and lying there, are kept (rmdir
// removes only empty ones all the same).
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
            (InstallPaths::IsSelfOrAbove(folder, m_folder.CStr()) || InstallPaths::IsInside(folder, m_folder.CStr())) &&
            LiesWhereItSays(entry, m_folder))
            m_folders.Append(entry, 0);
        else
            ++m_refused;
    }
}

void UninstallRecord::ReadShortcuts(ResourceContainer& container)
{
    const int32_t total = ReadCount(container, kTotalShortcuts, kMaxShortcuts);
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
