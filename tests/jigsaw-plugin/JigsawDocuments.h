#pragma once
// What the jigsaw plug-in's end-to-end tests serve and store: a textured
// layer, colours in a document's mode, and last.data written through the
// engine's layout writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/EffectBlocks.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/engine/PieceEffects.h"
#include "support/FileContents.h"
#include "tools/filterhost/HostColorMath.h"
#include "tools/filterhost/HostImage.h"

namespace jigsaw_test {

// A texture that changes along both axes, so that blurs and bevels show.
inline uint8_t Texture(int plane, int32_t x, int32_t y)
{
    return uint8_t(40 + ((x * 7 + y * 3 + plane * 50) % 170));
}

inline void MakeTexturedLayer(HostImage& image, int16_t mode, bool alpha, int32_t width, int32_t height)
{
    ASSERT_TRUE(image.Create(mode, width, height, alpha));
    for (int k = 0; k < image.ColorPlanes(); ++k)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                image.Plane(k)[size_t(y) * size_t(width) + size_t(x)] = Texture(k, x, y);
}

inline std::vector<uint8_t> ModeColor(int16_t mode, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t rgb[3] = {r, g, b};
    uint8_t out[4] = {};
    RgbToModeColor(mode, rgb, out);
    return std::vector<uint8_t>(out, out + ColorPlaneCount(mode));
}

// columns x rows pieces with straight hard-edged knives, one pixel wide,
// that the pieces share without a gap; or with knives `thickness` wide.
inline KnifeLayout StraightGrid(uint16_t columns, uint16_t rows, uint32_t thickness = 0)
{
    KnifeLayout layout;
    EXPECT_TRUE(layout.SetEvenGrid(columns, rows, false));
    layout.knifeThickness = thickness;
    layout.antiAliasing = 0;
    return layout;
}

// Records with every effect off: the pieces come out as cut.
inline std::vector<PieceEffects> PlainRecords(uint32_t count)
{
    std::vector<PieceEffects> records(count);
    for (PieceEffects& record : records)
        record.blocks.bevel.enabled = 0;
    return records;
}

inline std::vector<uint8_t> BlobOf(const KnifeLayout& layout, bool puzzle, const std::vector<PieceEffects>& records)
{
    MemoryBuffer buffer;
    uint32_t length = 0;
    EXPECT_TRUE(LayoutBlob::Write(layout, puzzle, records.data(), uint32_t(records.size()), buffer, length));
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + length);
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    ASSERT_TRUE(::WriteFileBytes(path, bytes)) << path;
}

inline void SaveLastData(const std::filesystem::path& folder, const KnifeLayout& layout, bool puzzle,
                         const std::vector<PieceEffects>& records = {})
{
    WriteFileBytes(folder / "last.data", BlobOf(layout, puzzle, records));
}

}  // namespace jigsaw_test
