/*
 * Turns an RGBA picture in memory into an 8-bit PNG file through libpng. WritePng checks the
 * picture, opens the file and passes it to WriteRows, then closes it itself so that a late write
 * error is still reported. A failure after the opening leaves the partial file on disk.
 */
#include "framework/driver/WindowShot.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes the rows; false when libpng gives up.
bool WriteRows(std::FILE* file, const qx::driver::Image& image)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // libpng reports an error in the calls below by jumping back here, where setjmp then returns
    // nonzero and both structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WindowShot::WritePng(const std::string& path, const qx::driver::Image& image, std::string& error)
{
    // The exact size match keeps the row pointers in WriteRows inside the buffer: 3 x 2 pixels
    // need 24 bytes, and row 1 starts at byte 12.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "no picture to write to '" + path + "'";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot create '" + path + "'";
        return false;
    }
    if (!WriteRows(file.get(), image)) {
        error = "cannot write the picture to '" + path + "'";
        return false;
    }
    // release() takes the file from the guard, which would otherwise close it a second time.
    // fclose writes out what is still buffered, so a full disk may show up just here.
    if (std::fclose(file.release()) != 0) {
        error = "cannot finish writing '" + path + "'";
        return false;
    }
    return true;
}
