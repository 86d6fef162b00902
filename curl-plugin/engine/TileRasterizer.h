#pragma once
#include <cstdint>

#include "curl-plugin/engine/MeshRenderRequest.h"
#include "curl-plugin/engine/MeshTypes.h"
#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// One surface layer as a span makes it on one texel: the payload (byte 0
// alpha, bytes 1.. the channels) and the depth. The span's subpixels on that
// texel all take this one fragment.
struct Fragment {
    uint8_t payload[8];
    float depth;
};
static_assert(sizeof(Fragment) == 12, "a tile's fragments stay in the cache");

// A subpixel's place in a list of two or more layers: its fragment, the
// next layer in list order (-1 = end), the latest stored first, and the
// depth of the nearest opaque layer from here down.
struct FragmentLink {
    int32_t fragment;
    int32_t next;
    float cover;
};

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
    // The rows of its spans: from rows[0] (the first whose centre lies at or
    // below the top corner) to rows[2], the short edge changing at rows[1].
    int32_t rows[3];
};

// The A-buffer of one render: a list head per subpixel of a tile of at most
// 800 x 800 subpixels, a fragment store and a store of list links, all
// reused tile after tile. A head is -1 for an empty subpixel, the fragment
// itself for a subpixel with one layer (most of them), and -2 - link for a
// longer list.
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
    // The light of a face: 1 - (1 - nz') x fraction, nz' the normal's z as
    // the visible face sees it; 0 when it faces away.
    static float Light(MeshNormal normal, bool front, float shadingFraction);

    // The subpixel columns [left, right) that the spans of a triangle's rows
    // in [rowBegin, rowEnd) can reach; false when none of them covers a
    // subpixel. A tile these columns miss gets nothing from the triangle.
    static bool SpanReach(const RasterTriangle& triangle, int32_t rowBegin, int32_t rowEnd, int32_t& left,
                          int32_t& right);

    // Allocates the list heads and the fragment store for tiles of at most
    // areaWidth x areaHeight output pixels (kErrorOutOfMemory). The request
    // must stay valid until the render ends.
    [[nodiscard]] bool Begin(const MeshRenderRequest& request, int32_t areaWidth, int32_t areaHeight);
    // Subpixel rectangle of the next tile; empties every list.
    void StartTile(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // False when the fragment store could not grow (kErrorOutOfMemory).
    [[nodiscard]] bool DrawTriangle(const RasterTriangle& triangle);
    // Composites the tile's lists and writes output pixels [left, right) x
    // [top, bottom) of the tile.
    void WriteTile(int32_t left, int32_t top, int32_t right, int32_t bottom);

private:
    // The face being drawn: what the spans are shaded from.
    struct FaceState {
        const uint8_t* alpha = nullptr;
        const uint8_t* planes[4] = {};
        uint64_t solidPayload = 0;  // shaded colour bytes of a solid face
        float light = 1.0f;
        uint8_t channels = 2;
        bool solid = false;
    };

    // Sets the face and light the spans are shaded with.
    void SelectFace(bool front, float light);
    // Alpha and shaded channels of the face at a texel, as the payload's
    // bytes in order (byte 0 = alpha).
    template <int kChannels>
    static uint64_t ShadePayload(const FaceState& face, int64_t texelOffset);
    // Subpixels [a, b) (or [b, a)) of one row of a triangle, values from its planes.
    void RasterTriangleSpan(const RasterTriangle& t, int32_t row, int32_t a, int32_t b);
    // Subpixels [start, end) of a row inside the tile, values and slopes at start.
    void FillSpan(int32_t row, int32_t start, int32_t end, const double value[3], const double slope[3]);
    template <int kChannels>
    void FillSpanOf(int32_t row, int32_t start, int32_t end, const double value[3], const double slope[3]);
    // Grows the fragment or the link store (false: it could not grow,
    // kErrorOutOfMemory).
    template <typename Record>
    [[nodiscard]] bool Grow(MemoryBuffer& buffer, Record*& records, uint32_t& capacity);
    // The payload of a subpixel's head: its fragment's, or its list's
    // layers composited front to back.
    uint64_t Payload(int32_t head);
    uint64_t Resolve(int32_t link);
    // Resolve for lists longer than Resolve keeps at hand; uses up the list.
    uint64_t ResolveLong(int32_t link);
    // WriteTile for a channel count and a factor.
    template <int kChannels>
    void WriteTileWith(int32_t left, int32_t top, int32_t right, int32_t bottom);
    template <int kChannels, int kFactor>
    void WriteTileOf(int32_t left, int32_t top, int32_t right, int32_t bottom);

    const MeshRenderRequest* m_request = nullptr;
    int32_t m_factor = 1;
    int32_t m_tileSize = 800;  // subpixels: the heads' row stride
    int32_t m_tileRows = 800;
    MemoryBuffer m_headBuffer;
    int32_t* m_heads = nullptr;
    MemoryBuffer m_fragmentBuffer;
    Fragment* m_fragments = nullptr;
    uint32_t m_fragmentCount = 0;
    uint32_t m_fragmentCapacity = 0;
    MemoryBuffer m_linkBuffer;
    FragmentLink* m_links = nullptr;
    uint32_t m_linkCount = 0;
    uint32_t m_linkCapacity = 0;
    bool m_failed = false;
    int32_t m_tileLeft = 0;
    int32_t m_tileTop = 0;
    int32_t m_tileRight = 0;
    int32_t m_tileBottom = 0;

    FaceState m_face;
    uint64_t m_reciprocal[65] = {};
};
