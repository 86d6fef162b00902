/*
 * Renders cut pieces with their effects, lays them into one image and compares the bytes with
 * values worked out independently. Most tests set a layout, cut a patterned source and edit a
 * piece's current blocks; ApplyPieceEffects then turns the source planes into image planes and
 * brings the rendered blocks up to date. Composite works from those results, so a change to a
 * current block shows only after another render. Reference repeats the effects one at a time to
 * check the render step, while TwoPieces paints image planes directly, so that the blending rules
 * are tested with no effect in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LayoutSamples.h"
#include "Pictures.h"
#include "RecordingProgress.h"
#include "framework/base/WideVectors.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"

using jigsaw_test::EvenLayout;
using jigsaw_test::RecordingProgress;

namespace {

// Owns a set of separately allocated planes and the pointer array the engine's calls take. The
// pointers refer into data, so the planes must not be resized after construction, and a copy's
// pointers would still lead to the original's pixels.
struct Planes {
    // Every plane is packed, its stride equal to w, which is why the tests pass the width wherever
    // a stride is asked for.
    Planes(int32_t w, int32_t h, int count, uint8_t fill)
        : width(w), height(h), data(size_t(count), std::vector<uint8_t>(size_t(w) * h, fill))
    {
        for (auto& plane : data) {
            pointers.push_back(plane.data());
        }
    }
    uint8_t At(int p, int32_t x, int32_t y) const { return data[size_t(p)][size_t(y) * width + x]; }
    int32_t width, height;
    std::vector<std::vector<uint8_t>> data;
    std::vector<uint8_t*> pointers;
};

// Cuts a w x h three-plane pattern into columns x rows pieces (fine mode).
void CutPattern(JigsawEngine& engine, Planes& source, uint16_t columns, uint16_t rows, bool knobs)
{
    // Plane 0 rises to the right, plane 1 rises downwards and plane 2 falls along the diagonal, so
    // a shifted row or a swapped plane shows. The values stay in a byte: at 64 x 48 the last pixel
    // gets 63 * 255 / 64 = 251, 47 * 255 / 48 = 249 and 255 - 110 * 255 / 112 = 5.
    for (int32_t y = 0; y < source.height; ++y) {
        for (int32_t x = 0; x < source.width; ++x) {
            const size_t i = size_t(y) * source.width + x;
            source.data[0][i] = uint8_t(x * 255 / source.width);
            source.data[1][i] = uint8_t(y * 255 / source.height);
            source.data[2][i] = uint8_t(255 - (x + y) * 255 / (source.width + source.height));
        }
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
    // checks have to notice that no pieces were made.
    ASSERT_TRUE(engine.SetLayout(EvenLayout(columns, rows, knobs)));
    // A vector of mutable pointers does not convert to an array of pointers to const, so the
    // pointers are copied into one that does.
    std::vector<const uint8_t*> planes(source.pointers.begin(), source.pointers.end());
    ASSERT_TRUE(
        engine.CutPieces(source.width, source.height, nullptr, 0, planes.data(), source.width, 3, 0, 100, false));
}

// Compares all four planes byte by byte, so it suits only pieces cut from three colour planes plus
// alpha. The alpha is checked through sourcePlanes[3], like a colour plane.
void ExpectSourceWithMaskAsAlpha(JigsawEngine& engine, uint32_t index, const std::string& what)
{
    const PieceRecord& p = *engine.GetPiece(index);
    for (int32_t y = 0; y < p.Height(); ++y) {
        for (int32_t x = 0; x < p.Width(); ++x) {
            for (int plane = 0; plane < 4; ++plane) {
                // A piece's image is packed at its own width, while each source plane has a stride
                // of its own and may lie in a larger image.
                ASSERT_EQ(p.imagePlanes[plane][y * p.Width() + x],
                          p.sourcePlanes[plane][y * p.sourceStrides[plane] + x])
                    << what << " plane " << plane << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace

// Only the bevel is switched off before rendering. The test therefore also requires that the other
// blocks of a freshly cut piece change no pixel.
TEST(PieceRenderTest, PieceWithoutEffectsShowsItsSourceWithItsMaskAsAlpha)
{
    JigsawEngine engine;
    Planes source(64, 48, 3, 0);
    CutPattern(engine, source, 2, 2, true);
    ASSERT_EQ(engine.GetPieceCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        PieceRecord& p = *engine.GetPiece(i);
        p.current.bevel.enabled = 0;
        ASSERT_TRUE(engine.ApplyPieceEffects(i));
        ExpectSourceWithMaskAsAlpha(engine, i, "no effects");
    }
    // Index 4 is one past the last of the four pieces and has to be refused.
    EXPECT_FALSE(engine.ApplyPieceEffects(4));
}

// The rendered blocks record what a piece was last rendered with, so they have to take over the
// current values even when an effect is skipped because of the overlay or the image mode.
TEST(PieceRenderTest, RenderedBlocksFollowTheCurrentOnesWhetherOrNotAnEffectRan)
{
    JigsawEngine engine;
    Planes source(64, 48, 3, 0);
    CutPattern(engine, source, 2, 1, false);
    PieceRecord& p = *engine.GetPiece(0);
    // Every effect on; the overlay at full opacity keeps both blurs from
    // running, yet their rendered blocks follow.
    EffectBlocks& current = p.current;
    // The eight colour bytes count up from 1, so finding 8 in black below shows that the block was
    // copied to its last byte.
    current.overlay = {1, 255, {1, 2, 3, 4, 5, 6, 7, 8}};
    current.hsl = {1, 0, 30, 10, -10};
    current.opacity = {1, 99};
    current.blur = {1, 12};
    current.motionBlur = {1, -30, 20};
    current.brightnessContrast = {1, 40, -40};
    current.bevel.size = 9;
    for (uint8_t mode : {0, 1, 2}) {
        engine.SetImageMode(mode);
        // Cleared in each round; otherwise the values copied under mode 0 would satisfy the checks
        // for modes 1 and 2.
        p.rendered = EffectBlocks{};
        ASSERT_TRUE(engine.ApplyPieceEffects(0));
        EXPECT_EQ(p.rendered.blur.radius, 12);
        EXPECT_EQ(p.rendered.motionBlur.angle, -30);
        EXPECT_EQ(p.rendered.hsl.hue, 30) << "set even where hue/saturation does not apply";
        EXPECT_EQ(p.rendered.opacity.opacity, 99);
        EXPECT_EQ(p.rendered.overlay.color.black, 8);
        EXPECT_EQ(p.rendered.brightnessContrast.contrast, -40);
        EXPECT_EQ(p.rendered.bevel.size, 9);
    }
}

namespace {

// A piece's pixels rendered the long way: its source planes and mask
// copied, then each effect of the list run by a resampler of its own from
// one buffer into another, in the order given.
struct Reference {
    using Step = void (*)(ImageResampler&, const EffectBlocks&, const uint8_t* color);

    // Copies the piece's source into one packed buffer, plane after plane: plane p starts at p *
    // width * height. Only the source planes are read, so it makes no difference that the engine
    // has already rendered the piece.
    Reference(const PieceRecord& piece, int planes) : width(piece.Width()), height(piece.Height()), count(planes)
    {
        for (auto* side : {&a, &b}) {
            side->assign(size_t(planes) * width * height, 0);
        }
        for (int p = 0; p < planes; ++p) {
            for (int32_t y = 0; y < height; ++y) {
                // Copied a row at a time, because the source rows are a stride apart and the
                // buffer's rows are a width apart.
                std::memcpy(&a[(size_t(p) * height + y) * width], piece.sourcePlanes[p] + y * piece.sourceStrides[p],
                            size_t(width));
            }
        }
    }
    // Applies one effect from a into b and then swaps them, so a holds the newest pixels and b the
    // input of the last step. Calls chain in order, each starting from the result of the one
    // before.
    void Run(Step step, const EffectBlocks& blocks, const uint8_t* color)
    {
        // Five entries make room for C M Y K and alpha; those beyond count stay null.
        uint8_t* from[5] = {};
        uint8_t* to[5] = {};
        for (int p = 0; p < count; ++p) {
            from[p] = &a[size_t(p) * width * height];
            to[p] = &b[size_t(p) * width * height];
        }
        // A new resampler for each step keeps state from an earlier effect out of the expected
        // pixels.
        ImageResampler resampler;
        ASSERT_TRUE(resampler.SetSource(from, width, uint8_t(count), 1, width, height));
        ASSERT_TRUE(resampler.SetDestination(to, width, uint8_t(count), 1, width, height));
        step(resampler, blocks, color);
        a.swap(b);
    }
    // Reads the result from a, so it has to come after the last Run; with no Run at all it would
    // compare against the plain source.
    void ExpectSameAs(const PieceRecord& piece, const std::string& what) const
    {
        for (int p = 0; p < count; ++p) {
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    ASSERT_EQ(piece.imagePlanes[p][y * width + x], a[(size_t(p) * height + y) * width + x])
                        << what << ": plane " << p << " at " << x << "," << y;
                }
            }
        }
    }
    int32_t width, height;
    int count;
    std::vector<uint8_t> a, b;
};

// The red, green and blue of the overlay colour in Showing(), which are its second to fourth
// bytes. The expected overlay uses them because the tests that run this table render in R G B; the
// two have to be changed together.
const uint8_t kRed[4] = {250, 20, 10, 0};

// Pairs the switch of one effect with the resampler call expected of it. flag returns the address
// of the enabled byte inside the given blocks, so a test can turn effects on by index.
struct Effect {
    const char* name;
    uint8_t* (*flag)(EffectBlocks&);
    Reference::Step run;
};

// The order of the entries is the order in which the engine has to apply the effects: the runs
// below list rising indices and Reference follows them. Moving an entry changes the expected
// pixels and the meaning of those index lists.
const Effect kEffects[] = {
    {"overlay", [](EffectBlocks& b) { return &b.overlay.enabled; },
     [](ImageResampler& r, const EffectBlocks& b, const uint8_t* c) {
         EXPECT_TRUE(r.ColorOverlay(c, b.overlay.opacity));
     }},
    {"hue/saturation", [](EffectBlocks& b) { return &b.hsl.enabled; },
     [](ImageResampler& r, const EffectBlocks& b, const uint8_t*) {
         EXPECT_TRUE(r.HueSaturationLightness(b.hsl.hue, b.hsl.saturation, b.hsl.lightness, 1));
     }},
    {"brightness/contrast", [](EffectBlocks& b) { return &b.brightnessContrast.enabled; },
     [](ImageResampler& r, const EffectBlocks& b, const uint8_t*) {
         EXPECT_TRUE(r.BrightnessContrast(b.brightnessContrast.brightness, b.brightnessContrast.contrast, 128));
     }},
    {"motion blur", [](EffectBlocks& b) { return &b.motionBlur.enabled; },
     [](ImageResampler& r, const EffectBlocks& b, const uint8_t*) {
         EXPECT_TRUE(r.MotionBlur(b.motionBlur.angle, b.motionBlur.radius, false, true));
     }},
    {"Gaussian blur", [](EffectBlocks& b) { return &b.blur.enabled; },
     [](ImageResampler& r, const EffectBlocks& b, const uint8_t*) {
         EXPECT_TRUE(r.GaussianBlur(b.blur.radius, false, true));
     }},
    {"bevel", [](EffectBlocks& b) { return &b.bevel.enabled; },
     [](ImageResampler& r, const EffectBlocks& b, const uint8_t*) {
         // The bevel needs two colours, so it ignores the single colour passed in and uses white
         // and black, matching the highlight and shadow set in Showing().
         const uint8_t white[4] = {255, 255, 255, 0};
         const uint8_t black[4] = {0, 0, 0, 0};
         EXPECT_TRUE(r.Bevel(b.bevel.size, b.bevel.depth, b.bevel.soften, b.bevel.lightX, b.bevel.lightY,
                             b.bevel.lightZ, white, b.bevel.highlightOpacity, black, b.bevel.shadowOpacity));
     }},
};

// Every effect on with values that show.
EffectBlocks Showing()
{
    // The enabled byte, first in each block, is left at 0 here while the other values are filled
    // in; callers switch on just the effects they test.
    EffectBlocks b;
    // An opacity of 120 lets the picture show through. At 255 the blurs would be skipped, and the
    // runs that combine them with the overlay would no longer match the reference.
    b.overlay = {0, 120, {90, 250, 20, 10, 5, 235, 245, 255}};
    b.hsl = {0, 0, 60, 30, -20};
    b.brightnessContrast = {0, 30, 40};
    b.motionBlur = {0, 30, 6};
    b.blur = {0, 3};
    // Set field by field, so that softening, light direction and the two opacities keep their
    // defaults.
    b.bevel.enabled = 0;
    b.bevel.size = 4;
    b.bevel.depth = 20;
    b.bevel.highlight = {255, 255, 255, 255, 0, 0, 0, 0};
    b.bevel.shadow = {0, 0, 0, 0, 255, 255, 255, 255};
    return b;
}

}  // namespace

TEST(PieceRenderTest, EachEffectRunsInItsPlaceAndThePixelsEndInThePiece)
{
    // Each effect alone, then runs of several: the pixels alternate between
    // the work planes and the piece's own, and end in the piece's own
    // whether an odd or an even number of effects ran.
    JigsawEngine engine;
    Planes source(72, 56, 3, 0);
    CutPattern(engine, source, 2, 2, true);
    PieceRecord& piece = *engine.GetPiece(3);
    std::vector<std::vector<int>> runs;
    // One run for each effect by itself; the combined runs after it have two, four, six and three
    // effects.
    for (int i = 0; i < 6; ++i) {
        runs.push_back({i});
    }
    runs.push_back({2, 4});
    runs.push_back({0, 2, 3, 5});
    runs.push_back({0, 1, 2, 3, 4, 5});
    runs.push_back({1, 4, 5});
    for (const std::vector<int>& run : runs) {
        EffectBlocks blocks = Showing();
        std::string name;
        for (int i : run) {
            *kEffects[i].flag(blocks) = 1;
            name += std::string(name.empty() ? "" : " + ") + kEffects[i].name;
        }
        piece.current = blocks;
        // Fills the piece with a fixed byte first, so pixels left over from the previous run
        // cannot pass for a fresh result.
        std::memset(piece.image.GetData(), 0x5A, piece.image.GetSize());
        ASSERT_TRUE(engine.ApplyPieceEffects(3));
        // Four planes: the three that were cut and the alpha.
        Reference expected(piece, 4);
        for (int i : run) {
            expected.Run(kEffects[i].run, blocks, kRed);
        }
        expected.ExpectSameAs(piece, name);
        // After a single step b still holds the untouched source and a the result, so comparing
        // them proves that the effect's values do something. Without this, an effect that did
        // nothing on both sides would pass.
        if (run.size() == 1) {
            bool changed = false;
            for (size_t at = 0; at < expected.a.size(); ++at) {
                changed |= expected.a[at] != expected.b[at];
            }
            EXPECT_TRUE(changed) << name << " shows";
        }
    }
}

// Both rules are tested by comparing whole renders: equal where an effect has to be left out,
// different where it has to run.
TEST(PieceRenderTest, OpaqueOverlayStopsTheBlursAndHueNeedsRgb)
{
    JigsawEngine engine;
    Planes source(72, 56, 3, 0);
    CutPattern(engine, source, 2, 1, true);
    PieceRecord& piece = *engine.GetPiece(1);
    // Returns a copy of the pixels, because the next render writes into the same image buffer.
    const auto render = [&](const EffectBlocks& blocks) {
        piece.current = blocks;
        EXPECT_TRUE(engine.ApplyPieceEffects(1));
        return std::vector<uint8_t>(piece.image.GetData(), piece.image.GetData() + piece.image.GetSize());
    };
    EffectBlocks overlay = Showing();
    overlay.overlay.enabled = 1;
    overlay.overlay.opacity = 255;
    const std::vector<uint8_t> alone = render(overlay);
    EffectBlocks blurred = overlay;
    blurred.blur.enabled = 1;
    blurred.motionBlur.enabled = 1;
    EXPECT_EQ(render(blurred), alone) << "an opaque overlay leaves no room for the blurs";
    EXPECT_EQ(piece.rendered.blur.radius, 3) << "their rendered blocks still follow";
    // Both sets of blocks go down to 254, so the blurs are the only difference between the two
    // renders.
    blurred.overlay.opacity = 254;
    overlay.overlay.opacity = 254;
    EXPECT_NE(render(blurred), render(overlay)) << "below full opacity the blurs run";

    EffectBlocks none = Showing();
    EffectBlocks hue = Showing();
    hue.hsl.enabled = 1;
    // In modes 0 and 2 a render with hue switched on has to equal one with no effects; mode 1
    // after the loop shows that the same values do change pixels.
    for (uint8_t mode : {0, 2}) {
        engine.SetImageMode(mode);
        EXPECT_EQ(render(hue), render(none)) << "mode " << int(mode);
    }
    engine.SetImageMode(1);
    EXPECT_NE(render(hue), render(none));
}

// The overlay's and the bevel's colours come from the colour block by the
// planes rendered and the document's mode: grey, R G B, or C M Y K.
TEST(PieceRenderTest, EffectColoursFollowThePlanesAndTheMode)
{
    // All 24 bytes of the three colours differ, so a component taken from the wrong place or the
    // wrong colour gives a wrong value.
    const HostColor overlay = {11, 22, 33, 44, 55, 66, 77, 88};
    const HostColor highlight = {101, 102, 103, 104, 105, 106, 107, 108};
    const HostColor shadow = {201, 202, 203, 204, 205, 206, 207, 208};
    // Four colour planes take C M Y K whatever the mode. Otherwise a single plane or mode 0 takes
    // grey, repeated for three planes: the greyscale preview expects 11, 11, 11 from the overlay,
    // and RGB expects 22, 33, 44.
    const auto pick = [](const HostColor& c, uint8_t mode, int colours) -> std::vector<uint8_t> {
        if (colours == 4)
            return {c.cyan, c.magenta, c.yellow, c.black};
        if (colours == 1 || mode == 0)
            return {c.grey, c.grey, c.grey, 0};
        return {c.red, c.green, c.blue, 0};
    };
    struct Case {
        const char* name;
        uint8_t mode;
        int colours;  // colour planes cut; one more for alpha
    };
    const Case cases[] = {{"greyscale", 0, 1}, {"greyscale preview", 0, 3}, {"RGB", 1, 3}, {"CMYK", 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JigsawEngine engine;
        engine.SetImageMode(c.mode);
        Planes source(48, 40, c.colours, 0);
        for (int p = 0; p < c.colours; ++p) {
            for (int32_t i = 0; i < 48 * 40; ++i) {
                // Stays within 30 to 219 and advances by a different step in each plane: in plane
                // 0, pixel 63 gives 30 + 189 = 219 and pixel 64 wraps to 32.
                source.data[size_t(p)][size_t(i)] = uint8_t(30 + (i * (p + 3)) % 190);
            }
        }
        std::vector<const uint8_t*> planes(source.pointers.begin(), source.pointers.end());
        ASSERT_TRUE(engine.SetLayout(EvenLayout(2, 1, false)));
        ASSERT_TRUE(engine.CutPieces(48, 40, nullptr, 0, planes.data(), 48, uint8_t(c.colours), 0, 100, false));
        ASSERT_EQ(engine.GetPlaneCount(), c.colours + 1);
        PieceRecord& piece = *engine.GetPiece(1);

        EffectBlocks blocks = Showing();
        // At full opacity the overlay replaces the source colour completely, so one pixel inside
        // the piece is enough to tell which components were picked.
        blocks.overlay = {1, 255, overlay};
        piece.current = blocks;
        ASSERT_TRUE(engine.ApplyPieceEffects(1));
        const std::vector<uint8_t> colour = pick(overlay, c.mode, c.colours);
        for (int p = 0; p < c.colours; ++p) {
            EXPECT_EQ(piece.imagePlanes[p][10 * piece.Width() + 10], colour[size_t(p)]) << "plane " << p;
        }

        blocks = Showing();
        blocks.bevel.enabled = 1;
        blocks.bevel.highlight = highlight;
        blocks.bevel.shadow = shadow;
        blocks.bevel.highlightOpacity = 255;
        blocks.bevel.shadowOpacity = 255;
        piece.current = blocks;
        ASSERT_TRUE(engine.ApplyPieceEffects(1));
        std::vector<uint8_t> colours = pick(highlight, c.mode, c.colours);
        const std::vector<uint8_t> dark = pick(shadow, c.mode, c.colours);
        // Highlight and shadow travel in one array of eight bytes, because a Step takes a single
        // colour pointer; the lambda below finds the shadow at hs + 4.
        colours.insert(colours.end(), dark.begin(), dark.end());
        Reference expected(piece, c.colours + 1);
        expected.Run(
            [](ImageResampler& r, const EffectBlocks& b, const uint8_t* hs) {
                EXPECT_TRUE(r.Bevel(b.bevel.size, b.bevel.depth, b.bevel.soften, b.bevel.lightX, b.bevel.lightY,
                                    b.bevel.lightZ, hs, b.bevel.highlightOpacity, hs + 4, b.bevel.shadowOpacity));
            },
            blocks, colours.data());
        expected.ExpectSameAs(piece, "bevel");
    }
}

namespace {

// Two pieces over a w x 1 strip (4 unless said): A covers the first three
// quarters with alpha a, B the last three with alpha b; colours 100 (A) and
// 200 (B). On a 4-pixel strip A covers x 0..2 and B x 1..3.
struct TwoPieces {
    // With w = 4, aEnd is 3 and bStart is 1; with w = 2600 they are 1950 and 650. The checks are
    // EXPECT because a constructor cannot contain ASSERT, which returns from the function.
    TwoPieces(uint8_t a, uint8_t b, int32_t w = 4) : width(w), aEnd(w - w / 4), bStart(w / 4)
    {
        std::vector<uint8_t> region(size_t(w), 0);
        const std::vector<uint8_t> source(size_t(w), 0);
        const uint8_t* planes[3] = {source.data(), source.data(), source.data()};
        std::fill(region.begin(), region.begin() + aEnd, 1);
        EXPECT_TRUE(engine.AddPiece(region.data(), w, 1, 0, 0, aEnd, 1, true, planes, w, 3, nullptr, 0));
        // The region is not cleared between the pieces: what A marked to the left of bStart lies
        // outside the box given for B.
        std::fill(region.begin() + bStart, region.end(), 1);
        EXPECT_TRUE(engine.AddPiece(region.data(), w, 1, bStart, 0, w, 1, true, planes, w, 3, nullptr, 0));
        // Painted once both pieces exist, straight into their image planes. Running
        // ApplyPieceEffects afterwards would overwrite these values.
        Paint(0, 100, a);
        Paint(1, 200, b);
    }
    // The pieces are one row high, so a plane is just Width() bytes.
    void Paint(uint32_t index, uint8_t color, uint8_t alpha)
    {
        PieceRecord& p = *engine.GetPiece(index);
        const auto size = size_t(p.Width());
        for (int plane = 0; plane < 3; ++plane) {
            std::memset(p.imagePlanes[plane], color, size);
        }
        std::memset(p.imagePlanes[3], alpha, size);
    }
    // 0: A alone, 1: both, 3: B alone (the pixels of the 4-pixel strip).
    int Part(int32_t x) const { return x < bStart ? 0 : (x < aEnd ? 1 : 3); }
    JigsawEngine engine;
    int32_t width, aEnd, bStart;
};

}  // namespace

// B is laid over A, and the overlap shows how their alphas add up. Part turns an x of any width
// into an index of the four-entry tables; the third entry repeats the second and is not read.
TEST(PieceRenderTest, CompositeRules)
{
    struct Case {
        const char* name;
        uint8_t a, b;
        uint8_t opacityB;  // 255: opacity block off
        uint8_t accumulate;
        uint8_t alpha[4];
        uint8_t color[4];
    };
    // Solid adds the alphas up to 255: 200 + 100 gives 255. Screen takes off the product: 200 +
    // 100 - 200 * 100 / 255 = 222. B's opacity of 128 brings its alpha to 50 and gives the screen
    // result even with accumulate at 0: 200 + 50 - 39 = 211. The colour still mixes by B's own
    // alpha, 100 + 100 * 100 / 255 = 139, whatever the opacity.
    const Case cases[] = {
        {"solid", 200, 100, 255, 0, {200, 255, 255, 100}, {100, 139, 139, 200}},
        {"screen", 200, 100, 255, 1, {200, 222, 222, 100}, {100, 139, 139, 200}},
        {"screen with opacity", 200, 100, 128, 0, {200, 211, 211, 50}, {100, 139, 139, 200}},
        {"half opacity alone", 0, 255, 128, 1, {0, 127, 127, 127}, {0, 200, 200, 200}},
    };
    // Wide strips are laid in several runs a row, and by the wide loops and
    // the baseline ones alike.
    for (const bool wide : {true, false}) {
        WideVectors::Allow(wide);
        for (const int32_t w : {4, 2600}) {
            for (const Case& c : cases) {
                TwoPieces pieces(c.a, c.b, w);
                // An A of alpha 0 is hidden, so in that case B is composed over nothing and keeps
                // its colour of 200 in the overlap too.
                if (c.a == 0) {
                    pieces.engine.GetPiece(0)->shown = 0;
                }
                if (c.opacityB != 255) {
                    // Set in the rendered block, since Composite takes the opacity from there and
                    // no render runs in this test to copy it from current.
                    pieces.engine.GetPiece(1)->rendered.opacity = {1, c.opacityB};
                }
                Planes out(w, 1, 4, 7);
                // The four -32000 values stand for no rectangle: the whole strip is composed.
                ASSERT_TRUE(pieces.engine.Composite(w, 1, out.pointers.data(), w, 4, nullptr, 0, -32000, -32000, -32000,
                                                    -32000, c.accumulate, 0, 100));
                for (int32_t x = 0; x < w; ++x) {
                    const int part = pieces.Part(x);
                    ASSERT_EQ(out.At(3, x, 0), c.alpha[part]) << c.name << " alpha at " << x << " of " << w;
                    // The colour is left as it was where nothing is composed, so it has a defined
                    // value only where the alpha is not 0.
                    if (c.alpha[part] != 0) {
                        ASSERT_EQ(out.At(0, x, 0), c.color[part]) << c.name << " colour at " << x << " of " << w;
                    }
                }
            }
        }
    }
    // The setting is shared by the whole process, so the wide loops are allowed again for the
    // tests that follow.
    WideVectors::Allow(true);
}

// A row longer than a run of the composite's loops: every pixel of the
// piece lands where it belongs, whatever run it falls in.
TEST(PieceRenderTest, CompositeLaysEveryPixelOfAWideRow)
{
    for (const bool wide : {true, false}) {
        WideVectors::Allow(wide);
        TwoPieces pieces(255, 255, 2600);
        // With A hidden, B's pixels come through unblended and can be compared exactly.
        pieces.engine.GetPiece(0)->shown = 0;
        PieceRecord& b = *pieces.engine.GetPiece(1);
        const int32_t n = b.Width();
        for (int32_t i = 0; i < n; ++i) {
            for (int plane = 0; plane < 3; ++plane) {
                // The colours repeat every 251 pixels and the alpha every 253, so a pixel
                // displaced by a whole run would not match. The largest colour is 250 + 2 = 252,
                // which fits a byte.
                b.imagePlanes[plane][i] = uint8_t(i % 251 + plane);
            }
            // The remainder is taken before the |, so 1 is set in every value: the alpha is never
            // 0 and each pixel's colour is written.
            b.imagePlanes[3][i] = uint8_t(i % 253 | 1);
        }
        Planes out(pieces.width, 1, 4, 9);
        ASSERT_TRUE(pieces.engine.Composite(pieces.width, 1, out.pointers.data(), pieces.width, 4, nullptr, 0, -32000,
                                            -32000, -32000, -32000, 0, 0, 100));
        for (int32_t x = pieces.bStart; x < pieces.width; ++x) {
            const int32_t i = x - pieces.bStart;
            ASSERT_EQ(out.At(3, x, 0), uint8_t(i % 253 | 1)) << "alpha at " << x;
            ASSERT_EQ(out.At(2, x, 0), uint8_t(i % 251 + 2)) << "colour at " << x;
        }
    }
    WideVectors::Allow(true);
}

TEST(PieceRenderTest, CompositeSkipsHiddenAndClearPiecesAndHonoursCoverageAndRectangle)
{
    {
        TwoPieces pieces(255, 255);
        // A is shown but has opacity 0, and B is opaque but not shown; either way a piece must add
        // nothing.
        pieces.engine.GetPiece(0)->rendered.opacity = {1, 0};
        pieces.engine.GetPiece(1)->shown = 0;
        Planes out(4, 1, 4, 7);
        ASSERT_TRUE(pieces.engine.Composite(4, 1, out.pointers.data(), 4, 4, nullptr, 0, -32000, -32000, -32000, -32000,
                                            0, 0, 100));
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(out.At(3, x, 0), 0);
            EXPECT_EQ(out.At(0, x, 0), 7) << "colour untouched where nothing is composed";
        }
    }
    {
        TwoPieces pieces(255, 255);
        // Both pieces are opaque, so the composed alpha is 255 across the strip and the coverage
        // itself comes out as the alpha.
        const uint8_t coverage[4] = {255, 40, 0, 255};
        Planes out(4, 1, 4, 7);
        ASSERT_TRUE(pieces.engine.Composite(4, 1, out.pointers.data(), 4, 4, coverage, 4, -32000, -32000, -32000,
                                            -32000, 0, 0, 100));
        EXPECT_EQ(out.At(3, 0, 0), 255);
        EXPECT_EQ(out.At(3, 1, 0), 40);
        EXPECT_EQ(out.At(3, 2, 0), 0);
        Planes clipped(4, 1, 4, 7);
        // The rectangle runs from x = 1 up to but not including 3. Pixels 0 and 3 keep even their
        // old alpha, unlike pixels inside it that no piece covers, which are set to 0.
        ASSERT_TRUE(pieces.engine.Composite(4, 1, clipped.pointers.data(), 4, 4, nullptr, 0, 1, 0, 3, 1, 0, 0, 100));
        EXPECT_EQ(clipped.At(3, 0, 0), 7) << "outside the rectangle";
        EXPECT_EQ(clipped.At(3, 3, 0), 7);
        EXPECT_EQ(clipped.At(3, 1, 0), 255);
        Planes empty(4, 1, 4, 7);
        // A rectangle from 5 to 9 lies wholly beyond a strip 4 wide; nothing is left to compose,
        // yet the call still succeeds.
        ASSERT_TRUE(pieces.engine.Composite(4, 1, empty.pointers.data(), 4, 4, nullptr, 0, 5, 0, 9, 1, 0, 0, 100));
        EXPECT_EQ(empty.At(3, 3, 0), 7) << "an empty rectangle changes nothing";
    }
}

TEST(PieceRenderTest, CompositeWithoutPiecesClearsTheAlpha)
{
    JigsawEngine engine;
    // With two planes the alpha is plane 1, the last one. It must be cleared although there is
    // nothing to lay, while the colour keeps its 200.
    Planes out(5, 3, 2, 200);
    ASSERT_TRUE(
        engine.Composite(5, 3, out.pointers.data(), 5, 2, nullptr, 0, -32000, -32000, -32000, -32000, 0, 0, 100));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(out.At(1, x, y), 0);
            EXPECT_EQ(out.At(0, x, y), 200);
        }
    }
}

TEST(PieceRenderTest, CompositeCanBeCancelled)
{
    JigsawEngine engine;
    Planes source(80, 60, 3, 0);
    CutPattern(engine, source, 4, 3, false);
    // The pieces are rendered before a sink is attached, so the reports counted below come from
    // the composite alone.
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        EXPECT_TRUE(engine.ApplyPieceEffects(i));
    }
    RecordingProgress sink;
    sink.cancelAtReport = 3;
    JigsawEngine::ProgressScope scope(engine, &sink);
    Planes out(80, 60, 4, 0);
    EXPECT_FALSE(
        engine.Composite(80, 60, out.pointers.data(), 80, 4, nullptr, 0, -32000, -32000, -32000, -32000, 0, 80, 90));
    // The same engine then composes to the end with another sink, which shows that a cancelled run
    // does not spoil the next one.
    RecordingProgress full;
    engine.SetProgress(&full);
    ASSERT_TRUE(
        engine.Composite(80, 60, out.pointers.data(), 80, 4, nullptr, 0, -32000, -32000, -32000, -32000, 0, 80, 90));
    // The last two arguments of Composite are the range of its progress, and the reports have to
    // begin and end exactly on them.
    EXPECT_EQ(full.reports.front(), 80);
    EXPECT_EQ(full.reports.back(), 90);
}

TEST(PieceRenderTest, PiecesWithoutTheirSourcesAreLaidOutAsBeforeButNotRenderedAgain)
{
    JigsawEngine engine;
    Planes source(80, 60, 3, 0);
    CutPattern(engine, source, 4, 3, false);
    ASSERT_TRUE(engine.ApplyEffectsToPieces(nullptr, engine.GetPieceCount(), nullptr));
    Planes before(80, 60, 4, 0);
    Planes after(80, 60, 4, 0);
    ASSERT_TRUE(
        engine.Composite(80, 60, before.pointers.data(), 80, 4, nullptr, 0, -32000, -32000, -32000, -32000, 0, 80, 90));
    // Gives up what rendering needs, including each piece's mask, but keeps the finished image
    // planes. Pieces therefore have to be rendered before this call; afterwards they can only be
    // composed.
    engine.ReleaseSources();
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        EXPECT_EQ(engine.GetPiece(i)->mask.GetData(), nullptr);
    }
    ASSERT_TRUE(
        engine.Composite(80, 60, after.pointers.data(), 80, 4, nullptr, 0, -32000, -32000, -32000, -32000, 0, 80, 90));
    // Compares every byte of all four planes, colours under clear pixels included; both images
    // started from 0, so those match as well.
    EXPECT_EQ(after.data, before.data);
    EXPECT_FALSE(engine.ApplyPieceEffects(0)) << "nothing left to render from";
    EXPECT_FALSE(engine.ApplyEffectsToPieces(nullptr, engine.GetPieceCount(), nullptr));
}

// Checks only that each step succeeds and the picture is written; how the pieces look is left to
// whoever opens it.
TEST(PieceRenderTest, PictureOfTheCutPiecesComposited)
{
    const int32_t w = 640, h = 480;
    JigsawEngine engine;
    Planes source(w, h, 3, 0);
    CutPattern(engine, source, 8, 6, true);
    ASSERT_EQ(engine.GetPieceCount(), 48u);
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i) {
        PieceRecord& p = *engine.GetPiece(i);
        // Pieces 3, 10, 17 and so on are hidden, leaving holes through which the checkerboard
        // shows.
        if (i % 7 == 3) {
            p.shown = 0;
        }
        // Set in current, so it must come before ApplyPieceEffects at the end of the loop, which
        // carries it over to the rendered block that Composite reads.
        if (i % 5 == 1) {
            p.current.opacity = {1, 110};
        }
        // A few pieces with each of the other effects, so that all show.
        switch (i % 11) {
        case 2: p.current.overlay = {1, 140, {128, 255, 255, 255, 0, 0, 0, 0}}; break;
        case 4: p.current.hsl = {1, 0, 150, 0, 0}; break;
        case 6: p.current.blur = {1, 4}; break;
        case 8: p.current.motionBlur = {1, 20, 12}; break;
        case 10: p.current.brightnessContrast = {1, -40, 60}; break;
        default: break;
        }
        EXPECT_TRUE(engine.ApplyPieceEffects(i));
    }
    Planes out(w, h, 4, 0);
    ASSERT_TRUE(
        engine.Composite(w, h, out.pointers.data(), w, 4, nullptr, 0, -32000, -32000, -32000, -32000, 0, 0, 100));
    // Over a checkerboard, so that transparency shows.
    Planes shown(w, h, 3, 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            // Squares of 12 pixels: (12, 0) gives 1 and the dark 90, (12, 12) gives 2 and the
            // light 160.
            const int back = ((x / 12 + y / 12) % 2) ? 90 : 160;
            const int a = out.data[3][i];
            for (int p = 0; p < 3; ++p) {
                // Mixes by the composed alpha: a colour of 200 at alpha 110 over 160 gives (22000
                // + 23200) / 255 = 177. The sum is at most 255 * 255 before the division, so the
                // result fits a byte.
                shown.data[size_t(p)][i] = uint8_t((out.data[size_t(p)][i] * a + back * (255 - a)) / 255);
            }
        }
    }
    std::string error;
    EXPECT_TRUE(jigsaw_test::WritePicture("pieces-6x8.png", w, h, shown.pointers[0], shown.pointers[1],
                                          shown.pointers[2], nullptr, error))
        << error;
}
