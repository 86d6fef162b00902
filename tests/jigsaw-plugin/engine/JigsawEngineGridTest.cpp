/*
 * Checks how JigsawEngine gets its cutting grid, either handed over as a KnifeLayout or read from
 * a serialized blob, and how it turns that grid into knot positions and knives. The two ways are
 * held to the same result by loading one layout through both and comparing the engines byte for
 * byte. Damaged blobs are made by patching bytes at computed offsets, so those tests depend on the
 * blob's layout and on how LargeVariedLayout numbers its knives. A refused layout or blob must
 * leave the engine's grid as it was.
 */
#include "jigsaw-plugin/engine/JigsawEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "LayoutSamples.h"
#include "framework/base/ByteOrder.h"

using jigsaw_test::BlobBytes;
using jigsaw_test::EvenLayout;
using jigsaw_test::VariedLayout;
using jigsaw_test::VariedRecords;

namespace {

// Knives equal byte for byte, the anchors beyond each one's count cleared.
void ExpectSameKnives(JigsawEngine& a, JigsawEngine& b)
{
    // The structs are compared whole, unused anchor slots included, so both engines must clear
    // what an earlier, longer knife left there. An ASSERT that fails here leaves only this helper;
    // the calling test goes on.
    for (auto [x, y] : {std::pair{&a.VerticalKnives(), &b.VerticalKnives()},
                        std::pair{&a.HorizontalKnives(), &b.HorizontalKnives()}}) {
        ASSERT_EQ(x->size(), y->size());
        for (size_t i = 0; i < x->size(); ++i) {
            const KnifeCurve& k = (*x)[i];
            ASSERT_EQ(k.count, (*y)[i].count) << i;
            EXPECT_EQ(0, std::memcmp(&k, &(*y)[i], sizeof k)) << i;
            // A negative count is treated as 0, so such a knife must have all its slots zero.
            const size_t unused = KnifeCurve::kMaxAnchors - size_t(std::max(k.count, 0));
            const std::vector<float> zeros(unused, 0.0f);
            for (const float* values : {k.u, k.h, k.s}) {
                // A knife of 64 anchors has none unused (and no zeros to compare).
                EXPECT_TRUE(unused == 0 ||
                            std::memcmp(values + KnifeCurve::kMaxAnchors - unused, zeros.data(), unused * 4) == 0)
                    << i;
            }
        }
    }
}

// The whole grid: counts, every position, knots, knives and settings.
void ExpectSameGrid(JigsawEngine& a, JigsawEngine& b)
{
    EXPECT_EQ(a.GetVerticalCount(), b.GetVerticalCount());
    EXPECT_EQ(a.GetHorizontalCount(), b.GetHorizontalCount());
    // All kMaxLines slots are compared, not just the lines in use, so a position left over from a
    // larger grid counts as a difference.
    EXPECT_EQ(0, std::memcmp(a.VerticalPositions(), b.VerticalPositions(), 4 * JigsawEngine::kMaxLines));
    EXPECT_EQ(0, std::memcmp(a.HorizontalPositions(), b.HorizontalPositions(), 4 * JigsawEngine::kMaxLines));
    // The sizes must agree before memcmp, which reads as many bytes from b as a holds.
    ASSERT_EQ(a.Knots().size(), b.Knots().size());
    EXPECT_EQ(0, std::memcmp(a.Knots().data(), b.Knots().data(), a.Knots().size() * sizeof(KnotOffset)));
    ExpectSameKnives(a, b);
    EXPECT_EQ(a.GetKnifeThickness(), b.GetKnifeThickness());
    EXPECT_EQ(a.GetAntiAliasing(), b.GetAntiAliasing());
}

// A grid of more knives than the engine builds at a time, each of them
// different: flips, hidden knives, 0 to 64 anchors, moved knots and lines.
KnifeLayout LargeVariedLayout()
{
    // 40 columns and 33 rows give 39 * 33 = 1287 vertical and 40 * 32 = 1280 horizontal knives.
    KnifeLayout layout = EvenLayout(40, 33, true);
    for (size_t i = 0; i < layout.knots.size(); ++i) {
        // The remainder is cast to int before the subtraction; unsigned, it would wrap around for
        // small i. Offsets run from -0.8 to 0.8 here and from -0.9 to 0.9 for dy.
        layout.knots[i].dx = float(int(i % 9) - 4) * 0.2f;
        layout.knots[i].dy = float(int(i % 7) - 3) * 0.3f;
    }
    layout.vLinePos[3] = 0.0f;
    uint32_t n = 0;
    // The number n runs on from the vertical into the horizontal knives, starting at 1.
    // DamagedKnivesAreRefusedWithTheEngineKept recomputes each knife's size from n % 65, so a
    // change to this order or formula must be made there too.
    for (auto* knives : {&layout.vSegments, &layout.hSegments}) {
        for (KnifeSegment& knife : *knives) {
            ++n;
            knife.flipH = uint8_t(n % 2);
            knife.flipU = uint8_t(n % 3 == 0);
            knife.hidden = uint8_t(n % 11 == 0);
            // The cycle reaches 64 anchors at n = 64 and none at n = 65. The other periods drift
            // against it: knife 66 is hidden, flipped along U and still has one anchor.
            knife.anchorCount = n % 65;
            for (uint32_t j = 0; j < knife.anchorCount; ++j) {
                knife.u[j] = float((n * 7 + j * 13) % 100) / 99.0f;
                knife.h[j] = float(int((n + j * 5) % 61) - 30) / 10.0f;
                knife.s[j] = float(int((n * 3 + j) % 41) - 20) / 10.0f;
            }
            // Must follow the anchor loop, since the mean is taken from the U values and a knob
            // size other than 100 scales the anchors about it.
            knife.UpdateMeanU();
        }
    }
    layout.knifeThickness = 3;
    layout.knobSize = 70;
    return layout;
}

}  // namespace

TEST(JigsawEngineGridTest, SetGridClampsLineCounts)
{
    JigsawEngine engine;
    EXPECT_EQ(engine.GetKnifeThickness(), 1);
    EXPECT_EQ(engine.GetAntiAliasing(), 1);
    EXPECT_EQ(engine.GetProgress(), nullptr);
    const struct {
        // n columns need n - 1 lines: 150 would need 149 and is held at 100, while 0 and 1 both
        // give none.
        uint16_t columns, rows, a, b;
    } cases[] = {{1, 1, 0, 0}, {0, 0, 0, 0}, {150, 2, 100, 1}, {4, 3, 3, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(engine.SetGrid(c.columns, c.rows));
        EXPECT_EQ(engine.GetVerticalCount(), c.a);
        EXPECT_EQ(engine.GetHorizontalCount(), c.b);
        // Knots also lie on the two outer edges in each direction, hence + 2. For 4 by 3 pieces
        // that is 5 * 4 = 20 knots, 3 * 3 = 9 vertical and 4 * 2 = 8 horizontal knives.
        EXPECT_EQ(engine.Knots().size(), size_t(c.a + 2) * (c.b + 2));
        EXPECT_EQ(engine.VerticalKnives().size(), size_t(c.a) * (c.b + 1));
        EXPECT_EQ(engine.HorizontalKnives().size(), size_t(c.a + 1) * c.b);
        for (const KnifeCurve& knife : engine.VerticalKnives()) {
            EXPECT_EQ(knife.count, 0);
        }
    }
}

TEST(JigsawEngineGridTest, KnotPositionsMoveTowardsTheirNeighbours)
{
    JigsawEngine engine;
    engine.SetGrid(3, 2);  // lines at x 0.25, 0.75 and y 0.5
    engine.VerticalPositions()[0] = 0.25f;
    engine.VerticalPositions()[1] = 0.75f;
    engine.HorizontalPositions()[0] = 0.5f;
    // SetGrid has to come first because it sizes this vector. Knots are stored row by row, at row
    // * 4 + column.
    std::vector<KnotOffset>& knots = engine.Knots();  // 4 columns x 3 rows
    knots[1 * 4 + 1] = {-1.0f, 0.5f};  // first line: onto the left edge; halfway down
    knots[1 * 4 + 2] = {1.0f, -0.5f};  // last line: onto the right edge
    knots[0 * 4 + 2] = {0.5f, 1.0f};  // a border knot moves only along its edge
    knots[1 * 4 + 0] = {1.0f, 0.0f};
    knots[2 * 4 + 2] = {-0.5f, 0.0f};  // second line: halfway back to the first
    // An offset is a share of the gap to the neighbouring line or edge on the side it points to.
    // Knot (2, 2) starts at x = 300 and goes half of the 200 back to the line at 100, ending at
    // 200. Knot (2, 0) goes half of the 100 to the right edge, to 350, and its dy of 1 is ignored.
    const struct {
        uint32_t column, row;
        double x, y;
    } cases[] = {{0, 0, 0, 0},   {3, 2, 400, 200}, {1, 1, 0, 150}, {2, 1, 400, 50},
                 {2, 0, 350, 0}, {0, 1, 0, 100},   {1, 0, 100, 0}, {2, 2, 200, 200}};
    for (const auto& c : cases) {
        double x = -1, y = -1;
        engine.KnotPosition(c.column, c.row, 400, 200, x, y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_DOUBLE_EQ(y, c.y) << c.column << "," << c.row;
    }
}

TEST(JigsawEngineGridTest, LayoutHandOffAppliesFlipsKnobSizeAndHiddenKnives)
{
    KnifeLayout layout = EvenLayout(2, 1, false);
    // A reference into the layout: the changes made through it below reach the engine with the
    // next SetLayout.
    KnifeSegment& knife = layout.vSegments[0];
    knife.anchorCount = 2;
    knife.u[0] = 0.2f;
    knife.u[1] = 0.7f;
    knife.h[0] = 1.0f;
    knife.h[1] = -0.5f;
    knife.s[0] = 0.25f;
    knife.s[1] = -1.0f;
    knife.UpdateMeanU();
    JigsawEngine engine;
    ASSERT_TRUE(engine.SetLayout(layout));
    const KnifeCurve& plain = engine.VerticalKnives()[0];
    EXPECT_EQ(plain.count, 2);
    EXPECT_EQ(plain.u[0], 0.2f);
    EXPECT_EQ(plain.h[1], -0.5f);
    EXPECT_EQ(engine.GetKnifeThickness(), 0);

    knife.flipU = 1;
    knife.flipH = 1;
    ASSERT_TRUE(engine.SetLayout(layout));
    const KnifeCurve& flipped = engine.VerticalKnives()[0];
    // Flipping along U mirrors each value to 1 - u and reverses the anchor order, so that U still
    // ascends: 0.7 becomes the first anchor at 0.3. H is reversed and negated, while S only
    // changes places.
    EXPECT_FLOAT_EQ(flipped.u[0], 0.3f);
    EXPECT_FLOAT_EQ(flipped.u[1], 0.8f);
    EXPECT_EQ(flipped.h[0], 0.5f);
    EXPECT_EQ(flipped.h[1], -1.0f);
    EXPECT_EQ(flipped.s[0], -1.0f);

    knife.flipU = 0;
    knife.flipH = 0;
    layout.knobSize = 50;
    ASSERT_TRUE(engine.SetLayout(layout));
    const KnifeCurve& halved = engine.VerticalKnives()[0];
    // Size 50 halves H and each anchor's distance from the mean (0.2 + 0.7) / 2 = 0.45. S is no
    // length and stays as it is.
    EXPECT_FLOAT_EQ(halved.h[0], 0.5f);
    EXPECT_FLOAT_EQ(halved.u[0], 0.45f - 0.125f) << "halfway towards the mean 0.45";
    EXPECT_FLOAT_EQ(halved.u[1], 0.45f + 0.125f);
    EXPECT_EQ(halved.s[1], -1.0f);

    // Flipped along the knife, the knob scales about the mirrored mean 0.55.
    knife.flipU = 1;
    ASSERT_TRUE(engine.SetLayout(layout));
    const KnifeCurve& both = engine.VerticalKnives()[0];
    EXPECT_FLOAT_EQ(both.u[0], 0.55f - 0.125f);
    EXPECT_FLOAT_EQ(both.u[1], 0.55f + 0.125f);
    // Reversed by flipU and halved, but not negated because flipH is off: -0.5 * 0.5 = -0.25.
    EXPECT_FLOAT_EQ(both.h[0], -0.25f);
    knife.flipU = 0;

    knife.hidden = 1;
    ASSERT_TRUE(engine.SetLayout(layout));
    // The hidden mark takes the place of the count, though the layout's knife still has two
    // anchors.
    EXPECT_EQ(engine.VerticalKnives()[0].count, KnifeCurve::kHidden);

    // Gives the engine 4 lines, so that the layout's single line would show if any of it were
    // taken over.
    engine.SetGrid(5, 5);
    // One vertical line now has no knife, which makes the layout inconsistent. The reference knife
    // dangles from here on and must not be used again.
    layout.vSegments.pop_back();
    EXPECT_FALSE(engine.SetLayout(layout));
    EXPECT_EQ(engine.GetVerticalCount(), 4) << "a refused layout leaves the engine as it was";
}

TEST(JigsawEngineGridTest, BlobGivesTheSameGridAsTheHandOff)
{
    // One engine loads them all in turn: its knives grow and shrink.
    JigsawEngine loaded;
    for (const KnifeLayout& layout :
         {VariedLayout(), LargeVariedLayout(), EvenLayout(9, 7, true), EvenLayout(1, 1, false), LargeVariedLayout()}) {
        JigsawEngine handed;
        ASSERT_TRUE(handed.SetLayout(layout));
        const std::vector<uint8_t> bytes = BlobBytes(layout, false);
        bool layoutMode = false;
        // Starts with three records so that the load has to empty the list; layoutMode likewise
        // starts at the value not expected.
        std::vector<PieceEffects> records(3);
        ASSERT_TRUE(loaded.LoadLayoutBlob(bytes.data(), bytes.size(), layoutMode, records));
        EXPECT_TRUE(layoutMode);
        EXPECT_TRUE(records.empty());
        ExpectSameGrid(handed, loaded);
    }
}

// Every blob the window refuses the repeat refuses too, anywhere in the
// knives, with the engine as it was.
TEST(JigsawEngineGridTest, DamagedKnivesAreRefusedWithTheEngineKept)
{
    const std::vector<uint8_t> bytes = BlobBytes(LargeVariedLayout(), false);
    // 39 vertical and 32 horizontal lines: 41 x 34 knots, then 1,287
    // vertical knives of n % 65 anchors (n = 1, 2, ...), 1,280 horizontal.
    const size_t verticalAt = 6 + 4 * (39 + 32) + 4 + 8 * 41 * 34;
    // Start offset of each knife. A knife takes one leading byte, a 16-bit anchor count, then all
    // its U, all its H and all its S values, 4 bytes each. Knife 1287 is followed by the 4-byte
    // count of the horizontal ones.
    std::vector<size_t> knifeAt;
    size_t at = verticalAt + 4;
    for (uint32_t n = 1; n <= 1287 + 1280; ++n) {
        knifeAt.push_back(at);
        at += 3 + 12 * (n % 65) + (n == 1287 ? 4 : 0);
    }
    // Proves the walk above: only the 5 trailing bytes may be left. If the format or
    // LargeVariedLayout changes, this stops the test before it damages the wrong bytes.
    ASSERT_EQ(at, bytes.size() - 5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        size_t at;  // where the damage goes
        uint32_t bits;
        int width;  // 4: a 32-bit value, 2: 16-bit, 0: the blob ends there
    };
    const auto bitsOf = [](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    // Index i holds knife n = i + 1. Index 1030 is knife 1031 with 56 anchors, whose S values
    // start 8 * 56 bytes into the anchor data; the 4 more pick the second. The last knife has 32
    // anchors, so a count of 64 asks for 768 bytes where 389 remain. The cut at + 7 falls right
    // after the first U of a knife with six anchors.
    const Case cases[] = {
        {"first vertical U", knifeAt[0] + 3, bitsOf(infinity), 4},
        {"an S past the first part", knifeAt[1030] + 3 + 8 * (1031 % 65) + 4, bitsOf(nan), 4},
        {"last horizontal S", bytes.size() - 5 - 4, bitsOf(-infinity), 4},
        {"an anchor count beyond 64", knifeAt[2000] + 1, 65, 2},
        {"an anchor count past the end", knifeAt.back() + 1, 64, 2},
        {"the horizontal count", knifeAt[1287] - 4, 1281, 4},
        {"cut inside a knife", knifeAt[1500] + 7, 0, 0},
        {"cut before the trailer", bytes.size() - 5, 0, 0},
    };
    // Asks both readers, then compares the engine with a twin given the same layout, so a partly
    // applied blob would show as a difference.
    const auto expectRefused = [](const std::vector<uint8_t>& damaged) {
        LayoutBlob::Contents contents;
        EXPECT_FALSE(LayoutBlob::Read(damaged.data(), damaged.size(), contents));
        JigsawEngine before;
        JigsawEngine engine;
        for (JigsawEngine* e : {&before, &engine}) {
            ASSERT_TRUE(e->SetLayout(VariedLayout()));
        }
        bool layoutMode = false;
        std::vector<PieceEffects> records;
        EXPECT_FALSE(engine.LoadLayoutBlob(damaged.data(), damaged.size(), layoutMode, records));
        ExpectSameGrid(before, engine);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = bytes;
        if (c.width == 4) {
            StoreBigEndian32(&damaged[c.at], c.bits);
        } else if (c.width == 2) {
            StoreBigEndian16(&damaged[c.at], uint16_t(c.bits));
        } else {
            damaged.resize(c.at);
        }
        expectRefused(damaged);
    }
    // The last knife with 65 anchors, all of them there and finite.
    std::vector<uint8_t> longer(bytes.begin(), bytes.begin() + std::ptrdiff_t(knifeAt.back()));
    // The bytes 0, 0, 65 are the leading byte and the big-endian count. With all 780 anchor bytes
    // and the trailer present, the limit of 64 is the only reason left to refuse.
    longer.insert(longer.end(), {0, 0, 65});
    longer.resize(longer.size() + 12 * 65, 0);
    longer.insert(longer.end(), bytes.end() - 5, bytes.end());
    SCOPED_TRACE("a last knife of 65 anchors");
    expectRefused(longer);
}

TEST(JigsawEngineGridTest, RepeatRoadRefusesWhatTheWindowWouldRepair)
{
    const KnifeLayout layout = EvenLayout(4, 4, true);
    const std::vector<uint8_t> bytes = BlobBytes(layout, true, VariedRecords(16));
    JigsawEngine engine;
    engine.SetGrid(2, 2);
    // Starts as true, so the false expected below must come from the blob.
    bool layoutMode = true;
    std::vector<PieceEffects> records;
    ASSERT_TRUE(engine.LoadLayoutBlob(bytes.data(), bytes.size(), layoutMode, records));
    EXPECT_FALSE(layoutMode);
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[5].blocks.bevel.depth, VariedRecords(16)[5].blocks.bevel.depth);

    // A piece list cut short: the window keeps the layout, the repeat fails.
    engine.SetGrid(2, 2);
    EXPECT_FALSE(engine.LoadLayoutBlob(bytes.data(), bytes.size() - 1, layoutMode, records));
    // The records of the load before are dropped on a refusal, unlike the grid, which stays.
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(engine.GetVerticalCount(), 1) << "nothing of a refused blob is kept";
    std::vector<uint8_t> mode = bytes;
    mode[1] = 0;  // byte 1 alone decides the mode
    ASSERT_TRUE(engine.LoadLayoutBlob(mode.data(), mode.size(), layoutMode, records));
    EXPECT_TRUE(layoutMode);
    EXPECT_EQ(records.size(), 16u);
    EXPECT_FALSE(engine.LoadLayoutBlob(nullptr, 0, layoutMode, records));
}

// A record whose bevel light is not finite (NaN or infinite in any of its
// three components) is read with a new piece's light and the rest of its
// fields, by the window's reader (documents, last.data), by the frame and
// by the repeat alike: every record stays with its piece.
TEST(JigsawEngineGridTest, ANonFiniteBevelLightReadsAsANewPiecesLightOnEveryRoad)
{
    const std::vector<PieceEffects> stored = VariedRecords(9);
    const std::vector<uint8_t> bytes = BlobBytes(EvenLayout(3, 3, true), true, stored);
    // The records close the blob, so the first one is found by counting back from the end.
    const size_t firstRecord = bytes.size() - 9 * PieceEffects::kStoredSize;
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    std::vector<uint8_t> damaged = bytes;
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &bad[i], sizeof bits);
        // Records 2, 5 and 8: light x, y and z.
        StoreBigEndian32(&damaged[firstRecord + (3 * i + 2) * PieceEffects::kStoredSize + 8 + 4 * i], bits);
    }
    LayoutBlob::Contents contents;
    ASSERT_TRUE(LayoutBlob::Read(damaged.data(), damaged.size(), contents));
    EXPECT_EQ(contents.recordsDropped, 0);
    LayoutBlob::Frame frame;
    ASSERT_TRUE(LayoutBlob::ReadFrame(damaged.data(), damaged.size(), 2, frame));
    EXPECT_EQ(frame.recordsDropped, 0);
    JigsawEngine engine;
    bool layoutMode = true;
    std::vector<PieceEffects> repeated;
    ASSERT_TRUE(engine.LoadLayoutBlob(damaged.data(), damaged.size(), layoutMode, repeated));
    ASSERT_EQ(contents.records.size(), 9u);
    ASSERT_EQ(frame.records.size(), 9u);
    ASSERT_EQ(repeated.size(), 9u);
    const BevelParams fresh;
    for (uint32_t r = 0; r < 9; ++r) {
        SCOPED_TRACE(r);
        const BevelParams& read = contents.records[r].blocks.bevel;
        // A single bad component replaces all three: record 2 loses only x in the blob, yet y and
        // z are also read as the default.
        const bool lit = r % 3 != 2;
        EXPECT_EQ(read.lightX, lit ? stored[r].blocks.bevel.lightX : fresh.lightX);
        EXPECT_EQ(read.lightY, lit ? stored[r].blocks.bevel.lightY : fresh.lightY);
        EXPECT_EQ(read.lightZ, lit ? stored[r].blocks.bevel.lightZ : fresh.lightZ);
        EXPECT_EQ(read.depth, stored[r].blocks.bevel.depth);
        EXPECT_EQ(contents.records[r].shown, stored[r].shown);
        // Comparing the stored form covers every field that is written, without depending on
        // padding in the struct.
        uint8_t expected[PieceEffects::kStoredSize];
        contents.records[r].Store(expected);
        for (const std::vector<PieceEffects>* other : {&frame.records, &repeated}) {
            uint8_t got[PieceEffects::kStoredSize];
            (*other)[r].Store(got);
            EXPECT_EQ(0, std::memcmp(got, expected, sizeof got));
        }
    }
}

TEST(JigsawEngineGridTest, ProgressScopeClearsTheSinkItSet)
{
    JigsawEngine engine;
    {
        ProgressSink sink;
        JigsawEngine::ProgressScope scope(engine, &sink);
        EXPECT_EQ(engine.GetProgress(), &sink);
    }
    EXPECT_EQ(engine.GetProgress(), nullptr);
}
