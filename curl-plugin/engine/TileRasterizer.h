#pragma once
#include <cstdint>

#include "curl-plugin/engine/MeshRenderRequest.h"
#include "curl-plugin/engine/MeshTypes.h"
#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// One surface layer at one subpixel: depth, the next fragment of the same
// subpixel (-1 = end), and the payload: byte 0 alpha, bytes 1.. the channels.
struct Fragment {
    float depth;
    int32_t next;
    uint8_t payload[8];
};
static_assert(sizeof(Fragment) == 16, "fragments are packed into one growing store");

// A mesh triangle made ready for the tiles: corners in subpixels as they are
// (never rounded, so that strips narrower than a subpixel keep their order),
// its box, and depth, u and v as planes over the subpixel grid.
struct RasterTriangle {
    double x[3];
    double y[3];
    int32_t boxLeft;
    int32_t boxTop;
    int32_t boxRight;
    int32_t boxBottom;
    // Attribute a (0 depth, 1 u, 2 v) at the centre of subpixel (x, y) is
    // base[a] + x gx[a] + y gy[a], held inside [low[a], high[a]].
    double base[3];
    double gx[3];
    double gy[3];
    double low[3];
    double high[3];
    float light;  // shading factor of the visible face
    uint8_t front;  // 1: front-facing (normal z > 0)
    uint8_t valid;  // 0: covers nothing or cannot be placed on the grid
    uint8_t order[3];  // corners sorted by y, ties keeping their order
};

// The A-buffer of one render: a list head per subpixel of an 800 x 800
// subpixel tile and one fragment store, both reused tile after tile.
class TileRasterizer : public BaseObject {
public:
    TileRasterizer() = default;
    ~TileRasterizer() override = default;

    TileRasterizer(const TileRasterizer&) = delete;
    TileRasterizer& operator=(const TileRasterizer&) = delete;

    // Subpixel tile edge for a factor: 800 / f output pixels times f.
    static int32_t TilePixels(int32_t factor) { return 800 / factor; }

    // Fills a RasterTriangle; valid = 0 for a triangle without area or with
    // positions that do not fit the subpixel grid.
    static void Prepare(const MeshVertex* corner[3], const TexCoord* texel[3], MeshNormal normal, int32_t factor,
                        float shadingFraction, RasterTriangle& out);
    // A fragment's light: 1 - (1 - nz') x fraction, nz' the normal's z as
    // the visible face sees it; 0 when it faces away.
    static float Light(MeshNormal normal, bool front, float shadingFraction);

    // Allocates the list heads and the fragment store for tiles of an area
    // of the given output pixels (kErrorOutOfMemory). The request must stay
    // valid until the render ends.
    [[nodiscard]] bool Begin(const MeshRenderRequest& request, int32_t areaWidth, int32_t areaHeight);
    // Subpixel rectangle of the next tile; empties every list.
    void StartTile(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // False when the fragment store could not grow (kErrorOutOfMemory).
    [[nodiscard]] bool DrawTriangle(const RasterTriangle& triangle);
    // Composites the tile's lists and writes output pixels [left, right) x
    // [top, bottom) of the tile.
    void WriteTile(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Sets the face and light of the spans that follow.
    void SelectFace(bool front, float light);

private:
    // The face being drawn: what the spans shade their fragments from.
    struct FaceState {
        const uint8_t* alpha = nullptr;
        const uint8_t* planes[4] = {};
        uint64_t solidPayload = 0;  // shaded colour bytes of a solid face
        float light = 1.0f;
        uint8_t channels = 2;
        bool solid = false;
    };

    static uint64_t ShadePayload(const FaceState& face, int64_t texelOffset);
    // Subpixels [a, b) (or [b, a)) of one row of a triangle, values from its planes.
    void RasterTriangleSpan(const RasterTriangle& t, int32_t row, int32_t a, int32_t b);
    // Subpixels [start, end) of a row inside the tile, values and slopes at start.
    void FillSpan(int32_t row, int32_t start, int32_t end, const double value[3], const double slope[3]);
    [[nodiscard]] bool Grow();
    void Resolve(int32_t head);
    // Factor 1: one subpixel per pixel, its payload is the pixel.
    void WriteTileDirect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    const MeshRenderRequest* m_request = nullptr;
    int32_t m_factor = 1;
    int32_t m_tileSize = 800;  // subpixels: the heads' row stride
    int32_t m_tileRows = 800;
    MemoryBuffer m_headBuffer;
    int32_t* m_heads = nullptr;
    MemoryBuffer m_storeBuffer;
    Fragment* m_store = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    bool m_failed = false;
    int32_t m_tileLeft = 0;
    int32_t m_tileTop = 0;
    int32_t m_tileRight = 0;
    int32_t m_tileBottom = 0;

    FaceState m_face;
    uint64_t m_reciprocal[65] = {};
};
