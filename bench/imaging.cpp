// Hot paths of the imaging layer: resampling, PNG/JPEG decoding (against the
// libraries alone on the same files) and PSD writing and reading.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include "BenchCheck.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/JpegReader.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/PngReader.h"
#include "framework/imaging/PsdCodec.h"

namespace {

// A photo-like test picture: smooth gradients with a little noise.
void FillPicture(PlanarImage& image)
{
    // The fixed seed gives the same picture on every run. It runs on from plane to plane, so the
    // noise differs between planes while the timings stay comparable.
    uint32_t seed = 1;
    for (int p = 0; p < image.GetPlaneCount(); ++p) {
        uint8_t* plane = image.GetPlane(p);
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                // Unsigned arithmetic wraps modulo 2^32, which this generator relies on; a signed
                // seed would overflow.
                seed = seed * 1664525u + 1013904223u;
                // The top three bits of the seed add noise of 0 to 7. In plane 0, x = 160 and y =
                // 30 give 10 + 15 = 25, so the stored value lies between 25 and 32. A gradient of
                // 255 plus noise can reach 262, which the cast below wraps to 6.
                const int value = (x * (p + 1) / 16 + y / (p + 2)) % 256 + int(seed >> 29);
                // Plane 3 is held at 255, while the seed still advances for it. The index takes
                // the width as the row stride, so rows follow each other without padding.
                plane[size_t(y) * image.GetWidth() + x] = uint8_t(p == 3 ? 255 : value);
            }
        }
    }
}

// Builds the same kind of gradient as FillPicture, but with the components of a pixel side by
// side, as libpng and libjpeg take them. A fourth component gets a gradient too, not a constant
// 255, so the alpha channel of the PNG has real content to compress.
std::vector<uint8_t> Interleaved(int width, int height, int components)
{
    // Widening the first factor makes the whole product size_t; 4000 x 3000 x 4 needs 48,000,000
    // bytes.
    std::vector<uint8_t> pixels(size_t(width) * height * components);
    uint32_t seed = 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                seed = seed * 1664525u + 1013904223u;
                pixels[(size_t(y) * width + x) * components + c] =
                    uint8_t((x * (c + 1) / 16 + y / (c + 2)) % 256 + int(seed >> 29));
            }
        }
    }
    return pixels;
}

// libpng calls this for each chunk of output it produces. The io pointer is the vector given to
// png_set_write_fn, so that vector has to stay in place until png_write_end returns.
void Append(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector, so there is nothing to flush. The function is still
// needed: with a null pointer libpng may use its default flush, which takes the io pointer for a
// FILE.
void NoFlush(png_structp) {}

// Encodes the PNG on the first call and returns the same bytes afterwards. Both PNG benchmarks
// call it before their timing loop, so they decode identical input and the encoding is not
// measured.
const std::vector<uint8_t>& PngFile()
{
    static const std::vector<uint8_t> file = [] {
        const int width = 4000, height = 3000;
        const std::vector<uint8_t> pixels = Interleaved(width, height, 4);
        std::vector<uint8_t> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, Append, NoFlush);
        png_set_compression_level(png, 6);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The header has to be written before the first row, and the size, depth and colour type
        // set above are fixed from here on.
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            // Rows are handed over from top to bottom, each 4000 x 4 = 16,000 bytes after the one
            // before.
            png_write_row(png, pixels.data() + size_t(y) * width * 4);
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

// Works like PngFile: a function-local static holds the encoded file, shared by the two JPEG
// benchmarks and built outside their timed loops. There are three components because the picture
// goes in as RGB without alpha.
const std::vector<uint8_t>& JpegFile()
{
    static const std::vector<uint8_t> file = [] {
        const int width = 4000, height = 3000;
        const std::vector<uint8_t> pixels = Interleaved(width, height, 3);
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        // The error manager must be in place before jpeg_create_compress, which can already report
        // errors through it.
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        // A null buffer and a size of zero make jpeg_mem_dest allocate the output itself and
        // enlarge it as needed. The block then belongs to the caller, and jpeg_destroy_compress
        // does not release it.
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = width;
        info.image_height = height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so it is set first. They also reset the quality,
        // which is why jpeg_set_quality has to come after this call.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // JSAMPROW is not const, but the compressor only reads the row. next_scanline is
            // advanced by jpeg_write_scanlines, so it serves as both row index and loop condition.
            JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(info.next_scanline) * width * 3);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        // buffer and size are final only after jpeg_finish_compress. The bytes are copied before
        // std::free gives back the block that libjpeg allocated with malloc.
        std::vector<uint8_t> out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }();
    return file;
}

// A read cursor over a file in memory. It does not own the bytes, so the vector behind data has to
// outlive the decoding.
struct PngInput {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadInput(png_structp png, png_bytep out, size_t length)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    std::memcpy(out, input->data + input->position, length);
    // libpng reads strictly forward in pieces of varying length, and the position carries over
    // from one callback to the next.
    input->position += length;
}

// libpng alone: the same transformations, the whole image into one interleaved block.
void DecodeWithLibpng(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows)
{
    // The caller owns pixels and rows and passes them in again on each pass. After the first
    // decode they already have their size, so later passes measure decoding without fresh
    // allocations for them.
    PngInput input{file.data(), file.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &input, ReadInput);
    png_read_info(png, info);
    // Expansion turns palette and low-depth images into 8-bit channels and a transparency chunk
    // into alpha; the next call reduces 16-bit samples to 8. The file from PngFile is 8-bit RGBA
    // already, so neither changes its pixels.
    png_set_expand(png);
    png_set_strip_16(png);
    // This applies the requested transformations to info. Without it png_get_rowbytes would
    // describe the rows as stored in the file, and the buffer could be too small for expanded
    // ones.
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    pixels.resize(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        // The row pointers are taken after pixels.resize, since a resize can move the block and
        // leave earlier pointers dangling.
        rows[y] = pixels.data() + y * rowBytes;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

void DecodeWithLibjpeg(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    // output_width, output_height and output_components are filled in by this call, so the buffer
    // can be sized only afterwards. For the file from JpegFile the stride is 4000 x 3 = 12,000
    // bytes.
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * info.output_components;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        // The target row is worked out anew on each pass because jpeg_read_scanlines advances
        // output_scanline.
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// Measures shrinking to a tenth in each direction, 24,000,000 source pixels to 240,000. Creating
// and filling the images stays outside the loop. The images are declared before the resampler that
// receives their addresses, so they are destroyed after it.
void BM_Resize(benchmark::State& state)
{
    PlanarImage source, destination;
    BENCH_CHECK(source.Create(6000, 4000, kRgba));
    FillPicture(source);
    BENCH_CHECK(destination.Create(600, 400, kRgba));
    ImageResampler resampler;
    BENCH_CHECK(resampler.SetSourceImage(&source));
    BENCH_CHECK(resampler.SetDestinationImage(&destination));
    for (auto _ : state) {
        benchmark::DoNotOptimize(resampler.Resize(false));
    }
}
BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond);

// The opposite case to BM_Resize: enlarging six times in each direction, from 120,000 pixels to
// 4,320,000.
void BM_ResampleArea(benchmark::State& state)
{
    PlanarImage source, destination;
    BENCH_CHECK(source.Create(400, 300, kRgba));
    FillPicture(source);
    BENCH_CHECK(destination.Create(2400, 1800, kRgba));
    ImageResampler resampler;
    BENCH_CHECK(resampler.SetSourceImage(&source));
    BENCH_CHECK(resampler.SetDestinationImage(&destination));
    for (auto _ : state) {
        benchmark::DoNotOptimize(resampler.ResampleArea(false));
    }
}
BENCHMARK(BM_ResampleArea)->Unit(benchmark::kMillisecond);

// One reader serves all iterations, so whatever it keeps between calls is part of the result.
// DoNotOptimize stops the compiler from dropping a call whose result is otherwise unused.
void BM_DecodePng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    PngReader reader;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.Decode(file.data(), uint32_t(file.size())));
    }
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_DecodePngLibpngAlone(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    for (auto _ : state) {
        DecodeWithLibpng(file, pixels, rows);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DecodePngLibpngAlone)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JpegFile();
    JpegReader reader;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.Decode(file.data(), uint32_t(file.size())));
    }
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

void BM_DecodeJpegLibjpegAlone(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JpegFile();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        DecodeWithLibjpeg(file, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DecodeJpegLibjpegAlone)->Unit(benchmark::kMillisecond);

// Layers for the PSD benchmarks: one picture-sized layer, or many small ones spread over the document.
struct PsdScene {
    // Owns the pixels that planes points into, so it must not be recreated while those pointers
    // are in use.
    PlanarImage picture;
    std::vector<PsdLayerInfo> layers;
    std::vector<const uint8_t*> planes;  // 5 per layer
    int32_t stride = 0;
};

// Every layer refers to the same picture, which keeps memory small even for 2000 layers. One layer
// covers the full 4000 x 3000 document; otherwise each is size x size, so 2000 layers of 100 x 100
// hold 20,000,000 pixels against 12,000,000.
void MakeScene(PsdScene& scene, int count, int16_t size)
{
    const int16_t side = count == 1 ? 0 : size;
    if (count == 1) {
        BENCH_CHECK(scene.picture.Create(4000, 3000, kRgba));
    } else {
        BENCH_CHECK(scene.picture.Create(uint16_t(side), uint16_t(side), kRgba));
    }
    FillPicture(scene.picture);
    scene.stride = scene.picture.GetWidth();
    for (int i = 0; i < count; ++i) {
        PsdLayerInfo info;
        info.width = int16_t(scene.picture.GetWidth());
        info.height = int16_t(scene.picture.GetHeight());
        // The offsets scatter the layers and keep them inside the document: with a size of 100,
        // the right edge is at most 3899 + 100 = 3999 and the bottom 2899 + 100 = 2999. Layer 30
        // lands at left 4110 % 3900 = 210 and top 1830.
        info.left = int16_t(count == 1 ? 0 : (i * 137) % 3900);
        info.top = int16_t(count == 1 ? 0 : (i * 61) % 2900);
        std::snprintf(info.name, sizeof info.name, "Piece %d", i + 1);
        scene.layers.push_back(info);
        for (int p = 0; p < 4; ++p) {
            scene.planes.push_back(scene.picture.GetPlane(p));
        }
        // The empty fifth entry keeps the step of five pointers per layer that WriteScene uses to
        // find the planes of layer i.
        scene.planes.push_back(nullptr);
    }
}

// The process id keeps benchmark runs going on at the same time from sharing a file.
std::string TempPath(const char* name)
{
    return "/tmp/qx_bench_" + std::to_string(getpid()) + "_" + name;
}

// Writes the scene through a new codec on each call. The file is declared before the codec that is
// given its address, so it is destroyed last.
bool WriteScene(const PsdScene& scene, const std::string& path)
{
    File file;
    if (!file.Open(path.c_str(), kFileWrite)) {
        return false;
    }
    PsdCodec codec;
    PsdDocumentInfo info;
    info.width = 4000;
    info.height = 3000;
    info.colorMode = kColorModeRgb;
    BENCH_CHECK(codec.SetOutput(&file));
    BENCH_CHECK(codec.SetDocumentInfo(info));
    for (size_t i = 0; i < scene.layers.size(); ++i) {
        BENCH_CHECK(codec.AddLayer(scene.layers[i], scene.planes.data() + i * 5, scene.stride));
    }
    // Close runs here only after a successful Write, and its result counts too, so an error
    // reported on closing also makes the call fail.
    return codec.Write() && file.Close();
}

// Finds the size by seeking to the end, then reads from the start. A file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        std::fseek(in, 0, SEEK_END);
        bytes.resize(size_t(std::ftell(in)));
        std::fseek(in, 0, SEEK_SET);
        // The second resize trims the vector to the bytes actually read if the read falls short.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
    }
    return bytes;
}

// The timing covers opening, encoding, writing and closing, because WriteScene does all of it on
// each pass. Only the scene is prepared beforehand.
void BM_PsdWrite(benchmark::State& state)
{
    PsdScene scene;
    MakeScene(scene, int(state.range(0)), 100);
    const std::string path = TempPath("write.psd");
    for (auto _ : state) {
        if (!WriteScene(scene, path)) {
            state.SkipWithError("write failed");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_PsdWrite)->Arg(1)->Arg(2000)->Unit(benchmark::kMillisecond);

// The file is written, loaded into memory and deleted before the loop, so the timing covers
// parsing without disk access. The same codec is used for every pass.
void BM_PsdReadLayers(benchmark::State& state)
{
    PsdScene scene;
    MakeScene(scene, int(state.range(0)), 100);
    const std::string path = TempPath("read.psd");
    WriteScene(scene, path);
    const std::vector<uint8_t> bytes = ReadWhole(path);
    std::remove(path.c_str());
    PsdCodec codec;
    for (auto _ : state) {
        if (!codec.ReadLayers(bytes.data(), uint32_t(bytes.size()))) {
            state.SkipWithError("read failed");
            break;
        }
    }
}
BENCHMARK(BM_PsdReadLayers)->Arg(1)->Arg(2000)->Unit(benchmark::kMillisecond);

// Prepares its input just as BM_PsdReadLayers does, but times Decode on the bytes, so the two
// results can be compared for the same scene.
void BM_PsdDecodeMerged(benchmark::State& state)
{
    PsdScene scene;
    MakeScene(scene, int(state.range(0)), 100);
    const std::string path = TempPath("merged.psd");
    WriteScene(scene, path);
    const std::vector<uint8_t> bytes = ReadWhole(path);
    std::remove(path.c_str());
    PsdCodec codec;
    for (auto _ : state) {
        if (!codec.Decode(bytes.data(), uint32_t(bytes.size()))) {
            state.SkipWithError("decode failed");
            break;
        }
    }
}
BENCHMARK(BM_PsdDecodeMerged)->Arg(1)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
