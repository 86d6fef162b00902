// Quendle2.8bf through filterhost: documents of every mode and filter case,
// directions, selections and floating layers.
#include "Quendle2Fixture.h"

#include <functional>
#include <vector>

#include "platform/sys_control.h"
#include "support/WorkerCountRuns.h"
#include "tools/filterhost/HostColorMath.h"

namespace {

// The left half of the half fold shows the back, the right half is bare;
// columns near the crease and the page edge are left out.
constexpr int32_t kBackColumns[] = {4, 12, 20, 28};
// Half of kWidth is 32, so the crease lies there: the back columns end at 28 and the bare ones
// start at 40.
constexpr int32_t kBareColumns[] = {40, 50, 60};
// The first row, one inside and the last of the 48, so errors at the top or bottom edge show too.
constexpr int32_t kRows[] = {0, 17, 47};

// Cuts the converted colour to the mode's plane count, so the result can be indexed by plane
// number. The buffer holds four bytes, which is the most colour planes a mode passed here may
// have.
std::vector<uint8_t> ModeColor(int16_t mode, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t rgb[3] = {r, g, b};
    uint8_t out[4] = {};
    RgbToModeColor(mode, rgb, out);
    return std::vector<uint8_t>(out, out + ColorPlaneCount(mode));
}

TEST_F(Quendle2Fixture, UnknownSelectorAnswersBadParameters)
{
    ASSERT_TRUE(host.BeginSession());
    EXPECT_EQ(host.Call(6), kHostBadParameters);
    EXPECT_EQ(host.Call(-2), kHostBadParameters);
    EXPECT_TRUE(host.EndSession(false));
}

TEST_F(Quendle2Fixture, UnsupportedModeAnswersBadModeAndWritesNothing)
{
    // Only the reported mode changes; the target itself is still the RGB one made in SetUp.
    host.settings.reportedImageMode = kHostModeLab;
    EXPECT_EQ(Run(), kHostBadMode);
    EXPECT_TRUE(Untouched());
}

// Runs the same half fold over modes and filter cases. What differs is the uncovered half:
// flattened cases fill it with the background colour, the others keep its colour values and clear
// its alpha.
TEST_F(Quendle2Fixture, EveryModeAndLayerKindTakesTheSheet)
{
    struct Case {
        int16_t mode;
        int16_t filterCase;
        bool flattened;  // no editable transparency: bare parts take the background colour
    };
    const Case cases[] = {
        {kHostModeGrayScale, kFilterCaseFlatImageNoSelection, true},
        {kHostModeRGB, kFilterCaseFlatImageNoSelection, true},
        {kHostModeCMYK, kFilterCaseFlatImageNoSelection, true},
        {kHostModeGrayScale, kFilterCaseEditableTransparencyNoSelection, false},
        {kHostModeRGB, kFilterCaseEditableTransparencyNoSelection, false},
        {kHostModeCMYK, kFilterCaseEditableTransparencyNoSelection, false},
        {kHostModeRGB, kFilterCaseProtectedTransparencyNoSelection, true},
        {kHostModeCMYK, kFilterCaseProtectedTransparencyNoSelection, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " case " << c.filterCase);
        // A new target for each case, because the run before has altered the pixels. Flat images
        // get no alpha plane, which also skips the alpha checks below for them.
        MakeTarget(c.mode, c.filterCase != kFilterCaseFlatImageNoSelection);
        host.settings.filterCase = c.filterCase;
        // Three different values, so that planes written in the wrong order would not match.
        host.document.foregroundRgb[0] = 10;
        host.document.foregroundRgb[1] = 200;
        host.document.foregroundRgb[2] = 30;
        CurlParams p = HalfFold();
        p.backContent.kind = kContentForeground;
        Script(p);
        ASSERT_EQ(Run(), kHostNoError) << host.LastError();
        const std::vector<uint8_t> fore = ModeColor(c.mode, 10, 200, 30);
        // The background colour is not set by this test; white is expected.
        const std::vector<uint8_t> back = ModeColor(c.mode, 255, 255, 255);
        const int colours = ColorPlaneCount(c.mode);
        for (int32_t y : kRows) {
            for (int k = 0; k < colours; ++k) {
                for (int32_t x : kBackColumns)
                    EXPECT_EQ(Pixel(k, x, y), fore[k]) << x << "," << y << " plane " << k;
                // Without flattening, the colour planes of the bare half still hold the original
                // values, since only alpha makes it transparent.
                for (int32_t x : kBareColumns)
                    EXPECT_EQ(Pixel(k, x, y), c.flattened ? back[k] : Value(k, y)) << x << "," << y;
            }
            // Alpha comes straight after the colour planes, so the number of colour planes is its
            // index: 3 for RGB, 4 for CMYK.
            if (host.document.target.HasAlpha()) {
                const uint8_t bare = c.flattened ? 255 : 0;  // protected transparency stays as it was
                for (int32_t x : kBareColumns)
                    EXPECT_EQ(Pixel(colours, x, y), bare) << x << "," << y;
                for (int32_t x : kBackColumns)
                    EXPECT_EQ(Pixel(colours, x, y), 255) << x << "," << y;
            }
        }
        EXPECT_EQ(host.ProtectedWrites(), 0);
    }
}

TEST_F(Quendle2Fixture, DownwardTurnGoesUnderThePage)
{
    CurlParams p = HalfFold();
    // With the sheet turned downward the folded half lies behind the opaque left half. The left
    // columns must therefore keep the page's own values and not take the custom colour, while the
    // right half is bare as in an upward fold.
    p.upward = 0;
    p.backContent.kind = kContentCustomColor;
    Script(p);
    ASSERT_EQ(Run(), kHostNoError);
    for (int32_t y : kRows) {
        for (int32_t x : kBackColumns) {
            EXPECT_EQ(Pixel(0, x, y), Value(0, y));
            EXPECT_EQ(Pixel(3, x, y), 255);
        }
        for (int32_t x : kBareColumns)
            EXPECT_EQ(Pixel(3, x, y), 0);
    }
}

TEST_F(Quendle2Fixture, CurlRollsTheCornerAndLeavesTheRest)
{
    CurlParams p;
    p.SetDefaults();
    p.radiusSlider = 12;
    // The percentage depends on the angle and the page size, so it is worked out after SetDefaults
    // has set p.angle, and with the size of the target this test runs on.
    p.radius = CurlParams::RadiusToPercent(12, p.angle, kWidth, kHeight);
    p.level = 40;
    p.quality = kQualityLow;
    Script(p);
    ASSERT_EQ(Run(), kHostNoError);
    // The top-left corner is untouched page, the bottom-right corner bare.
    EXPECT_EQ(Pixel(0, 1, 1), Value(0, 1));
    EXPECT_EQ(Pixel(3, 1, 1), 255);
    EXPECT_EQ(Pixel(3, kWidth - 1, kHeight - 1), 0);
    // The roll shows the back (the background colour, white) with shading.
    int shadedBack = 0;
    // Counts opaque pixels whose first plane is above 120 and equals the second: a white back
    // darkened by shading stays neutral. The comparison adds 0 or 1 for each pixel.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            shadedBack += Pixel(3, x, y) == 255 && Pixel(0, x, y) > 120 && Pixel(0, x, y) == Pixel(1, x, y);
    // A lower bound is enough to show that a roll is there, without tying the test to exact
    // shading values.
    EXPECT_GT(shadedBack, 20);
}

TEST_F(Quendle2Fixture, SelectionBoundsThePage)
{
    host.settings.filterCase = kFilterCaseFlatImageWithSelection;
    // Replaces the target from SetUp, which has an alpha plane, with one that fits the flat filter
    // case.
    MakeTarget(kHostModeRGB, false);
    // The arguments are left, top, right and bottom: 48 - 16 and 40 - 8 give the page of 32 x 32,
    // and its middle is 16 + 32 / 2 = 32.
    ASSERT_TRUE(host.document.SelectRect(16, 8, 48, 40));
    CurlParams p = HalfFold();
    p.backContent.kind = kContentForeground;
    Script(p);
    ASSERT_EQ(Run(), kHostNoError);
    // Outside the selection nothing changes; inside, the page of 32 x 32 is
    // folded at x = 32: black foreground on its left, white background right.
    EXPECT_EQ(Pixel(0, 4, 20), Value(0, 20));
    // Column 60 is right of the selection and row 2 in the next check is above it, so with column
    // 4 three sides are covered.
    EXPECT_EQ(Pixel(0, 60, 20), Value(0, 20));
    EXPECT_EQ(Pixel(0, 30, 2), Value(0, 2));
    EXPECT_EQ(Pixel(0, 22, 20), 0);
    EXPECT_EQ(Pixel(0, 42, 20), 255);
}

TEST_F(Quendle2Fixture, FloatingLayerAndOtherHostsWork)
{
    struct Case {
        const char* name;
        uint32_t hostSig;
        int16_t filterCase;
        bool floating;
    };
    const Case cases[] = {
        {"floating", kHostSig8BIM, kFilterCaseFloatingSelection, true},
        {"other host with transparency masks", FourCharCode("PSPI"), kFilterCaseFlatImageNoSelection, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTarget(kHostModeRGB, true);
        host.settings.hostSig = c.hostSig;
        host.settings.filterCase = c.filterCase;
        host.settings.inTransparencyMask = c.floating ? -1 : 1;
        host.settings.outTransparencyMask = c.floating ? -1 : 1;
        host.document.floating = c.floating;
        // Puts the 64 x 48 layer away from the origin of a larger document; it ends at 74 x 53 and
        // so lies wholly inside 100 x 80. The values are set for both cases, but only the first is
        // marked as floating.
        host.document.floatLeft = 10;
        host.document.floatTop = 5;
        host.document.wholeWidth = 100;
        host.document.wholeHeight = 80;
        Script(HalfFold());
        ASSERT_EQ(Run(), kHostNoError) << host.LastError();
        EXPECT_EQ(Pixel(3, 50, 20), 0);  // bare: transparent
        EXPECT_EQ(Pixel(0, 20, 20), 255);  // back: the background colour
    }
}

TEST_F(Quendle2Fixture, TransparencyNarrowsThePage)
{
    // Only a 20 x 10 block is opaque: the page is that block, folded at its middle.
    HostImage& t = host.document.target;
    // Clears the alpha plane alone; the colour values stay, so the page can be narrowed by
    // transparency only.
    for (size_t i = 0; i < t.PixelCount(); ++i)
        t.Alpha()[i] = 0;
    for (int32_t y = 30; y < 40; ++y)
        for (int32_t x = 10; x < 30; ++x)
            t.Alpha()[static_cast<size_t>(y) * kWidth + x] = 255;
    CurlParams p = HalfFold();
    p.backContent.kind = kContentForeground;
    Script(p);
    ASSERT_EQ(Run(), kHostNoError);
    // The block covers columns 10 to 29 and rows 30 to 39, so its fold is at x = 20. Column 14
    // shows the black back, column 26 is uncovered, and column 40 was transparent from the start
    // and must stay so.
    EXPECT_EQ(Pixel(0, 14, 35), 0);
    EXPECT_EQ(Pixel(3, 14, 35), 255);
    EXPECT_EQ(Pixel(3, 26, 35), 0);
    EXPECT_EQ(Pixel(3, 40, 35), 0);
}

TEST_F(Quendle2Fixture, LayerWithoutOpaquePixelsFails)
{
    HostImage& t = host.document.target;
    for (size_t i = 0; i < t.PixelCount(); ++i)
        t.Alpha()[i] = 0;
    Script(HalfFold());
    // With alpha 0 everywhere there is no page to fold. The run then ends with the same code as a
    // cancel, not with an error code of its own, and leaves the target alone.
    EXPECT_EQ(Run(), kHostUserCanceled);
    EXPECT_TRUE(Untouched());
}

TEST_F(Quendle2Fixture, AbortDuringTheRenderWritesNothing)
{
    Script(HalfFold());
    // The limit counts the host's abort polls, so a small number stops the run early.
    host.settings.abortAfter = 3;
    EXPECT_EQ(Run(), kHostUserCanceled);
    EXPECT_TRUE(Untouched());
}

TEST_F(Quendle2Fixture, AbortBetweenTilesOnTheWorkersWritesNothing)
{
    // 320 x 240 at factor 8 renders on the workers in over a hundred tiles,
    // each followed by a poll; half of a whole run's polls end in them.
    CurlParams p;
    p.SetDefaults();
    // Each call starts from a new target and a newly written script, so runs do not affect one
    // another and Untouched has unfiltered pixels to compare with. An abortAfter of 0 lets the run
    // finish.
    const auto run = [&](uint32_t processors, int64_t abortAfter) {
        MakeTarget(kHostModeRGB, true, 320, 240);
        Script(p);
        host.settings.abortAfter = abortAfter;
        qx_sys_set_processor_count(processors);
        const int16_t result = Run();
        // Put back before returning, which is why the result is held in a variable: the count is
        // global and would otherwise carry over into later tests.
        qx_sys_set_processor_count(0);
        return result;
    };
    ASSERT_EQ(run(1, 0), kHostNoError);
    const int64_t polls = host.AbortCalls();
    ASSERT_EQ(run(7, 0), kHostNoError);
    // The number of polls must not depend on the worker count. Otherwise half of the polls counted
    // on one worker could fall outside the render on seven.
    EXPECT_EQ(host.AbortCalls(), polls);
    for (uint32_t processors : {1u, 7u}) {
        EXPECT_EQ(run(processors, polls / 2), kHostUserCanceled) << processors;
        EXPECT_TRUE(Untouched()) << processors;
        // The render is 28 % to 70 % of the run.
        ASSERT_FALSE(host.Progress().empty());
        // Both bounds are strict: a last report above 28 shows that the render had begun, and one
        // below 70 that it had not finished when the abort came.
        EXPECT_GT(host.Progress().back().done, 28) << processors;
        EXPECT_LT(host.Progress().back().done, 70) << processors;
    }
}

TEST_F(Quendle2Fixture, NarrowBandsGiveTheSameResult)
{
    CurlParams p;
    p.SetDefaults();
    p.radiusSlider = 10;
    p.radius = 15;
    Script(p);
    ASSERT_EQ(Run(), kHostNoError);
    // A copy, because MakeTarget below replaces the target with fresh pixels for the second run.
    const HostImage wide = host.document.target;
    MakeTarget(kHostModeRGB, true);
    // Finish of the first run wrote to the script file, so it is written again to give both runs
    // the same input.
    Script(p);
    host.settings.maxSpace = kWidth;  // one row a band
    ASSERT_EQ(Run(), kHostNoError);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(std::equal(wide.Plane(k), wide.Plane(k) + wide.PixelCount(), host.document.target.Plane(k)));
    // 4 planes of 48 rows make 192. More advances than that prove that the small space really led
    // to narrow bands; without this check the comparison could pass on two wide runs.
    EXPECT_GT(host.AdvanceCalls(), 4 * kHeight);
}

TEST_F(Quendle2Fixture, ProgressRunsUpToTheEnd)
{
    Script(HalfFold());
    ASSERT_EQ(Run(), kHostNoError);
    ASSERT_FALSE(host.Progress().empty());
    // Starts below 0 so that a first report of 0 passes. Equal reports in a row are allowed, a
    // step back is not.
    int32_t last = -1;
    for (const ProgressReport& r : host.Progress()) {
        EXPECT_EQ(r.total, 100);
        EXPECT_GE(r.done, last);
        last = r.done;
    }
    EXPECT_EQ(last, 100);
}

// The host is asked the same questions and gets the same layer on one
// worker and on several.
TEST_F(Quendle2Fixture, AnyProcessorCountWritesTheSameLayer)
{
    // Layers large enough for the render to run on the workers at their
    // factor, and, flat, for the flattening to.
    struct Case {
        const char* name;
        int16_t filterCase;
        int32_t width, height;
        // Changes the parameters after SetDefaults, so a case names only what differs from the
        // defaults. The half fold case replaces the whole block instead.
        std::function<void(CurlParams&)> set;
    };
    const Case cases[] = {
        {"defaults", kFilterCaseEditableTransparencyNoSelection, 320, 240, [](CurlParams&) {}},
        {"high fold, show-through and opacity", kFilterCaseEditableTransparencyNoSelection, 320, 240,
         [](CurlParams& p) {
             p.curlMode = kCurlModeFold;
             p.foldAngle = 120;
             p.angle = 200;
             p.level = 40;
             p.quality = kQualityHigh;
             p.opacity = 60;
             p.cOpacity = 70;
             p.backContent.kind = kContentCustomColor;
             p.backContent.color = {0, 20, 200, 90, 0, 0, 0, 0};
         }},
        {"the layer on both sides, flipped", kFilterCaseEditableTransparencyNoSelection, 320, 240,
         [](CurlParams& p) {
             p.quality = kQualityNormal;
             p.backContent.kind = kContentActiveLayer;
             p.backContent.flipHorizontal = 1;
         }},
        {"colour front turned down", kFilterCaseEditableTransparencyNoSelection, 320, 240,
         [](CurlParams& p) {
             p.upward = 0;
             p.frontContent.kind = kContentForeground;
         }},
        {"flat image, half fold", kFilterCaseFlatImageNoSelection, 640, 480, [](CurlParams& p) { p = HalfFold(); }},
        {"draft, a document layer tiled on the back", kFilterCaseEditableTransparencyNoSelection, 1030, 1020,
         [](CurlParams& p) {
             p.quality = kQualityDraft;
             p.backContent.kind = kContentLayerTile;
             p.backContent.layerKey = 7;
         }},
        {"low, a strip lower than one tile", kFilterCaseEditableTransparencyNoSelection, 1200, 250,
         [](CurlParams& p) { p.quality = kQualityLow; }},
    };
    // The tiled layer: colours across both axes, a transparent border that
    // its tiles are trimmed by, half-transparent rows inside.
    DocumentLayer layer;
    // The same number as the layerKey of the draft case, which is how that case refers to this
    // layer.
    layer.sheetId = 7;
    layer.left = 5;
    layer.top = 3;
    ASSERT_TRUE(layer.image.Create(kHostModeRGB, 70, 50, true));
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 70; ++x) {
            const size_t i = static_cast<size_t>(y) * 70 + x;
            // The cast wraps at 256: x = 20, y = 10 on plane 1 gives 220 + 70 + 90 = 380, stored
            // as 124.
            for (int k = 0; k < 3; ++k)
                layer.image.Plane(k)[i] = static_cast<uint8_t>(x * 11 + y * 7 + k * 90);
            // The border test comes first, so what is left after trimming is columns 4 to 63 and
            // rows 3 to 49. Inside it rows 9, 18, 27, 36 and 45 get alpha 100; row 0 also divides
            // by 9 but belongs to the border.
            layer.image.Alpha()[i] = x < 4 || y < 3 || x > 63 ? 0 : (y % 9 == 0 ? 100 : 255);
        }
    }
    host.document.layers.push_back(layer);
    const auto prepare = [&](const Case& c, const CurlParams& p) {
        // Colours that vary along both axes, a transparent column every 17
        // and half-transparent diagonals.
        const bool alpha = c.filterCase != kFilterCaseFlatImageNoSelection;
        MakeTarget(kHostModeRGB, alpha, c.width, c.height);
        host.settings.filterCase = c.filterCase;
        HostImage& t = host.document.target;
        // Fetched after MakeTarget, since pointers into the earlier image would not belong to this
        // one.
        uint8_t* planes[3] = {t.Plane(0), t.Plane(1), t.Plane(2)};
        uint8_t* alphaPlane = alpha ? t.Alpha() : nullptr;
        for (int32_t y = 0; y < t.Height(); ++y) {
            for (int32_t x = 0; x < t.Width(); ++x) {
                const size_t i = static_cast<size_t>(y) * t.Width() + x;
                for (int k = 0; k < 3; ++k)
                    planes[k][i] = static_cast<uint8_t>(x * 3 + y * 5 + k * 60);
                // The transparent column wins over the diagonal: x = 0, y = 7 gets 0 although the
                // sum divides by 7, while x = 3, y = 4 gets 128.
                if (alphaPlane != nullptr)
                    alphaPlane[i] = x % 17 == 0 ? 0 : ((x + y) % 7 == 0 ? 128 : 255);
            }
        }
        Script(p);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurlParams p;
        p.SetDefaults();
        c.set(p);
        prepare(c, p);
        const HostImage picture = worker_runs::ExpectTheSameAtAnyWorkerCount(host);
        // The page is 640 wide, so the crease is at 320 and column 321 lies within those 3 pixels.
        // Rows 0 and 479 are the first and the last of the image.
        if (c.filterCase == kFilterCaseFlatImageNoSelection) {
            // The rendered output reaches 3 pixels past the crease into the
            // bare half: flattened, those take the background colour on
            // every band of rows.
            for (int32_t y : {0, 100, 250, 479})
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(picture.Pixel(k, 321, y), 255) << y;
        }
    }
}

}  // namespace
