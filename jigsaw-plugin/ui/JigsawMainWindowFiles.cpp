// JigsawMainWindow: the layout's files: the knives as EPS or Illustrator
// drawings.
#include "framework/base/StringArray.h"
#include "framework/host/HostImageInfo.h"
#include "framework/windows/FileDialog.h"
#include "framework/windows/SkinApp.h"
#include "jigsaw-plugin/files/KnifePostScript.h"
#include "jigsaw-plugin/filter/JigsawFilter.h"
#include "jigsaw-plugin/ui/JigsawMainWindow.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

void AddSingleFilter(FileDialog& dialog, const char* description, const char* extension)
{
    StringArray extensions;
    extensions.Append(String(extension), 0);
    dialog.AddFilter(String(description), extensions);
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
    dialog.RunSave(&WriteLayoutDrawing, &job, this);
}
