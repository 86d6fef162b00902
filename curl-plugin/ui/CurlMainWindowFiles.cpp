// Settings files (.qdst) and the PSD export, each through the system's file
// dialog owned by the main window.
#include "curl-plugin/PageTexture.h"
#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/CurlPsdExport.h"
#include "curl-plugin/ui/CurlSettingsFile.h"
#include "framework/base/File.h"
#include "framework/base/StringArray.h"
#include "framework/windows/FileDialog.h"
#include "framework/windows/SkinApp.h"

namespace {

constexpr const char* kSettingsFilter = "Tarnell Quendle Settings (.qdst)";
constexpr uint32_t kSettingsFileType = 0x51587374;  // 'QXst'
constexpr uint32_t kPsdFileType = 0x50534420;  // 'PSD '

}  // namespace

void CurlMainWindow::SaveSettings()
{
    FileDialog dialog;
    dialog.AddSingleFilter(kSettingsFilter, "qdst", 0);
    dialog.SetFileName(String("Untitled.qdst"));
    dialog.SetTitle(String("Save Quendle Settings..."));
    // The writer says why it failed; a cancelled dialog needs no word.
    (void)dialog.RunSave(&CurlMainWindow::WriteSettingsFile, this, this, kSettingsFileType);
}

bool CurlMainWindow::WriteSettingsFile(File& file, void* user)
{
    CurlMainWindow* window = static_cast<CurlMainWindow*>(user);
    if (window == nullptr || window->m_plugin == nullptr)
        return false;
    if (CurlSettingsFile::Write(file, window->Params()))
        return true;
    SkinApp::ShowError("Cannot write file...", window);
    return false;
}

void CurlMainWindow::LoadSettings()
{
    FileDialog dialog;
    dialog.AddSingleFilter(kSettingsFilter, "qdst", kSettingsFileType);
    dialog.SetTitle(String("Load Quendle Settings..."));
    if (!dialog.RunOpen(this))
        return;
    File file;
    if (!dialog.OpenResult(file, kFileRead))
        return;
    uint8_t block[CurlParams::kStoredSize];
    const CurlSettingsFile::ReadResult result = CurlSettingsFile::Read(file, block);
    if (result != CurlSettingsFile::ReadResult::kOk) {
        SkinApp::ShowError(CurlSettingsFile::MessageFor(result), nullptr);
        return;
    }
    (void)file.Close();  // read to the end: nothing to write back
    // A settings file follows the rule of every other store: the block as
    // it is, with only what cannot be rendered replaced field by field.
    if (!Params().Load(block, sizeof block))
        return;
    RefreshAfterNewParams();
}

void CurlMainWindow::ExportPsd()
{
    FileDialog dialog;
    dialog.AddSingleFilter("Adobe Photoshop Document (.psd)", "psd", 0);
    dialog.SetFileName(String("Untitled.psd"));
    dialog.SetTitle(String("Export to PSD..."));
    // The export says why it failed; a cancelled dialog needs no word.
    (void)dialog.RunSave(&CurlMainWindow::ExportPsdRender, this, this, kPsdFileType);
}

bool CurlMainWindow::ExportPsdRender(File& file, void* user)
{
    CurlMainWindow* window = static_cast<CurlMainWindow*>(user);
    if (window == nullptr || window->m_plugin == nullptr)
        return false;
    StatusLineProgress& progress = window->m_status.GetExportProgress();
    progress.SetText("Exporting: Rendering");
    progress.ResetCancel();
    // Only an Escape pressed during this export counts.
    window->m_status.ForgetEscape();
    PageTexture rendered;
    OutputRect rect;
    // The cancelled flag as the last poll left it; polling again would look
    // for a new Escape.
    const auto cancelled = [&progress] { return progress.ProgressSink::IsCancelled(); };
    if (!window->m_plugin->Render(window->Params(), rendered, &progress, rect)) {
        if (!cancelled()) {
            const bool noMemory = window->m_plugin->GetError() == kErrorOutOfMemory;
            SkinApp::ShowError(noMemory ? "Memory allocation problem..." : "Rendering error...", window);
        }
        return false;
    }
    progress.SetText("Exporting: Writing PSD");
    switch (CurlPsdExport::Write(file, rendered, window->Info(), &progress)) {
    case CurlPsdExport::Result::kOk: return true;
    case CurlPsdExport::Result::kUnsupportedPlanes: return false;
    case CurlPsdExport::Result::kWriteFailed: break;
    }
    if (!cancelled())
        SkinApp::ShowError("Cannot write file...", window);
    return false;
}
