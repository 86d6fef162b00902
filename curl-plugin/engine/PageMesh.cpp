/*
 * Holds the sheet's triangle mesh, moves and measures it, and renders it into the caller's colour
 * and alpha planes. Texture coordinates are a snapshot of the vertex positions, so FreezeTexCoords
 * has to run after Allocate, while the sheet is still flat, and before Render. Render checks the
 * request, converts the mesh into an array of RasterTriangle with the same indices, lets a
 * TileGrid list the triangles reaching each cell, and has DrawCells draw the cells through a
 * thread pool. Failures are left as an error code in the object, except for a cancel, which leaves
 * none.
 */
#include "curl-plugin/engine/PageMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "curl-plugin/engine/TileGrid.h"
#include "curl-plugin/engine/TileRasterizer.h"
#include "framework/base/ThreadPool.h"
#include "framework/base/TryGrow.h"

namespace {

constexpr double kNoBounds = -10000000000.0;

// Runs before any allocation or drawing, so a refused request leaves the output untouched. Only
// the first channels - 1 plane slots have to be filled, and a solid face needs its colour but no
// planes. An empty texture size is accepted, an empty output is not.
bool RequestIsUsable(const MeshRenderRequest& r)
{
    if (r.factor != 1 && r.factor != 2 && r.factor != 4 && r.factor != 8) {
        return false;
    }
    if (r.channels < 2 || r.channels > 5 || !std::isfinite(r.shading)) {
        return false;
    }
    if (r.outputAlpha == nullptr || r.textureAlpha == nullptr) {
        return false;
    }
    if (r.outputWidth <= 0 || r.outputHeight <= 0 || r.outputStride < r.outputWidth) {
        return false;
    }
    // Subpixel positions of the output must stay far inside 32 bits.
    constexpr int64_t kLargestSide = int64_t{1} << 27;
    // The product is formed in 64 bits so that it cannot wrap before the comparison. At factor 8 a
    // side may have at most 16777216 pixels.
    if (int64_t{r.outputWidth} * r.factor > kLargestSide || int64_t{r.outputHeight} * r.factor > kLargestSide) {
        return false;
    }
    if (r.textureWidth < 0 || r.textureHeight < 0 || r.textureStride < r.textureWidth) {
        return false;
    }
    for (int c = 0; c < r.channels - 1; ++c) {
        if (r.output[c] == nullptr) {
            return false;
        }
    }
    for (const MeshFace* face : {&r.front, &r.back}) {
        if (face->solid != 0) {
            if (face->solidColor == nullptr) {
                return false;
            }
            continue;
        }
        for (int c = 0; c < r.channels - 1; ++c) {
            if (face->planes[c] == nullptr) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool PageMesh::ResizeRecords(MemoryBuffer& buffer, uint32_t count, uint32_t recordSize)
{
    // The buffer takes 32-bit sizes, so the product is checked in 64 bits first: 400000000
    // vertices of 12 bytes need 4800000000 bytes, which would wrap to 505032704 and pass for a
    // successful resize.
    const uint64_t bytes = static_cast<uint64_t>(count) * recordSize;
    if (bytes > UINT32_MAX) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!buffer.Resize(static_cast<uint32_t>(bytes))) {
        SetError(buffer.GetError());
        return false;
    }
    return true;
}

bool PageMesh::Allocate(uint32_t vertexCount, uint32_t triangleCount)
{
    if (!ResizeRecords(m_vertices, vertexCount, sizeof(MeshVertex)) ||
        !ResizeRecords(m_triangles, triangleCount, sizeof(MeshTriangle))) {
        return false;
    }
    m_vertexCount = vertexCount;
    m_triangleCount = triangleCount;
    return true;
}

bool PageMesh::FreezeTexCoords()
{
    // Allocate does not touch this buffer, so the snapshot has to be taken again after vertices
    // are added. Later moves of the mesh leave it as it is, which is what ties a bent vertex to
    // its place on the flat page.
    if (!ResizeRecords(m_texCoords, m_vertexCount, sizeof(TexCoord))) {
        return false;
    }
    const MeshVertex* vertex = reinterpret_cast<const MeshVertex*>(m_vertices.GetData());
    TexCoord* texel = reinterpret_cast<TexCoord*>(m_texCoords.GetData());
    for (uint32_t i = 0; i < m_vertexCount; ++i) {
        texel[i] = {vertex[i].x, vertex[i].y};
    }
    return true;
}

MeshVertex* PageMesh::GetVertex(uint32_t index) const
{
    if (index >= m_vertexCount) {
        return nullptr;
    }
    return reinterpret_cast<MeshVertex*>(m_vertices.GetData()) + index;
}

MeshTriangle* PageMesh::GetTriangle(uint32_t index) const
{
    if (index >= m_triangleCount) {
        return nullptr;
    }
    return reinterpret_cast<MeshTriangle*>(m_triangles.GetData()) + index;
}

TexCoord* PageMesh::GetTexCoord(uint32_t index) const
{
    // The vertex count may have grown since the last freeze, so the index is also checked against
    // the bytes present. The buffer is sized in whole records, so an offset inside it means that
    // the whole record fits.
    if (index >= m_vertexCount || static_cast<uint64_t>(index) * sizeof(TexCoord) >= m_texCoords.GetSize()) {
        return nullptr;
    }
    return reinterpret_cast<TexCoord*>(m_texCoords.GetData()) + index;
}

void PageMesh::Translate(float dx, float dy, float dz)
{
    for (uint32_t i = 0; i < m_vertexCount; ++i) {
        MeshVertex* v = GetVertex(i);
        v->x += dx;
        v->y += dy;
        v->z += dz;
    }
}

void PageMesh::PlaceWithin(float dx, float dy, float left, float top, float right, float bottom, float* placedX,
                           float* placedY)
{
    Translate(dx, dy, 0.0f);
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    double minX, minY, maxX, maxY;
    GetBounds(minX, minY, maxX, maxY);
    const bool bothSidesX = minX < left && maxX > right;
    const bool bothSidesY = minY < top && maxY > bottom;
    // An empty mesh reports bounds of -1e10, which would look like a mesh far to the left and
    // above the box and give a huge shift. Overflow on both sides of one axis also stops the shift
    // along the other axis.
    if (m_vertexCount > 0 && !bothSidesX && !bothSidesY) {
        if (minX < left) {
            shiftX = static_cast<float>(left - minX);
        } else if (maxX > right) {
            // The shift is negative here: in a box from 0 to 100, a mesh from 90 to 120 moves by
            // -20 and ends at 70 to 100.
            shiftX = static_cast<float>(right - maxX);
        }
        if (minY < top) {
            shiftY = static_cast<float>(top - minY);
        } else if (maxY > bottom) {
            shiftY = static_cast<float>(bottom - maxY);
        }
        if (shiftX != 0.0f || shiftY != 0.0f) {
            Translate(shiftX, shiftY, 0.0f);
        }
    }
    if (placedX != nullptr) {
        *placedX = dx + shiftX;
    }
    if (placedY != nullptr) {
        *placedY = dy + shiftY;
    }
}

void PageMesh::GetBounds(double& minX, double& minY, double& maxX, double& maxY) const
{
    if (m_vertexCount == 0) {
        minX = minY = maxX = maxY = kNoBounds;
        return;
    }
    const MeshVertex* v = GetVertex(0);
    minX = maxX = v->x;
    minY = maxY = v->y;
    for (uint32_t i = 1; i < m_vertexCount; ++i) {
        v = GetVertex(i);
        minX = std::min<double>(minX, v->x);
        maxX = std::max<double>(maxX, v->x);
        minY = std::min<double>(minY, v->y);
        maxY = std::max<double>(maxY, v->y);
    }
}

// Takes the cross product of the two edges that meet at p1. Winding bits 4 and 2 each reverse one
// edge and bit 1 swaps the operands, so changing any one of them flips the normal. For corners
// (0,0,0), (1,0,0), (1,1,0), winding 6 gives edges (1,0,0) and (0,-1,0) and the normal (0,0,-1),
// towards the viewer; winding 7 gives (0,0,1).
MeshNormal PageMesh::FaceNormal(const MeshVertex& p0, const MeshVertex& p1, const MeshVertex& p2, uint8_t winding)
{
    double a[3], b[3];
    const double v0[3] = {p0.x, p0.y, p0.z};
    const double v1[3] = {p1.x, p1.y, p1.z};
    const double v2[3] = {p2.x, p2.y, p2.z};
    for (int i = 0; i < 3; ++i) {
        a[i] = (winding & 4) != 0 ? v1[i] - v0[i] : v0[i] - v1[i];
        b[i] = (winding & 2) != 0 ? v1[i] - v2[i] : v2[i] - v1[i];
    }
    const double* l = (winding & 1) != 0 ? b : a;
    const double* r = (winding & 1) != 0 ? a : b;
    const double n[3] = {l[1] * r[2] - l[2] * r[1], l[2] * r[0] - l[0] * r[2], l[0] * r[1] - l[1] * r[0]};
    // In double, even the largest float coordinates keep this sum finite, so the finiteness test
    // below only trips on corners that were not finite themselves.
    const double length2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // Collinear or coincident corners (fold-line ends that nearly meet) have
    // no normal; they cover nothing, so the flat normal is as good as any.
    if (!(length2 > 0.0) || !std::isfinite(length2)) {
        return {0.0f, 0.0f, 1.0f};
    }
    const double scale = 1.0 / std::sqrt(length2);
    return {static_cast<float>(n[0] * scale), static_cast<float>(n[1] * scale), static_cast<float>(n[2] * scale)};
}

MeshNormal PageMesh::TriangleNormal(uint32_t index) const
{
    const MeshTriangle* t = GetTriangle(index);
    if (t == nullptr) {
        return {0.0f, 0.0f, 0.0f};
    }
    const MeshVertex* p[3];
    for (int i = 0; i < 3; ++i) {
        // The sign is tested before the cast, because a negative index would turn into a large
        // unsigned one.
        p[i] = t->vertex[i] >= 0 ? GetVertex(static_cast<uint32_t>(t->vertex[i])) : nullptr;
        if (p[i] == nullptr) {
            return {0.0f, 0.0f, 0.0f};
        }
    }
    return FaceNormal(*p[0], *p[1], *p[2], t->winding);
}

bool PageMesh::Render(const MeshRenderRequest& request)
{
    // A cancelled render returns false without setting an error, so a code left from an earlier
    // call has to go first or the caller could not tell the two apart.
    ClearError();
    if (!RequestIsUsable(request)) {
        SetError(kErrorBadArgument);
        return false;
    }
    int32_t left = request.clipLeft;
    int32_t top = request.clipTop;
    int32_t right = request.clipRight;
    int32_t bottom = request.clipBottom;
    if (left == kMeshUnsetCoord && top == kMeshUnsetCoord && right == kMeshUnsetCoord && bottom == kMeshUnsetCoord) {
        left = 0;
        top = 0;
        right = request.outputWidth;
        bottom = request.outputHeight;
    } else {
        // With only some sides given, an unset left or top is clamped to 0, but an unset right or
        // bottom stays at -32000, so the rectangle counts as empty and the call fails.
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, request.outputWidth);
        bottom = std::min(bottom, request.outputHeight);
    }
    if (left >= right || top >= bottom) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (m_sink != nullptr) {
        if (m_sink->IsCancelled()) {
            return false;
        }
        m_sink->OnProgress(0, m_sink->GetUserValue());
    }

    MeshRenderRequest job = request;
    job.shading = std::clamp(request.shading, 0.0f, 100.0f);
    // Owns the memory that triangles points into, so it has to outlive both the grid build and the
    // drawing.
    MemoryBuffer prepared;
    RasterTriangle* triangles = PrepareTriangles(job, prepared);
    // Null is a failure only when there are triangles. An empty mesh goes on with empty cell
    // lists, and its cells are still started and written.
    if (triangles == nullptr && m_triangleCount > 0) {
        return false;
    }
    TileGrid grid;
    if (!grid.Build(triangles, m_triangleCount, job.factor, left, top, right, bottom)) {
        SetError(grid.GetError());
        return false;
    }
    if (m_sink != nullptr) {
        if (m_sink->IsCancelled()) {
            return false;
        }
        m_sink->OnProgress(2, m_sink->GetUserValue());
    }
    if (!DrawCells(job, grid, triangles)) {
        return false;
    }
    // The last cell's report stops short of 100: the finished render says so.
    if (m_sink != nullptr) {
        m_sink->OnProgress(100, m_sink->GetUserValue());
    }
    return true;
}

RasterTriangle* PageMesh::PrepareTriangles(const MeshRenderRequest& job, MemoryBuffer& prepared)
{
    if (m_triangleCount == 0) {
        return nullptr;
    }
    const uint64_t bytes = static_cast<uint64_t>(m_triangleCount) * sizeof(RasterTriangle);
    RasterTriangle* triangles = bytes <= UINT32_MAX
                                    ? reinterpret_cast<RasterTriangle*>(prepared.Allocate(static_cast<uint32_t>(bytes)))
                                    : nullptr;
    if (triangles == nullptr) {
        SetError(kErrorOutOfMemory);
        return nullptr;
    }
    const float shadingFraction = job.shading / 100.0f;
    for (uint32_t i = 0; i < m_triangleCount; ++i) {
        // An entry is made for every mesh triangle, even one with a missing vertex or texture
        // coordinate, because the grid's lists and DrawCells use the mesh index to find it. The
        // grid passes over entries whose valid flag is not set.
        triangles[i] = {};
        const MeshTriangle* t = GetTriangle(i);
        const MeshVertex* corner[3];
        const TexCoord* texel[3];
        bool present = true;
        // Stops at the first missing corner, which leaves the later pointers unset; present has to
        // be tested before they are used.
        for (int k = 0; k < 3 && present; ++k) {
            const uint32_t index = static_cast<uint32_t>(t->vertex[k]);
            corner[k] = t->vertex[k] >= 0 ? GetVertex(index) : nullptr;
            texel[k] = t->vertex[k] >= 0 ? GetTexCoord(index) : nullptr;
            present = corner[k] != nullptr && texel[k] != nullptr;
        }
        if (present) {
            TileRasterizer::Prepare(corner, texel, TriangleNormal(i), job.factor, shadingFraction, triangles[i]);
        }
    }
    return triangles;
}

bool PageMesh::DrawCells(const MeshRenderRequest& job, const TileGrid& grid, const RasterTriangle* triangles)
{
    const uint32_t cells = grid.GetCellCount();
    const int32_t f = job.factor;
    // One worker is asked for when there is a single cell or too little work; 0 leaves the number
    // to the pool, and GetWorkers then tells how many rasterizers are needed.
    ThreadPool pool(cells > 1 && grid.GetSubpixels() >= kThreadedSubpixels ? 0 : 1);
    // One A-buffer per worker that can get a cell.
    std::vector<std::unique_ptr<TileRasterizer>> rasterizers;
    if (!TryGrowOwners(rasterizers, std::min<size_t>(pool.GetWorkers(), cells))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    for (std::unique_ptr<TileRasterizer>& rasterizer : rasterizers) {
        if (!rasterizer->Begin(job, grid.GetCellWidth(), grid.GetCellHeight())) {
            SetError(rasterizer->GetError());
            return false;
        }
    }
    uint8_t reported = 2;
    const bool done = pool.Run(
        cells,
        [&](int64_t item, int32_t worker) {
            // Workers only read the shared grid and triangles, and each draws in its own
            // rasterizer. The cells cover separate output pixels, so their results do not overlap.
            TileRasterizer& rasterizer = *rasterizers[static_cast<size_t>(worker)];
            const uint32_t cell = static_cast<uint32_t>(item);
            const TileGrid::Cell c = grid.GetCell(cell);
            // Tiles are drawn in subpixels but written in output pixels: at factor 4, a cell from
            // 64 to 128 is drawn from 256 to 512.
            rasterizer.StartTile(c.left * f, c.top * f, c.right * f, c.bottom * f);
            for (const uint32_t* i = grid.FirstTriangle(cell); i != grid.LastTriangle(cell); ++i) {
                if (!rasterizer.DrawTriangle(triangles[*i])) {
                    return false;
                }
            }
            rasterizer.WriteTile(c.left, c.top, c.right, c.bottom);
            return true;
        },
        [&](int64_t finished) {
            // Asked here, on the calling thread, after every cell.
            if (m_sink == nullptr) {
                return true;
            }
            if (m_sink->IsCancelled()) {
                return false;
            }
            // The first 2 percent were reported before drawing, so the cells share the other 98:
            // 50 of 200 finished gives 2 + 24 = 26. A value is passed on only when it changes.
            const auto percent = static_cast<uint8_t>(2 + 98 * finished / cells);
            if (percent != reported && finished < cells) {
                reported = percent;
                m_sink->OnProgress(percent, m_sink->GetUserValue());
            }
            return true;
        });
    // A failed DrawTriangle leaves its code in that worker's rasterizer, so the codes are
    // collected here; with several failures the last one found stays. After a cancel there is none
    // to collect.
    if (!done) {
        for (const std::unique_ptr<TileRasterizer>& rasterizer : rasterizers) {
            if (rasterizer->GetError() != 0) {
                SetError(rasterizer->GetError());
            }
        }
    }
    return done;
}
