// JigsawMainWindow: the layout's files: the layout (with the pieces'
// effects in Puzzle mode) as a document, and the knives as EPS or
// Illustrator drawings.
#include <algorithm>
#include <utility>

#include "framework/base/StringArray.h"
#include "framework/host/HostImageInfo.h"
#include "framework/windows/FileDialog.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/files/DocumentFile.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterBase.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

constexpr uint32_t kDocumentFileType = 0x51586463;  // 'QXdc'
constexpr const char* kSaveDocumentTitle = "Save Document...";
constexpr const char* kLoadDocumentTitle = "Load Document...";
constexpr const char* kDocumentReadErrorText = "Error reading data file...";

void AddSingleFilter(FileDialog& dialog, const char* description, const char* extension, uint32_t fileType = 0)
{
    StringArray extensions;
    extensions.Append(String(extension), 0);
    dialog.AddFilter(String(description), extensions, fileType);
}

void ShowFileError(const char* text, SkinWindow* owner)
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->ShowMessage(text, JigsawMainWindow::kErrorCaption, owner);
}

bool WriteDocumentFile(File& file, void* user)
{
    JigsawMainWindow* window = static_cast<JigsawMainWindow*>(user);
    if (window == nullptr)
        return false;
    MemoryBuffer blob;
    uint32_t length = 0;
    // A blob that cannot be made has said so.
    if (!window->WriteLayoutBlob(blob, length))
        return false;
    if (DocumentFile::Write(file, blob.GetData(), length))
        return true;
    ShowFileError(DocumentFile::kWriteFailedText, window);
    return false;
}

struct DrawingWrite {
    JigsawMainWindow* window = nullptr;
    double resolution = 0.0;
    KnifePostScript::Format format = KnifePostScript::Format::kEps;
};

bool WriteLayoutDrawing(File& file, void* user)
{
    DrawingWrite* job = static_cast<DrawingWrite*>(user);
    JigsawMainWindow* window = job->window;
    StatusProgress progress(KnifePostScript::kProgressText);
    progress.SetLine(window);
    progress.SetUserValue(static_cast<StatusLine*>(window));
    const PlanarImage& image = window->GetWorkingImage();
    const KnifePostScript::Result result = KnifePostScript::WriteLayout(
        file, window->Layout(), image.GetWidth(), image.GetHeight(), job->resolution, job->format, &progress);
    if (result == KnifePostScript::Result::kOk)
        return true;
    const char* text = KnifePostScript::MessageFor(result);
    SkinApp* app = SkinApp::GetGlobal();
    if (text != nullptr && app != nullptr)
        app->ShowMessage(text, KnifePostScript::kMessageCaption, window);
    return false;
}

}  // namespace

void JigsawMainWindow::SaveLayoutPostScript(bool illustrator)
{
    const HostImageInfo* info = ImageInfo();
    // The menu offers the drawings only with lines and a resolution.
    if ((m_layout.vLineCount == 0 && m_layout.hLineCount == 0) || info == nullptr ||
        !(info->horizontalResolution > 0.0))
        return;
    DrawingWrite job;
    job.window = this;
    job.resolution = info->horizontalResolution;
    FileDialog dialog;
    if (illustrator) {
        job.format = KnifePostScript::Format::kIllustrator;
        AddSingleFilter(dialog, KnifePostScript::kAiFilterName, KnifePostScript::kAiExtension);
        dialog.SetFileName(String(KnifePostScript::kAiDefaultName));
    } else {
        AddSingleFilter(dialog, KnifePostScript::kEpsFilterName, KnifePostScript::kEpsExtension);
        dialog.SetFileName(String(KnifePostScript::kEpsDefaultName));
    }
    dialog.SetTitle(String(KnifePostScript::kLayoutTitle));
    // The writer says why it failed; a cancelled dialog needs no word.
    (void)dialog.RunSave(&WriteLayoutDrawing, &job, this);
}

void JigsawMainWindow::SaveDocument()
{
    FileDialog dialog;
    AddSingleFilter(dialog, DocumentFile::kFilterName, DocumentFile::kExtension, kDocumentFileType);
    dialog.SetFileName(String(DocumentFile::kDefaultName));
    dialog.SetTitle(String(kSaveDocumentTitle));
    // The writer says why it failed; a cancelled dialog needs no word.
    (void)dialog.RunSave(&WriteDocumentFile, this, this, kDocumentFileType);
}

// A document is loaded into Layout mode: from Puzzle mode the window first
// relayouts, and the Cutter takes the loaded counts, knife settings and
// the pieces' effects for its next cut.
void JigsawMainWindow::LoadDocument()
{
    FileDialog dialog;
    AddSingleFilter(dialog, DocumentFile::kFilterName, DocumentFile::kExtension, kDocumentFileType);
    dialog.SetTitle(String(kLoadDocumentTitle));
    if (!dialog.RunOpen(this))
        return;
    File file;
    if (!dialog.OpenResult(file, kFileRead))
        return;
    MemoryBuffer blob;
    const DocumentFile::ReadResult result = DocumentFile::Read(file, blob);
    (void)file.Close();  // read only: the data is already checked
    if (result != DocumentFile::ReadResult::kOk) {
        ShowFileError(DocumentFile::MessageFor(result), this);
        return;
    }
    // A damaged layout would fall back to the default one and drop the
    // user's knives without a word: it is refused before anything changes.
    LayoutBlob::Contents contents;
    if (!LayoutBlob::Read(blob.GetData(), blob.GetSize(), contents)) {
        ShowFileError(DocumentFile::MessageFor(DocumentFile::ReadResult::kUnknownFormat), this);
        return;
    }
    if (!m_layoutMode && !Relayout())
        return;
    if (!m_cutter)
        return;
    std::vector<PieceEffects> records;
    if (!ParseLayoutBlob(blob.GetData(), blob.GetSize(), records, true)) {
        ShowFileError(kDocumentReadErrorText, this);
        return;
    }
    m_cutter->columns = uint16_t(m_layout.vLineCount + 1);
    m_cutter->rows = uint16_t(m_layout.hLineCount + 1);
    m_cutter->knifeThickness = uint16_t(std::min<uint32_t>(m_layout.knifeThickness, 0xFFFF));
    m_cutter->knobSize = uint16_t(std::min<uint32_t>(m_layout.knobSize, 0xFFFF));
    m_cutter->antiAliasing = m_layout.antiAliasing;
    m_cutter->UpdateControls();
    if (!records.empty())
        m_cutter->documentEffects = std::move(records);
}
