#include "framework/windows/FileDialog.h"

#include <cstring>

#include "framework/base/PointerArray.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"

namespace {

void ShowCannotWrite()
{
    SkinApp::ShowMessage("Can't Open file for writing.\nChoose another location.", "Error", nullptr);
}

}  // namespace

FileDialog::FileDialog()
{
    std::memset(&m_record, 0, sizeof m_record);
    // Without the buffer the dialog simply shows no filters (AddFilter checks).
    m_filters.AllocateZeroed(kFilterBufferSize);
}

void FileDialog::AddFilter(const String& description, StringArray& extensions, uint32_t /*fileType*/)
{
    uint8_t* buffer = m_filters.GetData();
    if (!buffer)
        return;
    uint64_t needed = uint64_t(description.GetLength()) + 1 + 2;
    for (uint32_t i = 0; i < extensions.GetCount(); ++i)
        needed += uint64_t(extensions.GetAt(i).GetLength()) + 3;
    if (m_filterUsed + needed >= kFilterBufferSize)
        return;
    char* out = reinterpret_cast<char*>(buffer) + m_filterUsed;
    std::memcpy(out, description.CStr(), description.GetLength() + 1);
    out += description.GetLength() + 1;
    for (uint32_t i = 0; i < extensions.GetCount(); ++i) {
        const String extension = extensions.GetAt(i);
        if (i == 0)
            m_defaultExtension.Assign(extension);
        std::memcpy(out, "*.", 2);
        std::memcpy(out + 2, extension.CStr(), extension.GetLength());
        out += 2 + extension.GetLength();
        if (i + 1 < extensions.GetCount())
            *out++ = ';';
    }
    *out++ = 0;
    *out = 0;  // the list's end; the next filter overwrites it
    m_filterUsed = uint32_t(out - reinterpret_cast<char*>(buffer));
}

void FileDialog::AddSingleFilter(const char* description, const char* extension, uint32_t fileType)
{
    StringArray extensions;
    extensions.Append(String(extension), 0);
    AddFilter(String(description), extensions, fileType);
}

void FileDialog::SetInitialDirectory(const String& subFolder)
{
    SkinApp* app = SkinApp::GetGlobal();
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(app ? app->GetInstance() : nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    char* slash = std::strrchr(path, '\\');
    if (!slash)
        return;
    slash[1] = 0;
    m_initialDirectory.AssignText(path);
    m_initialDirectory += subFolder;
    if (m_initialDirectory.GetLength() == 0 || m_initialDirectory.CharAt(m_initialDirectory.GetLength() - 1) != '\\')
        m_initialDirectory += "\\";
}

bool FileDialog::Run(bool save, SkinWindow* owner)
{
    char file[kPathBufferSize] = {};
    char title[kPathBufferSize] = {};
    if (save)
        std::strncpy(file, m_fileName.CStr(), kPathBufferSize - 1);
    std::memset(&m_record, 0, sizeof m_record);
    m_record.lStructSize = sizeof m_record;
    m_record.hwndOwner = owner ? owner->GetHwnd() : nullptr;
    m_record.lpstrFilter = m_filterUsed ? reinterpret_cast<const char*>(m_filters.GetData()) : nullptr;
    m_record.nFilterIndex = 0;
    m_record.lpstrFile = file;
    m_record.nMaxFile = kPathBufferSize;
    m_record.lpstrFileTitle = title;
    m_record.nMaxFileTitle = kPathBufferSize;
    m_record.lpstrInitialDir = m_initialDirectory.GetLength() ? m_initialDirectory.CStr() : nullptr;
    m_record.lpstrTitle = m_title.GetLength() ? m_title.CStr() : nullptr;
    if (save) {
        m_record.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
        m_record.lpstrDefExt = m_defaultExtension.CStr();
    } else {
        m_record.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    }

    // The system disables the owner itself; its own owners and their other
    // windows are disabled here.
    PointerArray disabled;
    if (owner)
        owner->EnableOwnerWindows(false, disabled);
    const BOOL chosen = save ? GetSaveFileNameA(&m_record) : GetOpenFileNameA(&m_record);
    if (chosen)
        m_resultPath.AssignText(file);
    if (owner)
        owner->EnableOwnerWindows(true, disabled);
    m_record.lpstrFile = nullptr;
    m_record.lpstrFileTitle = nullptr;
    return chosen != FALSE;
}

// The file is written beside the target and put in its place only when the
// writer succeeded, so a failed save never costs the user the old file.
bool FileDialog::RunSave(Writer writer, void* userData, SkinWindow* owner, uint32_t /*fileType*/, uint32_t /*creator*/)
{
    if (!writer || !Run(true, owner))
        return false;
    const String temporary = m_resultPath + ".qxtmp";
    File file;
    if (!file.Open(temporary, kFileWriteUpdate)) {
        ShowCannotWrite();
        return false;
    }
    const bool written = writer(file, userData);
    // A writer may close the file itself (a container closes with its digest).
    bool ok = (!file.IsOpen() || file.Flush()) && written;
    ok = (!file.IsOpen() || file.Close()) && ok;
    if (ok)
        ok = ReplaceWith(temporary);
    if (!ok)
        DeleteFileA(temporary.CStr());
    // A writer that failed has said why; a file that could not be finished
    // or put in place would otherwise look saved.
    if (written && !ok)
        ShowCannotWrite();
    return ok;
}

// Puts the written file in the target's place; the old target is kept
// aside until the new one stands, and put back when it cannot.
bool FileDialog::ReplaceWith(const String& written)
{
    const String backup = m_resultPath + ".qxold";
    const bool hadOld = GetFileAttributesA(m_resultPath.CStr()) != INVALID_FILE_ATTRIBUTES;
    if (hadOld) {
        DeleteFileA(backup.CStr());
        if (!MoveFileA(m_resultPath.CStr(), backup.CStr()))
            return false;
    }
    if (!MoveFileA(written.CStr(), m_resultPath.CStr())) {
        if (hadOld)
            MoveFileA(backup.CStr(), m_resultPath.CStr());
        return false;
    }
    if (hadOld)
        DeleteFileA(backup.CStr());
    return true;
}

bool FileDialog::RunOpen(SkinWindow* owner)
{
    if (!Run(false, owner))
        return false;
    if (GetFileAttributesA(m_resultPath.CStr()) == INVALID_FILE_ATTRIBUTES) {
        SkinApp::ShowMessage("Can't access this file.", "Error", nullptr);
        return false;
    }
    return true;
}

bool FileDialog::OpenResult(File& file, int mode)
{
    return file.Open(m_resultPath, mode);
}
