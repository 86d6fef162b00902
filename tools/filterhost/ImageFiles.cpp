#include "tools/filterhost/ImageFiles.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "framework/imaging/JpegReader.h"
#include "framework/imaging/PngReader.h"
#include "framework/imaging/PsdCodec.h"
#include "tools/filterhost/HostColorMath.h"

namespace {

// zlib's fastest level and its best one.
constexpr int kFastZlibLevel = 1;
constexpr int kSmallestZlibLevel = 9;

struct PngWriteError {
    char message[256] = "out of memory";
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngWriteError*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng leaves this frame by longjmp on an error, so only plain data lives here.
bool WritePngRows(FILE* file, const uint8_t* pixels, uint32_t width, uint32_t height, bool grey,
                  PngCompression compression, PngWriteError& failure)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const bool fast = compression == PngCompression::kFast;
    png_set_compression_level(png, fast ? kFastZlibLevel : kSmallestZlibLevel);
    // Runs only: on a photograph's noise longer matches are rare, and looking
    // for them is most of deflate's time.
    if (fast)
        png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, fast ? PNG_FILTER_SUB : PNG_ALL_FILTERS);
    png_set_IHDR(png, info, width, height, 8, grey ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const size_t rowBytes = size_t(width) * (grey ? 2 : 4);
    for (uint32_t y = 0; y < height; ++y) {
        png_write_row(png, pixels + rowBytes * y);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Input files beyond this are refused before they are read.
constexpr std::streamoff kMaxFileSize = std::streamoff(1) << 30;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open '" + path + "'";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxFileSize) {
        error = size <= 0 ? "'" + path + "' is empty" : "'" + path + "' is too large";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic, size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// The reader for the file's format, or null with a message.
std::unique_ptr<ImageReader> ReaderFor(const std::vector<uint8_t>& bytes, const std::string& path, std::string& error)
{
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) {
        return std::make_unique<PngReader>();
    }
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) {
        return std::make_unique<JpegReader>();
    }
    if (StartsWith(bytes, "8BPS", 4)) {
        return std::make_unique<PsdCodec>();
    }
    error = "'" + path + "' is not a PNG, JPEG or PSD file";
    return nullptr;
}

bool Decode(const std::string& path, std::unique_ptr<ImageReader>& reader, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) {
        return false;
    }
    reader = ReaderFor(bytes, path, error);
    if (reader == nullptr) {
        return false;
    }
    if (!reader->Decode(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        error =
            "'" + path + "' is damaged or of an unsupported kind (error " + std::to_string(reader->GetError()) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool ImageFiles::Load(const std::string& path, int16_t imageMode, HostImage& image, std::string& error)
{
    std::unique_ptr<ImageReader> reader;
    if (!Decode(path, reader, error)) {
        return false;
    }
    uint16_t width = 0, height = 0;
    if (!reader->GetSize(width, height)) {
        error = "'" + path + "' is damaged or of an unsupported kind (no image size)";
        return false;
    }
    const uint8_t fileMode = reader->GetColorMode();
    const uint8_t* alpha = reader->GetChannelData(kAlphaChannel);
    if (!image.Create(imageMode, width, height, alpha != nullptr)) {
        error = "'" + path + "' is larger than the host's 30000 x 30000 documents";
        return false;
    }
    const size_t count = image.PixelCount();
    const uint8_t* planes[4] = {};
    for (int8_t k = 0; k < 4; ++k) {
        planes[k] = reader->GetChannelData(k);
    }
    for (size_t i = 0; i < count; ++i) {
        uint8_t rgb[3];
        uint8_t mode[4];
        if (fileMode == kColorModeCmyk && imageMode == 4) {
            for (int k = 0; k < 4; ++k) {
                mode[k] = planes[k][i];
            }
        } else {
            if (fileMode == kColorModeGrey) {
                rgb[0] = rgb[1] = rgb[2] = planes[0][i];
            } else if (fileMode == kColorModeCmyk) {
                const uint8_t cmyk[4] = {planes[0][i], planes[1][i], planes[2][i], planes[3][i]};
                CmykToRgb(cmyk, rgb);
            } else {
                rgb[0] = planes[0][i];
                rgb[1] = planes[1][i];
                rgb[2] = planes[2][i];
            }
            RgbToModeColor(imageMode, rgb, mode);
        }
        for (int k = 0; k < image.ColorPlanes(); ++k) {
            image.Plane(k)[i] = mode[k];
        }
    }
    if (alpha != nullptr) {
        std::memcpy(image.Alpha(), alpha, count);
    }
    return true;
}

bool ImageFiles::LoadGreyPlane(const std::string& path, int32_t width, int32_t height, std::vector<uint8_t>& plane,
                               std::string& error)
{
    HostImage grey;
    if (!Load(path, 1, grey, error)) {
        return false;
    }
    if (grey.Width() != width || grey.Height() != height) {
        error = "'" + path + "' is " + std::to_string(grey.Width()) + " x " + std::to_string(grey.Height()) +
                ", the layer " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    plane.assign(grey.Plane(0), grey.Plane(0) + grey.PixelCount());
    return true;
}

bool ImageFiles::SavePng(const std::string& path, const HostImage& image, PngCompression compression,
                         std::string& error)
{
    if (image.IsEmpty()) {
        error = "nothing to write to '" + path + "'";
        return false;
    }
    std::vector<uint8_t> red, green, blue, alpha;
    image.ToRgba(red, green, blue, alpha);
    const bool grey = image.Mode() == 1;
    const size_t count = image.PixelCount();
    const size_t channels = grey ? 2 : 4;
    std::vector<uint8_t> pixels(count * channels);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* pixel = pixels.data() + i * channels;
        if (grey) {
            pixel[0] = red[i];
            pixel[1] = alpha[i];
        } else {
            pixel[0] = red[i];
            pixel[1] = green[i];
            pixel[2] = blue[i];
            pixel[3] = alpha[i];
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write '" + path + "'";
        return false;
    }
    PngWriteError failure;
    const bool written = WritePngRows(file, pixels.data(), static_cast<uint32_t>(image.Width()),
                                      static_cast<uint32_t>(image.Height()), grey, compression, failure);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write '" + path + "': " + (written ? "the file cannot be closed" : failure.message);
        std::remove(path.c_str());
        return false;
    }
    return true;
}
