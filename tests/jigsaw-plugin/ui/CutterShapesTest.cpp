// Knife shapes in and out of the Cutter: shape files saved and loaded
// through the dialogs, damaged files refused with one message, the older
// 53-byte form read, the shape as a drawing, and the LastShape settings.
#include "CutterTestSupport.h"

#include <cmath>
#include <limits>

#include "framework/base/File.h"
#include "jigsaw-plugin/files/KnifeShapeFile.h"
#include "support/FileContents.h"

namespace jigsawui {
namespace {

using Bytes = std::vector<uint8_t>;

// A shape file as the writer makes it, whatever values it holds.
Bytes ShapeFileBytes(const std::filesystem::path& path, const KnifeShape& shape)
{
    File file;
    EXPECT_TRUE(file.Open(String(qx_sys_windows_path(path.c_str())), kFileWriteUpdate));
    // The write must succeed even for a value that is not a number: the tests use this to make a
    // file that is well formed but holds a bad shape.
    EXPECT_TRUE(KnifeShapeFile::Write(file, shape));
    return FileBytes(path);
}

// Puts the signature, without its terminating zero, before the fields as 32-bit numbers, lowest
// byte first: 100 becomes 64 00 00 00 in hex. With 29 signature bytes and six fields that makes 29
// + 24 = 53 bytes. The signature must be at least kLegacySignatureSize long.
Bytes LegacyBytes(const char* signature, const std::vector<int32_t>& fields)
{
    Bytes bytes(signature, signature + KnifeShapeFile::kLegacySignatureSize);
    for (int32_t v : fields)
        for (int k = 0; k < 4; ++k)
            bytes.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    return bytes;
}

// Both answers are queued before the click, as the menu and then the file dialog open while it is
// handled.
void ChooseSave(CutterWindow& c, const char* item, const std::filesystem::path& path)
{
    ChooseFromMenu(item);
    AnswerFile(qx::driver::kSaveFile, path);
    ClickControl(c, "Cutter_Save");
}

void ChooseLoad(CutterWindow& c, const std::filesystem::path& path)
{
    AnswerFile(qx::driver::kOpenFile, path);
    ClickControl(c, "Cutter_Load");
}

TEST_F(CutterTest, ASavedShapeOf64AnchorsLoadsBackWhole)
{
    const std::filesystem::path path = Folder() / "full.vxsh";
    KnifeShape full = SpreadShape(64, 0.0);
    for (uint32_t i = 0; i < 64; ++i) {
        // H varies from anchor to anchor but stays within 0.4 of the knife, and S runs from 0 to
        // 63/64, so a swapped or lost anchor is noticed.
        full.points[i].h = std::sin(i * 0.3) * 0.4;
        full.s[i] = i / 64.0;
    }
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        c.LoadShape(full, false);
        ChooseSave(c, "...as Tarnell Knife Shape 2.0...", path);
    });
    steps.Add([&](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        ASSERT_TRUE(std::filesystem::exists(path));
        const qx::driver::JournalEntry dialog = qx::driver::JournalOf(qx::driver::kSaveFile).back();
        EXPECT_EQ(dialog.Field("title"), "Save Knife Shape As...");
        // A shape of two unselected anchors takes the place of the saved one, so both the 64
        // anchors and their selection must come from the file.
        c.LoadShape(SpreadShape(2), false);
        c.Deselect();
        ChooseLoad(c, path);
    });
    steps.Add([&](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        ASSERT_EQ(c.shape.count, 64u);
        for (uint32_t i = 0; i < 64; ++i) {
            EXPECT_DOUBLE_EQ(c.shape.h[i], full.points[i].h);
            EXPECT_DOUBLE_EQ(c.shape.u[i], full.points[i].u);
            EXPECT_DOUBLE_EQ(c.shape.s[i], full.s[i]);
            EXPECT_EQ(c.shape.selected[i], 1);
        }
        // Loading passes the shape on to the knives.
        EXPECT_FLOAT_EQ(w.Layout().vSegments[0].h[10], float(full.points[10].h));
    });
    Run(steps);
}

TEST_F(CutterTest, DamagedShapeFilesAreRefusedWithOneMessageAndTheShapeKept)
{
    KnifeShape bad = SpreadShape(3);
    bad.points[1].u = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Only the empty file has a message of its own. "short.vxsh" holds the same six numbers as the
    // older file that loads in the next test, so it is its signature that gets it refused.
    std::vector<Case> cases = {
        {"empty.vxsh", {}, "File corrupt... (0-length file)"},
        {"text.vxsh", Bytes(100, 'x'), "Unknow file format or file corrupt..."},
        {"short.vxsh", LegacyBytes("Tarnell Labs Varnix Shape 1.1", {100, 50, 30, 40, 60, 80}),
         "Unknow file format or file corrupt..."},
        {"nan.vxsh", ShapeFileBytes(Folder() / "nan.vxsh", bad), "Unknow file format or file corrupt..."},
    };
    Bytes cut = ShapeFileBytes(Folder() / "cut.vxsh", SpreadShape(3));
    // Guards the erase below: with fewer than nine bytes, end() - 9 would lie before the start of
    // the vector.
    ASSERT_GT(cut.size(), 9u);
    cut.erase(cut.end() - 9, cut.end());
    cases.push_back({"cut.vxsh", cut, "Unknow file format or file corrupt..."});
    Steps steps;
    // The steps keep references to the elements of cases and run later, in Run, so nothing may be
    // added to the vector from here on.
    for (const Case& c : cases) {
        steps.Add([&c, this](JigsawMainWindow& w) {
            // Replaces what ShapeFileBytes left under the same name; for "cut.vxsh" the whole file
            // gives way to the shortened one.
            ASSERT_TRUE(WriteFileBytes(Folder() / c.name, c.bytes));
            AnswerMessage();
            ChooseLoad(CutterOf(w), Folder() / c.name);
        });
        steps.Add([&c](JigsawMainWindow& w) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(LastMessage(), c.message);
            EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBox).back().Field("caption"), "Error!");
            // Five anchors starting at U 0.434 are the default knob the Cutter opened with, still
            // there after each refusal.
            EXPECT_EQ(CutterOf(w).shape.count, 5u);
            EXPECT_DOUBLE_EQ(CutterOf(w).shape.u[0], 0.434);
        });
    }
    Run(steps);
    // One box for each file, five in all: no refusal is told twice.
    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBox).size(), cases.size());
}

TEST_F(CutterTest, TheOlder53ByteShapeIsReadAsItsKnob)
{
    const std::filesystem::path path = Folder() / "old.vxsh";
    ASSERT_TRUE(WriteFileBytes(path, LegacyBytes(KnifeShapeFile::kLegacySignature, {100, 50, 30, 40, 60, 80})));
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) { ChooseLoad(CutterOf(w), path); });
    steps.Add([](JigsawMainWindow& w) {
        CutterWindow& c = CutterOf(w);
        ASSERT_EQ(c.shape.count, 5u);
        // The knob is symmetrical about the middle of the knife: 0.5 - 0.4175 and 0.5825 - 0.5 are
        // both 0.0825. H starts and ends at 0 and is furthest out, at -0.198, on the middle
        // anchor.
        const double u[5] = {0.4175, 0.4505, 0.5, 0.5495, 0.5825};
        const double h[5] = {0, -0.132, -0.198, -0.132, 0};
        for (uint32_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(c.shape.u[i], u[i], 1e-12) << i;
            EXPECT_NEAR(c.shape.h[i], h[i], 1e-12) << i;
            EXPECT_DOUBLE_EQ(c.shape.s[i], 0.8);
        }
    });
    Run(steps);
}

TEST_F(CutterTest, TheShapeIsSavedAsEpsAndIllustratorDrawings)
{
    const std::filesystem::path eps = Folder() / "knob.eps";
    const std::filesystem::path ai = Folder() / "knob.ai";
    Steps steps;
    steps.Add([&](JigsawMainWindow& w) { ChooseSave(CutterOf(w), "...as Encapsulated PostScript [.eps]...", eps); });
    steps.Add([&](JigsawMainWindow& w) { ChooseSave(CutterOf(w), "...as Adobe Illustrator [.ai]...", ai); });
    steps.Add([&](JigsawMainWindow&) {
        for (const auto& path : {eps, ai}) {
            const Bytes bytes = FileBytes(path);
            ASSERT_GT(bytes.size(), 100u) << path;
            // PostScript files begin with these two characters, and this holds for both kinds of
            // drawing.
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 2), "%!") << path;
        }
        const std::vector<qx::driver::JournalEntry> menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
        ASSERT_FALSE(menus.empty());
        std::vector<std::string> items;
        // Separators are kept as "-", so the comparison covers the grouping of the menu as well as
        // its texts.
        for (const qx::driver::JournalItem& item : menus.back().items)
            items.push_back(item.separator ? "-" : item.text);
        EXPECT_EQ(items, (std::vector<std::string>{"...as Tarnell Knife Shape 2.0...", "-",
                                                   "...as Encapsulated PostScript [.eps]...",
                                                   "...as Adobe Illustrator [.ai]..."}));
    });
    Run(steps);
}

TEST_F(CutterTest, DamagedLastShapeSettingsGiveTheDefaultKnob)
{
    Steps steps;
    steps.Add([this](JigsawMainWindow& w) {
        // A count of -1 reads as 65535, taken as 64, and the keys are missing.
        ResourceContainer* store = filter.GetConfigStore();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->CreateFolder(String("LastShape")));
        ASSERT_TRUE(store->SetShort(String("LastShape>NodesCount"), -1));
        CutterWindow& c = CutterOf(w);
        // Two anchors are loaded first, so that a count of 5 shows LoadLastShape put the default
        // knob in place.
        c.LoadShape(SpreadShape(2), false);
        c.LoadLastShape();
        EXPECT_EQ(c.shape.count, 5u);
        EXPECT_DOUBLE_EQ(c.shape.u[0], 0.434);
        // A value that is not finite is no shape either.
        EXPECT_TRUE(store->SetShort(String("LastShape>NodesCount"), 1));
        // With a count of 1 all the keys for that anchor are present, and U0 and S0 are ordinary
        // numbers, so the infinite H0 is the only ground for turning the shape down.
        EXPECT_TRUE(store->SetDouble(String("LastShape>H0"), std::numeric_limits<double>::infinity()));
        EXPECT_TRUE(store->SetDouble(String("LastShape>U0"), 0.5));
        EXPECT_TRUE(store->SetDouble(String("LastShape>S0"), 0.5));
        // Needed again: the Cutter already holds the default knob from the first half, and without
        // a different shape the check for 5 would pass whatever LoadLastShape did.
        c.LoadShape(SpreadShape(2), false);
        c.LoadLastShape();
        EXPECT_EQ(c.shape.count, 5u);
    });
    Run(steps);
}

}  // namespace
}  // namespace jigsawui
