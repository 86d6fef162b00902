/*
 * Moves pixels between a Canvas and PNG files through libpng's simplified API, with 8-bit RGBA as
 * the common format. Both directions return false and put libpng's message in the error text on
 * failure.
 */
#include "tools/skinbuilder/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
    void operator()(FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};

}  // namespace

bool PngFile::Write(const std::string& path, const Canvas& canvas, std::string& error)
{
    const int w = canvas.Width(), h = canvas.Height();
    // Planes holds the four channels one after another, while PNG rows want them side by side. In
    // a 2x1 image, channel 2 of pixel 1 moves from planes[5] to rows[6].
    std::vector<uint8_t> planes = canvas.Planes(canvas.Left(), canvas.Top(), canvas.Right(), canvas.Bottom());
    std::vector<uint8_t> rows(size_t(w) * h * 4);
    const size_t plane = size_t(w) * h;
    for (size_t i = 0; i < plane; ++i)
        for (size_t c = 0; c < 4; ++c)
            rows[i * 4 + c] = planes[c * plane + i];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are packed without padding, as they are here.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + image.message;
        return false;
    }
    return true;
}

bool PngFile::Read(const std::string& path, int left, int top, Canvas& out, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // The format must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on it. It
    // also makes libpng convert other PNG types to RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + image.message;
        return false;
    }
    // The caller's canvas is replaced only once decoding has succeeded, so a failed read leaves it
    // as it was.
    out = Canvas(left, top, left + int(image.width), top + int(image.height));
    for (int y = 0; y < int(image.height); ++y) {
        for (int x = 0; x < int(image.width); ++x) {
            const uint8_t* p = &pixels[(size_t(y) * image.width + x) * 4];
            out.Blend(left + x, top + y, Color::FromBytes(p[0], p[1], p[2], p[3]), 1);
        }
    }
    return true;
}
