/*
 * Puts the save and open dialogs in front of the code that writes and reads the formats. Each save
 * fills a small job struct on the stack and hands RunSave a plain function with the struct's
 * address; that function casts the pointer back, produces the file and reports its own failure,
 * which is why RunSave's result is dropped. A piece selection that cannot be exported is turned
 * away before its dialog opens. Opening goes the other way: the chosen file is read into the
 * caller's buffer and then parsed once as a trial.
 */
#include "jigsaw-plugin/ui/MainFileDialogs.h"

#include "framework/base/StringArray.h"
#include "framework/host/HostImageInfo.h"
#include "framework/windows/FileDialog.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/files/DocumentFile.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/files/PiecePsdExport.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

constexpr uint32_t kDocumentFileType = 0x51586463;  // 'QXdc'
constexpr const char* kSaveDocumentTitle = "Save Document...";
constexpr const char* kLoadDocumentTitle = "Load Document...";

// Without a global SkinApp the message is dropped silently, so no caller may count on it having
// been seen.
void ShowMessage(const char* text, const char* caption, SkinWindow& owner)
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->ShowMessage(text, caption, &owner);
}

// Carries SaveDocument's arguments through the void pointer of WriteDocumentFile. It owns nothing,
// so both objects must outlive the RunSave call.
struct DocumentWrite {
    MainFileDialogs* dialogs = nullptr;
    const MainFileDialogs::BlobWriter* blob = nullptr;
};

bool WriteDocumentFile(File& file, void* user)
{
    const DocumentWrite* job = static_cast<const DocumentWrite*>(user);
    MemoryBuffer blob;
    uint32_t length = 0;
    // No message here, since a second box would only follow the one the blob writer has shown.
    if (!(*job->blob)(blob, length))
        return false;
    // The length the blob writer reports, not the buffer's own size, decides how many bytes are
    // handed on.
    if (DocumentFile::Write(file, blob.GetData(), length))
        return true;
    job->dialogs->ShowError(DocumentFile::kWriteFailedText);
    return false;
}

// Filled by position in SaveDrawing, so the order of these fields must match the braces there.
struct DrawingWrite {
    SkinWindow* owner = nullptr;
    StatusLine* status = nullptr;
    const KnifeLayout* layout = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    double resolution = 0.0;
    KnifePostScript::Format format = KnifePostScript::Format::kEps;
};

bool WriteLayoutDrawing(File& file, void* user)
{
    const DrawingWrite* job = static_cast<const DrawingWrite*>(user);
    StatusProgress progress(KnifePostScript::kProgressText);
    progress.SetLine(job->status);
    const KnifePostScript::Result result = KnifePostScript::WriteLayout(file, *job->layout, job->width, job->height,
                                                                        job->resolution, job->format, &progress);
    if (result == KnifePostScript::Result::kOk)
        return true;
    // MessageFor may give null for a result; the drawing then fails without a box.
    if (const char* text = KnifePostScript::MessageFor(result))
        ShowMessage(text, KnifePostScript::kMessageCaption, *job->owner);
    return false;
}

struct PsdWrite {
    SkinWindow* owner = nullptr;
    StatusLine* status = nullptr;
    JigsawEngine* engine = nullptr;
    PlanarImage* puzzle = nullptr;
    const MainFileDialogs::RegionRender* render = nullptr;
    PiecePsdDocument document;
};

// The exporter is built only here, inside RunSave, so nothing of the export is prepared before a
// file is chosen. It works on the caller's engine and puzzle image, not on copies held by the job.
bool WritePiecesPsd(File& file, void* user)
{
    const PsdWrite* job = static_cast<const PsdWrite*>(user);
    PiecePsdExport psd(*job->engine, *job->puzzle, job->document, *job->render);
    StatusProgress progress(StatusProgress::kSavingLabel);
    progress.SetLine(job->status);
    if (psd.Write(file, &progress))
        return true;
    ShowMessage(PiecePsdExport::kErrorText, PiecePsdExport::kErrorCaption, *job->owner);
    return false;
}

}  // namespace

void MainFileDialogs::ShowError(const char* text)
{
    ShowMessage(text, kErrorCaption, m_owner);
}

void MainFileDialogs::SaveDocument(const BlobWriter& blob)
{
    FileDialog dialog;
    dialog.AddSingleFilter(DocumentFile::kFilterName, DocumentFile::kExtension, kDocumentFileType);
    dialog.SetFileName(String(DocumentFile::kDefaultName));
    dialog.SetTitle(String(kSaveDocumentTitle));
    DocumentWrite job{this, &blob};
    // The writer says why it failed; a cancelled dialog needs no word.
    (void)dialog.RunSave(&WriteDocumentFile, &job, &m_owner, kDocumentFileType);
}

void MainFileDialogs::SaveDrawing(const KnifeLayout& layout, int32_t width, int32_t height, double resolution,
                                  bool illustrator)
{
    // Starts as EPS; the Illustrator branch changes the format together with the filter and the
    // default name, so the three always agree.
    DrawingWrite job{&m_owner, &m_status, &layout, width, height, resolution, KnifePostScript::Format::kEps};
    FileDialog dialog;
    if (illustrator) {
        job.format = KnifePostScript::Format::kIllustrator;
        dialog.AddSingleFilter(KnifePostScript::kAiFilterName, KnifePostScript::kAiExtension);
        dialog.SetFileName(String(KnifePostScript::kAiDefaultName));
    } else {
        dialog.AddSingleFilter(KnifePostScript::kEpsFilterName, KnifePostScript::kEpsExtension);
        dialog.SetFileName(String(KnifePostScript::kEpsDefaultName));
    }
    dialog.SetTitle(String(KnifePostScript::kLayoutTitle));
    (void)dialog.RunSave(&WriteLayoutDrawing, &job, &m_owner);
}

void MainFileDialogs::SavePiecesPsd(JigsawEngine& engine, PlanarImage& puzzle, const HostImageInfo* info,
                                    const RegionRender& render)
{
    // kNothing returns without a word and kTooMany after a message. kWarnAndSave goes on to the
    // dialog in any case, because ShowMessage brings back no answer.
    switch (PiecePsdExport::CheckSelection(engine)) {
    case PiecePsdExport::Check::kNothing: return;
    case PiecePsdExport::Check::kTooMany:
        ShowMessage(PiecePsdExport::kTooManyText, PiecePsdExport::kTooManyCaption, m_owner);
        return;
    case PiecePsdExport::Check::kWarnAndSave:
        ShowMessage(PiecePsdExport::kWarningText, PiecePsdExport::kWarningCaption, m_owner);
        break;
    case PiecePsdExport::Check::kSave: break;
    }
    // The trailing braces leave the document at its own defaults, which stay in force where the
    // host gives nothing usable.
    PsdWrite job{&m_owner, &m_status, &engine, &puzzle, &render, {}};
    job.document.width = puzzle.GetWidth();
    job.document.height = puzzle.GetHeight();
    if (info != nullptr) {
        // Each axis is judged alone: with 300 across and 0 down, only the horizontal default is
        // replaced.
        if (info->horizontalResolution > 0.0)
            job.document.horizontalResolution = info->horizontalResolution;
        if (info->verticalResolution > 0.0)
            job.document.verticalResolution = info->verticalResolution;
        // Profile and size are set together or not at all, and the size is cast only once it is
        // known to be above zero.
        if (info->iccProfile != nullptr && info->iccProfileSize > 0) {
            job.document.iccProfile = info->iccProfile;
            job.document.iccProfileSize = uint32_t(info->iccProfileSize);
        }
    }
    FileDialog dialog;
    dialog.AddSingleFilter(PiecePsdExport::kFilterText, PiecePsdExport::kExtension);
    dialog.SetFileName(String(PiecePsdExport::kInitialName));
    dialog.SetTitle(String(PiecePsdExport::kDialogTitle));
    (void)dialog.RunSave(&WritePiecesPsd, &job, &m_owner);
}

// The buffer is filled before the layout check, so after false it may hold rejected data; use it
// only on true.
bool MainFileDialogs::ReadDocument(MemoryBuffer& blob)
{
    FileDialog dialog;
    dialog.AddSingleFilter(DocumentFile::kFilterName, DocumentFile::kExtension, kDocumentFileType);
    dialog.SetTitle(String(kLoadDocumentTitle));
    if (!dialog.RunOpen(&m_owner))
        return false;
    File file;
    if (!dialog.OpenResult(file, kFileRead))
        return false;
    const DocumentFile::ReadResult result = DocumentFile::Read(file, blob);
    (void)file.Close();  // read only: the data is already checked
    if (result != DocumentFile::ReadResult::kOk) {
        ShowError(DocumentFile::MessageFor(result));
        return false;
    }
    // A damaged layout would fall back to the default one and drop the
    // user's knives without a word: it is refused before anything changes.
    LayoutBlob::Contents contents;
    // The parsed contents are thrown away: the caller gets the raw blob, and a blob that does not
    // parse is reported as an unknown format.
    if (!LayoutBlob::Read(blob.GetData(), blob.GetSize(), contents)) {
        ShowError(DocumentFile::MessageFor(DocumentFile::ReadResult::kUnknownFormat));
        return false;
    }
    return true;
}
