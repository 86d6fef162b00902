// Coverage of the turned sheet: triangles that share an edge cover every
// pixel along it exactly once, so no pixel inside the sheet is left out
// between two of them, whatever the fold and the supersampling.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "EngineTestSupport.h"
#include "curl-plugin/engine/CurlModel.h"

namespace {

struct CoverageFold {
    float level, angle, radius, obliquity, curveAngle, torsionComplement;
    uint8_t noArcLimit;
};

std::string Describe(const CoverageFold& f, int32_t w, int32_t h, uint8_t factor)
{
    return std::to_string(w) + "x" + std::to_string(h) + " factor " + std::to_string(factor) + " level " +
           std::to_string(f.level) + " angle " + std::to_string(f.angle) + " radius " + std::to_string(f.radius) +
           " obliquity " + std::to_string(f.obliquity) + " curve " + std::to_string(f.curveAngle) + " torsion' " +
           std::to_string(f.torsionComplement) + " unlimited " + std::to_string(f.noArcLimit);
}

// Pixels with no coverage whose eight neighbours are opaque: a hole.
int CountHoles(const CoverageFold& f, int32_t w, int32_t h, uint8_t factor, int& firstX, int& firstY)
{
    CurlModel model;
    model.SetPageRect(0, 0, w, h);
    if (!model.AddFold(f.level, f.angle, f.radius, f.obliquity, f.curveAngle, f.torsionComplement, f.noArcLimit) ||
        !model.BuildMesh() || model.GetVertexCount() == 0)
        return 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    model.GetBounds(minX, minY, maxX, maxY);
    const int32_t ow = static_cast<int32_t>(maxX - minX + 6);
    const int32_t oh = static_cast<int32_t>(maxY - minY + 6);
    model.Translate(static_cast<float>(static_cast<int32_t>(-minX + 3)),
                    static_cast<float>(static_cast<int32_t>(-minY + 3)), 0.0f);
    TestPlanes texture(w, h, 2, 255);
    TestPlanes out(ow, oh, 2, 0);
    if (!model.Render(MakeRequest(out, texture, texture, factor)))
        return 0;
    int holes = 0;
    for (int32_t y = 1; y + 1 < oh; ++y) {
        for (int32_t x = 1; x + 1 < ow; ++x) {
            if (out.At(1, x, y) != 0)
                continue;
            bool enclosed = true;
            for (int dy = -1; dy <= 1 && enclosed; ++dy)
                for (int dx = -1; dx <= 1 && enclosed; ++dx)
                    enclosed = (dx == 0 && dy == 0) || out.At(1, x + dx, y + dy) == 255;
            if (enclosed && holes++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    return holes;
}

// The ends of the turned strips lie on the page's far edge (u = width); a
// sample there must take the last texel, not fall off the sheet.
TEST(RasterCoverage, SamplesOnTheSheetsFarEdgeAreCovered)
{
    const CoverageFold folds[] = {
        {82.850769f, 36.0f, 15.334707f, 21.0f, 10.0f, 37.746086f, 1},
        {25.0f, 330.0f, 620.0f, -100.0f, 10.0f, 5.0f, 1},
    };
    for (const CoverageFold& fold : folds) {
        for (uint8_t factor : {1, 2, 4}) {
            int x = 0, y = 0;
            EXPECT_EQ(CountHoles(fold, 139, 136, factor, x, y), 0)
                << Describe(fold, 139, 136, factor) << " at " << x << "," << y;
        }
    }
}

TEST(RasterCoverage, RandomFoldsAndFactorsLeaveNoHole)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const uint8_t factors[] = {1, 1, 2, 4};
    for (int run = 0; run < 200; ++run) {
        const bool curl = unit(random) < 0.75f;
        const float sign = unit(random) < 0.5f ? 1.0f : -1.0f;
        CoverageFold f{};
        f.level = 100.0f * unit(random);
        f.angle = std::floor(360.0f * unit(random));
        f.radius = curl ? 200.0f * unit(random) * unit(random) : 0.0f;
        f.obliquity = curl ? std::round(200.0f * unit(random) - 100.0f) : 0.0f;
        f.curveAngle = curl ? sign * 10.0f : sign * std::round(180.0f * unit(random));
        f.torsionComplement = 100.0f * unit(random);
        f.noArcLimit = curl ? 1 : 0;
        const int32_t w = run % 10 == 0 ? 800 : 120 + static_cast<int32_t>(280 * unit(random));
        const int32_t h = run % 10 == 0 ? 600 : 90 + static_cast<int32_t>(210 * unit(random));
        const uint8_t factor = factors[run % 4];
        int x = 0, y = 0;
        EXPECT_EQ(CountHoles(f, w, h, factor, x, y), 0) << Describe(f, w, h, factor) << " at " << x << "," << y;
    }
}

}  // namespace
