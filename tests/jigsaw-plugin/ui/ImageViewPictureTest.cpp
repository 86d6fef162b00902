// Writes pictures/image-view.png into the build folder for a person to look
// at: the preview window in Puzzle mode (zoomed in, some pieces selected)
// beside the same window in Layout mode (zoomed out, washed out).
#include <cmath>
#include <filesystem>
#include <vector>

#include "ImageViewTestSupport.h"
#include "framework/imaging/FontTestSupport.h"
#include "support/EncodedImages.h"

using namespace view_test;

namespace {

// Sky, sun and hills, with a transparent hole so that the checkerboard shows.
void PaintLandscape(PlanarImage& image)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For the 600 x 450 picture used here the values stay within 0 to 255, so the casts
            // below do not wrap: in the last row the sky formula gives 202, 224, 151, and the
            // green of the hills falls no lower than 81.
            int r = 90 + y / 4;
            int g = 150 + y / 6;
            int b = 240 - y / 5;
            const int sx = x - w * 3 / 4;
            const int sy = y - h / 4;
            if (sx * sx + sy * sy < 50 * 50) {
                r = 255;
                g = 210;
                b = 60;
            }
            const int hill = h * 2 / 3 + int(30.0 * std::sin(x / 40.0));
            if (y > hill) {
                r = 40 + (x * 7 + y * 3) % 30;
                g = 140 - (y - hill) / 3;
                b = 50;
            }
            const int hx = x - w / 4;
            const int hy = y - h / 2;
            // The hole changes alpha only; the colours beneath it are still written, so the planes
            // stay fully defined.
            const bool hole = hx * hx + hy * hy < 45 * 45;
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            image.GetPlane(0)[at] = uint8_t(r);
            image.GetPlane(1)[at] = uint8_t(g);
            image.GetPlane(2)[at] = uint8_t(b);
            image.GetPlane(3)[at] = hole ? 0 : 255;
        }
}

// What the window draws beneath the navigator: the whole image, shrunk.
void DrawThumbnail(Sprite& background, const PlanarImage& image)
{
    const int nw = kNavigator.right - kNavigator.left;
    const int nh = kNavigator.bottom - kNavigator.top;
    // The smaller ratio lets the whole picture fit inside a border of 3 pixels. In a 140 x 100
    // navigator, 600 x 450 is limited by its height: 94 / 450 is less than 134 / 600.
    const double c = std::min(double(nh - 6) / image.GetHeight(), double(nw - 6) / image.GetWidth());
    const int tw = int(image.GetWidth() * c);
    const int th = int(image.GetHeight() * c);
    const int left = kNavigator.left + (nw - 6 - tw) / 2 + 3;
    const int top = kNavigator.top + (nh - 6 - th) / 2 + 3;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // Dividing by the scale leads back to the source pixel. Because tw and th were rounded
            // down, the last thumbnail row and column still fall inside the image.
            const size_t from = size_t(int(y / c)) * image.GetWidth() + size_t(int(x / c));
            const size_t to = size_t(top + y) * background.GetWidth() + size_t(left + x);
            for (int p = 0; p < 3; ++p)
                background.GetPlane(p)[to] = image.GetPlane(p)[from];
        }
}

}  // namespace

TEST_F(ImageViewTest, PreviewWindowIsWrittenForALook)
{
    PlanarImage image;
    ASSERT_TRUE(image.Create(600, 450, kRgba));
    PaintLandscape(image);
    // One byte stands for each pixel, row after row, so the row length given to SetSelectionMask
    // is 600. Columns 180 to 299 of rows 150 to 249 are selected.
    std::vector<uint8_t> mask(600 * 450, 0);
    for (int y = 150; y < 250; ++y)
        for (int x = 180; x < 300; ++x)
            mask[size_t(y) * 600 + size_t(x)] = 1;
    BitmapFont font;
    ASSERT_TRUE(LoadTestFont(font));
    Open(image);
    topRuler->SetFont(&font);
    leftRuler->SetFont(&font);
    // The thumbnail goes into the window's own sprite, so this has to follow Open.
    DrawThumbnail(*window->GetSprite(0), image);
    window->ComposeRect();

    view.SetSelectionMask(mask.data(), 600);
    view.SetZoom(5, 250, 220, true, true);
    // A cursor inside the view puts its marks on both rulers, so the picture shows them too.
    MoveInView(200, 150);
    const qx::driver::Image puzzle = qx::driver::CaptureWindow(window->GetHwnd());

    view.SetSelectionMask(nullptr, 0);
    view.SetDim(true);
    view.SetZoom(3, -1, -1, true, true);
    // A zoomed-out view is first sampled and then averaged 200 ms later; the wait lets the capture
    // show the averaged pixels.
    qx::driver::RunFor(250);
    const qx::driver::Image layout = qx::driver::CaptureWindow(window->GetHwnd());
    ASSERT_EQ(puzzle.width, layout.width);

    const int gap = 8;
    const int width = puzzle.width * 2 + gap;
    const int height = puzzle.height;
    // Starting from 255 leaves the 8 columns between the two captures white.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y) {
        std::copy_n(&puzzle.rgba[size_t(y) * puzzle.width * 4], size_t(puzzle.width) * 4, &rgba[size_t(y) * width * 4]);
        std::copy_n(&layout.rgba[size_t(y) * layout.width * 4], size_t(layout.width) * 4,
                    &rgba[(size_t(y) * width + size_t(puzzle.width + gap)) * 4]);
    }
    // Alpha is forced to opaque after the copies, so whatever alpha the captures carry cannot show
    // in the PNG.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    const std::filesystem::path folder = std::filesystem::path(QX_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(encoded::WriteRgbaPng((folder / "image-view.png").string(), width, height, rgba.data()));
}
