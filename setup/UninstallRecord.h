#pragma once
// Uninstall.conf: what the setup installed, for the uninstaller. A resource
// container in the installation's folder, closed with its digest:
//   Product        string  the product's name (its uninstall entry's key)
//   PathLog        string  each folder the setup made, "C:\...\" and a line feed
//   File_0..File_n string  every installed file, Uninstall.conf itself last
//   TotalFiles     i32     n + 1
//   ShortcutGroup  string  the start-menu group, when shortcuts were made
//   Shortcut_0..   string  the link files the setup made in that group
//   TotalShortcuts i32
// Reading checks the digest (against damage), then keeps only the entries
// that pass the checks of InstallPaths and reach no link on their way, so
// that a damaged or planted record cannot make the uninstaller touch
// anything outside the installation.
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/String.h"
#include "framework/base/StringArray.h"

class ResourceContainer;

class UninstallRecord : public BaseObject {
public:
    static constexpr const char* kFileName = "Uninstall.conf";
    static constexpr const char* kProduct = "Product";
    static constexpr const char* kPathLog = "PathLog";
    static constexpr const char* kFile = "File_%d";
    static constexpr const char* kTotalFiles = "TotalFiles";
    static constexpr const char* kShortcutGroup = "ShortcutGroup";
    static constexpr const char* kShortcut = "Shortcut_%d";
    static constexpr const char* kTotalShortcuts = "TotalShortcuts";
    // Bounds on the counts a record may claim.
    static constexpr int32_t kMaxFiles = 1000;
    static constexpr int32_t kMaxShortcuts = 100;

    UninstallRecord() = default;
    ~UninstallRecord() override = default;

    // ---- What the setup records ----
    void SetProduct(const String& product) { m_product = product; }
    void SetPathLog(const char* log) { m_pathLog = log ? log : ""; }
    void AddFile(const String& path) { m_files.Append(path, 0); }
    void SetShortcutGroup(const String& group);
    void AddShortcut(const String& linkName) { m_shortcuts.Append(linkName, 0); }
    // The same, unless it is listed already (ASCII case ignored).
    void AddFileOnce(const String& path);
    void AddShortcutOnce(const String& linkName);
    // Creates the file at `path`, writes every key and closes it with its
    // digest; false (with the container's error) when any step fails. A
    // path Read refuses (1) or a link at it (kErrorFileAccess) is not written.
    bool Write(const String& path);

    // ---- What the uninstaller reads ----
    // Reads a record Write made. False when the file does not open (error
    // 32-37 or 112-118), its digest does not match (112/113), or it lies in
    // a drive's root or at a path that is not plain (1). An entry reached
    // through a link below the installation's folder (or on the way down
    // to it, for a logged folder above it), or that is a link, is refused.
    bool Read(const String& path);

    const String& GetInstalledFolder() const { return m_folder; }
    // The product when it is a safe name, else empty.
    const String& GetProduct() const { return m_product; }
    bool HasProduct() const { return !m_product.IsEmpty(); }
    uint32_t GetFileCount() const { return m_files.GetCount(); }
    String GetFile(uint32_t index) const { return m_files.GetItemText(index); }
    // The logged folders that may be removed, in the order they were made.
    uint32_t GetFolderCount() const { return m_folders.GetCount(); }
    String GetFolder(uint32_t index) const { return m_folders.GetItemText(index); }
    bool HasShortcutGroup() const { return m_hasGroup != 0; }
    const String& GetShortcutGroup() const { return m_group; }
    uint32_t GetShortcutCount() const { return m_shortcuts.GetCount(); }
    String GetShortcut(uint32_t index) const { return m_shortcuts.GetItemText(index); }
    // How many entries failed their checks and were left out.
    uint32_t GetRefusedCount() const { return m_refused; }

private:
    bool WriteKeys(ResourceContainer& container, const String& path);
    // The count at `key`, 0 when missing; a negative one, or one above
    // `most` (then `most`), is counted as refused.
    int32_t ReadCount(ResourceContainer& container, const char* key, int32_t most);
    void ReadFiles(ResourceContainer& container);
    void ReadFolders(ResourceContainer& container);
    void ReadShortcuts(ResourceContainer& container);
    void Clear();

    String m_folder;
    String m_product;
    String m_pathLog;
    StringArray m_files;
    StringArray m_folders;
    uint8_t m_hasGroup = 0;
    String m_group;
    StringArray m_shortcuts;
    uint32_t m_refused = 0;
};
