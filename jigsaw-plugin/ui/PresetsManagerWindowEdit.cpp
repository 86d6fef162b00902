// PresetsManagerWindow: the library's list and its changes: reloading,
// sorting, deleting, renaming, selecting, sending a shape to the Cutter,
// and the knife-shape and shape-set files.
#include "framework/base/File.h"
#include "framework/base/StringArray.h"
#include "framework/controls/ListBox.h"
#include "framework/host/HostBridge.h"
#include "framework/windows/FileDialog.h"
#include "jigsaw-plugin/files/KnifeShapeFile.h"
#include "jigsaw-plugin/files/ShapeSetFile.h"
#include "jigsaw-plugin/ui/PresetsManagerWindow.h"
#include "jigsaw-plugin/ui/ShapeNameDialog.h"
#include "jigsaw-plugin/ui/ShapeTarget.h"

namespace {

constexpr const char* kNewShapeName = "New Shape";
constexpr const char* kReadErrorText = "Error reading data file...";

}  // namespace

// List rows follow the library's order, so a row's index is also the shape's index in the library.
// SelectedFlags, RenameShape and the icon clicks rely on this. A shape beyond the end of
// `selected` counts as unselected, so passing an empty vector rebuilds the list with nothing
// selected.
void PresetsManagerWindow::RebuildList(const std::vector<uint8_t>& selected)
{
    m_list->RemoveAll(false, false);
    const uint32_t count = m_library.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t flag = i < selected.size() ? selected[i] : 0;
        m_list->AddItem(m_library.NameAt(i), flag, int32_t(i), i + 1 < count);
    }
    // With no shapes the loop adds no row, so this second call, with its first argument true,
    // takes the place of the last AddItem.
    if (count == 0)
        m_list->RemoveAll(true, false);
}

// Replaces the library in memory with the file's contents and drops the selection. Changes made
// only in memory are lost here, so a caller that wants to keep them writes the file first, as
// LoadShapeFile does.
void PresetsManagerWindow::ReloadList()
{
    m_libraryUnread = !m_library.ReadFile(Folder());
    if (m_libraryUnread)
        m_library.Clear();
    // The list is rebuilt first because UpdateButtons and RefreshIcons read the selection from its
    // rows.
    RebuildList({});
    UpdateScrollRange();
    UpdateButtons();
    RefreshIcons();
}

void PresetsManagerWindow::SortShapes()
{
    // These flags are in the old order, so they have to be taken before SortByName moves the
    // shapes.
    const std::vector<uint8_t> selected = SelectedFlags();
    std::vector<uint32_t> order;
    if (!m_library.SortByName(order)) {
        ShowError(PresetLibrary::kNoMemoryText);
        ReloadList();
        return;
    }
    // order[i] is the old index of the shape now at i, which lets the selection travel with its
    // shape. For C, A, B with C selected, the flags are 1,0,0 and the order is 1,2,0, so moved
    // becomes 0,0,1 and C is still selected in the last row.
    std::vector<uint8_t> moved(order.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        moved[i] = order[i] < selected.size() ? selected[order[i]] : 0;
    RebuildList(moved);
    EnsureVisible();
    RefreshIcons();
}

void PresetsManagerWindow::DeleteShapes()
{
    if (!m_library.Delete(SelectedFlags())) {
        ShowError(PresetLibrary::kNoMemoryText);
        ReloadList();
        return;
    }
    // The old flags no longer match the shortened library, so nothing stays selected.
    // EnsureVisible then only clamps the first shown shape and disables the buttons that need a
    // selection. The scroll range is set before it because it sets the scroll position.
    RebuildList({});
    UpdateScrollRange();
    EnsureVisible();
    RefreshIcons();
}

// A negative index stands for the first selected row, which is how OnDoubleClick calls it. If
// nothing is selected the index stays negative and the next check returns.
void PresetsManagerWindow::RenameShape(int32_t index)
{
    if (index < 0)
        index = m_list->GetFirstSelected();
    if (index < 0 || uint32_t(index) >= m_library.GetCount() || m_bridge == nullptr)
        return;
    // The dialog edits this local string, so a cancel leaves both the library and the list as they
    // were.
    String name(m_library.NameAt(uint32_t(index)));
    if (!ShapeNameDialog::Run(this, *m_bridge, kPositionName, name))
        return;
    // A refused name leaves the old one, which the list then shows.
    (void)m_library.Rename(uint32_t(index), name.CStr());
    // The index was checked above.
    (void)m_list->SetItem(index, m_library.NameAt(uint32_t(index)), nullptr, nullptr, true);
    // The large view prints the names beside its icons, so they have to be drawn again as well.
    RefreshIcons();
}

// The count check keeps an empty list from being given -1 as its last row.
void PresetsManagerWindow::SelectAllShapes()
{
    if (m_list->GetCount() > 0)
        m_list->Select(0, m_list->GetCount() - 1, false, false, true, true, true);
}

// Differs from SelectAllShapes only in the fourth argument, which is true here, as it is for a
// Ctrl click in OnLButtonUp.
void PresetsManagerWindow::InvertSelection()
{
    if (m_list->GetCount() > 0)
        m_list->Select(0, m_list->GetCount() - 1, false, true, true, true, true);
}

// Sends one shape, the first selected, even when several are selected.
void PresetsManagerWindow::SendToCutter()
{
    const int32_t first = m_list->GetFirstSelected();
    ShapePreset preset;
    if (first < 0 || m_target == nullptr || !m_library.GetAt(uint32_t(first), preset))
        return;
    KnifeShape shape;
    preset.ToShape(shape);
    m_target->LoadShape(shape, true);
}

// The file is read and checked before a name is asked for, so a bad file never reaches the name
// dialog. The shape is then appended to the library file, not to m_library, and ReloadList brings
// it into the window.
void PresetsManagerWindow::LoadShapeFile()
{
    FileDialog dialog;
    dialog.AddSingleFilter(KnifeShapeFile::kFilterName, KnifeShapeFile::kExtension);
    dialog.SetInitialDirectory(String(KnifeShapeFile::kFolder));
    dialog.SetTitle(String(KnifeShapeFile::kLoadTitle));
    if (!dialog.RunOpen(this))
        return;
    File file;
    if (!dialog.OpenResult(file, kFileRead))
        return;
    KnifeShape shape;
    const KnifeShapeFile::ReadResult result = KnifeShapeFile::Read(file, shape);
    (void)file.Close();  // read to the end: nothing to write back
    if (result != KnifeShapeFile::ReadResult::kOk) {
        ShowError(KnifeShapeFile::MessageFor(result));
        return;
    }
    String name(kNewShapeName);
    if (!ShapeNameDialog::Run(this, *m_bridge, kPositionName, name))
        return;
    // The library in memory first, so that renames, deletions and sorting
    // made in the window are kept when it is read back.
    if (!m_libraryUnread && !m_library.WriteFile(Folder())) {
        ShowError(PresetLibrary::kUpdateFailedText);
        return;
    }
    // If the library was unread, the write above was skipped so that the empty copy does not
    // replace the file. The append is still tried and reports its own result.
    const PresetLibrary::Result appended = PresetLibrary::AppendPreset(Folder(), name.CStr(), shape);
    if (appended != PresetLibrary::Result::kOk) {
        ShowError(PresetLibrary::MessageFor(appended));
        return;
    }
    ReloadList();
}

void PresetsManagerWindow::LoadSetFile(bool replace)
{
    FileDialog dialog;
    dialog.AddSingleFilter(ShapeSetFile::kFilterName, ShapeSetFile::kExtension);
    dialog.SetInitialDirectory(String(ShapeSetFile::kFolder));
    dialog.SetTitle(String(replace ? ShapeSetFile::kReplaceTitle : ShapeSetFile::kAppendTitle));
    if (!dialog.RunOpen(this))
        return;
    File file;
    if (!dialog.OpenResult(file, kFileRead))
        return;
    PresetLibrary shapes;
    const ShapeSetFile::ReadResult result = ShapeSetFile::Read(file, shapes);
    (void)file.Close();  // read to the end: nothing to write back
    // A set without shapes ends the command without a message and leaves the library as it is,
    // even when replacing.
    if (result == ShapeSetFile::ReadResult::kEmpty)
        return;
    if (result != ShapeSetFile::ReadResult::kOk) {
        ShowError(ShapeSetFile::MessageFor(result));
        return;
    }
    // The new library is built beside the one in memory and replaces
    // ckss.data whole; the window reads it back only once it is written.
    if (!replace) {
        // Joining to the empty copy would write the new set alone over a file that could not be
        // read. Replacing needs no such check, since it discards the old contents anyway.
        if (m_libraryUnread) {
            ShowError(PresetLibrary::kUpdateFailedText);
            return;
        }
        // The join works on a copy made from the library's bytes, so running out of memory halfway
        // leaves m_library unchanged.
        PresetLibrary joined;
        if (!joined.LoadBytes(m_library.GetBytes(), m_library.GetByteSize()) || !joined.AppendLibrary(shapes)) {
            ShowError(PresetLibrary::kNoMemoryText);
            return;
        }
        // After the swap `shapes` holds the joined library, so appending and replacing share the
        // write below.
        shapes.Swap(joined);
    }
    if (!shapes.WriteFile(Folder())) {
        ShowError(kReadErrorText);
        return;
    }
    ReloadList();
}

// A static callback has no object of its own; `user` is the window that WriteSet passes along.
void PresetsManagerWindow::ShowWriteStatus(const String& text, void* user)
{
    PresetsManagerWindow* window = static_cast<PresetsManagerWindow*>(user);
    window->m_status.Fade().ShowNow(text.CStr());
}

bool PresetsManagerWindow::WriteSet(File& file, void* user)
{
    PresetsManagerWindow* window = static_cast<PresetsManagerWindow*>(user);
    const std::vector<uint8_t> selected = window->SelectedFlags();
    // Returns before anything is written, so a set with no shapes is not produced.
    if (window->SelectedCount() == 0)
        return false;
    if (ShapeSetFile::Write(file, window->m_library, selected, &ShowWriteStatus, window))
        return true;
    window->ShowError(ShapeSetFile::kWriteFailedText);
    return false;
}

void PresetsManagerWindow::SaveSetDialog()
{
    FileDialog dialog;
    dialog.AddSingleFilter(ShapeSetFile::kFilterName, ShapeSetFile::kExtension);
    dialog.SetInitialDirectory(String(ShapeSetFile::kFolder));
    dialog.SetFileName(String(ShapeSetFile::kDefaultName));
    dialog.SetTitle(String(ShapeSetFile::kSaveTitle));
    // WriteSet reports its own failures; a cancel is no error.
    (void)dialog.RunSave(&PresetsManagerWindow::WriteSet, this, this);
}
