// Writes pictures/piece-effects.png into the build folder: one jigsaw piece,
// then the same piece with each effect, side by side over a checkerboard,
// for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "support/EncodedImages.h"

using effects::Bind;
using effects::BlankLike;
using effects::TestPlanes;

namespace {

constexpr int32_t kSide = 160;
// The same gap goes between panels and around the outside.
constexpr int32_t kGap = 8;

// A piece with a knob on the right and a socket at the top, filled with a
// colourful pattern so that tone, colour and blur all show.
TestPlanes MakePiece()
{
    TestPlanes piece(kSide, kSide, 4, true);
    // The body is a 100 x 100 square from (24, 30). The knob is a circle of radius 20 centred 10
    // pixels right of the body's edge, and the socket one of radius 18 centred on its top edge.
    // The socket is taken away last, so it cuts into the body.
    const auto inside = [](int32_t x, int32_t y) {
        const bool body = x >= 24 && x < 124 && y >= 30 && y < 130;
        const int32_t kx = x - 134, ky = y - 80;
        const bool knob = kx * kx + ky * ky < 20 * 20;
        const int32_t sx = x - 74, sy = y - 30;
        const bool socket = sx * sx + sy * sy < 18 * 18;
        return (body || knob) && !socket;
    };
    piece.Fill(0, [](int32_t x, int32_t y) {
        // Dividing the squared distance from the middle of the body gives rings that get thinner
        // outwards; every other ring is 40 brighter. The largest sum is 50 + 159 + 40 = 249, which
        // still fits a byte.
        const int32_t rings = ((x - 74) * (x - 74) + (y - 80) * (y - 80)) / 150;
        return uint8_t(50 + x + (rings % 2) * 40);
    });
    // Stripes three pixels wide every 20 columns. Within the piece y stays below 130, so the value
    // reaches at most 40 + 129 + 60 = 229.
    piece.Fill(1, [](int32_t x, int32_t y) { return uint8_t(40 + y + (x % 20 < 3 ? 60 : 0)); });
    piece.Fill(2, [](int32_t x, int32_t y) { return uint8_t(200 - (x + y) / 2); });
    piece.Fill(3, [&](int32_t x, int32_t y) { return uint8_t(inside(x, y) ? 255 : 0); });
    return piece;
}

// An empty effect means that the piece is shown as it is.
struct Panel {
    std::string name;
    std::function<bool(ImageResampler&)> effect;
    bool composed = false;  // laid into an empty output instead of rendered
};

}  // namespace

TEST(EffectsPicture, EachEffectOnOnePieceIsWrittenForALook)
{
    // The lambdas below hold these colours by reference, so they have to stay in scope as long as
    // the panels are used.
    const uint8_t red[3] = {230, 30, 40};
    const uint8_t white[3] = {255, 255, 255};
    const uint8_t black[3] = {0, 0, 0};
    const std::vector<Panel> panels = {
        {"original", nullptr},
        {"brightness/contrast", [](ImageResampler& r) { return r.BrightnessContrast(30, 40, 128); }},
        {"colour overlay", [&](ImageResampler& r) { return r.ColorOverlay(red, 128); }},
        {"opacity", [](ImageResampler& r) { return r.CompositeWithOpacity(128, true); }, true},
        {"motion blur", [](ImageResampler& r) { return r.MotionBlur(30, 8, false, true); }},
        {"gaussian blur", [](ImageResampler& r) { return r.GaussianBlur(4, false, true); }},
        {"hue/saturation", [](ImageResampler& r) { return r.HueSaturationLightness(120, 40, 0, 1); }},
        {"bevel",
         [&](ImageResampler& r) { return r.Bevel(2, 3, 0, -0.468293f, 0.749269f, 0.468293f, white, 191, black, 191); }},
        {"deep bevel",
         [&](ImageResampler& r) {
             return r.Bevel(12, 6, 2, -0.468293f, 0.749269f, 0.468293f, white, 191, black, 191);
         }},
    };
    // Nine panels of 168 pixels and the closing gap make a picture 1520 wide; it is 176 high.
    const int32_t width = int32_t(panels.size()) * (kSide + kGap) + kGap;
    const int32_t height = kSide + 2 * kGap;
    encoded::PngDesc png;
    png.width = width;
    png.height = height;
    png.colorType = PNG_COLOR_TYPE_RGB;
    png.samples.resize(size_t(width) * height * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Squares of ten pixels in two light greys, so that transparent parts of a panel can
            // be told from pale ones.
            const uint16_t checker = ((x / 10 + y / 10) % 2) ? 205 : 245;
            for (int c = 0; c < 3; ++c) {
                png.samples[(size_t(y) * width + x) * 3 + c] = checker;
            }
        }
    }
    TestPlanes piece = MakePiece();
    for (size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(panels[i].name);
        const Panel& panel = panels[i];
        // A composed panel starts from zeros in all planes, alpha included, so what it shows comes
        // from the composition alone.
        TestPlanes out = panel.composed ? TestPlanes(kSide, kSide, 4, true, 0) : BlankLike(piece);
        if (panel.effect) {
            // A new resampler for each panel, so no effect inherits state from the one before.
            ImageResampler resampler;
            Bind(resampler, piece, out);
            ASSERT_TRUE(panel.effect(resampler));
            // Laying the piece into an empty output at opacity 128 has to show in the alpha plane;
            // the other effects are checked on the first colour plane.
            const int changed = panel.composed ? 3 : 0;
            EXPECT_NE(out.Plane(changed), piece.Plane(changed));
        } else {
            out = piece;
        }
        // Panel 0 starts at x = 8, panel 1 at 176.
        const int32_t left = kGap + int32_t(i) * (kSide + kGap);
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                const int alpha = out.At(3, x, y);
                for (int c = 0; c < 3; ++c) {
                    uint16_t& sample = png.samples[(size_t(y + kGap) * width + left + x) * 3 + c];
                    // Blends the panel over the checkerboard by its alpha: colour 100 with alpha
                    // 128 on 245 gives (100 x 128 + 245 x 127) / 255 = 172.
                    sample = uint16_t((out.At(c, x, y) * alpha + sample * (255 - alpha)) / 255);
                }
            }
        }
    }
    // Creating the folder first matters because an output stream does not make missing
    // directories.
    const std::filesystem::path folder = std::filesystem::path(QX_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> bytes = encoded::EncodePng(png);
    std::ofstream file(folder / "piece-effects.png", std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The picture is not compared with a stored one; the test asks that each effect ran, changed
    // something and that the file could be written.
    EXPECT_TRUE(file.good());
}
