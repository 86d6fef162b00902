#include "curl-plugin/engine/TileRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Positions beyond this many subpixels cannot meet any output and would
// not fit the 32-bit subpixel indices.
constexpr double kGridLimit = 268435456.0;

constexpr float kUnreachedDepth = 1000000000.0f;
constexpr float kTakenDepth = 2000000000.0f;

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

    out.front = normal.z > 0.0f ? 1 : 0;
    out.light = Light(normal, out.front != 0, shadingFraction);
    out.valid = 1;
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
    // Neither block needs clearing: every tile resets its heads, and a
    // fragment is written before a list reaches it.
    m_heads = reinterpret_cast<int32_t*>(m_headBuffer.Allocate(cells * sizeof(int32_t)));
    if (m_heads == nullptr) {
        SetError(m_headBuffer.GetError());
        return false;
    }
    m_capacity = 2 * cells;
    m_store = reinterpret_cast<Fragment*>(m_storeBuffer.Allocate(m_capacity * sizeof(Fragment)));
    if (m_store == nullptr) {
        m_capacity = 0;
        SetError(m_storeBuffer.GetError());
        return false;
    }
    m_count = 0;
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
    m_count = 0;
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

inline uint64_t TileRasterizer::ShadePayload(const FaceState& face, int64_t texelOffset)
{
    uint64_t payload = face.alpha[texelOffset];
    if (face.solid) {
        return payload | face.solidPayload;
    }
    if (face.light == 1.0f) {
        for (int c = 1; c < face.channels; ++c) {
            payload |= static_cast<uint64_t>(face.planes[c - 1][texelOffset]) << (8 * c);
        }
        return payload;
    }
    for (int c = 1; c < face.channels; ++c) {
        payload |= Shade(face.planes[c - 1][texelOffset], face.light) << (8 * c);
    }
    return payload;
}

bool TileRasterizer::Grow()
{
    const uint64_t cells = static_cast<uint64_t>(m_tileSize) * static_cast<uint64_t>(m_tileRows);
    const uint64_t capacity = m_capacity + cells;
    if (capacity * sizeof(Fragment) > UINT32_MAX ||
        !m_storeBuffer.Resize(static_cast<uint32_t>(capacity * sizeof(Fragment)))) {
        SetError(kErrorOutOfMemory);
        m_failed = true;
        return false;
    }
    m_store = reinterpret_cast<Fragment*>(m_storeBuffer.GetData());
    m_capacity = static_cast<uint32_t>(capacity);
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

inline void TileRasterizer::FillSpan(int32_t row, int32_t start, int32_t end, const double value[3],
                                     const double slope[3])
{
    double depth = value[0];
    double u = value[1];
    double v = value[2];
    const double depthSlope = slope[0];
    const double uSlope = slope[1];
    const double vSlope = slope[2];
    // Everything the loop touches is held locally: the fragment stores
    // could otherwise alias this object and force reloads per subpixel.
    const FaceState face = m_face;
    const uint32_t width = static_cast<uint32_t>(m_request->textureWidth);
    const uint32_t height = static_cast<uint32_t>(m_request->textureHeight);
    const int64_t stride = m_request->textureStride;
    int32_t* heads = m_heads + static_cast<int64_t>(row - m_tileTop) * m_tileSize - m_tileLeft;
    Fragment* store = m_store;
    uint32_t count = m_count;
    uint32_t capacity = m_capacity;
    int32_t lastU = INT32_MIN;
    int32_t lastV = INT32_MIN;
    bool made = false;
    float fragmentDepth = 0.0f;
    uint64_t payload = 0;
    for (int32_t x = start; x < end; ++x) {
        const int32_t tu = TexelIndex(u, width);
        const int32_t tv = TexelIndex(v, height);
        if (tu != lastU || tv != lastV) {
            // A new texel: shade it once; the following subpixels on the
            // same texel reuse the fragment, depth included.
            lastU = tu;
            lastV = tv;
            made = false;
            if (static_cast<uint32_t>(tu) < width && static_cast<uint32_t>(tv) < height) {
                const int64_t texelOffset = static_cast<int64_t>(tv) * stride + tu;
                if (face.alpha[texelOffset] > 0) {
                    fragmentDepth = static_cast<float>(depth);
                    payload = ShadePayload(face, texelOffset);
                    made = true;
                }
            }
        }
        if (made) {
            if (count == capacity) {
                m_count = count;
                if (!Grow()) {
                    return;
                }
                store = m_store;
                capacity = m_capacity;
            }
            Fragment& slot = store[count];
            slot.depth = fragmentDepth;
            slot.next = heads[x];
            std::memcpy(slot.payload, &payload, sizeof payload);
            heads[x] = static_cast<int32_t>(count);
            ++count;
        }
        depth += depthSlope;
        u += uSlope;
        v += vSlope;
    }
    m_count = count;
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
    const int32_t topRow = FirstCentreFrom(t.y[top]);
    const int32_t middleRow = FirstCentreFrom(t.y[middle]);
    const int32_t bottomRow = FirstCentreFrom(t.y[bottom]);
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

void TileRasterizer::Resolve(int32_t head)
{
    // Front to back by depth; on equal depths the first in the list (the
    // latest stored) is taken first.
    uint32_t alpha = 0;
    uint32_t color[4] = {};
    bool first = true;
    for (;;) {
        int32_t pick = -1;
        float best = kUnreachedDepth;
        for (int32_t i = head; i >= 0; i = m_store[i].next) {
            if (m_store[i].depth < best) {
                best = m_store[i].depth;
                pick = i;
            }
        }
        if (pick < 0) {
            break;
        }
        Fragment& f = m_store[pick];
        const uint32_t a = f.payload[0];
        if (first) {
            alpha = a;
            for (int c = 1; c < m_face.channels; ++c) {
                color[c - 1] = f.payload[c];
            }
            first = false;
        } else {
            const uint32_t denominator = (a + alpha) * 255 - a * alpha;
            for (int c = 1; c < m_face.channels; ++c) {
                color[c - 1] = (color[c - 1] * alpha * 255 + f.payload[c] * (a * 255 - a * alpha)) / denominator;
            }
            alpha = alpha + a - (a * alpha) / 255;
        }
        f.depth = kTakenDepth;
        if (alpha >= 255) {
            break;
        }
    }
    Fragment& result = m_store[head];
    result.payload[0] = static_cast<uint8_t>(alpha);
    for (int c = 1; c < m_face.channels; ++c) {
        result.payload[c] = static_cast<uint8_t>(color[c - 1]);
    }
}

void TileRasterizer::WriteTileDirect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const MeshRenderRequest& r = *m_request;
    for (int32_t y = top; y < bottom; ++y) {
        const int64_t outRow = static_cast<int64_t>(y) * r.outputStride;
        const int32_t* headRow = m_heads + static_cast<int64_t>(y - m_tileTop) * m_tileSize - m_tileLeft;
        for (int32_t x = left; x < right; ++x) {
            const int32_t head = headRow[x];
            const int64_t out = outRow + x;
            if (head < 0) {
                r.outputAlpha[out] = 0;
                continue;
            }
            if (m_store[head].next >= 0) {
                Resolve(head);
            }
            const uint8_t* payload = m_store[head].payload;
            r.outputAlpha[out] = payload[0];
            for (int c = 1; c < m_face.channels; ++c) {
                r.output[c - 1][out] = payload[c];
            }
        }
    }
}

void TileRasterizer::WriteTile(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const MeshRenderRequest& r = *m_request;
    const int32_t f = m_factor;
    if (f == 1) {
        WriteTileDirect(left, top, right, bottom);
        return;
    }
    const uint32_t shift = f == 1 ? 0 : (f == 2 ? 2 : (f == 4 ? 4 : 6));
    for (int32_t y = top; y < bottom; ++y) {
        const int64_t outRow = static_cast<int64_t>(y) * r.outputStride;
        const int32_t* headRow = m_heads + static_cast<int64_t>(y * f - m_tileTop) * m_tileSize - m_tileLeft;
        for (int32_t x = left; x < right; ++x) {
            // The payload bytes are summed in 16-bit lanes: even bytes in one
            // word, odd bytes in the other; 64 x 255 fits a lane.
            uint64_t even = 0;
            uint64_t odd = 0;
            uint32_t covered = 0;
            const int32_t* cell = headRow + x * f;
            for (int32_t sy = 0; sy < f; ++sy, cell += m_tileSize) {
                for (int32_t sx = 0; sx < f; ++sx) {
                    const int32_t head = cell[sx];
                    if (head < 0) {
                        continue;
                    }
                    if (m_store[head].next >= 0) {
                        Resolve(head);
                    }
                    uint64_t bytes;
                    std::memcpy(&bytes, m_store[head].payload, sizeof bytes);
                    even += bytes & 0x00FF00FF00FF00FFull;
                    odd += (bytes >> 8) & 0x00FF00FF00FF00FFull;
                    ++covered;
                }
            }
            const int64_t out = outRow + x;
            r.outputAlpha[out] = static_cast<uint8_t>((even & 0xFFFF) >> shift);
            if (covered == 0) {
                continue;  // nothing here: the colour bytes keep what they held
            }
            const uint64_t reciprocal = m_reciprocal[covered];
            for (int c = 1; c < m_face.channels; ++c) {
                const uint64_t lanes = (c & 1) != 0 ? odd : even;
                const uint64_t sum = (lanes >> (16 * (c / 2))) & 0xFFFF;
                r.output[c - 1][out] = static_cast<uint8_t>((sum * reciprocal) >> 32);
            }
        }
    }
}
