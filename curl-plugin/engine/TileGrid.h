#pragma once
#include <cstdint>

#include "curl-plugin/engine/TileRasterizer.h"
#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// The work of one render: the clip area cut into cells, and for each cell
// the triangles that can put a fragment into it, in mesh order. A cell is
// one band of rows of one tile: the tiles' columns fix where a span's
// values start, rows do not depend on each other, so cells can be drawn in
// any order and on any thread with the same result. Bands keep a cell's
// lists small enough to stay in the cache.
class TileGrid : public BaseObject {
public:
    // Output pixels.
    struct Cell {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
    };

    // Output rows of a band: about 64 subpixel rows, at most a tile.
    static int32_t BandPixels(int32_t factor);

    // Cells of the clip rectangle (output pixels) row by row, and their
    // triangles; kErrorOutOfMemory when the lists cannot be stored.
    [[nodiscard]] bool Build(const RasterTriangle* triangles, uint32_t count, int32_t factor, int32_t left, int32_t top,
                             int32_t right, int32_t bottom);

    uint32_t GetCellCount() const { return m_columns * m_bands; }
    // Subpixels of the whole clip rectangle.
    uint64_t GetSubpixels() const
    {
        return static_cast<uint64_t>(m_right - m_left) * static_cast<uint64_t>(m_bottom - m_top) *
               static_cast<uint64_t>(m_factor * m_factor);
    }
    Cell GetCell(uint32_t index) const;
    // Largest cell, output pixels.
    int32_t GetCellWidth() const { return m_tilePixels; }
    int32_t GetCellHeight() const { return m_bandPixels; }
    // The cell's triangle indices: [first, last).
    const uint32_t* FirstTriangle(uint32_t cell) const { return m_list + m_offset[cell]; }
    const uint32_t* LastTriangle(uint32_t cell) const { return m_list + m_offset[cell + 1]; }

private:
    // Calls visit(cell, triangle) for every cell each triangle reaches, in
    // triangle order.
    template <typename Visit>
    void ForEachReach(const RasterTriangle* triangles, uint32_t count, Visit&& visit) const;

    int32_t m_factor = 1;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
    int32_t m_tilePixels = 800;
    int32_t m_bandPixels = 64;
    uint32_t m_columns = 0;
    uint32_t m_bands = 0;
    MemoryBuffer m_offsetBuffer;
    uint32_t* m_offset = nullptr;  // cells + 1
    MemoryBuffer m_listBuffer;
    uint32_t* m_list = nullptr;
};
