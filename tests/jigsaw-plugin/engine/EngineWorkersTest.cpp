// The engine's work on many workers gives the bytes of one worker: cut
// pieces, their effects, the composite and the knives drawn for Layout mode,
// on settings that reach the edges of each step. The digests were taken from
// the engine as it was before its work was spread over workers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutSamples.h"
#include "framework/base/Md5Digest.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/ThreadPool.h"
#include "framework/base/WideVectors.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "platform/sys_control.h"
#include "support/HexText.h"

using jigsaw_test::EvenLayout;
using jigsaw_test::VariedRecords;

namespace {

// Both sides are odd, so loops that take several pixels at once meet a remainder in each row and
// each plane. The picture and its selection are built to this size, and the recorded digests hold
// for this size alone.
constexpr int32_t kPictureWidth = 173;
constexpr int32_t kPictureHeight = 131;

// Hashes whatever is added, in the order of the calls. No lengths or separators go in, so moving,
// adding or dropping a call changes the digests that the cases record.
class Md5Text {
public:
    void Add(const void* data, size_t length) { m_md5.Update(data, length); }
    // The four bytes go in as they lie in memory, so a digest holding integers depends on the
    // machine's byte order.
    void AddInt(int32_t value) { Add(&value, sizeof value); }
    std::string Hex()
    {
        // Finishing ends the running hash, so this is the last call on an object; each digest
        // below starts a new one.
        uint8_t bytes[Md5Digest::kDigestSize];
        m_md5.Finish(bytes);
        return HexText(bytes, sizeof bytes);
    }

private:
    Md5Digest m_md5;
};

// A photo-like pattern in every plane.
std::vector<std::vector<uint8_t>> PhotoLike(int colours)
{
    std::vector<std::vector<uint8_t>> planes(size_t(colours),
                                             std::vector<uint8_t>(size_t(kPictureWidth) * kPictureHeight));
    for (int p = 0; p < colours; ++p) {
        for (int32_t y = 0; y < kPictureHeight; ++y) {
            for (int32_t x = 0; x < kPictureWidth; ++x) {
                // The cast keeps the low eight bits, so the slopes wrap from 255 to 0 and give
                // hard edges as well as gradients. Plane 0 at x 10, y 4 has (20 + 12 + 1) x 7 / 5
                // = 46; at x 172, y 130 it has 2004, stored as 212. With at most four colours, 3 -
                // p is never negative.
                planes[size_t(p)][size_t(y) * kPictureWidth + x] =
                    uint8_t((x * (p + 2) + y * (3 - p) + (x * y >> 5)) * 7 / 5);
            }
        }
    }
    return planes;
}

// A soft elliptical selection that leaves the right edge out.
std::vector<uint8_t> SoftSelection()
{
    std::vector<uint8_t> coverage(size_t(kPictureWidth) * kPictureHeight);
    for (int32_t y = 0; y < kPictureHeight; ++y) {
        for (int32_t x = 0; x < kPictureWidth; ++x) {
            const double dx = (x - 70.0) / 80.0;
            const double dy = (y - 60.0) / 70.0;
            // The ellipse is centred on (70, 60) with half axes 80 and 70, so the picture's left
            // and top edges cut through it. The factor 600 makes a full middle with a soft rim: on
            // row 60, x 130 gives 262.5, held at 255, and x 134 gives 216.
            const double d = (1.0 - (dx * dx + dy * dy)) * 600.0;
            coverage[size_t(y) * kPictureWidth + x] = uint8_t(x > 160 ? 0 : d < 0 ? 0 : d > 255 ? 255 : int(d));
        }
    }
    return coverage;
}

// Knots pushed about, some onto the picture's edges, and flipped knives.
KnifeLayout MovedKnotLayout(uint16_t columns, uint16_t rows, uint32_t thickness, uint8_t antiAliasing)
{
    KnifeLayout layout = EvenLayout(columns, rows, true);
    for (size_t i = 0; i < layout.knots.size(); ++i) {
        // The remainder is made an int before 4 is taken off, as an unsigned difference would
        // wrap. Offsets run from -0.24 to 0.24 both ways; knot 1 gets 0.18 and 0.16. The cycles of
        // 9 and 7 differ, so a pair of offsets comes back only after 63 knots.
        layout.knots[i].dx = float(int(i * 7 % 9) - 4) * 0.06f;
        layout.knots[i].dy = float(int(i * 5 % 7) - 3) * 0.08f;
    }
    // Every second vertical segment is flipped, so both directions occur in one layout.
    for (size_t i = 0; i < layout.vSegments.size(); i += 2) {
        layout.vSegments[i].flipH = 1;
    }
    layout.knifeThickness = thickness;
    layout.antiAliasing = antiAliasing;
    return layout;
}

// Effects that change a colour row from that row and the mask near it,
// varied from piece to piece: translucent overlays, hue and brightness, and
// bevels of every size whose reach is short.
std::vector<PieceEffects> RowRecords(uint32_t count)
{
    // Starts from the varied records, so whatever is not overwritten below still differs as it
    // does there.
    std::vector<PieceEffects> records = VariedRecords(count);
    for (uint32_t i = 0; i < count; ++i) {
        EffectBlocks& b = records[i].blocks;
        // Both blurs are switched off, whatever the varied record chose, as they would break the
        // limit to a row and the mask near it.
        b.blur.enabled = 0;
        b.motionBlur.enabled = 0;
        // Opacities go round 40, 90, 140 and 190, none of them the full 255.
        b.overlay.opacity = uint8_t(40 + 50 * (i % 4));
        b.bevel.enabled = 1;
        // Sizes go round 4, 3, 2, 1, 0. The remainder is at most 4, so the unsigned subtraction
        // cannot wrap, and size 0 is tried too.
        b.bevel.size = uint8_t(4 - i % 5);
        b.bevel.soften = 0;
    }
    return records;
}

// Works on its own copy and changes just the thickness and the smoothing, so the lines and knots
// of the layout passed in stay as they were.
KnifeLayout Hairlines(KnifeLayout layout, uint8_t antiAliasing = 1)
{
    layout.knifeThickness = 0;
    layout.antiAliasing = antiAliasing;
    return layout;
}

// One puzzle with the digest it must give. The name serves failure messages only, while a change
// to any other input calls for a new digest.
struct PuzzleCase {
    const char* name;
    KnifeLayout layout;
    int colours;  // 1 grey, 3 RGB, 4 CMYK
    // Passed to SetImageMode separately from the number of planes: the cases use 0 for grey, 1 for
    // RGB and 2 for CMYK, and one gives mode 0 with three planes.
    uint8_t mode;
    // When set, the soft selection is given to both the cut and the composite; otherwise both get
    // null.
    bool selection;
    // The pieces' effects, or null for the defaults (the bevel).
    std::vector<PieceEffects> (*records)(uint32_t count);
    const char* digest;
};

// Hashes the count, then each piece's box, mask and planes in index order. A piece that moved, or
// that came out under another index, therefore changes the digest even if its pixels are right.
void AddPieces(JigsawEngine& engine, Md5Text& digest)
{
    digest.AddInt(int32_t(engine.GetPieceCount()));
    const int planes = engine.GetPlaneCount();
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        const PieceRecord& p = *engine.GetPiece(i);
        for (int32_t v : {p.box.left, p.box.top, p.box.right, p.box.bottom}) {
            digest.AddInt(v);
        }
        // Mask and planes are read as Width x Height bytes with no padding between rows.
        const size_t size = size_t(p.Width()) * size_t(p.Height());
        digest.Add(p.mask.GetData(), size);
        for (int k = 0; k < planes; ++k) {
            digest.Add(p.imagePlanes[k], size);
        }
    }
}

// Takes one puzzle through the whole engine: layout, cut, effects, then both composites. The
// pieces are hashed before compositing, so the digest covers the effects' own result as well as
// the assembled picture.
std::string PuzzleDigest(const PuzzleCase& c)
{
    JigsawEngine engine;
    engine.SetImageMode(c.mode);
    EXPECT_TRUE(engine.SetLayout(c.layout));
    const std::vector<std::vector<uint8_t>> picture = PhotoLike(c.colours);
    // These pointers lead into the picture's vectors, which must stay alive and unresized while
    // the engine reads them.
    std::vector<const uint8_t*> planes;
    for (const auto& plane : picture) {
        planes.push_back(plane.data());
    }
    const std::vector<uint8_t> selection = SoftSelection();
    const uint8_t* coverage = c.selection ? selection.data() : nullptr;
    if (!engine.CutPieces(kPictureWidth, kPictureHeight, coverage, kPictureWidth, planes.data(), kPictureWidth,
                          uint8_t(c.colours), 0, 100, false)) {
        ADD_FAILURE() << c.name << ": the cut failed";
        return {};
    }
    const uint32_t count = engine.GetPieceCount();
    if (c.records != nullptr) {
        const std::vector<PieceEffects> records = c.records(count);
        // Records are matched to pieces by index, so the function must return at least as many as
        // there are pieces.
        for (uint32_t i = 0; i < count; ++i) {
            engine.GetPiece(i)->current = records[i].blocks;
            engine.GetPiece(i)->shown = records[i].shown;
        }
    }
    // The callback appends without a lock, so the test relies on the engine making these calls one
    // at a time, even with seven workers.
    std::vector<uint32_t> reports;
    EXPECT_TRUE(engine.ApplyEffectsToPieces(nullptr, count, [&](uint32_t finished) {
        reports.push_back(finished);
        return true;
    }));
    // One report is due for each piece, and the last must name the full count.
    EXPECT_EQ(reports.size(), count) << c.name;
    EXPECT_EQ(reports.back(), count) << c.name;
    Md5Text digest;
    AddPieces(engine, digest);
    // Both ways of compositing go into the one digest, 0 first. Each starts from fresh zeroed
    // planes, one more than the picture has colours, so nothing carries over from the first to the
    // second.
    for (uint8_t accumulate : {0, 1}) {
        std::vector<std::vector<uint8_t>> out(size_t(c.colours + 1),
                                              std::vector<uint8_t>(size_t(kPictureWidth) * kPictureHeight));
        std::vector<uint8_t*> outPlanes;
        for (auto& plane : out) {
            outPlanes.push_back(plane.data());
        }
        EXPECT_TRUE(engine.Composite(kPictureWidth, kPictureHeight, outPlanes.data(), kPictureWidth,
                                     uint8_t(c.colours + 1), coverage, kPictureWidth, kUnsetCoord, kUnsetCoord,
                                     kUnsetCoord, kUnsetCoord, accumulate, 0, 100));
        for (const auto& plane : out) {
            digest.Add(plane.data(), plane.size());
        }
    }
    return digest.Hex();
}

// A layout alone, without picture or effects; KnivesDigest and FineKnivesDigest give different
// digests for the same layout, so each needs its own table.
struct LayoutCase {
    const char* name;
    KnifeLayout layout;
    const char* digest;
};

std::string KnivesDigest(const LayoutCase& c)
{
    JigsawEngine engine;
    EXPECT_TRUE(engine.SetLayout(c.layout));
    // The fill is neither 0 nor 255, so a byte the drawing leaves alone shows in the digest.
    std::vector<uint8_t> mask(size_t(kPictureWidth) * kPictureHeight, 0xAB);
    EXPECT_TRUE(engine.RasterizeKnives(kPictureWidth, kPictureHeight, mask.data(), kPictureWidth, 5, 95));
    Md5Text digest;
    digest.Add(mask.data(), mask.size());
    return digest.Hex();
}

// The knives drawn as bits at four times the picture's size, as the cut
// draws anti-aliased hairlines.
std::string FineKnivesDigest(const LayoutCase& c)
{
    constexpr int32_t kWidth = 4 * kPictureWidth;
    constexpr int32_t kHeight = 4 * kPictureHeight;
    // A row is 692 bits, which take 87 bytes with half of the last one unused; one spare byte
    // makes the stride 88. The spare bytes are hashed too, so writing past the end of a row
    // changes the digest.
    constexpr int32_t kStride = (kWidth + 7) / 8 + 1;
    JigsawEngine engine;
    EXPECT_TRUE(engine.SetLayout(c.layout));
    // Must come before the drawing, which otherwise fills a byte for each pixel and would need far
    // more than this stride.
    engine.Canvas().SetOneBit(true);
    std::vector<uint8_t> mask(size_t(kStride) * kHeight, 0xAB);
    EXPECT_TRUE(engine.RasterizeKnives(kWidth, kHeight, mask.data(), kStride, 5, 95));
    Md5Text digest;
    digest.Add(mask.data(), mask.size());
    return digest.Hex();
}

class EngineWorkersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // These settings belong to the process, not to an engine. Resetting them here keeps them
        // from reaching the next test, even when a failed ASSERT ends this one early.
        qx_sys_set_processor_count(0);
        WideVectors::Allow(true);
        MemoryBuffer::FailAllocations(0);
    }

    // The digest on one worker is the one recorded, and seven give it too.
    template <typename Case, typename Work>
    static void ExpectOnOneAndSeven(const Case& c, Work&& digestOf)
    {
        // The single worker comes first, to be held against the record. The second run is compared
        // with the first, not with the record, so a changed result and a dependence on the number
        // of workers show as separate failures.
        qx_sys_set_processor_count(1);
        const std::string one = digestOf(c);
        EXPECT_EQ(one, c.digest) << c.name;
        qx_sys_set_processor_count(7);
        // Without this check, a pool that ignored the setting would compare one worker with itself
        // and pass.
        ASSERT_EQ(ThreadPool::GetWorkerCount(), 7);
        EXPECT_EQ(digestOf(c), one) << c.name;
    }
};

}  // namespace

TEST_F(EngineWorkersTest, PuzzlesAreTheSameOnOneAndOnManyWorkers)
{
    const PuzzleCase cases[] = {
        {"fine hairlines, RGB, every effect", MovedKnotLayout(7, 5, 0, 1), 3, 1, false, VariedRecords,
         "101e1a3d73d24e37d32a742f3c95b322"},
        {"hard hairlines, grey, selection", MovedKnotLayout(6, 6, 0, 0), 1, 0, true, VariedRecords,
         "92b681ad18ca1ac021bb7c44632fbef4"},
        {"thick soft knives, CMYK, selection", MovedKnotLayout(5, 4, 2, 1), 4, 2, true, VariedRecords,
         "9d07dca49e25ff467a984215b5ff09f5"},
        {"thick hard knives, RGB, every effect", MovedKnotLayout(8, 3, 3, 0), 3, 1, false, VariedRecords,
         "25d42ffb6b0dd821a9e89dd5cac76d83"},
        {"thick soft knives, RGB, the default bevel", MovedKnotLayout(9, 7, 2, 1), 3, 1, false, nullptr,
         "7818e903f48c60610ea8fd235c510ff5"},
        {"one-pixel soft knives, greyscale in RGB, selection", MovedKnotLayout(4, 5, 1, 1), 3, 0, true, VariedRecords,
         "79410028502e229091c9ff9a47b89c4d"},
        {"varied layout, CMYK, the default bevel", jigsaw_test::VariedLayout(), 4, 2, false, nullptr,
         "ee9c426f0b6ad812b53471a4d2be956e"},
        {"fine hairlines, grey, the default bevel", EvenLayout(12, 10, true), 1, 0, false, nullptr,
         "418d78d664898eaae2459e255e68a170"},
        {"fine hairlines, CMYK, selection", MovedKnotLayout(9, 6, 0, 1), 4, 2, true, VariedRecords,
         "7a5096c6933f1db50533cf77f6d4e2ef"},
        {"fine hairlines, four large pieces, selection", MovedKnotLayout(1, 1, 0, 1), 3, 1, true, nullptr,
         "77d6b2be6850dd07f0b012f48794ad97"},
        {"fine hairlines, large and small pieces", Hairlines(jigsaw_test::VariedLayout()), 3, 1, false, VariedRecords,
         "e9ede46df71bacc359be9ba59ad894c5"},
        {"hard hairlines, bunched knives, selection", Hairlines(jigsaw_test::RandomKnives(24, 18, 5, true, 1.0f), 0), 3,
         1, true, VariedRecords, "31f93c39ae46f986d51bdd93c44e3157"},
        {"fine hairlines, bunched knives", Hairlines(jigsaw_test::RandomKnives(24, 18, 6, true, 1.0f)), 3, 1, false,
         nullptr, "c7a81776692b414c3b1f848541436001"},
        {"thick soft knives, few pieces, RGB, row effects", MovedKnotLayout(2, 2, 2, 1), 3, 1, false, RowRecords,
         "94eafd32983b912c67bbbe7d08f60bb0"},
        {"thick hard knives, few pieces, CMYK, selection, row effects", MovedKnotLayout(3, 2, 2, 0), 4, 2, true,
         RowRecords, "36d291f439f349a681d2faeeb9df03e0"},
    };
    for (const PuzzleCase& c : cases) {
        ExpectOnOneAndSeven(c, PuzzleDigest);
        // The piece loops built for wide vectors and the baseline ones agree.
        WideVectors::Allow(false);
        // Still on seven workers, since the helper leaves the count there.
        EXPECT_EQ(PuzzleDigest(c), c.digest) << c.name << ", without wide vectors";
        // Put back before the next case, whose two runs would otherwise use the baseline loops.
        WideVectors::Allow(true);
    }
}

// A piece shared out in bands has every worker's memory first: without it
// the piece comes out bevelled whole or not at all, never in part.
TEST_F(EngineWorkersTest, WithoutMemoryABandedPieceIsBevelledWholeOrNotAtAll)
{
    // With a single worker the piece would not be shared out, and the banded path would go
    // untested.
    qx_sys_set_processor_count(7);
    const std::vector<std::vector<uint8_t>> picture = PhotoLike(3);
    const uint8_t* planes[3] = {picture[0].data(), picture[1].data(), picture[2].data()};
    // Allocations from the `skip`th on fail; none with a negative skip.
    const auto rendered = [&](bool bevel, int32_t skip) {
        // Each call cuts anew with a new engine, so no piece or buffer from an earlier run can
        // hide a failed allocation.
        JigsawEngine engine;
        EXPECT_TRUE(engine.SetLayout(EvenLayout(1, 1, false)));
        EXPECT_TRUE(
            engine.CutPieces(kPictureWidth, kPictureHeight, nullptr, 0, planes, kPictureWidth, 3, 0, 100, false));
        EXPECT_EQ(engine.GetPieceCount(), 1u);
        engine.GetPiece(0)->current.bevel.enabled = uint8_t(bevel);
        if (skip >= 0) {
            // Switched on after the cut and off before hashing, so that only the effects run short
            // of memory. With skip 2, two allocations succeed and the third and later ones fail.
            MemoryBuffer::FailAllocations(UINT32_MAX, uint32_t(skip));
        }
        // Success is expected even when memory runs out: the piece then simply stays without its
        // bevel.
        EXPECT_TRUE(engine.ApplyEffectsToPieces(nullptr, 1, nullptr));
        MemoryBuffer::FailAllocations(0);
        Md5Text digest;
        AddPieces(engine, digest);
        return digest.Hex();
    };
    const std::string bevelled = rendered(true, -1);
    const std::string plain = rendered(false, -1);
    // If both looked the same, the comparison in the loop could not tell a finished bevel from a
    // missing one.
    ASSERT_NE(bevelled, plain);
    bool failedBeforeABevel = false;
    // Moves the first failure one allocation later each time, so it falls between different steps
    // of the setup. Once skip passes the number of allocations made, nothing fails and the bevel
    // is whole.
    for (int32_t skip = 0; skip < 30; ++skip) {
        const std::string digest = rendered(true, skip);
        EXPECT_TRUE(digest == bevelled || digest == plain) << "failing from allocation " << skip;
        failedBeforeABevel = failedBeforeABevel || digest == plain;
    }
    // At least one failure must have kept the bevel off; otherwise the loop never reached the case
    // it is about.
    EXPECT_TRUE(failedBeforeABevel);
}

TEST_F(EngineWorkersTest, KnivesAreTheSameOnOneAndOnManyWorkers)
{
    const LayoutCase cases[] = {
        {"hairlines, soft", MovedKnotLayout(9, 8, 0, 1), "5fa2f0b99ba03af419ea0a7ed8cb0440"},
        {"hairlines, hard", MovedKnotLayout(9, 8, 0, 0), "c4a270ec6d03dab8aca27e579a7ed620"},
        {"thick, soft", MovedKnotLayout(7, 11, 3, 1), "5dc0b397f420a4544a6073d6e1a3dee1"},
        {"thick, hard", MovedKnotLayout(7, 11, 5, 0), "bbc7f8c7ce2273ee9eaa0deffbac4669"},
        {"varied layout", jigsaw_test::VariedLayout(), "dd15e468c674de3ffb4c760e9c3f0813"},
    };
    for (const LayoutCase& c : cases) {
        ExpectOnOneAndSeven(c, KnivesDigest);
    }
}

TEST_F(EngineWorkersTest, FineKnifeBitsAreTheSameOnOneAndOnManyWorkers)
{
    // The same hairlines and varied layout as in the test above, but drawn as bits, where
    // neighbouring pixels share a byte: two workers writing one byte could lose each other's bits.
    const LayoutCase cases[] = {
        {"hairlines", MovedKnotLayout(9, 8, 0, 1), "d39f0e189f0dce467eb58f9fa4d414b3"},
        {"varied layout", jigsaw_test::VariedLayout(), "aadb9fce63029330d9a2d28b547d14a7"},
    };
    for (const LayoutCase& c : cases) {
        ExpectOnOneAndSeven(c, FineKnivesDigest);
    }
}

// Many workers draw the mask in bands of rows, each band with the knives
// said to reach it. A thick soft knife, straight or with its knob, whose
// top and bottom edges sweep across the bands' borders an eighth of a pixel
// at a time, gives in every band the rows one pen draws over the whole mask.
TEST_F(EngineWorkersTest, ThickSoftKnivesAcrossBandBordersGiveTheMaskOfOnePen)
{
    constexpr int32_t kWidth = 48;
    constexpr int32_t kHeight = 200;  // bands of two rows
    // The worker count is set on each call, and both calls use the same layout, so the number of
    // workers is the only difference between the two masks.
    const auto mask = [&](const KnifeLayout& layout, int32_t workers) {
        qx_sys_set_processor_count(workers);
        JigsawEngine engine;
        EXPECT_TRUE(engine.SetLayout(layout));
        std::vector<uint8_t> bytes(size_t(kWidth) * kHeight, 0xAB);
        EXPECT_TRUE(engine.RasterizeKnives(kWidth, kHeight, bytes.data(), kWidth, 0, 100));
        return bytes;
    };
    for (bool knobs : {false, true}) {
        for (uint32_t thickness : {3u, 6u}) {
            // Sixteen steps of an eighth carry the knife from y 100 to 101.875, nearly the height
            // of one band, so its edges meet a border at every eighth.
            for (int32_t eighth = 0; eighth < 16; ++eighth) {
                SCOPED_TRACE(testing::Message() << (knobs ? "knob" : "straight") << ", thickness " << thickness
                                                << ", y 100 + " << eighth << "/8");
                KnifeLayout layout = EvenLayout(1, 2, knobs);
                // Line positions are fractions of the height: step 3 gives 100.375 / 200 =
                // 0.501875. Two rows have one line between them, at index 0.
                layout.hLinePos[0] = float((100.0 + eighth / 8.0) / kHeight);
                layout.knifeThickness = thickness;
                layout.antiAliasing = 1;
                const std::vector<uint8_t> one = mask(layout, 1);
                // Some value between 0 and 255 is needed, as a mask of whole pixels would say
                // nothing about partly covered rows.
                ASSERT_GT(std::count_if(one.begin(), one.end(), [](uint8_t v) { return v != 0 && v != 255; }), 0)
                    << "soft edges";
                EXPECT_EQ(mask(layout, 7), one);
            }
        }
    }
}
