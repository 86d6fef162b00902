// The Presets Manager through the driver: the library listed from
// ckss.data, the buttons by the selection, sort, delete and rename kept on
// closing, the icon views, knife shapes and shape sets in and out, damaged
// sets and failed writes that keep the library.
#include <cmath>

#include "LibraryDialogTestSupport.h"
#include "framework/base/File.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/StaticText.h"
#include "jigsaw-plugin/files/KnifeShapeFile.h"
#include "jigsaw-plugin/files/ShapeSetFile.h"
#include "jigsaw-plugin/ui/PresetsManagerWindow.h"
#include "jigsaw-plugin/ui/ShapeNameDialog.h"
#include "jigsaw-plugin/ui/ShapeTarget.h"

using namespace librarytest;

namespace {

// Works the manager on a ckss.data in the test's own folder and compares the list, the controls
// and the file left behind. RunManager returns only when the window has closed, so each list of
// steps ends with a key or button that closes it. Answers to file dialogs, message boxes and menus
// are queued before the click that opens them. What only the open window knows is copied out by a
// step, while shapes sent to the Cutter gather in the fixture's target.
constexpr const char* kPresetsSkin = PresetsManagerWindow::kSkinName;

// Stands in for the Cutter and keeps a copy of each shape it is given. Entries at the same index
// of the two vectors belong to the same call.
struct RecordingTarget : ShapeTarget {
    void LoadShape(const KnifeShape& shape, bool clone) override
    {
        shapes.push_back(shape);
        clones.push_back(clone);
    }
    std::vector<KnifeShape> shapes;
    std::vector<bool> clones;
};

// Finds the window anew at each call. Null means that it is not there, which is how a test sees
// whether it has closed.
PresetsManagerWindow* Window()
{
    return Top<PresetsManagerWindow>(kPresetsSkin);
}

std::vector<std::string> ListNames(const PresetsManagerWindow& window)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < window.GetList()->GetCount(); ++i) {
        String text;
        // GetItem fills in only what it is asked for; null is passed for the parts that are not
        // wanted.
        EXPECT_TRUE(window.GetList()->GetItem(i, &text, nullptr, nullptr));
        names.emplace_back(text.CStr());
    }
    return names;
}

// The indices come out in ascending order, so tests can compare them with a plain list whatever
// the order of the clicks was.
std::vector<int32_t> Selected(const PresetsManagerWindow& window)
{
    std::vector<int32_t> selected;
    for (int32_t i = 0; i < window.GetList()->GetCount(); ++i) {
        uint8_t flag = 0;
        EXPECT_TRUE(window.GetList()->GetItem(i, nullptr, &flag, nullptr));
        if (flag)
            selected.push_back(i);
    }
    return selected;
}

// Selects the items in the list as a user's clicks there would, with the
// list's notification.
void SelectItems(PresetsManagerWindow& window, const std::vector<int32_t>& items)
{
    // Each Select below adds to the selection, so the old one has to go first. With no items this
    // is the only call made.
    window.GetList()->ClearSelection(true, true);
    for (int32_t i : items)
        window.GetList()->Select(i, i, false, false, true, true, true);
}

bool Enabled(PresetsManagerWindow& window, const char* name)
{
    return window.GetControl(window.FindControl(name))->IsEnabled();
}

// Clicks a place of the icon strip, with Ctrl held when asked.
void ClickIcon(PresetsManagerWindow& window, uint32_t place, bool ctrl)
{
    // The place counts from the first icon shown and not from the start of the library: with item
    // 12 first, place 2 is item 14.
    PixelRect rect;
    ASSERT_TRUE(window.GetIconRect(place, rect));
    const POINT p = ToScreen(window, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    if (ctrl)
        qx::driver::KeyDown(VK_CONTROL);
    // Ctrl is held just around the click, so that later steps start without it.
    qx::driver::Click(p.x, p.y);
    if (ctrl)
        qx::driver::KeyUp(VK_CONTROL);
}

class PresetsManagerTest : public LibraryDialogTest {
protected:
    // Hands the fixture's target to the window, where the shapes for the Cutter arrive.
    void RunManager(IdleSteps& steps)
    {
        Run(steps, [this](JigsawFilter& f) { PresetsManagerWindow::Run(nullptr, f, &target); });
    }

    // A shape set file written from a library of these names, all selected.
    void WriteSet(const std::string& name, const std::vector<std::string>& names)
    {
        PresetLibrary library;
        for (const std::string& n : names) {
            ShapePreset preset;
            preset.SetName(n.c_str());
            // Two anchors, one above and one below the line. The values matter little; the tests
            // look at the names.
            preset.count = 2;
            preset.u[0] = 0.3f;
            preset.u[1] = 0.7f;
            preset.h[0] = 0.2f;
            preset.h[1] = -0.2f;
            ASSERT_TRUE(library.Append(preset));
        }
        File file;
        ASSERT_TRUE(file.Open(String(WindowsPath(name).c_str()), kFileWriteUpdate));
        // The vector holds one selection flag for each shape, here all set, so the whole library
        // is written.
        ASSERT_TRUE(ShapeSetFile::Write(file, library, std::vector<uint8_t>(names.size(), 1), nullptr, nullptr));
    }

    RecordingTarget target;
};

TEST_F(PresetsManagerTest, ATrailingPartialRecordIsNotListed)
{
    WriteLibrary({"Only"});
    {
        // A stored shape takes 836 bytes, so these 164 make a file of 1000 bytes with one whole
        // record and a tail that is too short for a second. The block closes the stream before the
        // window reads the file.
        std::ofstream out(Folder() / "ckss.data", std::ios::binary | std::ios::app);
        out << std::string(164, 'x');
    }
    std::vector<std::string> names;
    IdleSteps steps;
    steps.Add([&] {
        ASSERT_NE(Window(), nullptr);
        names = ListNames(*Window());
        ClickIn(kPresetsSkin, "PresMng_Done");
    });
    RunManager(steps);
    EXPECT_EQ(names, std::vector<std::string>{"Only"});
    EXPECT_EQ(FileBytes("ckss.data").size(), 836u) << "closing writes the library back whole";
}

TEST_F(PresetsManagerTest, TheButtonsFollowTheSelection)
{
    WriteLibrary({"a", "b", "c"});
    // Renaming and sending to the Cutter need exactly one shape; saving a set and deleting need at
    // least one.
    struct Case {
        std::vector<int32_t> selected;
        bool saveSet, rename, remove, toCutter;
    };
    const Case cases[] = {
        {{}, false, false, false, false},
        {{1}, true, true, true, true},
        {{0, 2}, true, false, true, false},
    };
    IdleSteps steps;
    for (const Case& c : cases)
        steps.Add([&c] {
            PresetsManagerWindow& w = *Window();
            // The buttons are checked in the same step, so they have to change with the list's
            // notification and cannot wait for an idle turn.
            SelectItems(w, c.selected);
            EXPECT_EQ(Enabled(w, "PresMng_SaveSet"), c.saveSet) << c.selected.size();
            EXPECT_EQ(Enabled(w, "PresMng_RenShape"), c.rename) << c.selected.size();
            EXPECT_EQ(Enabled(w, "PresMng_DelShape"), c.remove) << c.selected.size();
            EXPECT_EQ(Enabled(w, "PresMng_ToCutter"), c.toCutter) << c.selected.size();
        });
    steps.Add([] { qx::driver::Key(VK_ESCAPE); });
    RunManager(steps);
}

TEST_F(PresetsManagerTest, SortingOrdersByBytesKeepsTheSelectionAndIsSavedOnClosing)
{
    // By bytes the capital B (66) comes before a (97), and "a" comes before the longer "ab".
    WriteLibrary({"b", "B", "a", "ab"});
    std::vector<std::string> names;
    std::vector<int32_t> selected;
    IdleSteps steps;
    // Item 2 is "a". Sorting moves it to index 1, and the selection has to move with it.
    steps.Add([] { SelectItems(*Window(), {2}); });
    steps.Add([] { ClickIn(kPresetsSkin, "PresMng_Sort"); });
    steps.Add([&] {
        names = ListNames(*Window());
        selected = Selected(*Window());
        ClickIn(kPresetsSkin, "PresMng_CloseX");
    });
    RunManager(steps);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "ab", "b"}));
    EXPECT_EQ(selected, std::vector<int32_t>{1}) << "\"a\" stays selected at its new place";
    // The close button saves the new order too; there is no way out here that drops the edits.
    EXPECT_EQ(LibraryNames(), names);
}

TEST_F(PresetsManagerTest, DeletingByTheKeyTakesTheSelectedShapesAndEscapeKeepsTheRest)
{
    WriteLibrary({"s0", "s1", "s2", "s3"});
    std::vector<std::string> names;
    IdleSteps steps;
    // Two shapes that are not neighbours: once s1 is gone, s3 has moved to index 2, so a deletion
    // that ignored the shift would take the wrong one or none.
    steps.Add([] { SelectItems(*Window(), {1, 3}); });
    steps.Add([] { qx::driver::Key(VK_DELETE); });
    steps.Add([&] {
        names = ListNames(*Window());
        EXPECT_FALSE(Enabled(*Window(), "PresMng_DelShape")) << "nothing is selected after deleting";
        qx::driver::Key(VK_ESCAPE);
    });
    RunManager(steps);
    EXPECT_EQ(names, (std::vector<std::string>{"s0", "s2"}));
    // Escape writes the library as well, so the deletion is in the file.
    EXPECT_EQ(LibraryNames(), names);
}

TEST_F(PresetsManagerTest, RenamingThroughTheNameDialogCutsLongNamesAndTakesEmptyOnes)
{
    WriteLibrary({"first", "second"});
    const std::string longName(70, 'n');
    std::vector<std::string> names;
    IdleSteps steps;
    steps.Add([] { SelectItems(*Window(), {0}); });
    steps.Add([] { ClickIn(kPresetsSkin, "PresMng_RenShape"); });
    // The steps go on while the name dialog is open over the manager, so this one already works
    // the dialog.
    steps.Add([&] {
        ShapeNameDialog* dialog = Top<ShapeNameDialog>(ShapeNameDialog::kSkinName);
        ASSERT_NE(dialog, nullptr);
        // The dialog starts with the present name. It is selected as a whole, so typing replaces
        // it.
        EXPECT_EQ(TextOf(*dialog, "ShapeName_Name"), "first");
        qx::driver::Type(longName);
    });
    steps.Add([] { ClickIn(ShapeNameDialog::kSkinName, "ShapeName_Ok"); });
    steps.Add([] { SelectItems(*Window(), {1}); });
    steps.Add([] { ClickIn(kPresetsSkin, "PresMng_RenShape"); });
    // The whole name is selected: a Backspace empties it, the first Enter
    // leaves the field, the second accepts.
    steps.Add([] { qx::driver::Key(VK_BACK); });
    steps.Add([] { qx::driver::Key(VK_RETURN); });
    steps.Add([] { qx::driver::Key(VK_RETURN); });
    steps.Add([&] {
        names = ListNames(*Window());
        ClickIn(kPresetsSkin, "PresMng_Done");
    });
    RunManager(steps);
    // Of the 70 characters 63 are kept, and an empty name is accepted as it is.
    EXPECT_EQ(names, (std::vector<std::string>{std::string(63, 'n'), ""}));
    EXPECT_EQ(LibraryNames(), names);
}

TEST_F(PresetsManagerTest, TheIconStripFollowsTheListAndIconClicksSelect)
{
    // More shapes than the icon strip shows at once, so that it has to scroll.
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back("shape " + std::to_string(i));
    WriteLibrary(twenty);
    uint32_t firstAfterList = 0;
    std::vector<int32_t> afterClick, afterCtrlClick;
    bool small = true;
    uint32_t firstLarge = 0;
    IdleSteps steps;
    steps.Add([&] {
        SelectItems(*Window(), {12});
        // Read in the same step: the strip follows the list's notification directly.
        firstAfterList = Window()->GetFirst();
    });
    // A plain click replaces the selection. The strip starts at item 12, so place 2 is item 14 and
    // item 12 is no longer selected.
    steps.Add([] { ClickIcon(*Window(), 2, false); });
    steps.Add([&] {
        afterClick = Selected(*Window());
        // With Ctrl the click adds to the selection. Place 0 is still item 12, because item 14 was
        // in view and the strip did not move.
        ClickIcon(*Window(), 0, true);
    });
    steps.Add([&] {
        afterCtrlClick = Selected(*Window());
        ClickIn(kPresetsSkin, "PresMng_Lico");
    });
    steps.Add([&] {
        small = Window()->IsSmallView();
        firstLarge = Window()->GetFirst();
        qx::driver::Key(VK_ESCAPE);
    });
    RunManager(steps);
    EXPECT_EQ(firstAfterList, 12u) << "a selection past the page starts the page, not ends it";
    EXPECT_EQ(afterClick, std::vector<int32_t>{14});
    EXPECT_EQ(afterCtrlClick, (std::vector<int32_t>{12, 14}));
    EXPECT_FALSE(small);
    // Changing to the large icons keeps the first item in its place.
    EXPECT_EQ(firstLarge, 12u);
}

TEST_F(PresetsManagerTest, IconsScaleTheKnifeToTheLargestHeight)
{
    // Half the icon's height, 66 / 2 = 33, is divided by the largest height of the knife without
    // its sign, but by no less than 0.51. So 0.3 and -0.51 both give about 64.7, and 2.0 gives
    // 16.5.
    struct Case {
        float largest;
        double length;
    };
    const Case cases[] = {{0.3f, 33 / 0.51}, {-0.51f, 33 / 0.51}, {2.0f, 33 / 2.0}};
    for (const Case& c : cases) {
        ShapePreset preset;
        preset.count = 2;
        // A small first height, so that the second one decides the result.
        preset.h[0] = 0.1f;
        preset.h[1] = c.largest;
        EXPECT_NEAR(PresetsManagerWindow::IconKnifeLength(66, preset), c.length, 1e-4) << c.largest;
    }

    WriteLibrary({"knob"});
    int drawnInside = 0, drawnOutside = 0;
    IdleSteps steps;
    steps.Add([&] {
        PresetsManagerWindow& w = *Window();
        PixelRect icon;
        ASSERT_TRUE(w.GetIconRect(0, icon));
        Sprite& layer = const_cast<Sprite&>(w.GetIconLayer());
        // The icon's rectangle is in window coordinates and the layer's pixels count from its own
        // corner, so the layer's position is added before the two are compared.
        const int16_t ox = layer.GetX(), oy = layer.GetY();
        for (uint16_t y = 0; y < layer.GetHeight(); ++y)
            for (uint16_t x = 0; x < layer.GetWidth(); ++x) {
                // The fourth plane is the alpha; a pixel counts as drawn when it is above 0. The
                // whole layer is searched, so that anything outside the icon is found too.
                const uint8_t alpha = layer.PixelAt(x, y)[3 * layer.GetPlaneSize()];
                const bool inside = icon.Contains(x + ox, y + oy);
                (inside ? drawnInside : drawnOutside) += alpha > 0;
            }
        qx::driver::Key(VK_ESCAPE);
    });
    RunManager(steps);
    EXPECT_GT(drawnInside, 60) << "the knife runs the icon's height";
    EXPECT_EQ(drawnOutside, 0);
}

TEST_F(PresetsManagerTest, LoadingAKnifeShapeAppendsItUnderItsNameAndKeepsTheEditsMade)
{
    WriteLibrary({"a", "b", "c"});
    KnifeShape shape;
    shape.SetDefault();
    {
        // The block ends the file object before the window opens the same file.
        File file;
        ASSERT_TRUE(file.Open(String(WindowsPath("knob.vxsh").c_str()), kFileWriteUpdate));
        ASSERT_TRUE(KnifeShapeFile::Write(file, shape));
    }
    std::string offered;
    std::vector<std::string> names;
    IdleSteps steps;
    // Deletes "b" first, so that the window holds an edit not yet saved. Loading must add to the
    // list as it stands in the window and not to the library in the file.
    steps.Add([] { SelectItems(*Window(), {1}); });
    steps.Add([] { ClickIn(kPresetsSkin, "PresMng_DelShape"); });
    steps.Add([&] {
        AnswerFile(qx::driver::kOpenFile, Folder() / "knob.vxsh");
        ClickIn(kPresetsSkin, "PresMng_LoadShape");
    });
    steps.Add([&] {
        ShapeNameDialog* dialog = Top<ShapeNameDialog>(ShapeNameDialog::kSkinName);
        ASSERT_NE(dialog, nullptr);
        // The offered name is read before the typed one replaces it.
        offered = TextOf(*dialog, "ShapeName_Name");
        qx::driver::Type("Knob");
        ClickIn(ShapeNameDialog::kSkinName, "ShapeName_Ok");
    });
    steps.Add([&] {
        names = ListNames(*Window());
        qx::driver::Key(VK_ESCAPE);
    });
    RunManager(steps);
    EXPECT_EQ(offered, "New Shape");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "Knob"}));
    EXPECT_EQ(LibraryNames(), names);
    // The journal records the dialogs that were opened, with their titles.
    const std::vector<qx::driver::JournalEntry> opens = qx::driver::JournalOf(qx::driver::kOpenFile);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].Field("title"), "Load Knife Shape...");
}

TEST_F(PresetsManagerTest, ShapeSetsAreSavedFromTheSelectionAndReadBackInPlaceOrAfter)
{
    WriteLibrary({"s0", "s1", "s2", "s3"});
    std::vector<std::string> appended, replaced;
    std::string afterSave;
    IdleSteps steps;
    steps.Add([] { SelectItems(*Window(), {1, 3}); });
    steps.Add([&] {
        AnswerFile(qx::driver::kSaveFile, Folder() / "two.vxsk");
        ClickIn(kPresetsSkin, "PresMng_SaveSet");
    });
    steps.Add([&] {
        // Read as pending, because the status line fades the old text out first.
        afterSave = Window()->GetStatus().GetPending().CStr();
        // Deleting s0 changes the window's list only. The append that follows has to keep this and
        // still write the file.
        SelectItems(*Window(), {0});
    });
    steps.Add([] { ClickIn(kPresetsSkin, "PresMng_DelShape"); });
    steps.Add([&] {
        AnswerFile(qx::driver::kOpenFile, Folder() / "two.vxsk");
        ClickIn(kPresetsSkin, "PresMng_LoadSet");
    });
    steps.Add([&] {
        appended = ListNames(*Window());
        // Here the file is read while the window is still open.
        EXPECT_EQ(LibraryNames(), appended) << "appending writes ckss.data at once";
        AnswerFile(qx::driver::kOpenFile, Folder() / "two.vxsk");
        ClickIn(kPresetsSkin, "PresMng_ReplaceSet");
    });
    steps.Add([&] {
        replaced = ListNames(*Window());
        // Replacing writes at once as well: two records of 836 bytes are there before the window
        // closes.
        EXPECT_EQ(FileBytes("ckss.data").size(), 2 * 836u);
        qx::driver::Key(VK_ESCAPE);
    });
    RunManager(steps);

    // Reads the set back on its own, to see that it holds just the two selected shapes, in the
    // order of the list.
    PresetLibrary set;
    File file;
    ASSERT_TRUE(file.Open(String(WindowsPath("two.vxsk").c_str()), kFileRead));
    ASSERT_EQ(ShapeSetFile::Read(file, set), ShapeSetFile::ReadResult::kOk);
    ASSERT_EQ(set.GetCount(), 2u);
    EXPECT_STREQ(set.NameAt(0), "s1");
    EXPECT_STREQ(set.NameAt(1), "s3");
    EXPECT_EQ(afterSave, "Writing complete");
    EXPECT_EQ(appended, (std::vector<std::string>{"s1", "s2", "s3", "s1", "s3"}))
        << "the deletion made in the window is kept";
    EXPECT_EQ(replaced, (std::vector<std::string>{"s1", "s3"}));
    // Both opens are in the journal in their order, and the titles tell appending from replacing.
    // The save dialog is of another kind and is not counted.
    const std::vector<qx::driver::JournalEntry> titles = qx::driver::JournalOf(qx::driver::kOpenFile);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].Field("title"), "Append Set...");
    EXPECT_EQ(titles[1].Field("title"), "Replace Set...");
}

TEST_F(PresetsManagerTest, DamagedSetsAndFailedWritesLeaveTheLibraryAsItWas)
{
    WriteLibrary({"keep0", "keep1"});
    WriteSet("good.vxsk", {"new"});
    std::vector<uint8_t> bytes = FileBytes("good.vxsk");
    // Changes one byte in the middle and leaves the size as it was, so the damage cannot be told
    // from the length.
    bytes[bytes.size() / 2] ^= 0x5A;
    {
        std::ofstream out(Folder() / "bad.vxsk", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::ofstream text(Folder() / "text.vxsk", std::ios::binary);
        text << "not a shape set at all";
    }
    struct Case {
        const char* file;
        bool failWrite;
        // Null means that the wording is not compared; one box with the error caption is still
        // expected.
        const char* message;
    };
    const Case cases[] = {
        {"bad.vxsk", false, "Unknow file format or file corrupt..."},
        {"text.vxsk", false, nullptr},
        {"good.vxsk", true, "Error reading data file..."},
    };
    // The bytes are compared and not just the names, so any rewriting that changed the file would
    // show.
    const std::vector<uint8_t> before = FileBytes("ckss.data");
    for (const Case& c : cases) {
        // The journal gathers over the runs, and each case expects exactly one message box.
        qx::driver::ClearJournal();
        std::vector<std::string> names;
        IdleSteps steps;
        steps.Add([&] {
            // Turned on only now, when the window has already read its library, so that it is the
            // writing that fails and not the opening.
            if (c.failWrite)
                qx_sys_fail_create("*ckss.data*");
            AnswerMessage();
            AnswerFile(qx::driver::kOpenFile, Folder() / c.file);
            ClickIn(kPresetsSkin, "PresMng_LoadSet");
        });
        steps.Add([&] {
            names = ListNames(*Window());
            // Turned off before the window closes, so that its last write can work. The file then
            // stays the same because the window took the new shape back out, not because it still
            // could not write.
            qx_sys_fail_create(nullptr);
            qx::driver::Key(VK_ESCAPE);
        });
        RunManager(steps);
        EXPECT_EQ(names, (std::vector<std::string>{"keep0", "keep1"})) << c.file;
        EXPECT_EQ(FileBytes("ckss.data"), before) << c.file;
        const std::vector<qx::driver::JournalEntry> boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
        // The count is asserted first, since boxes[0] is read after it.
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        if (c.message != nullptr) {
            EXPECT_EQ(boxes[0].Field("text"), c.message) << c.file;
        }
        EXPECT_EQ(boxes[0].Field("caption"), "Error!") << c.file;
    }
}

// A library that is there but cannot be read (here: too large to be held)
// shows as empty; appending a set to it is refused and closing leaves it.
TEST_F(PresetsManagerTest, AnUnreadableLibraryIsNeitherAppendedToNorReplacedOnClosing)
{
    WriteSet("good.vxsk", {"new"});
    // 2147483648 bytes, one more than a signed 32-bit size can hold. The sum is done in the wide
    // type, as it would overflow an int.
    const std::uintmax_t size = std::uintmax_t(INT32_MAX) + 1;
    {
        std::ofstream out(Folder() / "ckss.data", std::ios::binary);
    }
    std::filesystem::resize_file(Folder() / "ckss.data", size);  // sparse: no disk used
    qx::driver::ClearJournal();
    // Starts with an entry, so an empty list afterwards proves that the step ran and found
    // nothing.
    std::vector<std::string> names = {"unset"};
    IdleSteps steps;
    steps.Add([&] {
        names = ListNames(*Window());
        AnswerMessage();
        AnswerFile(qx::driver::kOpenFile, Folder() / "good.vxsk");
        ClickIn(kPresetsSkin, "PresMng_LoadSet");
    });
    steps.Add([] { qx::driver::Key(VK_ESCAPE); });
    RunManager(steps);
    EXPECT_TRUE(names.empty());
    const std::vector<qx::driver::JournalEntry> boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Field("text"), "Cannot update presets file...");
    // The size is the same after the refused append and after closing. An empty list written back
    // would have left a file of 0 bytes.
    EXPECT_EQ(std::filesystem::file_size(Folder() / "ckss.data"), size);
    std::filesystem::remove(Folder() / "ckss.data");
}

TEST_F(PresetsManagerTest, OneShapeGoesToTheCutterByTheButtonOrEnterAndTheWindowStays)
{
    WriteLibrary({"one", "two"});
    bool stillOpen = false;
    IdleSteps steps;
    steps.Add([] { SelectItems(*Window(), {1}); });
    steps.Add([] { ClickIn(kPresetsSkin, "PresMng_ToCutter"); });
    // Enter does the same as the button, and it needs the shape to be still selected after the
    // first transfer.
    steps.Add([] { qx::driver::Key(VK_RETURN); });
    steps.Add([&] {
        stillOpen = Window() != nullptr;
        qx::driver::Key(VK_ESCAPE);
    });
    RunManager(steps);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(target.shapes.size(), 2u);
    EXPECT_EQ(target.shapes[0].count, 2) << "the second shape has two anchors";
    EXPECT_TRUE(target.clones[0]);
    // The library stores u as a float, so the exact value to expect is the float third widened to
    // double, which differs from 1.0 / 3.0.
    EXPECT_DOUBLE_EQ(target.shapes[0].points[0].u, double(1.0f / 3.0f));
}

TEST_F(PresetsManagerTest, TheStatusLineFadesToTheHintUnderTheMouseAndHelpOffersAbout)
{
    WriteLibrary({"one"});
    // The starting values here and below are not the expected ones, so a step that did not run
    // would fail the test.
    StatusFade::State stateAfterMove = StatusFade::kIdle;
    std::string shown;
    uint8_t opacity = 0;
    bool aboutShown = false;
    IdleSteps steps;
    // Lets a fade from opening the window come to its end, so that the fading out seen later
    // belongs to the hint.
    steps.Add([] { qx::driver::RunFor(600); });
    steps.Add([&] {
        const POINT p = CentreOf(*Window(), "PresMng_Sort", kControlButton);
        qx::driver::MouseMove(p.x, p.y);
    });
    steps.Add([&] {
        stateAfterMove = Window()->GetStatus().GetState();
        qx::driver::RunFor(600);
    });
    steps.Add([&] {
        const StaticText* text =
            static_cast<const StaticText*>(Window()->GetControl(Window()->FindControl("PresMng_Status")));
        shown = text->GetText().CStr();
        opacity = text->GetTextOpacity();
        // The choice is queued before the click, because the menu is worked through while the
        // click is handled.
        ChooseFromMenu("About Plug-in...");
        ClickIn(kPresetsSkin, "PresMng_Help");
    });
    steps.Add([&] {
        aboutShown = FindVisible("About") != nullptr;
        // Space closes the About box first; the Escape in the next step is then for the manager.
        qx::driver::Key(VK_SPACE);
    });
    steps.Add([] { qx::driver::Key(VK_ESCAPE); });
    RunManager(steps);
    EXPECT_EQ(stateAfterMove, StatusFade::kFadingOut);
    EXPECT_EQ(shown, "Click the button to sort the list of shapes ascending (from A to Z.)");
    EXPECT_EQ(opacity, 255);
    EXPECT_EQ(LastMenu(), (std::vector<std::string>{"About Plug-in...", "|", "Help..."}));
    EXPECT_TRUE(aboutShown);
}

TEST_F(PresetsManagerTest, Screenshots)
{
    // The default knob, stretched and turned about, under the names a user
    // would give them.
    const char* const names[] = {"Classic knob", "Round head", "Slim neck", "Wide tab", "Flipped knob",
                                 "Low bump",     "Tall knob",  "Short tab", "Straight"};
    PresetLibrary library;
    for (int i = 0; i < 9; ++i) {
        KnifeShape shape;
        shape.SetDefault();
        // The last shape loses its knob, to match its name.
        if (i == 8)
            shape.Clear();
        for (uint8_t a = 0; a < shape.count; ++a) {
            // The heights are scaled by 0.6 to 1.2 in steps of 0.15. For i = 4 the factor is -1.2,
            // which turns the knob to the other side.
            shape.points[a].h *= (i == 4 ? -1.0 : 1.0) * (0.6 + 0.15 * (i % 5));
            shape.s[a] = 0.3 + 0.1 * (i % 4);
        }
        ShapePreset preset;
        preset.FromShape(names[i], shape);
        ASSERT_TRUE(library.Append(preset));
    }
    // The library has to be in the folder before the window opens, as it is read from there.
    ASSERT_TRUE(library.WriteFile(PluginFolder()));
    IdleSteps steps;
    // Two shapes are selected, so that the pictures show marked icons beside plain ones.
    steps.Add([] { SelectItems(*Window(), {1, 4}); });
    steps.Add([] { qx::driver::RunFor(600); });
    steps.Add([this] {
        Shot(*Window(), "varnix2-presets.png");
        ClickIn(kPresetsSkin, "PresMng_Lico");
    });
    // Lets the clock run again after the change to the large icons, before the second picture.
    steps.Add([] { qx::driver::RunFor(600); });
    steps.Add([this] {
        Shot(*Window(), "varnix2-presets-large.png");
        qx::driver::Key(VK_ESCAPE);
    });
    RunManager(steps);
}

}  // namespace
