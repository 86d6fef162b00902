#include "curl-plugin/engine/TileRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Positions beyond this many subpixels cannot meet any output and would
// not fit the 32-bit subpixel indices.
constexpr double kGridLimit = 268435456.0;

constexpr float kUnreachedDepth = 1000000000.0f;
constexpr float kTakenDepth = 2000000000.0f;

inline uint64_t PayloadOf(const Fragment& fragment)
{
    uint64_t payload;
    std::memcpy(&payload, fragment.payload, sizeof payload);
    return payload;
}

inline void SetFragment(Fragment& fragment, uint64_t payload, float depth)
{
    std::memcpy(fragment.payload, &payload, sizeof payload);
    fragment.depth = depth;
}

// Resolve takes layers nearest first and stops at an opaque one: a layer
// deeper than the nearest opaque layer of its subpixel (its cover) never
// shows. Layers at or beyond kUnreachedDepth are never taken.
constexpr float kNoCover = std::numeric_limits<float>::infinity();
inline float CoverOf(const Fragment& fragment)
{
    return fragment.payload[0] == 255 && fragment.depth < kUnreachedDepth ? fragment.depth : kNoCover;
}

// Heads: -1 empty, a fragment index, or -2 - a link index.
constexpr int32_t kEmpty = -1;
inline int32_t LinkOf(int32_t head)
{
    return -2 - head;
}
inline int32_t HeadOf(int32_t link)
{
    return -2 - link;
}

// Layers composited front to back: the first taken is copied; each later
// one with alpha a and colours c gives C = (C A 255 + c (a 255 - a A)) /
// ((a + A) 255 - a A) and A = A + a - a A / 255, until A reaches 255.
class Composite {
public:
    explicit Composite(int channels) : m_channels(channels) {}

    // False once the layers so far are opaque: the rest is hidden.
    bool Add(uint64_t payload)
    {
        const auto byte = [&](int c) { return static_cast<uint32_t>((payload >> (8 * c)) & 0xFF); };
        const uint32_t a = byte(0);
        if (m_first) {
            m_alpha = a;
            for (int c = 1; c < m_channels; ++c) {
                m_color[c - 1] = byte(c);
            }
            m_first = false;
        } else {
            const uint32_t denominator = (a + m_alpha) * 255 - a * m_alpha;
            for (int c = 1; c < m_channels; ++c) {
                m_color[c - 1] = (m_color[c - 1] * m_alpha * 255 + byte(c) * (a * 255 - a * m_alpha)) / denominator;
            }
            m_alpha = m_alpha + a - (a * m_alpha) / 255;
        }
        return m_alpha < 255;
    }

    uint64_t Payload() const
    {
        uint64_t payload = static_cast<uint8_t>(m_alpha);
        for (int c = 1; c < m_channels; ++c) {
            payload |= static_cast<uint64_t>(static_cast<uint8_t>(m_color[c - 1])) << (8 * c);
        }
        return payload;
    }

private:
    int m_channels;
    bool m_first = true;
    uint32_t m_alpha = 0;
    uint32_t m_color[4] = {};
};

bool OnGrid(double value)
{
    return std::isfinite(value) && value > -kGridLimit && value < kGridLimit;
}

// The first subpixel (row or column) whose centre lies at or after a
// position on the grid: ceil(position - 0.5), without a library call.
inline int32_t FirstCentreFrom(double position)
{
    const double v = position - 0.5;
    const int32_t truncated = static_cast<int32_t>(v);
    return truncated < v ? truncated + 1 : truncated;
}

// An edge of a triangle, always taken from its upper to its lower corner, so
// that the two triangles sharing it compute the same crossing of every row
// from the same numbers.
class EdgeCrossing {
public:
    EdgeCrossing(double xa, double ya, double xb, double yb)
        : m_xa(xa), m_ya(ya), m_slope((xb - xa) / (yb - ya)), m_low(std::min(xa, xb)), m_high(std::max(xa, xb))
    {}

    // The first subpixel of the row whose centre lies at or right of the
    // edge: a centre on the edge belongs to the triangle on its right, so a
    // shared edge gives each subpixel to exactly one of its triangles.
    int32_t FirstColumn(int32_t row) const
    {
        const double centreY = static_cast<double>(row) + 0.5;
        return FirstCentreFrom(std::clamp(m_xa + (centreY - m_ya) * m_slope, m_low, m_high));
    }

private:
    double m_xa;
    double m_ya;
    double m_slope;
    double m_low;
    double m_high;
};

// A channel value under the light: trunc(v L); a light above 1 (only through
// rounding of the normal) moves the value towards white instead.
inline uint64_t Shade(uint8_t value, float light)
{
    const float v = static_cast<float>(value);
    const float shaded = light > 1.0f ? v + (light - 1.0f) / light * (255.0f - v) : v * light;
    return static_cast<uint64_t>(std::clamp(static_cast<int>(shaded), 0, 255));
}

// How far past the sheet's far edge a coordinate may lie through rounding
// in the span steps and still be on that edge, in texels.
constexpr double kFarEdgeTolerance = 1.0 / 1024.0;

// The texel of a sheet coordinate. The sheet's far edges (u = width,
// v = height) belong to its last texels: a sample that lands on them, as
// the ends of a turned strip do, would otherwise find no texel and leave a
// hole between the strips around it.
inline int32_t TexelIndex(double coordinate, uint32_t size)
{
    const int32_t index = static_cast<int32_t>(coordinate);
    if (static_cast<uint32_t>(index) == size && size > 0 && coordinate - size < kFarEdgeTolerance)
        return index - 1;
    return index;
}

}  // namespace

float TileRasterizer::Light(MeshNormal normal, bool front, float shadingFraction)
{
    const float nz = front ? normal.z : -normal.z;
    if (nz < 0.0f) {
        return 0.0f;
    }
    return 1.0f - (1.0f - nz) * shadingFraction;
}

void TileRasterizer::Prepare(const MeshVertex* corner[3], const TexCoord* texel[3], MeshNormal normal, int32_t factor,
                             float shadingFraction, RasterTriangle& out)
{
    std::memset(&out, 0, sizeof out);
    double attribute[3][3];
    for (int i = 0; i < 3; ++i) {
        out.x[i] = static_cast<double>(corner[i]->x) * factor;
        out.y[i] = static_cast<double>(corner[i]->y) * factor;
        attribute[0][i] = corner[i]->z;
        attribute[1][i] = texel[i]->u;
        attribute[2][i] = texel[i]->v;
        if (!OnGrid(out.x[i]) || !OnGrid(out.y[i]) || !OnGrid(attribute[0][i]) || !OnGrid(attribute[1][i]) ||
            !OnGrid(attribute[2][i])) {
            return;
        }
    }
    const double ax = out.x[1] - out.x[0];
    const double ay = out.y[1] - out.y[0];
    const double bx = out.x[2] - out.x[0];
    const double by = out.y[2] - out.y[0];
    const double area = ax * by - bx * ay;
    if (area == 0.0 || !std::isfinite(area)) {
        return;  // the corners are collinear: no row has a span
    }
    out.boxLeft = static_cast<int32_t>(std::floor(std::min({out.x[0], out.x[1], out.x[2]}))) - 1;
    out.boxRight = static_cast<int32_t>(std::ceil(std::max({out.x[0], out.x[1], out.x[2]}))) + 1;
    out.boxTop = static_cast<int32_t>(std::floor(std::min({out.y[0], out.y[1], out.y[2]}))) - 1;
    out.boxBottom = static_cast<int32_t>(std::ceil(std::max({out.y[0], out.y[1], out.y[2]}))) + 1;

    // Attributes come from the triangle's plane at each subpixel's centre,
    // so that a flat page maps every subpixel to its own texel wherever the
    // span ends fall.
    for (int a = 0; a < 3; ++a) {
        const double d1 = attribute[a][1] - attribute[a][0];
        const double d2 = attribute[a][2] - attribute[a][0];
        out.gx[a] = (d1 * by - d2 * ay) / area;
        out.gy[a] = (ax * d2 - bx * d1) / area;
        out.base[a] = attribute[a][0] + (0.5 - out.x[0]) * out.gx[a] + (0.5 - out.y[0]) * out.gy[a];
        out.low[a] = std::min({attribute[a][0], attribute[a][1], attribute[a][2]});
        out.high[a] = std::max({attribute[a][0], attribute[a][1], attribute[a][2]});
    }

    uint8_t order[3] = {0, 1, 2};
    if (out.y[order[1]] < out.y[order[0]]) {
        std::swap(order[0], order[1]);
    }
    if (out.y[order[2]] < out.y[order[1]]) {
        std::swap(order[1], order[2]);
        if (out.y[order[1]] < out.y[order[0]]) {
            std::swap(order[0], order[1]);
        }
    }
    std::memcpy(out.order, order, sizeof order);
    for (int i = 0; i < 3; ++i) {
        out.rows[i] = FirstCentreFrom(out.y[order[i]]);
    }

    out.front = normal.z > 0.0f ? 1 : 0;
    out.light = Light(normal, out.front != 0, shadingFraction);
    out.valid = 1;
}

bool TileRasterizer::SpanReach(const RasterTriangle& t, int32_t rowBegin, int32_t rowEnd, int32_t& left, int32_t& right)
{
    if (!t.valid) {
        return false;
    }
    // DrawTriangle's rows and edges. An edge's crossing moves one way down
    // the rows, in floating point too, so the first and the last row of each
    // edge's share of the rows bound every span end between them.
    const int top = t.order[0];
    const int middle = t.order[1];
    const int bottom = t.order[2];
    const int32_t topRow = t.rows[0];
    const int32_t middleRow = t.rows[1];
    const int32_t bottomRow = t.rows[2];
    rowBegin = std::max(rowBegin, t.boxTop);
    rowEnd = std::min(rowEnd, t.boxBottom);
    int32_t low = INT32_MAX;
    int32_t high = INT32_MIN;
    const auto reach = [&](int from, int to, int32_t first, int32_t end) {
        first = std::max(first, rowBegin);
        end = std::min(end, rowEnd);
        if (first >= end) {
            return;
        }
        const EdgeCrossing edge(t.x[from], t.y[from], t.x[to], t.y[to]);
        for (const int32_t row : {first, end - 1}) {
            const int32_t column = edge.FirstColumn(row);
            low = std::min(low, column);
            high = std::max(high, column);
        }
    };
    reach(top, bottom, topRow, bottomRow);
    reach(top, middle, topRow, middleRow);
    reach(middle, bottom, middleRow, bottomRow);
    left = low;
    right = high;
    return low < high;
}

bool TileRasterizer::Begin(const MeshRenderRequest& request, int32_t areaWidth, int32_t areaHeight)
{
    m_request = &request;
    m_factor = request.factor;
    m_face.channels = request.channels;
    m_face.alpha = request.textureAlpha;
    // Tiles are at most 800 x 800 subpixels; a smaller render needs less.
    const int32_t tile = TilePixels(m_factor);
    m_tileSize = std::min(tile, areaWidth) * m_factor;
    m_tileRows = std::min(tile, areaHeight) * m_factor;
    const uint32_t cells = static_cast<uint32_t>(m_tileSize) * static_cast<uint32_t>(m_tileRows);
    // No block needs clearing: every tile resets its heads, and fragments
    // and links are written before a head reaches them.
    m_heads = reinterpret_cast<int32_t*>(m_headBuffer.Allocate(cells * sizeof(int32_t)));
    if (m_heads == nullptr) {
        SetError(m_headBuffer.GetError());
        return false;
    }
    // A fragment for every subpixel covers a tile of one layer, whatever
    // the factor; links are needed only where layers overlap.
    m_fragmentCapacity = cells;
    m_fragments = reinterpret_cast<Fragment*>(m_fragmentBuffer.Allocate(cells * sizeof(Fragment)));
    m_linkCapacity = cells;
    m_links = reinterpret_cast<FragmentLink*>(m_linkBuffer.Allocate(cells * sizeof(FragmentLink)));
    if (m_fragments == nullptr || m_links == nullptr) {
        m_fragmentCapacity = 0;
        m_linkCapacity = 0;
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_fragmentCount = 0;
    m_linkCount = 0;
    m_failed = false;
    for (uint32_t n = 1; n <= 64; ++n) {
        // sum x m >> 32 == sum / n for every sum of up to 64 bytes.
        m_reciprocal[n] = (uint64_t{1} << 32) / n + 1;
    }
    return true;
}

void TileRasterizer::StartTile(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_tileLeft = left;
    m_tileTop = top;
    m_tileRight = right;
    m_tileBottom = bottom;
    const size_t rows = static_cast<size_t>(bottom - top);
    std::memset(m_heads, 0xFF, rows * static_cast<size_t>(m_tileSize) * sizeof(int32_t));
    m_fragmentCount = 0;
    m_linkCount = 0;
}

void TileRasterizer::SelectFace(bool front, float light)
{
    const MeshFace& face = front ? m_request->front : m_request->back;
    m_face.solid = face.solid != 0;
    m_face.light = light;
    for (int c = 0; c < 4; ++c) {
        m_face.planes[c] = face.planes[c];
    }
    m_face.solidPayload = 0;
    if (m_face.solid) {
        // One colour: its shaded bytes are the same for every fragment.
        for (int c = 1; c < m_face.channels; ++c) {
            m_face.solidPayload |= Shade(face.solidColor[c - 1], light) << (8 * c);
        }
    }
}

template <int kChannels>
inline uint64_t TileRasterizer::ShadePayload(const FaceState& face, int64_t texelOffset)
{
    uint64_t payload = face.alpha[texelOffset];
    if (face.solid) {
        return payload | face.solidPayload;
    }
    if (face.light == 1.0f) {
        for (int c = 1; c < kChannels; ++c) {
            payload |= static_cast<uint64_t>(face.planes[c - 1][texelOffset]) << (8 * c);
        }
        return payload;
    }
    for (int c = 1; c < kChannels; ++c) {
        payload |= Shade(face.planes[c - 1][texelOffset], face.light) << (8 * c);
    }
    return payload;
}

template <typename Record>
bool TileRasterizer::Grow(MemoryBuffer& buffer, Record*& records, uint32_t& capacity)
{
    // A tile's worth more, in a new block that keeps what the store holds.
    const uint64_t grown = static_cast<uint64_t>(capacity) + static_cast<uint64_t>(m_tileSize) * m_tileRows;
    if (grown > INT32_MAX || grown * sizeof(Record) > UINT32_MAX ||
        !buffer.Resize(static_cast<uint32_t>(grown * sizeof(Record)))) {
        SetError(kErrorOutOfMemory);
        m_failed = true;
        return false;
    }
    records = reinterpret_cast<Record*>(buffer.GetData());
    capacity = static_cast<uint32_t>(grown);
    return true;
}

void TileRasterizer::RasterTriangleSpan(const RasterTriangle& t, int32_t row, int32_t a, int32_t b)
{
    const int32_t left = std::min(a, b);
    const int32_t right = std::max(a, b);
    if (left == right || left >= m_tileRight || right <= m_tileLeft) {
        return;
    }
    // On the plane the slope along a row is the gradient itself; only where
    // an end had to be held inside the triangle's range is it recomputed.
    const int32_t start = std::max(left, m_tileLeft);
    const int32_t last = right - 1;
    double value[3];
    double slope[3];
    for (int k = 0; k < 3; ++k) {
        const double atRow = t.base[k] + row * t.gy[k];
        const double lo = atRow + left * t.gx[k];
        const double hi = atRow + last * t.gx[k];
        if (lo >= t.low[k] && lo <= t.high[k] && hi >= t.low[k] && hi <= t.high[k]) {
            slope[k] = t.gx[k];
            value[k] = atRow + start * t.gx[k];
            continue;
        }
        const double clampedLo = std::clamp(lo, t.low[k], t.high[k]);
        const double clampedHi = std::clamp(hi, t.low[k], t.high[k]);
        slope[k] = last > left ? (clampedHi - clampedLo) / (static_cast<double>(last) - left) : 0.0;
        value[k] = clampedLo + (static_cast<double>(start) - left) * slope[k];
    }
    FillSpan(row, start, std::min(right, m_tileRight), value, slope);
}

template <int kChannels>
void TileRasterizer::FillSpanOf(int32_t row, int32_t start, int32_t end, const double value[3], const double slope[3])
{
    double depth = value[0];
    double u = value[1];
    double v = value[2];
    const double depthSlope = slope[0];
    const double uSlope = slope[1];
    const double vSlope = slope[2];
    // Everything the loop touches is held locally: the stores could
    // otherwise alias this object and force reloads per subpixel.
    const FaceState face = m_face;
    const uint32_t width = static_cast<uint32_t>(m_request->textureWidth);
    const uint32_t height = static_cast<uint32_t>(m_request->textureHeight);
    const int64_t stride = m_request->textureStride;
    int32_t* heads = m_heads + static_cast<int64_t>(row - m_tileTop) * m_tileSize - m_tileLeft;
    Fragment* fragments = m_fragments;
    uint32_t fragmentCount = m_fragmentCount;
    FragmentLink* links = m_links;
    uint32_t linkCount = m_linkCount;
    int32_t lastU = INT32_MIN;
    int32_t lastV = INT32_MIN;
    int32_t made = -1;  // the fragment of the current texel, -1: none
    float madeDepth = 0.0f;
    float madeCover = kNoCover;
    for (int32_t x = start; x < end; ++x) {
        const int32_t tu = TexelIndex(u, width);
        const int32_t tv = TexelIndex(v, height);
        if (tu != lastU || tv != lastV) {
            // A new texel: shade it once; the following subpixels on the
            // same texel take the same fragment, depth included.
            lastU = tu;
            lastV = tv;
            made = -1;
            if (static_cast<uint32_t>(tu) < width && static_cast<uint32_t>(tv) < height) {
                const int64_t texelOffset = static_cast<int64_t>(tv) * stride + tu;
                if (face.alpha[texelOffset] > 0) {
                    if (fragmentCount == m_fragmentCapacity) {
                        m_fragmentCount = fragmentCount;
                        if (!Grow(m_fragmentBuffer, m_fragments, m_fragmentCapacity)) {
                            return;
                        }
                        fragments = m_fragments;
                    }
                    made = static_cast<int32_t>(fragmentCount++);
                    SetFragment(fragments[made], ShadePayload<kChannels>(face, texelOffset), static_cast<float>(depth));
                    madeDepth = fragments[made].depth;
                    madeCover = CoverOf(fragments[made]);
                }
            }
        }
        if (made >= 0) {
            int32_t& head = heads[x];
            if (head == kEmpty) {
                head = made;
            } else {
                // A second layer or more: the list goes into links, the
                // latest first. A layer behind an opaque one would never be
                // composited: it is left out.
                const float below = head >= 0 ? CoverOf(fragments[head]) : links[LinkOf(head)].cover;
                if (!(below < madeDepth)) {
                    if (linkCount + 2 > m_linkCapacity) {
                        m_linkCount = linkCount;
                        if (!Grow(m_linkBuffer, m_links, m_linkCapacity)) {
                            m_fragmentCount = fragmentCount;
                            return;
                        }
                        links = m_links;
                    }
                    int32_t next = LinkOf(head);
                    if (head >= 0) {
                        next = static_cast<int32_t>(linkCount++);
                        links[next] = {head, -1, below};
                    }
                    const auto link = static_cast<int32_t>(linkCount++);
                    links[link] = {made, next, std::min(below, madeCover)};
                    head = HeadOf(link);
                }
            }
        }
        depth += depthSlope;
        u += uSlope;
        v += vSlope;
    }
    m_fragmentCount = fragmentCount;
    m_linkCount = linkCount;
}

inline void TileRasterizer::FillSpan(int32_t row, int32_t start, int32_t end, const double value[3],
                                     const double slope[3])
{
    switch (m_face.channels) {
    case 2: FillSpanOf<2>(row, start, end, value, slope); break;
    case 3: FillSpanOf<3>(row, start, end, value, slope); break;
    case 4: FillSpanOf<4>(row, start, end, value, slope); break;
    default: FillSpanOf<5>(row, start, end, value, slope); break;
    }
}

bool TileRasterizer::DrawTriangle(const RasterTriangle& t)
{
    if (!t.valid || m_failed) {
        return !m_failed;
    }
    const int32_t boxLeft = std::max(t.boxLeft, m_tileLeft);
    const int32_t boxRight = std::min(t.boxRight, m_tileRight);
    const int32_t boxTop = std::max(t.boxTop, m_tileTop);
    const int32_t boxBottom = std::min(t.boxBottom, m_tileBottom);
    if (boxLeft >= boxRight || boxTop >= boxBottom) {
        return true;
    }
    SelectFace(t.front != 0, t.light);

    // Rows whose centre line crosses the triangle: from its top corner
    // (inclusive) to its bottom one (exclusive), the short edge changing at
    // the middle corner.
    const int top = t.order[0];
    const int middle = t.order[1];
    const int bottom = t.order[2];
    const int32_t topRow = t.rows[0];
    const int32_t middleRow = t.rows[1];
    const int32_t bottomRow = t.rows[2];
    struct Half {
        int from;
        int to;
        int32_t rowBegin;
        int32_t rowEnd;
    };
    const Half halves[2] = {
        {top, middle, std::max(topRow, boxTop), std::min(middleRow, boxBottom)},
        {middle, bottom, std::max(middleRow, boxTop), std::min(bottomRow, boxBottom)},
    };
    for (const Half& half : halves) {
        if (half.rowBegin >= half.rowEnd) {
            continue;
        }
        const EdgeCrossing shortEdge(t.x[half.from], t.y[half.from], t.x[half.to], t.y[half.to]);
        const EdgeCrossing longEdge(t.x[top], t.y[top], t.x[bottom], t.y[bottom]);
        for (int32_t row = half.rowBegin; row < half.rowEnd; ++row) {
            RasterTriangleSpan(t, row, shortEdge.FirstColumn(row), longEdge.FirstColumn(row));
            if (m_failed) {
                return false;
            }
        }
    }
    return true;
}

inline uint64_t TileRasterizer::Payload(int32_t head)
{
    return head >= 0 ? PayloadOf(m_fragments[head]) : Resolve(LinkOf(head));
}

uint64_t TileRasterizer::Resolve(int32_t link)
{
    // Front to back by depth; on equal depths the first in the list (the
    // latest stored) is taken first. Most lists hold two or three layers:
    // their depths are gathered once.
    constexpr int kAtHand = 8;
    const Fragment* layer[kAtHand];
    float depth[kAtHand];
    int count = 0;
    for (int32_t i = link; i >= 0; i = m_links[i].next) {
        if (count == kAtHand) {
            return ResolveLong(link);
        }
        layer[count] = &m_fragments[m_links[i].fragment];
        depth[count] = layer[count]->depth;
        ++count;
    }
    Composite result(m_face.channels);
    for (;;) {
        int pick = -1;
        float best = kUnreachedDepth;
        for (int k = 0; k < count; ++k) {
            if (depth[k] < best) {
                best = depth[k];
                pick = k;
            }
        }
        if (pick < 0 || !result.Add(PayloadOf(*layer[pick]))) {
            break;
        }
        depth[pick] = kTakenDepth;
    }
    return result.Payload();
}

uint64_t TileRasterizer::ResolveLong(int32_t link)
{
    Composite result(m_face.channels);
    for (;;) {
        int32_t pick = -1;
        float best = kUnreachedDepth;
        for (int32_t i = link; i >= 0; i = m_links[i].next) {
            if (m_links[i].fragment >= 0 && m_fragments[m_links[i].fragment].depth < best) {
                best = m_fragments[m_links[i].fragment].depth;
                pick = i;
            }
        }
        if (pick < 0) {
            break;
        }
        const bool more = result.Add(PayloadOf(m_fragments[m_links[pick].fragment]));
        // Taken: the link, not the fragment, which other subpixels share.
        m_links[pick].fragment = -1;
        if (!more) {
            break;
        }
    }
    return result.Payload();
}

template <int kChannels, int kFactor>
void TileRasterizer::WriteTileOf(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const MeshRenderRequest& r = *m_request;
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    constexpr uint32_t kShift = kFactor == 1 ? 0 : (kFactor == 2 ? 2 : (kFactor == 4 ? 4 : 6));
    uint8_t* output[kChannels - 1];
    for (int c = 1; c < kChannels; ++c) {
        output[c - 1] = r.output[c - 1];
    }
    for (int32_t y = top; y < bottom; ++y) {
        const int64_t outRow = static_cast<int64_t>(y) * r.outputStride;
        const int32_t* headRow = m_heads + static_cast<int64_t>(y * kFactor - m_tileTop) * m_tileSize - m_tileLeft;
        for (int32_t x = left; x < right; ++x) {
            // The payload bytes are summed in 16-bit lanes: even bytes in one
            // word, odd bytes in the other; 64 x 255 fits a lane.
            uint64_t even = 0;
            uint64_t odd = 0;
            uint32_t covered = 0;
            const int32_t* cell = headRow + x * kFactor;
            for (int32_t sy = 0; sy < kFactor; ++sy, cell += m_tileSize) {
                bool one = cell[0] >= 0;
                for (int32_t sx = 1; sx < kFactor; ++sx) {
                    one &= cell[sx] == cell[0];
                }
                if (one) {
                    // One fragment across the row: kFactor times its bytes.
                    const uint64_t bytes = PayloadOf(m_fragments[cell[0]]);
                    even += (bytes & kEvenBytes) * kFactor;
                    odd += ((bytes >> 8) & kEvenBytes) * kFactor;
                    covered += kFactor;
                    continue;
                }
                for (int32_t sx = 0; sx < kFactor; ++sx) {
                    const int32_t head = cell[sx];
                    if (head == kEmpty) {
                        continue;
                    }
                    const uint64_t bytes = Payload(head);
                    even += bytes & kEvenBytes;
                    odd += (bytes >> 8) & kEvenBytes;
                    ++covered;
                }
            }
            const int64_t out = outRow + x;
            r.outputAlpha[out] = static_cast<uint8_t>((even & 0xFFFF) >> kShift);
            if (covered == 0) {
                continue;  // nothing here: the colour bytes keep what they held
            }
            const uint64_t reciprocal = m_reciprocal[covered];
            for (int c = 1; c < kChannels; ++c) {
                const uint64_t lanes = (c & 1) != 0 ? odd : even;
                const uint64_t sum = (lanes >> (16 * (c / 2))) & 0xFFFF;
                output[c - 1][out] = static_cast<uint8_t>((sum * reciprocal) >> 32);
            }
        }
    }
}

template <int kChannels>
void TileRasterizer::WriteTileWith(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    switch (m_factor) {
    case 1: WriteTileOf<kChannels, 1>(left, top, right, bottom); break;
    case 2: WriteTileOf<kChannels, 2>(left, top, right, bottom); break;
    case 4: WriteTileOf<kChannels, 4>(left, top, right, bottom); break;
    default: WriteTileOf<kChannels, 8>(left, top, right, bottom); break;
    }
}

void TileRasterizer::WriteTile(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    switch (m_face.channels) {
    case 2: WriteTileWith<2>(left, top, right, bottom); break;
    case 3: WriteTileWith<3>(left, top, right, bottom); break;
    case 4: WriteTileWith<4>(left, top, right, bottom); break;
    default: WriteTileWith<5>(left, top, right, bottom); break;
    }
}
