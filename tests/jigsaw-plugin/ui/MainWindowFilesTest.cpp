// The main window's file commands through the desktop: the selected pieces
// as a layered PSD document.
#include "MainWindowPuzzleSupport.h"

#include <fstream>
#include <iterator>

#include "framework/windows/ControlCodes.h"
#include "jigsaw-plugin/files/PiecePsdExport.h"
#include "jigsaw-plugin/ui/MainCommand.h"

namespace jigsawui {
namespace {

class MainFilesTest : public MainWindowTest {};

bool Menu(JigsawMainWindow& w, uint16_t value)
{
    return w.OnControlNotify(kNotifyMenuCommand, 0, "", kControlMenu, &value);
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(MainFilesTest, SelectedPiecesAreSavedAsPsdWithTheManyLayersWarning)
{
    MakeTarget(kHostModeRGB, 300, 200);
    const std::filesystem::path few = Folder() / "few.psd";
    const std::filesystem::path many = Folder() / "many.psd";
    Steps steps;
    steps.Add([this, &few](JigsawMainWindow& w) {
        CutInto(w, filter, 10, 10);
        // Nothing selected: no dialog.
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kSaveFile).empty());
        w.SelectPiece(3, true, false, true);
        w.SelectPiece(7, true, false, true);
        AnswerFile(qx::driver::kSaveFile, few);
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
    });
    steps.Add([this, &few, &many](JigsawMainWindow& w) {
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
        const std::vector<qx::driver::JournalEntry> dialogs = qx::driver::JournalOf(qx::driver::kSaveFile);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].Field("title"), PiecePsdExport::kDialogTitle);
        const std::vector<uint8_t> bytes = ReadBytes(few);
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "8BPS");
        // The selected pieces are shown again after the composite.
        EXPECT_EQ(filter.GetEngine().GetPiece(3)->shown, 1);
        w.SelectAllPieces(true);
        AnswerMessage();
        AnswerFile(qx::driver::kSaveFile, many);
        EXPECT_TRUE(Menu(w, kMenuSavePsd));
    });
    steps.Add([&many](JigsawMainWindow&) {
        EXPECT_EQ(LastMessage(), PiecePsdExport::kWarningText);
        EXPECT_EQ(qx::driver::JournalOf(qx::driver::kSaveFile).size(), 2u);
        EXPECT_GT(ReadBytes(many).size(), 26u);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
