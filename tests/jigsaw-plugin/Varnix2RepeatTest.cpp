// Varnix2.8bf started without its dialog: last.data re-applied in Layout
// mode (the knives in the foreground colour) and in Puzzle mode (the pieces
// cut from the host's planes, each with its effects), on every document
// mode and layer kind, with selections, narrowed layers, aborts and damaged
// layouts.
#include "Varnix2Fixture.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/driver.h"

using jigsaw_test::PlainRecords;
using jigsaw_test::StraightGrid;
using jigsaw_test::Texture;

namespace {

struct LayerKind {
    int16_t mode;
    int16_t filterCase;
};

const LayerKind kLayerKinds[] = {
    {kHostModeGrayScale, kFilterCaseFlatImageNoSelection},
    {kHostModeRGB, kFilterCaseFlatImageNoSelection},
    {kHostModeCMYK, kFilterCaseFlatImageNoSelection},
    {kHostModeGrayScale, kFilterCaseEditableTransparencyNoSelection},
    {kHostModeRGB, kFilterCaseEditableTransparencyNoSelection},
    {kHostModeCMYK, kFilterCaseEditableTransparencyNoSelection},
    {kHostModeGrayScale, kFilterCaseProtectedTransparencyNoSelection},
    {kHostModeRGB, kFilterCaseProtectedTransparencyNoSelection},
    {kHostModeCMYK, kFilterCaseProtectedTransparencyNoSelection},
};

TEST_F(Varnix2Fixture, WithoutAUsableLastLayoutTheStartIsCancelledAndTheImageKept)
{
    const std::vector<uint8_t> puzzle = jigsaw_test::BlobOf(StraightGrid(2, 2), true, PlainRecords(4));
    const struct {
        const char* what;
        std::function<void()> store;
    } cases[] = {
        {"no file", [] {}},
        {"empty file", [&] { jigsaw_test::WriteFileBytes(Folder() / "last.data", {}); }},
        {"five bytes",
         [&] {
             jigsaw_test::WriteFileBytes(Folder() / "last.data", {1, 1, 0, 0, 0});
         }},
        {"piece list cut short",
         [&] {
             jigsaw_test::WriteFileBytes(Folder() / "last.data",
                                         std::vector<uint8_t>(puzzle.begin(), puzzle.end() - 10));
         }},
        {"wrong knot count",
         [&] {
             std::vector<uint8_t> bytes = puzzle;
             bytes[6 + 4 * 2 + 3] ^= 1;  // the low byte of K after one position each way
             jigsaw_test::WriteFileBytes(Folder() / "last.data", bytes);
         }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(Folder() / "last.data");
        c.store();
        EXPECT_EQ(Run(), kHostUserCanceled) << c.what;
        EXPECT_TRUE(Untouched()) << c.what;
    }
}

TEST_F(Varnix2Fixture, UnsupportedModeAnswersBadModeAndWritesNothing)
{
    Save(StraightGrid(2, 2), false);
    host.settings.reportedImageMode = kHostModeLab;
    EXPECT_EQ(Run(), kHostBadMode);
    EXPECT_TRUE(Untouched());
}

// Knives 3 pixels wide, hard-edged, across the middle of the layer: the
// vertical one on column 32, the horizontal one on row 24.
TEST_F(Varnix2Fixture, LayoutModeReplacesTheLayerByTheKnivesInTheForegroundColour)
{
    for (const LayerKind& kind : kLayerKinds) {
        SCOPED_TRACE(testing::Message() << "mode " << kind.mode << " case " << kind.filterCase);
        host.settings.filterCase = kind.filterCase;
        MakeLayer(kind.mode, kind.filterCase != kFilterCaseFlatImageNoSelection);
        Save(StraightGrid(2, 2, 3), false);
        ASSERT_EQ(Run(), kHostNoError) << host.LastError();
        const bool editable = kind.filterCase == kFilterCaseEditableTransparencyNoSelection;
        const std::vector<uint8_t> fore = Fore();
        const std::vector<uint8_t> back = Back();
        const int colours = ColorPlaneCount(kind.mode);
        for (int k = 0; k < colours; ++k) {
            EXPECT_EQ(Pixel(k, 32, 10), fore[k]) << "plane " << k;
            EXPECT_EQ(Pixel(k, 10, 24), fore[k]) << "plane " << k;
            EXPECT_EQ(Pixel(k, 10, 10), editable ? fore[k] : back[k]) << "plane " << k;
            EXPECT_EQ(Pixel(k, 50, 40), editable ? fore[k] : back[k]) << "plane " << k;
        }
        if (editable) {
            EXPECT_EQ(Pixel(colours, 32, 10), 255);
            EXPECT_EQ(Pixel(colours, 10, 24), 255);
            EXPECT_EQ(Pixel(colours, 10, 10), 0);
        } else if (host.document.target.HasAlpha()) {
            EXPECT_EQ(ChangedPixels(colours), 0);  // protected transparency is left alone
        }
        EXPECT_EQ(host.ProtectedWrites(), 0);
        ASSERT_FALSE(host.Progress().empty());
        EXPECT_EQ(host.Progress().back().done, 100);
    }
}

// Hairline hard-edged knives give four pieces that tile the layer; with no
// effect each is its own source pixels, so the layer comes back as it was,
// editable transparency (the coverage) included.
TEST_F(Varnix2Fixture, PuzzleModeRebuildsTheLayerFromItsPieces)
{
    for (const LayerKind& kind : kLayerKinds) {
        SCOPED_TRACE(testing::Message() << "mode " << kind.mode << " case " << kind.filterCase);
        host.settings.filterCase = kind.filterCase;
        MakeLayer(kind.mode, kind.filterCase != kFilterCaseFlatImageNoSelection);
        HostImage& layer = host.document.target;
        if (kind.filterCase == kFilterCaseEditableTransparencyNoSelection) {
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    layer.Alpha()[size_t(y) * kWidth + size_t(x)] = uint8_t(x == 0 ? 0 : 120 + x * 2);
        }
        Save(StraightGrid(2, 2), true, PlainRecords(4));
        ASSERT_EQ(Run(), kHostNoError) << host.LastError();
        EXPECT_TRUE(Untouched());
        EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
        ASSERT_FALSE(host.Progress().empty());
        EXPECT_EQ(host.Progress().back().done, 100);
    }
}

// Thick knives are a piece of their own, the first: its record's overlay
// paints them; the other pieces keep their pixels.
TEST_F(Varnix2Fixture, ThickKnivesAreTheFirstPiece)
{
    std::vector<PieceEffects> records = PlainRecords(5);
    records[0].blocks.overlay.enabled = 1;
    records[0].blocks.overlay.color = {0, 0, 0, 255, 0, 0, 0, 0};  // blue
    Save(StraightGrid(2, 2, 3), true, records);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
    EXPECT_EQ(Pixel(0, 32, 10), 0);
    EXPECT_EQ(Pixel(2, 32, 10), 255);
    EXPECT_EQ(Pixel(3, 32, 10), 255);
    EXPECT_EQ(Pixel(0, 10, 10), Texture(0, 10, 10));
    EXPECT_EQ(Pixel(2, 50, 40), Texture(2, 50, 40));
}

// Each effect block, enabled alone in every record, shows in the result;
// hue/saturation only in RGB documents.
TEST_F(Varnix2Fixture, EachEffectBlockShowsInThePieces)
{
    struct Case {
        const char* what;
        std::function<void(EffectBlocks&)> enable;
        int16_t mode;
        bool coloursChange;
        int alphaChanges;  // 0 no, 1 yes, -1 either (blurs soften the pieces' edges)
    };
    const Case cases[] = {
        {"brightness/contrast",
         [](EffectBlocks& b) {
             b.brightnessContrast = {1, 40, 20};
         },
         kHostModeRGB, true, 0},
        {"bevel", [](EffectBlocks& b) { b.bevel.enabled = 1; }, kHostModeRGB, true, 0},
        {"Gaussian blur",
         [](EffectBlocks& b) {
             b.blur = {1, 4};
         },
         kHostModeRGB, true, -1},
        {"colour overlay", [](EffectBlocks& b) { b.overlay.enabled = 1; }, kHostModeRGB, true, 0},
        {"hue/saturation",
         [](EffectBlocks& b) {
             b.hsl = {1, 0, 120, 30, 0};
         },
         kHostModeRGB, true, 0},
        {"hue/saturation on grey",
         [](EffectBlocks& b) {
             b.hsl = {1, 0, 120, 30, 0};
         },
         kHostModeGrayScale, false, 0},
        {"hue/saturation on CMYK",
         [](EffectBlocks& b) {
             b.hsl = {1, 0, 120, 30, 0};
         },
         kHostModeCMYK, false, 0},
        {"motion blur",
         [](EffectBlocks& b) {
             b.motionBlur = {1, 30, 8};
         },
         kHostModeRGB, true, -1},
        {"opacity",
         [](EffectBlocks& b) {
             b.opacity = {1, 128};
         },
         kHostModeRGB, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeLayer(c.mode, true);
        std::vector<PieceEffects> records = PlainRecords(4);
        for (PieceEffects& record : records)
            c.enable(record.blocks);
        Save(StraightGrid(2, 2), true, records);
        ASSERT_EQ(Run(), kHostNoError);
        const int colours = ColorPlaneCount(c.mode);
        int64_t colourChanges = 0;
        for (int k = 0; k < colours; ++k)
            colourChanges += ChangedPixels(k);
        EXPECT_EQ(colourChanges > 0, c.coloursChange) << colourChanges;
        if (c.alphaChanges >= 0) {
            EXPECT_EQ(ChangedPixels(colours) > 0, c.alphaChanges == 1);
        }
    }
    // The overlay at full opacity paints the pieces; the opacity halves them.
    MakeLayer(kHostModeRGB, true);
    std::vector<PieceEffects> records = PlainRecords(4);
    records[1].blocks.overlay.enabled = 1;
    records[2].blocks.opacity = {1, 128};
    Save(StraightGrid(2, 2), true, records);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(Pixel(0, 50, 10), 255);  // piece 1: top right
    EXPECT_EQ(Pixel(1, 50, 10), 0);
    EXPECT_EQ(Pixel(3, 10, 40), 127);  // piece 2: bottom left
    EXPECT_EQ(Pixel(0, 10, 40), Texture(0, 10, 40));
    EXPECT_EQ(Pixel(3, 10, 10), 255);
}

// A record whose piece was hidden leaves its place empty: transparent
// where the transparency is editable, else the background colour.
TEST_F(Varnix2Fixture, AHiddenPieceLeavesItsPlaceEmpty)
{
    for (const LayerKind& kind : kLayerKinds) {
        SCOPED_TRACE(testing::Message() << "mode " << kind.mode << " case " << kind.filterCase);
        host.settings.filterCase = kind.filterCase;
        MakeLayer(kind.mode, kind.filterCase != kFilterCaseFlatImageNoSelection);
        std::vector<PieceEffects> records = PlainRecords(4);
        records[3].shown = 0;  // bottom right
        Save(StraightGrid(2, 2), true, records);
        ASSERT_EQ(Run(), kHostNoError);
        const int colours = ColorPlaneCount(kind.mode);
        const bool editable = kind.filterCase == kFilterCaseEditableTransparencyNoSelection;
        for (int k = 0; k < colours; ++k) {
            EXPECT_EQ(Pixel(k, 10, 10), Texture(k, 10, 10)) << "plane " << k;
            if (!editable) {
                EXPECT_EQ(Pixel(k, 50, 40), Back()[size_t(k)]) << "plane " << k;
            }
        }
        if (editable) {
            EXPECT_EQ(Pixel(colours, 10, 10), 255);
            EXPECT_EQ(Pixel(colours, 50, 40), 0);
        }
    }
}

TEST_F(Varnix2Fixture, ADifferentNumberOfPiecesGetsTheDefaultEffectsAfterAMessage)
{
    Save(StraightGrid(2, 2), true, PlainRecords(3));
    ASSERT_EQ(Run(), kHostNoError);
    const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Field("text"), "The number of pieces has changed.\nThe default effects will be applied.");
    EXPECT_EQ(boxes[0].Field("caption"), "Attention!");
    // The default effects: the bevel.
    EXPECT_GT(ChangedPixels(0), 0);

    // A layout saved without records takes the defaults without a word.
    qx::driver::ClearJournal();
    Save(StraightGrid(2, 2), true);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_TRUE(qx::driver::JournalOf(qx::driver::kMessageBox).empty());
    EXPECT_GT(ChangedPixels(0), 0);
}

// With a selection the work is its bounding box: the knives cross the
// box's middle and nothing outside the selection changes.
TEST_F(Varnix2Fixture, ASelectionBoundsTheWork)
{
    host.settings.filterCase = kFilterCaseEditableTransparencyWithSelection;
    ASSERT_TRUE(host.document.SelectRect(8, 6, 40, 30));
    Save(StraightGrid(2, 2, 3), false);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(Pixel(3, 24, 10), 255);  // the vertical knife at 8 + 32 / 2
    EXPECT_EQ(Pixel(3, 12, 18), 255);  // the horizontal one at 6 + 24 / 2
    EXPECT_EQ(Pixel(3, 12, 10), 0);
    EXPECT_EQ(Pixel(1, 12, 10), Fore()[1]);
    for (int32_t y : {2, 32, 45}) {
        for (int32_t x : {2, 24, 50}) {
            EXPECT_EQ(Pixel(3, x, y), 255) << x << "," << y;
            EXPECT_EQ(Pixel(1, x, y), Texture(1, x, y)) << x << "," << y;
        }
    }

    MakeLayer(kHostModeRGB, true);
    std::vector<PieceEffects> records = PlainRecords(4);
    for (PieceEffects& record : records)
        record.blocks.overlay.enabled = 1;
    Save(StraightGrid(2, 2), true, records);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(Pixel(1, 12, 10), 0);
    EXPECT_EQ(Pixel(0, 12, 10), 255);
    EXPECT_EQ(Pixel(1, 50, 40), Texture(1, 50, 40));
}

// Over a partly transparent layer, a selection's soft mask thins the
// pieces further: their coverage is the transparency times the mask (the
// host then blends the result by the mask once more).
TEST_F(Varnix2Fixture, CoverageIsTheTransparencyTimesTheSelection)
{
    host.settings.filterCase = kFilterCaseEditableTransparencyWithSelection;
    HostImage& layer = host.document.target;
    std::fill(layer.Alpha(), layer.Alpha() + layer.PixelCount(), 200);
    // Full below the box's diagonal, half above it, nothing outside.
    host.document.selection.assign(layer.PixelCount(), 0);
    for (int32_t y = 6; y < 30; ++y)
        for (int32_t x = 8; x < 40; ++x)
            host.document.selection[size_t(y) * kWidth + size_t(x)] = x - 8 < y - 6 ? 255 : 128;
    Save(StraightGrid(2, 2), true, PlainRecords(4));
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(Pixel(3, 10, 28), 200);
    // 200 x 128 / 255 = 100, blended by the host: 200 - 100 x 128 / 255.
    EXPECT_EQ(Pixel(3, 36, 8), 150);
    EXPECT_EQ(Pixel(3, 50, 40), 200);
    EXPECT_EQ(Pixel(0, 36, 8), Texture(0, 36, 8));
}

// A layer with transparency and no selection is worked on inside the box
// of its content only.
TEST_F(Varnix2Fixture, ALayerIsNarrowedToItsContent)
{
    HostImage& layer = host.document.target;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            layer.Alpha()[size_t(y) * kWidth + size_t(x)] = x >= 8 && x < 40 && y >= 4 && y < 28 ? 255 : 0;
    Save(StraightGrid(2, 2, 3), false);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(Pixel(3, 24, 8), 255);  // 8 + 32 / 2
    EXPECT_EQ(Pixel(3, 12, 16), 255);  // 4 + 24 / 2
    EXPECT_EQ(Pixel(3, 32, 8), 0);
    EXPECT_EQ(Pixel(0, 32, 8), Fore()[0]);
    EXPECT_EQ(Pixel(0, 50, 40), Texture(0, 50, 40));  // outside the box
    EXPECT_EQ(Pixel(3, 50, 40), 0);
}

// Cut from a narrowed layer, the pieces keep the layer's transparency
// pixel by pixel within the box.
TEST_F(Varnix2Fixture, PiecesOfANarrowedLayerKeepItsTransparency)
{
    HostImage& layer = host.document.target;
    const auto alphaAt = [](int32_t x, int32_t y) {
        return x >= 8 && x < 40 && y >= 4 && y < 28 ? uint8_t(100 + (x * 7 + y * 13) % 150) : uint8_t(0);
    };
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            layer.Alpha()[size_t(y) * kWidth + size_t(x)] = alphaAt(x, y);
    Save(StraightGrid(2, 2), true, PlainRecords(4));
    ASSERT_EQ(Run(), kHostNoError);
    // Away from the knives through the box's middle (x 24, y 16).
    for (const auto& [x, y] :
         {std::pair{9, 5}, std::pair{12, 8}, std::pair{35, 25}, std::pair{38, 6}, std::pair{20, 22}})
        EXPECT_EQ(Pixel(3, x, y), alphaAt(x, y)) << x << ", " << y;
    EXPECT_EQ(Pixel(3, 50, 40), 0);  // outside the box
}

// Pieces need covered pixels: a selection over transparent pixels, or a
// layer without content, gives none, and the layer's transparency stays
// clear, not whatever the work buffer held.
TEST_F(Varnix2Fixture, ZeroPiecesLeaveTheTransparencyClear)
{
    HostImage& layer = host.document.target;
    std::fill(layer.Alpha(), layer.Alpha() + layer.PixelCount(), 0);
    Save(StraightGrid(3, 3), true);
    for (int16_t filterCase :
         {kFilterCaseEditableTransparencyWithSelection, kFilterCaseEditableTransparencyNoSelection}) {
        SCOPED_TRACE(filterCase);
        host.settings.filterCase = filterCase;
        host.document.selection.clear();
        if (filterCase == kFilterCaseEditableTransparencyWithSelection) {
            ASSERT_TRUE(host.document.SelectRect(10, 10, 30, 30));
        }
        ASSERT_EQ(Run(), kHostNoError);
        EXPECT_TRUE(Untouched());
    }
}

// Knives closer together than the layer's pixels leave no piece between
// them: the start is refused with a message and the layer kept, in either
// mode of the hairlines. Where pieces remain, they cover the layer.
TEST_F(Varnix2Fixture, AGridFinerThanTheLayerIsRefusedWithAMessage)
{
    const struct {
        int32_t width, height;
        uint16_t lines;
        uint8_t antiAliasing;
        bool refused;
    } cases[] = {{1, 1, 3, 0, true}, {1, 1, 3, 1, true}, {97, 61, 100, 0, true}, {97, 61, 100, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " x " << c.lines << " on " << c.width << " x " << c.height
                                        << (c.antiAliasing ? ", anti-aliased" : ""));
        qx::driver::ClearJournal();
        MakeLayer(kHostModeRGB, true, c.width, c.height);
        KnifeLayout layout = StraightGrid(c.lines, c.lines);
        layout.antiAliasing = c.antiAliasing;
        Save(layout, true, PlainRecords(1));
        EXPECT_EQ(Run(), c.refused ? kHostUserCanceled : kHostNoError);
        const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
        if (c.refused) {
            EXPECT_TRUE(Untouched());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Field("text"), "Too many rows or columns for the image size...");
            EXPECT_EQ(boxes[0].Field("caption"), "Error!");
        } else {
            EXPECT_EQ(ChangedPixels(3), 0) << "the layer stays opaque";
        }
    }
}

TEST_F(Varnix2Fixture, AnAbortWhileCuttingOrDrawingLeavesTheImageUntouched)
{
    KnifeLayout knobs;
    EXPECT_TRUE(knobs.SetEvenGrid(8, 6, true));
    for (bool puzzle : {true, false}) {
        SCOPED_TRACE(puzzle ? "puzzle" : "layout");
        Save(knobs, puzzle);
        host.settings.abortAfter = 2;
        EXPECT_EQ(Run(), kHostUserCanceled);
        EXPECT_TRUE(Untouched());
        EXPECT_GE(host.AbortCalls(), 2);
    }
}

// A host that cannot hand over one row at a time lacks the memory for the
// work: every filter case answers that, not a cancel, and writes nothing.
TEST_F(Varnix2Fixture, RequestsSmallerThanOneRowAnswerBadParametersInEveryFilterCase)
{
    KnifeLayout knobs;
    EXPECT_TRUE(knobs.SetEvenGrid(3, 2, true));
    for (bool puzzle : {true, false}) {
        Save(knobs, puzzle);
        for (int16_t filterCase = kFilterCaseFlatImageNoSelection;
             filterCase <= kFilterCaseProtectedTransparencyWithSelection; ++filterCase) {
            SCOPED_TRACE(testing::Message() << (puzzle ? "puzzle" : "layout") << ", filter case " << filterCase);
            host.settings.filterCase = filterCase;
            host.settings.maxSpace = kWidth - 1;
            EXPECT_EQ(Run(), kHostBadParameters);
            EXPECT_TRUE(Untouched());
        }
    }
}

TEST_F(Varnix2Fixture, ASuccessfulStartAsksTheHostToRecordTheDialogAsRequired)
{
    Save(StraightGrid(2, 2), false);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_EQ(host.Descriptor().recordInfo, kRecordDialogRequired);
}

}  // namespace
