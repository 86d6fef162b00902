/*
 * Pins down how CurlParams is stored, loaded and turned into render values. The storage tests
 * change a few fields of Defaults(), write the object out with Stored() and check the bytes or
 * load them into a second object. Comparing whole blocks also covers fields that a test does not
 * name. The last tests ask for derived values: the fold, a radius in percent and the supersampling
 * factor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "curl-plugin/CurlParams.h"
#include "curl-plugin/StoredBytes.h"

namespace {

CurlParams Defaults()
{
    // SetDefaults leaves colours, paths and layer keys alone, so in this new object they hold what
    // construction gave them.
    CurlParams p;
    p.SetDefaults();
    return p;
}

std::vector<uint8_t> Stored(const CurlParams& p)
{
    // The 0xEE fill exposes any byte that Store skips: padding has to come out as 0, and two
    // stored blocks are comparable only if every byte is written.
    std::vector<uint8_t> bytes(CurlParams::kStoredSize, 0xEE);
    p.Store(bytes.data());
    return bytes;
}

TEST(CurlParams, DefaultsLieAtTheirStoredOffsets)
{
    CurlParams p = Defaults();
    p.frontContent.layerKey = -1;
    p.backContent.color.cyan = 0x7A;
    const std::vector<uint8_t> b = Stored(p);
    ASSERT_EQ(b.size(), 596u);
    // One page content takes 272 bytes: kind at 0, colour at 3, path at 11 to 266, a padding byte,
    // then the layer key at 268. The back repeats this from 272, so its cyan, the fifth colour
    // byte, lies at 272 + 3 + 4 = 279.
    EXPECT_EQ(b[0], kContentActiveLayer);
    EXPECT_EQ(StoredBytes::GetInt32(&b[268]), -1);
    EXPECT_EQ(b[272], kContentBackground);
    EXPECT_EQ(b[272 + 3 + 4], 0x7A);
    EXPECT_EQ(b[544], 100);
    EXPECT_EQ(b[545], 100);
    EXPECT_EQ(LoadLittleEndian32(&b[548]), 0x41C80000u);  // 25.0f
    EXPECT_EQ(StoredBytes::GetFloat(&b[552]), 330.0f);
    EXPECT_EQ(StoredBytes::GetFloat(&b[556]), 0.0f);
    EXPECT_EQ(StoredBytes::GetInt32(&b[560]), 35);
    EXPECT_EQ(StoredBytes::GetFloat(&b[564]), 0.0f);
    EXPECT_EQ(b[568], 1);
    EXPECT_EQ(StoredBytes::GetFloat(&b[572]), 45.0f);
    EXPECT_EQ(b[576], 1);
    EXPECT_EQ(StoredBytes::GetFloat(&b[580]), 10.0f);
    EXPECT_EQ(b[584], kCurlModeCurl);
    EXPECT_EQ(StoredBytes::GetFloat(&b[588]), 75.0f);
    EXPECT_EQ(b[592], kQualityAuto);
    for (size_t pad : {267u, 539u, 546u, 547u, 569u, 570u, 571u, 577u, 585u, 593u, 595u})
        EXPECT_EQ(b[pad], 0) << pad;
}

TEST(CurlParams, StoredBlockReadsBackUnchanged)
{
    CurlParams p = Defaults();
    p.frontContent.kind = kContentFileResize;
    p.frontContent.flipVertical = 1;
    std::strcpy(p.frontContent.path, "C:\\images\\paper.png");
    p.backContent.kind = kContentLayerTile;
    p.backContent.layerKey = 12345;
    p.level = 33.3f;
    p.obliquity = -40;
    p.curlMode = kCurlModeFold;
    p.quality = kQualityHigh;
    const std::vector<uint8_t> b = Stored(p);

    // No SetDefaults here: a field that Load failed to fill would differ from the block.
    CurlParams q;
    ASSERT_TRUE(q.Load(b.data(), b.size()));
    EXPECT_EQ(Stored(q), b);
    EXPECT_STREQ(q.frontContent.path, "C:\\images\\paper.png");
    EXPECT_EQ(q.backContent.layerKey, 12345);
}

TEST(CurlParams, WrongSizeIsIgnored)
{
    // The block holds the default angle, 330, while q has 12, so a refused Load that still copied
    // something would show. The extra byte keeps the 597-byte call inside the buffer.
    std::vector<uint8_t> b = Stored(Defaults());
    CurlParams q = Defaults();
    q.angle = 12;
    b.push_back(0);
    EXPECT_FALSE(q.Load(b.data(), 597));
    EXPECT_FALSE(q.Load(b.data(), 595));
    EXPECT_FALSE(q.Load(nullptr, 596));
    EXPECT_EQ(q.angle, 12.0f);
}

// A stored block is used as it is; only what cannot be rendered is
// replaced, one field at a time, and every other field stays.
TEST(CurlParams, BlocksAreTakenAsTheyAreExceptWhatCannotBeRendered)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(CurlParams&)> stored;
        std::function<void(CurlParams&)> taken;  // null: taken as stored
    };
    // Finite numbers stay even when out of range, as angle 400 does. NaN and infinity become the
    // field's default, and an unknown content kind becomes its side's default. A flag other than 0
    // or 1 becomes 0, even upward and fixedCurlArc, whose default is 1; an unknown mode becomes
    // fold, although the default is curl.
    const Case cases[] = {
        {"angle 400", [](CurlParams& p) { p.angle = 400; }, nullptr},
        {"angle -30", [](CurlParams& p) { p.angle = -30; }, nullptr},
        {"quality 3", [](CurlParams& p) { p.quality = 3; }, nullptr},
        {"quality 16", [](CurlParams& p) { p.quality = 16; }, nullptr},
        {"level 150", [](CurlParams& p) { p.level = 150; }, nullptr},
        {"obliquity -250", [](CurlParams& p) { p.obliquity = -250; }, nullptr},
        {"radius slider 1", [](CurlParams& p) { p.radiusSlider = 1; }, nullptr},
        {"radius slider 9000", [](CurlParams& p) { p.radiusSlider = 9000; }, nullptr},
        {"fold angle 181", [](CurlParams& p) { p.foldAngle = 181; }, nullptr},
        {"opacity 101", [](CurlParams& p) { p.opacity = 101; }, nullptr},
        {"cOpacity 255", [](CurlParams& p) { p.cOpacity = 255; }, nullptr},
        {"shading 1e30", [](CurlParams& p) { p.shading = 1e30f; }, nullptr},
        {"level NaN", [nan](CurlParams& p) { p.level = nan; }, [](CurlParams& p) { p.level = 25; }},
        {"angle inf", [inf](CurlParams& p) { p.angle = inf; }, [](CurlParams& p) { p.angle = 330; }},
        {"radius NaN", [nan](CurlParams& p) { p.radius = nan; }, [](CurlParams& p) { p.radius = 0; }},
        {"torsion -inf", [inf](CurlParams& p) { p.torsion = -inf; }, [](CurlParams& p) { p.torsion = 10; }},
        {"front kind 0", [](CurlParams& p) { p.frontContent.kind = 0; },
         [](CurlParams& p) { p.frontContent.kind = kContentActiveLayer; }},
        {"back kind 10", [](CurlParams& p) { p.backContent.kind = 10; },
         [](CurlParams& p) { p.backContent.kind = kContentBackground; }},
        {"flip 2", [](CurlParams& p) { p.backContent.flipHorizontal = 2; },
         [](CurlParams& p) { p.backContent.flipHorizontal = 0; }},
        {"upward 2", [](CurlParams& p) { p.upward = 2; }, [](CurlParams& p) { p.upward = 0; }},
        {"fixed arc 7", [](CurlParams& p) { p.fixedCurlArc = 7; }, [](CurlParams& p) { p.fixedCurlArc = 0; }},
        {"mode 2", [](CurlParams& p) { p.curlMode = 2; }, [](CurlParams& p) { p.curlMode = kCurlModeFold; }},
    };
    // These values differ from the defaults, so a Load that reset the whole block because of one
    // bad field would fail.
    CurlParams others = Defaults();
    others.level = 61.5f;
    others.angle = 12;
    others.radiusSlider = 300;
    others.obliquity = -40;
    others.torsion = 33;
    others.quality = kQualityHigh;
    others.frontContent.kind = kContentFileTile;
    std::strcpy(others.frontContent.path, "C:\\images\\paper.png");
    for (const Case& c : cases) {
        CurlParams stored = others;
        c.stored(stored);
        // The expectation starts from the damaged block and repairs one field at most, so a case
        // without a repair demands the block back byte for byte.
        CurlParams expected = stored;
        if (c.taken)
            c.taken(expected);
        CurlParams q = Defaults();
        ASSERT_TRUE(q.Load(Stored(stored).data(), CurlParams::kStoredSize)) << c.name;
        EXPECT_EQ(Stored(q), Stored(expected)) << c.name;
    }
}

TEST(CurlParams, StoredPathAlwaysEndsWithNul)
{
    std::vector<uint8_t> b = Stored(Defaults());
    // The path's 256 bytes are all filled; Load has to give up the last one for the terminator,
    // which leaves 255 characters.
    std::memset(&b[11], 'x', 256);  // no terminator in the stored path
    b[0] = kContentFileTile;
    CurlParams q;
    ASSERT_TRUE(q.Load(b.data(), b.size()));
    EXPECT_EQ(std::strlen(q.frontContent.path), 255u);
    EXPECT_EQ(Stored(q)[11 + 255], 0);
}

TEST(CurlParams, DefaultsKeepColourPathAndLayer)
{
    CurlParams p = Defaults();
    p.frontContent.kind = kContentFileTile;
    p.frontContent.flipHorizontal = 1;
    std::strcpy(p.frontContent.path, "D:\\paper.jpg");
    p.backContent.color.red = 200;
    p.backContent.layerKey = 9;
    p.opacity = 10;
    p.SetDefaults();
    EXPECT_EQ(p.frontContent.kind, kContentActiveLayer);
    EXPECT_EQ(p.frontContent.flipHorizontal, 0);
    EXPECT_STREQ(p.frontContent.path, "D:\\paper.jpg");
    EXPECT_EQ(p.backContent.color.red, 200);
    EXPECT_EQ(p.backContent.layerKey, 9);
    EXPECT_EQ(p.opacity, 100);
}

TEST(CurlParams, FoldFollowsModeAndDirection)
{
    CurlParams p = Defaults();
    p.radius = 12;
    p.torsion = 30;
    CurlFold f = p.GetFold();
    EXPECT_EQ(f.radius, 12.0f);
    // With the arc fixed, the curve angle is 10 whatever the torsion, here 30, which only enters
    // the complement: 100 - 30 = 70. Once fixedCurlArc is 0, foldAngle sets the angle, and upward
    // 0 makes it negative.
    EXPECT_EQ(f.curveAngle, 10.0f);
    EXPECT_EQ(f.noArcLimit, 1);
    EXPECT_EQ(f.torsionComplement, 70.0f);

    p.upward = 0;
    p.fixedCurlArc = 0;
    p.foldAngle = 120;
    f = p.GetFold();
    EXPECT_EQ(f.curveAngle, -120.0f);
    EXPECT_EQ(f.noArcLimit, 0);

    p.curlMode = kCurlModeFold;
    p.foldAngle = 180;
    p.fixedCurlArc = 1;
    f = p.GetFold();
    // Fold mode overrides two fields that are still set: the radius of 12 is taken as 0, and
    // fixedCurlArc no longer lifts the arc limit.
    EXPECT_EQ(f.radius, 0.0f);
    EXPECT_EQ(f.curveAngle, -180.0f);
    EXPECT_EQ(f.noArcLimit, 0);
}

TEST(CurlParams, RadiusInPercentOfTheExtent)
{
    // At 0 degrees the radius is measured against the width, 100 / 400, and at 90 against the
    // height, 100 / 300. A zero extent cannot be divided by and gives 50.
    EXPECT_FLOAT_EQ(CurlParams::RadiusToPercent(100, 0, 400, 300), 25.0f);
    EXPECT_NEAR(CurlParams::RadiusToPercent(100, 90, 400, 300), 33.333f, 1e-3);
    EXPECT_EQ(CurlParams::RadiusToPercent(100, 0, 0, 300), 50.0f);
}

TEST(CurlParams, SupersamplingFactorByQualityAndSize)
{
    struct Case {
        uint8_t quality;
        uint64_t pixels;
        uint8_t factor;
    };
    // Only automatic quality looks at the size: 499,800 pixels still get 8, 504,100 get 4, and
    // 6,000,000 get 2. The count of 2^40 needs the 64-bit parameter. Load lets unknown qualities
    // such as 3 through, so they must end in a usable factor, 1.
    const Case cases[] = {
        {kQualityAuto, 700 * 714, 8},
        {kQualityAuto, 710 * 710, 4},
        {kQualityAuto, 1000 * 1000, 4},
        {kQualityAuto, 3000 * 2000, 2},
        {kQualityAuto, 1ull << 40, 2},
        {kQualityDraft, 10, 1},
        {kQualityLow, 10, 2},
        {kQualityNormal, 10, 4},
        {kQualityHigh, 1ull << 40, 8},
        {3, 10, 1},
        {200, 10, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurlParams::SupersamplingFactor(c.quality, c.pixels), c.factor) << int(c.quality) << " " << c.pixels;
}

}  // namespace
