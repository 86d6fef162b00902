#include "setup/tobrin/UninstallWindow.h"

#include <string>

#include "framework/base/ErrorCode.h"
#include "framework/controls/Button.h"
#include "framework/controls/StaticText.h"
#include "setup/InstallPaths.h"
#include "setup/RegistryAccess.h"
#include "setup/ShortcutMaker.h"
#include "setup/UninstallKey.h"
#include "setup/tobrin/RemoverBatch.h"

namespace {

constexpr const char* kOwnName = "Tobrin.exe";

bool FileExists(const String& path)
{
    const DWORD attributes = GetFileAttributesA(path.CStr());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The program's own file, or empty when it cannot be had.
String OwnPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return String();
    return String(path, length);
}

// The name after a path's last backslash.
String NameOf(const String& path)
{
    const int32_t length = path.FindChar('\\', 0, false);
    if (length < 0)
        return path;
    return String(path.CStr() + path.GetLength() - uint32_t(length), uint32_t(length));
}

// A folder the system names (the current one, the temporary one), ending
// in a backslash; false when it cannot be had.
bool SystemFolder(DWORD (*call)(DWORD, LPSTR), String& folder)
{
    char text[MAX_PATH];
    const DWORD length = call(sizeof text, text);
    if (length == 0 || length >= sizeof text)
        return false;
    folder = String(text, length);
    if (folder.CharAt(length - 1) != '\\')
        folder += "\\";
    return true;
}

}  // namespace

bool UninstallWindow::FindRecord(String& path)
{
    const String own = OwnPath();
    const String folder = InstallPaths::FolderOf(own);
    if (!folder.IsEmpty() && FileExists(folder + UninstallRecord::kFileName)) {
        path = folder + UninstallRecord::kFileName;
        return true;
    }
    String here;
    if (!SystemFolder(&GetCurrentDirectoryA, here) || !FileExists(here + UninstallRecord::kFileName))
        return false;
    path = here + UninstallRecord::kFileName;
    return true;
}

void UninstallWindow::ShowText(const char* text)
{
    if (!m_text.IsBound())
        return;
    m_text->SetText(text, 3, 3, 15);
    m_text->Redraw();
}

bool UninstallWindow::OnCreate(Compositor* /*compositor*/, uint16_t /*width*/, uint16_t /*height*/)
{
    m_fontId = LoadFont("Font");
    if (AddControl("Info_Text", kControlStaticText, m_text))
        m_text->SetFont(GetFont(m_fontId));
    AddControl("Info_Cancel", kControlButton, m_cancel);
    String path;
    if (!FindRecord(path)) {
        ShowText(kNoRecordText);
        return true;
    }
    if (InstallPaths::IsDriveRoot(InstallPaths::FolderOf(path).CStr())) {
        ShowText(kRootText);
        return true;
    }
    if (!m_record.Read(path)) {
        const uint16_t error = m_record.GetError();
        ShowText(error == kErrorDigestMismatch || error == kErrorNotContainer ? kDamagedText : kNoRecordText);
        return true;
    }
    m_recordRead = 1;
    String question;
    question.Format("Do you want to uninstall\n%s?", m_record.HasProduct() ? m_record.GetProduct().CStr() : "program");
    ShowText(question.CStr());
    AddControl("Info_YES", kControlButton, m_yes);
    return true;
}

void UninstallWindow::Destroy()
{
    SkinWindow::Destroy();
}

bool UninstallWindow::OnTimer(uint16_t /*id*/)
{
    return false;
}

bool UninstallWindow::HitDragArea(int16_t x, int16_t y)
{
    for (SkinControl* button : {m_cancel.Get(), m_yes.Get()}) {
        if (!button)
            continue;
        ControlRect rect;
        button->GetRect(rect);
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
            return false;
    }
    return true;
}

bool UninstallWindow::OnControlNotify(uint16_t /*code*/, int32_t id, const char* /*name*/, uint8_t /*type*/,
                                      void* /*extra*/)
{
    if (m_cancel.Is(id)) {
        Destroy();
        return true;
    }
    if (m_yes.Is(id)) {
        if (Uninstall())
            Destroy();
        return true;
    }
    return false;
}

// Finishes the lines with the batch's own path and writes them there.
bool UninstallWindow::WriteBatchAt(const RemoverBatch& lines, const String& path)
{
    RemoverBatch batch(lines);
    batch.Finish(path);
    if (!batch.HoldsAll() || !batch.Write(path))
        return false;
    m_batchPath = path;
    return true;
}

// The batch goes to the root of the installation's drive (m_batchPath), or,
// when that takes no file, to the temporary folder, unless that lies in a
// folder the batch removes (it would stay).
bool UninstallWindow::WriteBatch(const RemoverBatch& lines)
{
    if (WriteBatchAt(lines, m_batchPath))
        return true;
    String folder;
    if (!SystemFolder(&GetTempPathA, folder))
        return false;
    for (uint32_t i = 0; i < m_record.GetFolderCount(); ++i) {
        if (InstallPaths::IsSelfOrAbove(m_record.GetFolder(i).CStr(), folder.CStr()))
            return false;
    }
    return InstallPaths::IsPlainDrivePath(folder.CStr()) && WriteBatchAt(lines, folder + RemoverBatch::kFileName);
}

// Created suspended, lowered to idle and the uninstaller raised, so that
// the uninstaller normally ends before the batch gets to its own file.
bool UninstallWindow::StartBatch()
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    String command(m_batchPath);
    if (!CreateProcessA(nullptr, const_cast<char*>(command.CStr()), nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED | IDLE_PRIORITY_CLASS, nullptr, "\\", &startup, &process))
        return false;
    SetThreadPriority(process.hThread, THREAD_PRIORITY_IDLE);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    CloseHandle(process.hProcess);
    const bool resumed = ResumeThread(process.hThread) != DWORD(-1);
    CloseHandle(process.hThread);
    return resumed;
}

// A recorded link goes only when it points into the installation: a
// record that names someone else's shortcut deletes nothing. False when one
// of ours is left.
bool UninstallWindow::RemoveShortcuts()
{
    if (!m_record.HasShortcutGroup())
        return true;
    ShortcutMaker shortcuts;
    const char* group = m_record.GetShortcutGroup().CStr();
    bool removed = true;
    for (uint32_t i = 0; i < m_record.GetShortcutCount(); ++i) {
        std::string link;
        char target[MAX_PATH];
        if (!shortcuts.LinkPath(group, m_record.GetShortcut(i).CStr(), link) ||
            GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES ||
            !shortcuts.ReadLinkTarget(link.c_str(), target, sizeof target) ||
            !InstallPaths::IsInside(target, m_record.GetInstalledFolder().CStr()))
            continue;
        removed = DeleteFileA(link.c_str()) && removed;
    }
    // Other files in the group are the user's: the folder then stays.
    (void)shortcuts.RemoveGroupIfEmpty(group);  // a group folder that stays is no failure of the uninstall
    return removed;
}

// The product's uninstall entry goes only when it starts one of the files
// this record lists. False when it is ours and stays.
bool UninstallWindow::RemoveUninstallEntry()
{
    String key;
    if (!m_record.HasProduct() || !UninstallKey::For(m_record.GetProduct(), key))
        return true;
    RegistryAccess registry;
    char command[MAX_PATH + 3];  // one of the record's paths, quoted: a longer one is none of ours
    if (!registry.ReadString(kRegistryLocalMachine, (key + "\\UninstallString").CStr(), command, sizeof command))
        return true;  // no entry, or none of ours
    String program(command);
    if (program.GetLength() >= 2 && program.CharAt(0) == '"' && program.CharAt(program.GetLength() - 1) == '"')
        program = String(command + 1, program.GetLength() - 2);
    bool ours = false;
    for (uint32_t i = 0; i < m_record.GetFileCount() && !ours; ++i)
        ours = m_record.GetFile(i).CompareNoCase(program) == 0;
    if (!ours)
        return true;
    return registry.DeleteKeyTree(RegistryAccess::RootKey(kRegistryLocalMachine), key.CStr());
}

// What could not be removed, as the report names it; empty when all went.
String UninstallWindow::RemoveShortcutsAndEntry()
{
    const bool shortcutsLeft = !RemoveShortcuts();
    const bool entryLeft = !RemoveUninstallEntry();
    if (shortcutsLeft && entryLeft)
        return "the start menu icons and the uninstall entry";
    if (shortcutsLeft)
        return "the start menu icons";
    if (entryLeft)
        return "the uninstall entry";
    return String();
}

// What the started batch leaves to say: the entries refused when the
// record was read (an installation moved or renamed since, or a record
// tampered with), then what could not be removed at once.
String UninstallWindow::Report(const String& left) const
{
    String report;
    const uint32_t refused = m_record.GetRefusedCount();
    if (refused == 0) {
        report.Format("Could not remove %s.\nThe files go when this window closes.", left.CStr());
        return report;
    }
    if (refused == 1)
        report = "1 entry of the uninstall script was refused.";
    else
        report.Format("%u entries of the uninstall script were refused.", refused);
    report += "\nNothing outside the installation is touched.";
    if (!left.IsEmpty()) {
        String also;
        also.Format("\nCould not remove %s.", left.CStr());
        report += also;
    } else if (m_record.GetFileCount() > 0) {
        report += "\nThe files go when this window closes.";
    }
    return report;
}

bool UninstallWindow::Uninstall()
{
    if (!m_recordRead)
        return false;
    const String ownName = NameOf(OwnPath());
    RemoverBatch batch;
    for (uint32_t i = 0; i < m_record.GetFileCount(); ++i) {
        const String file = m_record.GetFile(i);
        // Whole names: "MyTobrin.exe" is not the uninstaller.
        String name = NameOf(file);
        const bool own = name.CompareNoCase(ownName.IsEmpty() ? String(kOwnName) : ownName) == 0;
        // del of a folder empties it: only files are the installation's.
        const DWORD attributes = GetFileAttributesA(file.CStr());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            batch.AddFile(file, own);
    }
    for (uint32_t i = m_record.GetFolderCount(); i > 0; --i)
        batch.AddFolder(m_record.GetFolder(i - 1));
    const String& folder = m_record.GetInstalledFolder();
    m_batchPath = String(folder.CStr(), 3) + RemoverBatch::kFileName;

    String report;
    if (!batch.HoldsAll()) {
        report.Format("Some names cannot be written to %s.\nNothing was removed.", m_batchPath.CStr());
    } else if (!WriteBatch(batch)) {
        report.Format("Cannot write %s.\nNothing was removed.", m_batchPath.CStr());
    } else if (!StartBatch()) {
        DeleteFileA(m_batchPath.CStr());
        report.Format("Cannot start %s.\nNothing was removed.", m_batchPath.CStr());
    } else {
        const String left = RemoveShortcutsAndEntry();
        if (left.IsEmpty() && m_record.GetRefusedCount() == 0)
            return true;
        report = Report(left);
    }
    ShowText(report.CStr());
    if (m_yes.IsBound()) {
        m_yes->SetDisabledOpacity(0);
        m_yes->Enable(false);
        m_yes->Redraw();
    }
    return false;
}
