// Coverage of the turned sheet: triangles that share an edge cover every
// subpixel along it exactly once, so no pixel inside the sheet is left out
// between two of them and none is composited twice, whatever the fold and
// the supersampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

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

// The sheet of a w x h page, moved into an output with a 3-pixel margin as
// the final render places it. False when there is no mesh.
bool BuildSheet(const CoverageFold& f, int32_t w, int32_t h, CurlModel& model, int32_t& ow, int32_t& oh)
{
    model.SetPageRect(0, 0, w, h);
    if (!model.AddFold(f.level, f.angle, f.radius, f.obliquity, f.curveAngle, f.torsionComplement, f.noArcLimit) ||
        !model.BuildMesh() || model.GetVertexCount() == 0)
        return false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    model.GetBounds(minX, minY, maxX, maxY);
    ow = static_cast<int32_t>(maxX - minX + 6);
    oh = static_cast<int32_t>(maxY - minY + 6);
    model.Translate(static_cast<float>(static_cast<int32_t>(-minX + 3)),
                    static_cast<float>(static_cast<int32_t>(-minY + 3)), 0.0f);
    return true;
}

// Pixels with no coverage whose eight neighbours are opaque: a hole.
int CountHoles(const CoverageFold& f, int32_t w, int32_t h, uint8_t factor, int& firstX, int& firstY)
{
    CurlModel model;
    int32_t ow = 0, oh = 0;
    if (!BuildSheet(f, w, h, model, ow, oh))
        return 0;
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

// Centres closer than this to a triangle's edge (in subpixels) may fall on
// either side of it; pixels holding one are not judged.
constexpr double kUndecided = 1e-3;
constexpr uint8_t kUndecidedMark = 255;

// How many layers of the sheet lie over each subpixel's centre, counted from
// the triangles alone: a centre is in a triangle when it lies inside all
// three of its edges.
std::vector<uint8_t> CountLayers(const PageMesh& mesh, uint8_t factor, int32_t ow, int32_t oh)
{
    const int32_t sw = ow * factor;
    const int32_t sh = oh * factor;
    std::vector<uint8_t> layers(static_cast<size_t>(sw) * sh, 0);
    for (uint32_t t = 0; t < mesh.GetTriangleCount(); ++t) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            const MeshVertex* v = mesh.GetVertex(static_cast<uint32_t>(mesh.GetTriangle(t)->vertex[k]));
            x[k] = static_cast<double>(v->x) * factor;
            y[k] = static_cast<double>(v->y) * factor;
        }
        const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (area == 0.0)
            continue;
        // Edge i: signed distance a x + c y + d, positive inside.
        const double sign = area > 0 ? 1.0 : -1.0;
        double a[3], c[3], d[3];
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const double length = std::hypot(x[j] - x[i], y[j] - y[i]);
            a[i] = -sign * (y[j] - y[i]) / length;
            c[i] = sign * (x[j] - x[i]) / length;
            d[i] = -(a[i] * x[i] + c[i] * y[i]);
        }
        const int32_t rowFrom = std::max(0, static_cast<int32_t>(std::floor(std::min({y[0], y[1], y[2]}))));
        const int32_t rowTo = std::min(sh, static_cast<int32_t>(std::ceil(std::max({y[0], y[1], y[2]}))) + 1);
        const int32_t columnFrom = std::max(0, static_cast<int32_t>(std::floor(std::min({x[0], x[1], x[2]}))));
        const int32_t columnTo = std::min(sw, static_cast<int32_t>(std::ceil(std::max({x[0], x[1], x[2]}))) + 1);
        for (int32_t row = rowFrom; row < rowTo; ++row) {
            const double cy = row + 0.5;
            double b[3];
            double lo = columnFrom, hi = columnTo;
            for (int i = 0; i < 3; ++i) {
                b[i] = c[i] * cy + d[i];
                if (a[i] > 0)
                    lo = std::max(lo, (-kUndecided - b[i]) / a[i]);
                else if (a[i] < 0)
                    hi = std::min(hi, (-kUndecided - b[i]) / a[i]);
            }
            for (int32_t column = std::max(columnFrom, static_cast<int32_t>(lo - 1));
                 column < std::min(columnTo, static_cast<int32_t>(hi + 1)); ++column) {
                const double cx = column + 0.5;
                double nearest = INFINITY;
                for (int i = 0; i < 3; ++i)
                    nearest = std::min(nearest, a[i] * cx + b[i]);
                uint8_t& cell = layers[static_cast<size_t>(row) * sw + column];
                if (nearest > kUndecided && cell != kUndecidedMark)
                    ++cell;
                else if (nearest > -kUndecided)
                    cell = kUndecidedMark;
            }
        }
    }
    return layers;
}

// Alpha of a subpixel where n layers of alpha a lie over each other.
uint32_t LayersAlpha(uint32_t n, uint32_t a)
{
    uint32_t alpha = 0;
    for (uint32_t i = 0; i < n && alpha < 255; ++i)
        alpha = i == 0 ? a : alpha + a - a * alpha / 255;
    return alpha;
}

// Pixels of a sheet of the given alpha whose alpha is not that of the layers
// lying over them: a layer left out or composited twice.
int CountMiscomposited(const CoverageFold& f, int32_t w, int32_t h, uint8_t factor, uint8_t alpha, int& firstX,
                       int& firstY)
{
    CurlModel model;
    int32_t ow = 0, oh = 0;
    if (!BuildSheet(f, w, h, model, ow, oh))
        return 0;
    TestPlanes texture(w, h, 2, alpha);
    TestPlanes out(ow, oh, 2, 0);
    if (!model.Render(MakeRequest(out, texture, texture, factor)))
        return 0;
    const std::vector<uint8_t> layers = CountLayers(model, factor, ow, oh);
    const int32_t sw = ow * factor;
    int wrong = 0;
    for (int32_t y = 0; y < oh; ++y) {
        for (int32_t x = 0; x < ow; ++x) {
            uint32_t sum = 0;
            bool decided = true;
            for (int32_t sy = y * factor; sy < (y + 1) * factor; ++sy) {
                for (int32_t sx = x * factor; sx < (x + 1) * factor; ++sx) {
                    const uint8_t n = layers[static_cast<size_t>(sy) * sw + sx];
                    decided = decided && n != kUndecidedMark;
                    sum += LayersAlpha(n, alpha);
                }
            }
            if (decided && out.At(1, x, y) != sum / (factor * factor) && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    return wrong;
}

// A curl at opacity 50 over its flat page: 127 where one layer lies, 191
// where two do; the strips of the roll, a subpixel wide at factor 1, never
// composite a pixel twice.
TEST(RasterCoverage, SemiTransparentCurlTakesEachLayerOnce)
{
    const CoverageFold curl{32.0f, 330.0f, 7.05f, 0.0f, 10.0f, 90.0f, 1};
    for (uint8_t factor : {1, 2, 4}) {
        int x = 0, y = 0;
        EXPECT_EQ(CountMiscomposited(curl, 800, 600, factor, 127, x, y), 0)
            << Describe(curl, 800, 600, factor) << " at " << x << "," << y;
    }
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

TEST(RasterCoverage, RandomFoldsAndFactorsLeaveNoHoleAndCompositeEachLayerOnce)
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
        // A third of the smaller pages are also rendered semi-transparent.
        if (run % 3 != 0 || run % 10 == 0)
            continue;
        const uint8_t alpha = static_cast<uint8_t>(1 + run * 37 % 254);
        EXPECT_EQ(CountMiscomposited(f, w, h, factor, alpha, x, y), 0)
            << Describe(f, w, h, factor) << " alpha " << int(alpha) << " at " << x << "," << y;
    }
}

}  // namespace
