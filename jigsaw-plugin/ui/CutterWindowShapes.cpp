// CutterWindow: knife shapes in and out: the shape files (.vxsh, and the
// older 1.2 form read), the shape as EPS or Illustrator drawing, the
// LastShape settings the next run starts with, and a shape given from
// outside (a file, the presets, a knife of the main window).
#include <algorithm>

#include "framework/base/File.h"
#include "framework/base/StringArray.h"
#include "framework/windows/FileDialog.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/files/KnifeShapeFile.h"
#include "jigsaw-plugin/files/LastShapeSettings.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/CutterWindow.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"

namespace {

constexpr uint32_t kShapeFileType = 0x51587368;  // 'QXsh'

// Shows the text through the global SkinApp when there is one and falls back to a plain Win32 box
// otherwise. The owner may be null on the fallback path, which then opens a box without a parent.
void ReportShapeError(const char* text, SkinWindow* owner)
{
    if (SkinApp* app = SkinApp::GetGlobal())
        app->ShowMessage(text, KnifeShapeFile::kMessageCaption, owner);
    else
        MessageBoxA(owner != nullptr ? owner->GetHwnd() : nullptr, text, KnifeShapeFile::kMessageCaption, MB_OK);
}

void AddShapeFilter(FileDialog& dialog, const char* description, const char* extension, uint32_t fileType)
{
    StringArray extensions;
    extensions.Append(String(extension), 0);
    dialog.AddFilter(String(description), extensions, fileType);
}

// What a save needs, handed through the dialog's untyped user pointer. The shape is held by value,
// so the file gets the shape as it was when the job was filled. WriteShapeFile leaves the format
// unread.
struct ShapeWrite {
    KnifeShape shape;
    SkinWindow* owner = nullptr;
    KnifePostScript::Format format = KnifePostScript::Format::kEps;
};

// The user pointer must be a ShapeWrite, since the cast checks nothing. A failed write is reported
// here, so a caller that gets false has no need to show this message again.
bool WriteShapeFile(File& file, void* user)
{
    auto* job = static_cast<ShapeWrite*>(user);
    if (KnifeShapeFile::Write(file, job->shape))
        return true;
    ReportShapeError(KnifeShapeFile::kWriteFailedText, job->owner);
    return false;
}

bool WriteShapeDrawing(File& file, void* user)
{
    auto* job = static_cast<ShapeWrite*>(user);
    if (KnifePostScript::WriteShape(file, job->shape, job->format))
        return true;
    ReportShapeError(KnifePostScript::kWriteFailedText, job->owner);
    return false;
}

}  // namespace

// Works on a copy, so the caller's record keeps its own count and selection. The shape is made
// current even when the window is not live; the preview, undo, state and cloning steps are then
// skipped, and clone has no effect.
void CutterWindow::LoadShape(const KnifeShape& record, bool clone)
{
    KnifeShape loaded = record;
    loaded.count = uint8_t(std::min<uint32_t>(loaded.count, kMaxAnchors));
    loaded.SelectAll(true);
    SetCurrentShape(loaded);
    if (!IsLive())
        return;
    // These steps follow SetCurrentShape because they must see the new shape, not the one it
    // replaced.
    RenderPreview();
    PushUndo(false);
    UpdateState();
    if (clone)
        CloneToKnives(false);
}

// Builds a record from three parallel arrays, each of which must hold at least count entries or
// kMaxAnchors, whichever is less. Entries beyond kMaxAnchors are dropped without a message.
void CutterWindow::LoadShape(uint32_t count, const float* u, const float* h, const float* s, bool clone)
{
    KnifeShape record;
    // The limit is applied at 32 bits, before the narrowing: a count of 260 cast to uint8_t first
    // would become 4 and pass as a valid short shape.
    record.count = uint8_t(std::min<uint32_t>(count, kMaxAnchors));
    for (uint32_t i = 0; i < record.count; ++i) {
        // The order turns round here: h becomes the first coordinate of the point and u the
        // second.
        record.points[i] = {double(h[i]), double(u[i])};
        record.s[i] = s[i];
    }
    LoadShape(record, clone);
}

void CutterWindow::LoadLastShape()
{
    JigsawMainWindow* main = Main();
    JigsawFilter* filter = main != nullptr ? main->GetFilter() : nullptr;
    KnifeShape record;
    // Nothing stored (or damaged): the default shape.
    (void)LastShapeSettings::Load(filter != nullptr ? filter->GetConfigStore() : nullptr, record);
    // Set directly and not through LoadShape, so nothing is drawn, pushed to undo or cloned to the
    // knives.
    SetCurrentShape(record);
}

void CutterWindow::SaveLastShape()
{
    JigsawMainWindow* main = Main();
    JigsawFilter* filter = main != nullptr ? main->GetFilter() : nullptr;
    if (filter != nullptr)
        // A shape that cannot be stored is only not remembered.
        (void)LastShapeSettings::Save(filter->GetConfigStore(), CurrentShape());
}

bool CutterWindow::SaveShapeDialog()
{
    FileDialog dialog;
    // The filter gets type 0 here and the real type goes to RunSave below; LoadShapeDialog puts it
    // on the filter instead.
    AddShapeFilter(dialog, KnifeShapeFile::kFilterName, KnifeShapeFile::kExtension, 0);
    dialog.SetInitialDirectory(String(KnifeShapeFile::kFolder));
    dialog.SetFileName(String(KnifeShapeFile::kDefaultName));
    dialog.SetTitle(String(KnifeShapeFile::kSaveTitle));
    ShapeWrite job;
    job.shape = CurrentShape();
    job.owner = this;
    // The job lives on this stack frame, so the callback may use it only while RunSave is running.
    return dialog.RunSave(&WriteShapeFile, &job, this, kShapeFileType);
}

// The flag picks the filter, default name and drawing format together; the three must agree, or a
// file would carry the extension of one format and the content of the other.
bool CutterWindow::SaveShapePostScriptDialog(bool illustrator)
{
    FileDialog dialog;
    if (illustrator) {
        AddShapeFilter(dialog, KnifePostScript::kAiFilterName, KnifePostScript::kAiExtension, 0);
        dialog.SetFileName(String(KnifePostScript::kAiDefaultName));
    } else {
        AddShapeFilter(dialog, KnifePostScript::kEpsFilterName, KnifePostScript::kEpsExtension, 0);
        dialog.SetFileName(String(KnifePostScript::kEpsDefaultName));
    }
    dialog.SetInitialDirectory(String(KnifeShapeFile::kFolder));
    dialog.SetTitle(String(KnifePostScript::kShapeTitle));
    ShapeWrite job;
    job.shape = CurrentShape();
    job.owner = this;
    job.format = illustrator ? KnifePostScript::Format::kIllustrator : KnifePostScript::Format::kEps;
    return dialog.RunSave(&WriteShapeDrawing, &job, this);
}

// False covers a cancelled dialog, a file that did not open and one that did not read as a shape.
// Only the last is reported from here.
bool CutterWindow::LoadShapeDialog()
{
    FileDialog dialog;
    AddShapeFilter(dialog, KnifeShapeFile::kFilterName, KnifeShapeFile::kExtension, kShapeFileType);
    dialog.SetInitialDirectory(String(KnifeShapeFile::kFolder));
    dialog.SetTitle(String(KnifeShapeFile::kLoadTitle));
    if (!dialog.RunOpen(this))
        return false;
    File file;
    if (!dialog.OpenResult(file, kFileRead))
        return false;
    KnifeShape record;
    const KnifeShapeFile::ReadResult result = KnifeShapeFile::Read(file, record);
    (void)file.Close();  // read to the end: nothing to write back
    // The record is passed on only after a complete read, so a bad file leaves the current shape
    // as it was.
    if (result != KnifeShapeFile::ReadResult::kOk) {
        ReportShapeError(KnifeShapeFile::MessageFor(result), this);
        return false;
    }
    LoadShape(record, true);
    return true;
}
