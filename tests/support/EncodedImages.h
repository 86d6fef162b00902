#pragma once
// Test-side encoders: real PNG and JPEG files made with libpng and libjpeg,
// and the one PNG writer the tests save pictures with.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace encoded {

struct PngDesc {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint16_t> samples;  // interleaved, at the file's bit depth
    std::vector<png_color> palette;  // colour type 3
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette image
    bool hasTransparentColour = false;  // tRNS of a grey or RGB image
    png_color_16 transparentColour{};
};

inline void AppendBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void NoFlush(png_structp) {}

inline int ChannelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

// Packs one row of samples at the file's depth, big-endian, most significant bits first.
inline std::vector<uint8_t> PackRow(const PngDesc& layout, int y)
{
    const int channels = ChannelsOf(layout.colorType);
    const int count = layout.width * channels;
    std::vector<uint8_t> row;
    if (layout.bitDepth == 16) {
        for (int i = 0; i < count; ++i) {
            const uint16_t v = layout.samples[size_t(y) * count + i];
            row.push_back(uint8_t(v >> 8));
            row.push_back(uint8_t(v));
        }
        return row;
    }
    if (layout.bitDepth == 8) {
        for (int i = 0; i < count; ++i) {
            row.push_back(uint8_t(layout.samples[size_t(y) * count + i]));
        }
        return row;
    }
    row.assign(size_t((count * layout.bitDepth + 7) / 8), 0);
    for (int i = 0; i < count; ++i) {
        const int bit = i * layout.bitDepth;
        const int shift = 8 - layout.bitDepth - bit % 8;
        row[size_t(bit / 8)] |= uint8_t(layout.samples[size_t(y) * count + i] << shift);
    }
    return row;
}

inline std::vector<uint8_t> EncodePng(const PngDesc& layout)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) {
        png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    }
    if (!layout.paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.paletteAlpha.data(), int(layout.paletteAlpha.size()), nullptr);
    }
    if (layout.hasTransparentColour) {
        png_set_tRNS(png, info, nullptr, 0, &layout.transparentColour);
    }
    png_write_info(png, info);
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < layout.height; ++y) {
        rows.push_back(PackRow(layout, y));
    }
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Writes 8-bit RGBA rows (4 bytes a pixel, rows top-down and packed) as a PNG
// file, for tests that keep a picture to look at.
inline bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba)
{
    PngDesc layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    layout.samples.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    const std::vector<uint8_t> file = EncodePng(layout);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

// "WIDTH x HEIGHT" from a PNG file's header, or "none" without one.
inline std::string PngFileSize(const std::string& path)
{
    unsigned char header[24] = {};
    FILE* in = std::fopen(path.c_str(), "rb");
    const bool read = in != nullptr && std::fread(header, 1, sizeof header, in) == sizeof header;
    if (in != nullptr)
        std::fclose(in);
    if (!read || header[1] != 'P' || header[12] != 'I')
        return "none";
    auto number = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               header[at + 3];
    };
    return std::to_string(number(16)) + " x " + std::to_string(number(20));
}

// Quality 100 without chroma subsampling; samples interleaved per pixel.
inline std::vector<uint8_t> EncodeJpeg(int width, int height, int components, J_COLOR_SPACE space,
                                       const std::vector<uint8_t>& samples, bool progressive = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

// Offset of the first marker FF code after a JPEG's start, or 0. The
// baseline frame header (C0) holds the precision at +4, the height at +5 and
// the width at +7; the scan (DA) starts after the header.
inline size_t JpegMarker(const std::vector<uint8_t>& file, uint8_t code)
{
    for (size_t i = 2; i + 8 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == code)
            return i;
    }
    return 0;
}

// A well-formed RGB JPEG whose frame header asks for 12-bit samples.
inline std::vector<uint8_t> TwelveBitJpeg()
{
    std::vector<uint8_t> file = EncodeJpeg(8, 8, 3, JCS_RGB, std::vector<uint8_t>(8 * 8 * 3, 90));
    file[JpegMarker(file, 0xC0) + 4] = 12;
    return file;
}

// A small 8-bit grey PNG whose header declares width x height: the image
// data is that of a 1 x 1 image, so only a reader that trusts the header
// before decoding spends memory on it.
inline std::vector<uint8_t> PngDeclaring(uint32_t width, uint32_t height)
{
    PngDesc desc;
    desc.width = 1;
    desc.height = 1;
    desc.colorType = PNG_COLOR_TYPE_GRAY;
    desc.samples = {128};
    std::vector<uint8_t> file = EncodePng(desc);
    constexpr size_t kIhdr = 8;  // the chunk after the signature
    const uint32_t sides[2] = {width, height};
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 4; ++i) {
            file[kIhdr + 8 + size_t(4 * s + i)] = uint8_t(sides[s] >> (24 - 8 * i));
        }
    }
    const uLong crc = crc32(0, file.data() + kIhdr + 4, 4 + 13);
    for (int i = 0; i < 4; ++i) {
        file[kIhdr + 8 + 13 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    }
    return file;
}

inline void PutBig16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

inline void PutBig32(std::vector<uint8_t>& b, uint32_t v)
{
    PutBig16(b, v >> 16);
    PutBig16(b, v & 0xFFFF);
}

// A PSD of the given header (mode: 0 bitmap, 1 grey, 2 indexed, 3 RGB,
// 4 CMYK, 9 Lab) with empty sections and raw image data of value 100.
inline std::vector<uint8_t> RawPsd(uint32_t width, uint32_t height, uint16_t depth, uint16_t mode, uint16_t channels)
{
    std::vector<uint8_t> b = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    PutBig16(b, channels);
    PutBig32(b, height);
    PutBig32(b, width);
    PutBig16(b, depth);
    PutBig16(b, mode);
    PutBig32(b, 0);
    PutBig32(b, 0);
    PutBig32(b, 0);
    PutBig16(b, 0);
    b.resize(b.size() + (size_t(width) * height * channels * depth + 7) / 8, 100);
    return b;
}

}  // namespace encoded
