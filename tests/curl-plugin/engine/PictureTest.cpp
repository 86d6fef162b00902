/*
 * Builds a page mesh for each of four fold settings, renders it with painted front and back
 * textures, and writes the result as a PNG for viewing by eye. Each case gets its own model, which
 * goes through page rectangle, fold and mesh building before its bounds can size the output. The
 * automatic checks are coarse: every step must succeed, and more than 500 pixels must pass a
 * colour test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "EngineTestSupport.h"
#include "curl-plugin/engine/CurlModel.h"

namespace {

constexpr int32_t kWidth = 360;
constexpr int32_t kHeight = 240;

// Front: a coloured grid with a gradient; back: pale paper with blue lines.
void PaintSides(TestPlanes& front, TestPlanes& back)
{
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool grid = x % 40 < 3 || y % 40 < 3;
            // The ramps stay within a byte: red ends at 80 + 359 * 170 / 360 = 249, green at 60 +
            // 239 * 150 / 240 = 209.
            front.At(0, x, y) = grid ? 30 : static_cast<uint8_t>(80 + x * 170 / kWidth);
            front.At(1, x, y) = grid ? 30 : static_cast<uint8_t>(60 + y * 150 / kHeight);
            front.At(2, x, y) = grid ? 60 : 150;
            front.At(3, x, y) = 255;
            const bool line = y % 16 == 0;
            back.At(0, x, y) = line ? 90 : 245;
            back.At(1, x, y) = line ? 120 : 238;
            back.At(2, x, y) = line ? 230 : 215;
        }
    }
}

// Renders the model as the final render places it (a 3-pixel margin around
// the sheet) and flattens it onto a grey-blue ground so the uncovered part
// shows. Returns the number of pixels showing the back side's paper colour.
int RenderPicture(CurlModel& model, const std::string& name)
{
    TestPlanes front(kWidth, kHeight, 4), back(kWidth, kHeight, 4);
    PaintSides(front, back);
    double minX, minY, maxX, maxY;
    model.GetBounds(minX, minY, maxX, maxY);
    const int32_t w = static_cast<int32_t>(maxX - minX + 6), h = static_cast<int32_t>(maxY - minY + 6);
    // The shift is cut to whole pixels, so the sheet keeps its subpixel position: minX = -12.4
    // gives 15, leaving the left edge at 2.6.
    model.Translate(static_cast<float>(static_cast<int32_t>(-minX + 3)),
                    static_cast<float>(static_cast<int32_t>(-minY + 3)), 0.0f);
    TestPlanes out(w, h, 4, 0);
    // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function
    // returning int.
    EXPECT_TRUE(model.Render(MakeRequest(out, front, back, 4, 75.0f)));
    int paper = 0;
    const uint8_t ground[3] = {70, 90, 110};
    for (int32_t i = 0; i < w * h; ++i) {
        const int a = out.Alpha()[i];
        for (int c = 0; c < 3; ++c) {
            // Colour is not premultiplied, so it is weighted by alpha here: 245 at alpha 128 over
            // 70 gives 157. Alpha may become 255 only after all three channels are blended.
            out.Plane(c)[i] = static_cast<uint8_t>((out.Plane(c)[i] * a + ground[c] * (255 - a)) / 255);
        }
        out.Alpha()[i] = 255;
        paper += a == 255 && out.Plane(0)[i] > 150 && out.Plane(2)[i] > 130 && out.Plane(2)[i] < out.Plane(0)[i];
    }
    const std::filesystem::path dir = std::filesystem::path(QX_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(WritePng((dir / (name + ".png")).string(), out));
    return paper;
}

TEST(Pictures, CurledAndFoldedPagesAreWrittenForALook)
{
    struct Case {
        const char* name;
        float level, angle, radiusPixels, obliquity, curveAngle, torsion;
        uint8_t curl;
    };
    const Case cases[] = {
        {"curl-default", 25, 330, 35, 0, 10, 10, 1},
        {"curl-conical-down", 40, 200, 30, 60, -10, 30, 1},
        {"fold-45", 30, 330, 0, 0, 45, 10, 0},
        {"fold-180", 35, 60, 0, 0, 180, 10, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const double a = k.angle * 3.14159265358979 / 180.0;
        // Page length projected onto the fold angle; the radius is passed as a percentage of it.
        // At 330 degrees this is about 431.8, so 35 pixels become about 8.1.
        const double extent = kWidth * std::fabs(std::cos(a)) + kHeight * std::fabs(std::sin(a));
        CurlModel model;
        model.SetPageRect(0, 0, kWidth, kHeight);
        const float radius = k.curl ? static_cast<float>(k.radiusPixels / extent * 100.0) : 0.0f;
        ASSERT_TRUE(model.AddFold(k.level, k.angle, radius, k.obliquity, k.curveAngle, 100 - k.torsion, k.curl));
        ASSERT_TRUE(model.BuildMesh());
        // The back's paper shows where the page is turned over.
        EXPECT_GT(RenderPicture(model, std::string("curl-engine-") + k.name), 500);
    }
}

}  // namespace
