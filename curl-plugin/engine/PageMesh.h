#pragma once
#include <cstdint>

#include "curl-plugin/engine/MeshRenderRequest.h"
#include "curl-plugin/engine/MeshTypes.h"
#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/ProgressSink.h"

struct RasterTriangle;
class TileGrid;

// A triangle mesh of the sheet in 3-D, each vertex with its position in the
// undeformed page as texture coordinate, and its renderer: a tiled scanline
// rasteriser with a fragment list per subpixel, composited front to back by
// depth and averaged over factor x factor subpixels per output pixel.
class PageMesh : public BaseObject {
public:
    PageMesh() = default;
    ~PageMesh() override = default;

    PageMesh(const PageMesh&) = delete;
    PageMesh& operator=(const PageMesh&) = delete;

    // Not owned; null renders without progress or cancellation.
    void SetProgressSink(ProgressSink* sink) { m_sink = sink; }

    // Resizes both buffers, keeping their contents (new bytes zero), and sets
    // both counts. kErrorOutOfMemory when a buffer cannot grow.
    [[nodiscard]] bool Allocate(uint32_t vertexCount, uint32_t triangleCount);
    // Texture coordinate of every vertex = its current (x, y).
    [[nodiscard]] bool FreezeTexCoords();

    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint32_t GetTriangleCount() const { return m_triangleCount; }
    MeshVertex* GetVertex(uint32_t index) const;
    MeshTriangle* GetTriangle(uint32_t index) const;
    // Null until FreezeTexCoords has covered the index.
    TexCoord* GetTexCoord(uint32_t index) const;

    void Translate(float dx, float dy, float dz);
    // Moves the mesh by (dx, dy), then shifts it back inside the box where it
    // sticks out on one side only. When it overflows both horizontal or both
    // vertical sides nothing is shifted, and the outputs still receive where
    // the mesh was put (dx, dy), so a caller's offset always matches the mesh.
    void PlaceWithin(float dx, float dy, float left, float top, float right, float bottom, float* placedX = nullptr,
                     float* placedY = nullptr);
    // All four -1e10 when there is no vertex.
    void GetBounds(double& minX, double& minY, double& maxX, double& maxY) const;

    // Unit normal by the winding flags; (0, 0, 1) for collinear or coincident
    // vertices, never NaN.
    static MeshNormal FaceNormal(const MeshVertex& p0, const MeshVertex& p1, const MeshVertex& p2, uint8_t winding);
    // (0, 0, 0) for an index out of range or a triangle naming a missing vertex.
    MeshNormal TriangleNormal(uint32_t index) const;

    // Renders of fewer subpixels (the quick preview) run on the calling
    // thread alone, sooner done than threads would start.
    static constexpr uint64_t kThreadedSubpixels = uint64_t{1} << 20;

    // Rasterises the mesh. kErrorBadArgument for an empty clip rectangle or
    // unusable arguments, kErrorOutOfMemory when the tile buffers cannot be
    // had or grown; a cancel through the sink fails without an error code and
    // leaves the tiles finished so far in the output.
    [[nodiscard]] bool Render(const MeshRenderRequest& request);

private:
    // The triangles made ready for the tiles, in prepared; null (with the
    // error) when that cannot be allocated, or when there is no triangle.
    RasterTriangle* PrepareTriangles(const MeshRenderRequest& job, MemoryBuffer& prepared);
    // Every cell of the grid, on as many workers as the system has
    // processors; progress and cancel are asked between cells.
    [[nodiscard]] bool DrawCells(const MeshRenderRequest& job, const TileGrid& grid, const RasterTriangle* triangles);
    [[nodiscard]] bool ResizeRecords(MemoryBuffer& buffer, uint32_t count, uint32_t recordSize);

    ProgressSink* m_sink = nullptr;
    MemoryBuffer m_vertices;
    uint32_t m_vertexCount = 0;
    MemoryBuffer m_texCoords;
    MemoryBuffer m_triangles;
    uint32_t m_triangleCount = 0;
};
