// The install: the destination's folders, every payload file unpacked and
// written in paced chunks, the shortcuts, Uninstall.conf and, after it, the
// uninstall entry.
#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/base/BlobCodec.h"
#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/controls/ProgressBar.h"
#include "setup/InstallPaths.h"
#include "setup/PathUtils.h"
#include "setup/RegistryAccess.h"
#include "setup/ShortcutMaker.h"
#include "setup/UninstallKey.h"
#include "setup/UninstallRecord.h"
#include "setup/pellick/SetupApp.h"
#include "setup/pellick/SetupWindow.h"

namespace {

constexpr uint32_t kLogSize = 26000;
constexpr uint32_t kMaxChunk = 5000000;
constexpr uint32_t kChunkMs = 50;
constexpr const char* kUninstaller = "Tobrin.exe";
constexpr const char* kFolderFailed = "Error!\n\nError creating folder \"%s\"";
constexpr const char* kRootRefused =
    "Error!\n\nSetup cannot install into \"%s\", the root of a drive.\nPlease, choose a folder.";
constexpr const char* kNameRefused =
    "Error!\n\nThe uninstaller cannot handle the name of folder \"%s\".\nPlease, choose another folder.";

String WithBackslash(const String& path)
{
    if (path.IsEmpty() || path.CharAt(path.GetLength() - 1) != '\\')
        return path + "\\";
    return path;
}

int Ask(HWND owner, const char* format, const String& path, const char* caption, UINT type)
{
    String text;
    text.Format(format, path.CStr());
    return MessageBoxA(owner, text.CStr(), caption, type);
}

// An install over an earlier one of the product logs no folder that is
// there already, may make no shortcut and may pass a file over (Ignore):
// what the earlier record lists is still the installation's, so the new
// record keeps listing it, each entry once. Gives the folder log to record.
String WithEarlierRecord(const String& path, const char* log, UninstallRecord& record)
{
    UninstallRecord earlier;
    String product = record.GetProduct();
    if (!earlier.Read(path) || product.CompareNoCase(earlier.GetProduct()) != 0)
        return String(log);
    for (uint32_t i = 0; i < earlier.GetFileCount(); ++i) {
        // The record itself is listed last when it is written.
        if (earlier.GetFile(i).CompareNoCase(path) != 0)
            record.AddFileOnce(earlier.GetFile(i));
    }
    String folders;
    for (uint32_t i = 0; i < earlier.GetFolderCount(); ++i)
        folders += earlier.GetFolder(i) + "\n";
    String group = record.GetShortcutGroup();
    const bool sameGroup = !record.HasShortcutGroup() || group.CompareNoCase(earlier.GetShortcutGroup()) == 0;
    if (earlier.HasShortcutGroup() && sameGroup) {
        for (uint32_t i = 0; i < earlier.GetShortcutCount(); ++i)
            record.AddShortcutOnce(earlier.GetShortcut(i));
        record.SetShortcutGroup(earlier.GetShortcutGroup());
    }
    return folders + log;
}

}  // namespace

InstallResult SetupWindow::FolderFailed(const char* format, const String& folder)
{
    Ask(GetHwnd(), format, folder, "Error!", MB_ICONERROR);
    return kInstallFolderFailed;
}

InstallResult SetupWindow::InternalError()
{
    MessageBoxA(GetHwnd(), "Internal Error. Please, report to Tarnell.", "Internal Error", MB_ICONERROR);
    return kInstallAborted;
}

void SetupWindow::SetProgress(double value)
{
    if (auto* progress = ControlAs<ProgressBar>(kProgress))
        progress->SetValue(value);
}

// Opens the file for writing, asking Abort, Retry or Ignore while that
// fails. A link at its name or at a folder below the destination is never
// written through: it fails as well. Ignore passes the file over: `skipped`
// is set and the install goes on with the next one. False for Abort.
bool SetupWindow::CreateTarget(const String& path, const String& destination, File& file, bool& skipped)
{
    skipped = false;
    PathUtils paths;
    while (path.GetLength() >= MAX_PATH || paths.PassesLink(path.CStr(), destination.GetLength()) ||
           !file.Open(path, kFileWrite)) {
        const int answer = Ask(GetHwnd(), "Error!\n\nFile \"%s\" cannot be created.", path, "Error!",
                               MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION);
        if (answer == IDABORT)
            return false;
        if (answer == IDIGNORE) {
            skipped = true;
            return true;
        }
    }
    return true;
}

// Writes the bytes in chunks of at least kChunkMs each, then closes the
// file; a short write or a failed close is an error.
bool SetupWindow::WritePayload(const String& path, File& file, const MemoryBuffer& data, uint32_t chunk, uint32_t total,
                               uint32_t index, uint32_t& written)
{
    const uint8_t* bytes = data.GetData();
    const uint32_t size = data.GetSize();
    uint32_t offset = 0;
    do {
        const uint32_t t0 = timeGetTime();
        const uint32_t n = std::min(chunk, size - offset);
        if (n > 0 && file.Write(bytes + offset, int32_t(n)) != int32_t(n)) {
            Ask(GetHwnd(), "Error!\n\nError writing to file \"%s\"", path, "Error!", MB_ICONERROR);
            return false;
        }
        offset += n;
        written += n;
        // An empty payload has no bytes to count: the files count instead.
        const uint32_t files = m_app.GetTotalFiles();
        SetProgress(total > 0 ? double(written) * 98.0 / double(total) : double(index + 1) * 98.0 / double(files));
        Sleep(1);
        // A clock that wraps past zero ends the wait at once.
        while (timeGetTime() > t0 && timeGetTime() < t0 + kChunkMs)
            Sleep(1);
    } while (offset < size);
    if (!file.Close()) {
        Ask(GetHwnd(), "Error!\n\nError writing to file \"%s\"", path, "Error!", MB_ICONERROR);
        return false;
    }
    return true;
}

bool SetupWindow::WantsShortcut(uint32_t index, String& target) const
{
    SkinControl* box = GetControlOf(kAddIcons);
    if (!box || !box->GetCheck() || !m_app.GetDeployEntry(index).hasShortcut)
        return false;
    // Only files that were written get a shortcut.
    StringArray& installed = m_app.GetInstalledFiles();
    for (uint32_t k = 0; k < installed.GetCount(); ++k) {
        const String* item = installed.GetItem(k);
        if (item && item->GetTag() == int32_t(index)) {
            target = *item;
            return true;
        }
    }
    return false;
}

bool SetupWindow::MakeShortcut(uint32_t index, const String& target, const String& destination)
{
    ShortcutMaker shortcuts;
    return shortcuts.CreateShortcut(target.CStr(), m_groupName.CStr(), m_app.GetDeployEntry(index).shortcut.CStr(),
                                    destination.CStr(), nullptr, nullptr, 0);
}

// Every shortcut but the uninstaller's, which is only listed: it is made
// once the record that lets the uninstaller work has been written.
void SetupWindow::MakeShortcuts(const String& destination, int32_t uninstaller, UninstallRecord& record)
{
    bool listed = false;
    for (uint32_t i = 0; i < m_app.GetTotalFiles(); ++i) {
        String target;
        if (!WantsShortcut(i, target) || (int32_t(i) != uninstaller && !MakeShortcut(i, target, destination)))
            continue;
        record.AddShortcut(ShortcutMaker::LinkFileName(m_app.GetDeployEntry(i).shortcut.CStr()).c_str());
        listed = true;
    }
    if (listed)
        record.SetShortcutGroup(m_groupName);
}

bool SetupWindow::WriteUninstallRecord(const String& destination, const char* log, UninstallRecord& record)
{
    String product("product");
    if (ResourceContainer* skin = m_app.GetSkinContainer())
        (void)skin->GetString("Product>FullProductName", product);  // a missing key keeps the value set before
    record.SetProduct(product);
    const String path = destination + UninstallRecord::kFileName;
    record.SetPathLog(WithEarlierRecord(path, log, record).CStr());
    if (record.Write(path))
        return true;
    Ask(GetHwnd(),
        "Warning!\n\nThe uninstall information cannot be written to \"%s\".\n"
        "The files are installed, but the uninstaller will not be able to remove them.",
        path, "Warning!", MB_ICONEXCLAMATION);
    return false;
}

void SetupWindow::RegisterUninstaller(const String& product, const String& uninstaller)
{
    String key;
    if (!UninstallKey::For(product, key))
        return;
    RegistryAccess registry;
    const String name = product + " (Remove Only)";
    const String icon = uninstaller + ",0";
    // Quoted, so that a path with spaces starts the uninstaller and not its first word.
    const String command = "\"" + uninstaller + "\"";
    // The entry only lists the uninstaller; the install stands without it.
    (void)registry.WriteString(kRegistryLocalMachine, (key + "\\DisplayName").CStr(), name.CStr());
    // The entry only lists the uninstaller; the install stands without it.
    (void)registry.WriteString(kRegistryLocalMachine, (key + "\\DisplayIcon").CStr(), icon.CStr());
    // The entry only lists the uninstaller; the install stands without it.
    (void)registry.WriteString(kRegistryLocalMachine, (key + "\\UninstallString").CStr(), command.CStr());
}

InstallResult SetupWindow::Install()
{
    StringArray& installed = m_app.GetInstalledFiles();
    installed.Clear();  // a second install after going back starts afresh
    const uint32_t total = m_app.GetTotalSize();
    const uint32_t chunk = std::min(total / 25 + 1, kMaxChunk);
    String destination = WithBackslash(GetEditText());
    // The uninstaller's batch names every installed file: a name it could
    // not write is refused before anything is made.
    if (!InstallPaths::FitsBatch(destination))
        return FolderFailed(kNameRefused, destination);

    std::vector<char> log(kLogSize, '\0');
    char normalised[MAX_PATH];
    PathUtils paths;
    if (!paths.CreateFolderTree(destination.CStr(), normalised, sizeof normalised, log.data(), kLogSize, true))
        return FolderFailed(kFolderFailed, destination);
    // The whole drive would be the installation; a root makes no folder,
    // so there is nothing to take back.
    if (InstallPaths::IsDriveRoot(normalised))
        return FolderFailed(kRootRefused, normalised);
    destination = normalised;

    ResourceContainer* container = m_app.GetSkinContainer();
    uint32_t written = 0;
    String uninstaller;
    int32_t uninstallerIndex = -1;
    UninstallRecord record;
    for (uint32_t i = 0; i < m_app.GetTotalFiles(); ++i) {
        const DeployEntry entry = m_app.GetDeployEntry(i);
        MemoryBuffer packed, data;
        if (!container || !container->GetBlob(entry.key, packed))
            return InternalError();
        BlobCodec codec;
        codec.SetMode(kBlobDecompress);
        codec.SetInputBuffer(packed);
        codec.SetOutput(&data);
        if (!codec.Process())
            return InternalError();
        String folder = destination;
        if (!entry.folder.IsEmpty()) {
            const String sub = WithBackslash(destination + entry.folder);
            const size_t used = std::strlen(log.data());
            char made[MAX_PATH];
            if (!paths.CreateFolderTree(sub.CStr(), made, sizeof made, log.data() + used, kLogSize - used, true))
                return FolderFailed(kFolderFailed, sub);
            folder = made;
        }
        const String path = folder + entry.name;
        File file;
        bool skipped = false;
        if (!CreateTarget(path, destination, file, skipped))
            return kInstallAborted;
        if (skipped) {
            written += data.GetSize();
            continue;
        }
        if (!WritePayload(path, file, data, chunk, total, i, written))
            return kInstallAborted;
        installed.Append(path, int32_t(i));  // the tag is the payload index
        record.AddFile(path);
        if (String(entry.name).CompareNoCase(kUninstaller) == 0) {
            uninstaller = path;
            uninstallerIndex = int32_t(i);
        }
    }
    MakeShortcuts(destination, uninstallerIndex, record);
    SetProgress(99.0);
    // The uninstall entry and shortcut start Uninstall.conf's uninstaller:
    // they are made only when the record was written. A shortcut that
    // cannot be made is passed over, as the others are.
    String target;
    if (WriteUninstallRecord(destination, log.data(), record) && !uninstaller.IsEmpty()) {
        if (WantsShortcut(uint32_t(uninstallerIndex), target))
            (void)MakeShortcut(uint32_t(uninstallerIndex), target, destination);
        RegisterUninstaller(record.GetProduct(), uninstaller);
    }
    SetProgress(100.0);
    return kInstallDone;
}
