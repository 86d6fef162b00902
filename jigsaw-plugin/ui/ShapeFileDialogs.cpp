/*
 * Sets up a file dialog for a knife shape, runs it and moves the shape to or from the chosen file.
 * Both saves pack the shape into a ShapeWrite and give RunSave a callback that does the writing.
 * Load has no callback: it opens the dialog's result and reads it itself.
 */
#include "jigsaw-plugin/ui/ShapeFileDialogs.h"

#include "framework/base/File.h"
#include "framework/base/StringArray.h"
#include "framework/windows/FileDialog.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/files/KnifeShapeFile.h"

namespace {

// Save gives this code to RunSave, while Load ties it to the filter; drawings are saved without
// one.
constexpr uint32_t kShapeFileType = 0x51587368;  // 'QXsh'

// Without a global SkinApp the message falls back to a plain Windows message box, which has no
// parent window when the owner is null.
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

// What the write callbacks need, passed through RunSave's untyped user pointer. It lives on the
// stack of the saving method, so a callback must not keep the pointer. The shape is a copy, the
// owner only a borrowed pointer.
struct ShapeWrite {
    KnifeShape shape;
    SkinWindow* owner = nullptr;
    KnifePostScript::Format format = KnifePostScript::Format::kEps;
};

bool WriteShapeFile(File& file, void* user)
{
    auto* job = static_cast<ShapeWrite*>(user);
    if (KnifeShapeFile::Write(file, job->shape))
        return true;
    // The message is shown here because the caller of Save gets the same false for a cancelled
    // dialog and could not tell the two apart.
    ReportShapeError(KnifeShapeFile::kWriteFailedText, job->owner);
    return false;
}

bool WriteShapeDrawing(File& file, void* user)
{
    // The cast relies on SaveDrawing passing a ShapeWrite; a new field in that struct reaches both
    // callbacks.
    auto* job = static_cast<ShapeWrite*>(user);
    if (KnifePostScript::WriteShape(file, job->shape, job->format))
        return true;
    ReportShapeError(KnifePostScript::kWriteFailedText, job->owner);
    return false;
}

}  // namespace

bool ShapeFileDialogs::Save(SkinWindow* owner, const KnifeShape& shape)
{
    FileDialog dialog;
    AddShapeFilter(dialog, KnifeShapeFile::kFilterName, KnifeShapeFile::kExtension, 0);
    dialog.SetInitialDirectory(String(KnifeShapeFile::kFolder));
    dialog.SetFileName(String(KnifeShapeFile::kDefaultName));
    dialog.SetTitle(String(KnifeShapeFile::kSaveTitle));
    ShapeWrite job;
    job.shape = shape;
    job.owner = owner;
    return dialog.RunSave(&WriteShapeFile, &job, owner, kShapeFileType);
}

bool ShapeFileDialogs::SaveDrawing(SkinWindow* owner, const KnifeShape& shape, bool illustrator)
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
    job.shape = shape;
    job.owner = owner;
    // The job's format must agree with the filter and default name chosen above, since the
    // callback writes by this field and does not look at the file's extension.
    job.format = illustrator ? KnifePostScript::Format::kIllustrator : KnifePostScript::Format::kEps;
    return dialog.RunSave(&WriteShapeDrawing, &job, owner);
}

bool ShapeFileDialogs::Load(SkinWindow* owner, KnifeShape& shape)
{
    FileDialog dialog;
    AddShapeFilter(dialog, KnifeShapeFile::kFilterName, KnifeShapeFile::kExtension, kShapeFileType);
    dialog.SetInitialDirectory(String(KnifeShapeFile::kFolder));
    dialog.SetTitle(String(KnifeShapeFile::kLoadTitle));
    if (!dialog.RunOpen(owner))
        return false;
    File file;
    if (!dialog.OpenResult(file, kFileRead))
        return false;
    // The result is kept until the file is closed, so the file is not held open while an error
    // message waits for the user.
    const KnifeShapeFile::ReadResult result = KnifeShapeFile::Read(file, shape);
    (void)file.Close();  // read to the end: nothing to write back
    if (result != KnifeShapeFile::ReadResult::kOk) {
        ReportShapeError(KnifeShapeFile::MessageFor(result), owner);
        return false;
    }
    return true;
}
