// The main window's two sides of the page: the content menu's commands,
// flips, swap and copy, and the files and document layers a side shows.
#include <cstring>
#include <initializer_list>

#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "curl-plugin/ui/CurlMenuCommand.h"
#include "curl-plugin/ui/LayersWindow.h"
#include "framework/base/StringArray.h"
#include "framework/windows/FileDialog.h"
#include "framework/windows/SkinApp.h"

namespace {

// A side's path holds 255 characters and its terminator.
constexpr size_t kMaxSidePath = PageContent::kPathSize - 1;

// Extensions are given without a dot. The filter that covers several formats passes 0 as its
// fileType, while the single-format filters pass a four-character code.
void AddFilter(FileDialog& dialog, const char* description, std::initializer_list<const char*> extensions,
               uint32_t fileType)
{
    StringArray list;
    for (const char* extension : extensions)
        list.Append(String(extension), 0);
    dialog.AddFilter(String(description), list, fileType);
}

}  // namespace

// The reference points into the live parameters, so a write through it is what the next
// RebuildAndRender works from.
PageContent& CurlMainWindow::Side(bool front) const
{
    CurlParams& p = Params();
    return front ? p.frontContent : p.backContent;
}

// The content menu's commands, for the side it was opened for.
bool CurlMainWindow::OnSideCommand(uint16_t command)
{
    // The command value carries no side. ShowContentMenu has stored it in m_menus; before the
    // first such call the answer is the back side.
    const bool front = m_menus.IsContentFront();
    PageContent& side = Side(front);
    switch (command) {
    case kCommandForegroundColor: SetSideKind(front, kContentForeground); return true;
    case kCommandBackgroundColor: SetSideKind(front, kContentBackground); return true;
    case kCommandCustomColor: PickSideColor(front); return true;
    case kCommandActiveLayer: SetSideKind(front, kContentActiveLayer); return true;
    case kCommandFileTile: LoadSideImage(front, true); return true;
    case kCommandFileResize: LoadSideImage(front, false); return true;
    // A flip command toggles: a stored 0 becomes 1, and anything else becomes 0.
    case kCommandFlipHorizontal: SetSideFlip(front, true, side.flipHorizontal != 0 ? 0 : 1); return true;
    case kCommandFlipVertical: SetSideFlip(front, false, side.flipVertical != 0 ? 0 : 1); return true;
    // For the three layer commands, place outranks tile when the kind is chosen, so tile tells
    // tiling from resizing only where place is false.
    case kCommandLayerInPlace: ChooseSideLayer(front, true, true); return true;
    case kCommandLayerTile: ChooseSideLayer(front, false, true); return true;
    case kCommandLayerResize: ChooseSideLayer(front, false, false); return true;
    // False tells the caller that the command is not for one side. Swap, copy and the flips of
    // both sides also end here.
    default: return false;
    }
}

// The content is rebuilt even while m_ready is 0; only the rendering waits for it.
void CurlMainWindow::RebuildAndRender()
{
    BuildPreviewContent();
    if (m_ready != 0)
        RenderPreview(true, true);
}

void CurlMainWindow::SetSideKind(bool front, uint8_t kind)
{
    Side(front).kind = kind;
    RebuildAndRender();
}

void CurlMainWindow::PickSideColor(bool front)
{
    PageContent& side = Side(front);
    // The kind changes only when the picker reports a choice, so a declined dialog leaves the side
    // showing what it showed before.
    if (m_plugin->PickCustomColor(&side.color))
        side.kind = kContentCustomColor;
    RebuildAndRender();
}

// Each side is toggled from its own state, not set to a common one: front 1 and back 0 become
// front 0 and back 1. SetSideFlip runs once per side, so the preview is rebuilt twice.
void CurlMainWindow::ToggleBothFlips(bool horizontal)
{
    for (bool front : {true, false}) {
        const PageContent& side = Side(front);
        const uint8_t current = horizontal ? side.flipHorizontal : side.flipVertical;
        SetSideFlip(front, horizontal, current != 0 ? 0 : 1);
    }
}

void CurlMainWindow::SetSideFlip(bool front, bool horizontal, uint8_t value)
{
    PageContent& side = Side(front);
    (horizontal ? side.flipHorizontal : side.flipVertical) = value;
    RebuildAndRender();
}

void CurlMainWindow::SwapSides()
{
    CurlParams& p = Params();
    // This must be a copy, not a reference, because the next line overwrites the front record.
    const PageContent front = p.frontContent;
    p.frontContent = p.backContent;
    p.backContent = front;
    // The loaded content has to change places together with the records, or each side's kind and
    // path would describe the other side's image.
    m_page.SwapContent();
    RebuildAndRender();
}

// The destination takes the source's record and its loaded content: the side
// image would be derived anew from the content, so the content is what moves.
void CurlMainWindow::CopySide(bool frontToBack)
{
    CurlParams& p = Params();
    if (frontToBack)
        p.backContent = p.frontContent;
    else
        p.frontContent = p.backContent;
    m_page.CopyContent(frontToBack);
    RebuildAndRender();
}

void CurlMainWindow::LoadSideImage(bool front, bool tile)
{
    FileDialog dialog;
    AddFilter(dialog, "All supported formats (.psd, .png, .jpg)", {"psd", "png", "jpg", "jpeg"}, 0);
    AddFilter(dialog, "Adobe Photoshop Document (.psd)", {"psd"}, 0x50534420);  // 'PSD '
    AddFilter(dialog, "Portable Network Graphics (.png)", {"png"}, 0x504E4766);  // 'PNGf'
    AddFilter(dialog, "Joint Photographic Experts Group (.jpg, .jpeg)", {"jpg", "jpeg"}, 0x4A504547);  // 'JPEG'
    dialog.SetInitialDirectory(String("-"));
    dialog.SetTitle(String("Load Image File..."));
    if (dialog.RunOpen(this)) {
        const String& path = dialog.GetResultPath();
        // A cut path would name another file; it is refused instead.
        if (path.GetLength() > kMaxSidePath) {
            SkinApp::ShowError("The file's path is too long (more than 255 characters)...", this);
        } else {
            PageContent& side = Side(front);
            // Clearing the whole array removes the tail of a longer earlier path and supplies the
            // terminator, which memcpy does not copy. A path of 255 characters still leaves the
            // last byte zero.
            std::memset(side.path, 0, sizeof side.path);
            std::memcpy(side.path, path.CStr(), path.GetLength());
            side.kind = tile ? kContentFileTile : kContentFileResize;
            // The kind is set before loading and falls back to the background colour if loading
            // fails. The new path stays in the record even then.
            if (!LoadFileContent(front, tile, false))
                side.kind = kContentBackground;
        }
    }
    RebuildAndRender();
}

void CurlMainWindow::ChooseSideLayer(bool front, bool place, bool tile)
{
    int32_t key = 0;
    if (RunLayersWindow(key)) {
        PageContent& side = Side(front);
        // Unlike the file case, key and kind are stored only after the layer has loaded. A failed
        // load keeps the old layerKey and shows the background colour; a cancelled choice changes
        // neither.
        if (LoadLayerContent(front, place, tile, key)) {
            side.layerKey = key;
            side.kind = place ? kContentLayerInPlace : (tile ? kContentLayerTile : kContentLayerResize);
        } else {
            side.kind = kContentBackground;
        }
    }
    RebuildAndRender();
}

bool CurlMainWindow::RunLayersWindow(int32_t& key)
{
    return LayersWindow::Choose(*m_plugin, this, key);
}

void CurlMainWindow::ShowContentMenu(bool front)
{
    // ShowContent records the side as well as opening the menu, and OnSideCommand later reads it
    // back.
    m_menus.ShowContent(front, Side(front), Info().documentLayers != 0);
}
