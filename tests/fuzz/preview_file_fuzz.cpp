// libFuzzer target: an image file the user picks for a side of the sheet
// (PSD, PNG or JPEG, told apart by the readers), decoded and laid over the
// preview content tiled or stretched, and decoded as the render's content.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzInputFile.h"
#include "curl-plugin/ContentImage.h"
#include "curl-plugin/ui/PreviewFileLoader.h"
#include "framework/imaging/JpegReader.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/PngReader.h"
#include "framework/imaging/PsdCodec.h"

namespace {

// Files whose header claims more pixels than this are skipped by the target:
// their planes only test the machine's memory.
constexpr uint64_t kMaxPixels = 1u << 22;

template <class Reader>
bool TooLarge(const uint8_t* data, size_t size)
{
    Reader reader;
    uint16_t width = 0;
    uint16_t height = 0;
    return reader.ReadHeader(data, uint32_t(size)) && reader.GetSize(width, height) &&
           uint64_t(width) * height > kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20) || TooLarge<PsdCodec>(data, size) || TooLarge<PngReader>(data, size) ||
        TooLarge<JpegReader>(data, size))
        return 0;
    static const std::string path = fuzz_input::PathFor("preview-file-fuzz");
    if (!fuzz_input::Write(path, data, size))
        return 0;
    // A large page and a page smaller than the preview, which enlarges the tile.
    const int32_t pages[2][2] = {{1200, 900}, {40, 30}};
    for (const auto& page : pages) {
        for (bool tile : {false, true}) {
            PlanarImage content;
            if (!content.Create(64, 48, kRgba))
                return 0;
            PreviewFileLoader loader(page[0], page[1], nullptr);
            (void)loader.Load(path.c_str(), tile, content);
        }
    }
    ContentImage image;
    if (image.Load(path.c_str(), nullptr)) {
        const size_t plane = size_t(image.GetWidth()) * size_t(image.GetHeight());
        if (plane == 0 || image.GetColorPlanes() == 0)
            __builtin_trap();
        for (uint8_t i = 0; i < image.GetColorPlanes(); ++i)
            (void)*(volatile const uint8_t*)(image.GetPlane(i) + plane - 1);
        if (image.HasAlpha())
            (void)*(volatile const uint8_t*)(image.GetAlpha() + plane - 1);
    }
    return 0;
}
