/*
 * Shades a piece as a relief: the mask is blurred into a height field, neighbouring heights yield
 * a highlight and a shadow amount for each pixel, and these amounts mix two colours into the
 * colour planes. Bevel picks between two routes. One makes the whole height map and whole amount
 * maps, which can then be softened; the other walks down the piece with one row of amounts at a
 * time and can also serve a band of rows. Both keep their scratch in the resampler's work buffers,
 * which they reuse at different sizes, so nothing in those buffers outlives a call.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/imaging/BevelHeightRows.h"
#include "framework/imaging/BevelShading.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/LaneFilter.h"

namespace {

// Height-field blur per unit of bevel size: size / 3.32.
constexpr double kSizeToSigma = 0.30120481927710846;
// The light of a new piece, used in place of a light that has no direction.
constexpr float kDefaultLight[3] = {-0.468293f, 0.749269f, 0.468293f};

// The direction towards the light as the shading uses it (x mirrored), of
// unit length. A zero or non-finite vector (a damaged file) has no
// direction: the default light stands in for it.
void NormaliseLight(float x, float y, float z, float light[3])
{
    // Squaring in double keeps large finite floats from overflowing and tiny ones from vanishing,
    // so the fallback below is reached only by a zero vector or one with an infinite or NaN part.
    double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (!std::isfinite(length) || !(length > 0.0)) {
        x = kDefaultLight[0];
        y = kDefaultLight[1];
        z = kDefaultLight[2];
        length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    }
    // The light (3, 0, 4) has length 5 and becomes (-0.6, 0, 0.8).
    light[0] = float(-x / length);
    light[1] = float(y / length);
    light[2] = float(z / length);
}

// Bevel and BevelRows both get their shading here, so a piece done in bands is lit exactly like
// one done whole.
BevelShading ShadingFor(uint16_t depth, float lightX, float lightY, float lightZ, uint8_t highlightOpacity,
                        uint8_t shadowOpacity)
{
    float light[3];
    NormaliseLight(lightX, lightY, lightZ, light);
    return BevelShading(depth, light, highlightOpacity, shadowOpacity);
}

// The height field's blur; the world outside the map lies at height 0.
RecursiveGaussianState HeightBlur(uint16_t size, MemoryBuffer* extension)
{
    RecursiveGaussianState state;
    // A size of 10 gives a sigma of about 3.01. The extension may be null when the state is only
    // asked which route it allows and filters nothing.
    RecursiveGaussianCoefficients(size * kSizeToSigma, state, extension, 1, 0);
    return state;
}

// Softening filters the amounts down the columns too and so needs whole maps, which rules out the
// row route. Written as !(soften > 0), a zero, negative or NaN softening counts as none, in step
// with the soften > 0 test in Bevel.
bool GoesByRows(const RecursiveGaussianState& state, double soften)
{
    return !(soften > 0) && BevelHeightRows::Takes(state);
}

}  // namespace

// The map has a border one cell wide on every side, so image pixel (x, y) lies in cell (x + 1, y +
// 1); a 100 x 50 piece needs 102 x 52 cells. The border gives edge pixels a neighbour to slope
// towards. The map belongs to the work buffer and is valid only until that buffer is grown again.
bool ImageResampler::BevelHeightMap(RecursiveGaussianState& state, float*& map)
{
    const int32_t width = m_source.width + 2;
    const int32_t height = m_source.height + 2;
    map = reinterpret_cast<float*>(GrowWork(kWorkHeightMap, uint64_t(width) * height * sizeof(float)));
    // The same lanes serve the row pass and the column pass, so they must hold the longer side.
    double* lanes = LaneBuffer(std::max(width, height));
    if (!map || !lanes) {
        return false;
    }
    const uint8_t* alpha = SourceMask();
    // The buffer may still hold an earlier piece's heights, so the border has to be cleared each
    // time.
    std::fill(map, map + width, 0.0f);
    std::fill(map + int64_t(height - 1) * width, map + int64_t(height) * width, 0.0f);
    for (int32_t y = 0; y < m_source.height; ++y) {
        float* cells = map + int64_t(y + 1) * width;
        const uint8_t* row = alpha ? alpha + int64_t(y) * m_source.stride : nullptr;
        cells[0] = 0.0f;
        for (int32_t x = 0; x < m_source.width; ++x) {
            // Without a mask the whole rectangle stands at full height, and only its outer edges
            // slope.
            cells[x + 1] = row ? float(row[x]) : 255.0f;
        }
        cells[width - 1] = 0.0f;
    }
    // The two passes work in place and include the border cells, which can therefore end up above
    // 0.
    FilterRows(state, lanes, map, width, width, height);
    FilterColumns(state, lanes, map, width, width, height);
    return true;
}

// Turns the blurred map into two byte maps, packed at exactly `width` bytes a row whatever the
// planes' stride. SoftenAmounts and BevelBlend rely on that packing.
bool ImageResampler::BevelAmounts(const BevelShading& shading, const float* map)
{
    const int32_t width = m_source.width;
    const int32_t height = m_source.height;
    const uint64_t cells = uint64_t(width) * height;
    uint8_t* highlight = GrowWork(kWorkHighlight, cells);
    uint8_t* shadow = GrowWork(kWorkShadow, cells);
    if (!highlight || !shadow) {
        return false;
    }
    const int32_t mapWidth = width + 2;
    for (int32_t y = 0; y < height; ++y) {
        // Rows y - 1 and y of the image in map cells.
        const float* above = map + int64_t(y) * mapWidth;
        shading.ShadeRow(above, above + mapWidth, width, highlight + int64_t(y) * width, shadow + int64_t(y) * width);
    }
    return true;
}

// Blurs both amount maps in place. BevelAmounts must have filled them for this same piece, because
// the buffers are fetched here without being grown or checked.
bool ImageResampler::SoftenAmounts(double soften)
{
    const int32_t width = m_source.width;
    const int32_t height = m_source.height;
    double* lanes = LaneBuffer(std::max(width, height));
    if (!lanes) {
        return false;
    }
    RecursiveGaussianState state;
    // The softening is itself the sigma, with no scaling as for the bevel size. It can share the
    // extension buffer because the height blur has finished by now.
    RecursiveGaussianCoefficients(soften, state, &m_work[kWorkExtension], 1, 0);
    uint8_t* highlight = m_work[kWorkHighlight].GetData();
    uint8_t* shadow = m_work[kWorkShadow].GetData();
    FilterRows(state, lanes, highlight, width, width, height);
    FilterRows(state, lanes, shadow, width, width, height);
    FilterColumns(state, lanes, highlight, width, width, height);
    FilterColumns(state, lanes, shadow, width, width, height);
    return true;
}

void ImageResampler::BevelBlend(const uint8_t* highlightColour, const uint8_t* shadowColour)
{
    const int32_t width = m_source.width;
    const uint8_t* highlight = m_work[kWorkHighlight].GetData();
    const uint8_t* shadow = m_work[kWorkShadow].GetData();
    // With no colour planes the loop never runs, which is why CheckBevelSides lets the colours be
    // null in that case.
    for (int p = 0; p < ColourPlanes(); ++p) {
        for (int32_t y = 0; y < m_source.height; ++y) {
            BevelShading::BlendRow(m_source.planes[p] + int64_t(y) * m_source.stride,
                                   m_destination.planes[p] + int64_t(y) * m_destination.stride,
                                   highlight + int64_t(y) * width, shadow + int64_t(y) * width, width,
                                   highlightColour[p], shadowColour[p]);
        }
    }
}

// Sizes depend only on the blur and the width, so a second call with the same values asks for the
// same amounts; ReserveBevelRows builds on this. The pointers are borrowed from the work buffers
// and hold until those are grown again.
bool ImageResampler::GrowBevelRows(const RecursiveGaussianState& state, int32_t width, BevelRowScratch& scratch)
{
    scratch.floats =
        reinterpret_cast<float*>(GrowWork(kWorkHeightMap, BevelHeightRows::FloatsFor(width, state) * sizeof(float)));
    scratch.doubles =
        reinterpret_cast<double*>(GrowWork(kWorkLanes, BevelHeightRows::DoublesFor(width, state) * sizeof(double)));
    scratch.highlight = GrowWork(kWorkHighlight, uint64_t(width));
    scratch.shadow = GrowWork(kWorkShadow, uint64_t(width));
    return scratch.floats && scratch.doubles && scratch.highlight && scratch.shadow;
}

// Needs one height row more than it shades: rows 10 to 12 (bottom excluded) take map rows 10, 11
// and 12. Only colour planes are written, so in place the mask still reads unchanged for the rows
// that follow.
bool ImageResampler::BevelByRows(const RecursiveGaussianState& state, const BevelShading& shading,
                                 const uint8_t* highlightColour, const uint8_t* shadowColour, int32_t top,
                                 int32_t bottom)
{
    const int32_t width = m_source.width;
    BevelRowScratch scratch{};
    if (!GrowBevelRows(state, width, scratch)) {
        return false;
    }
    uint8_t* highlight = scratch.highlight;
    uint8_t* shadow = scratch.shadow;
    BevelHeightRows rows(SourceMask(), m_source.stride, width, m_source.height, state, scratch.floats, scratch.doubles);
    // Image row y lies on map rows y (above) and y + 1.
    rows.StartAt(top);
    BevelHeightRows::Span aboveSpan;
    const float* above = rows.NextRow(aboveSpan);
    for (int32_t y = top; y < bottom; ++y) {
        BevelHeightRows::Span hereSpan;
        const float* here = rows.NextRow(hereSpan);
        // Pixel x stands on cells x and x + 1: beyond the spans the ground is flat.
        int32_t first = width;
        int32_t end = 0;
        for (const BevelHeightRows::Span& span : {aboveSpan, hereSpan}) {
            if (!span.Empty()) {
                // Cell c is touched by pixels c - 1 and c, hence the step back by one. Spans of
                // cells [5, 9) and [4, 8) make pixels [3, 9) the shaded part.
                first = std::min(first, span.first - 1);
                end = std::max(end, span.end);
            }
        }
        // Spans count map cells, which run one past the image on either side, so the pixel range
        // is cut back to the row.
        first = std::max(first, 0);
        end = std::min(end, width);
        if (first < end) {
            shading.ShadeRow(above + first, here + first, end - first, highlight + first, shadow + first);
        } else {
            // A wholly flat row becomes a left part of full width and an empty right part, so the
            // fills and copies below cover each pixel once.
            first = end = width;
        }
        // Equal amounts move no colour: where the ground is flat the pixels
        // then stay as they are, and only the shaded part is blended.
        const bool flatKeeps = shading.FlatHighlight() == shading.FlatShadow();
        if (!flatKeeps) {
            // The amount rows are reused from row to row, so outside the shaded part they still
            // hold older values and must be set before the full row is blended.
            std::fill(highlight, highlight + first, shading.FlatHighlight());
            std::fill(shadow, shadow + first, shading.FlatShadow());
            std::fill(highlight + end, highlight + width, shading.FlatHighlight());
            std::fill(shadow + end, shadow + width, shading.FlatShadow());
        }
        const int32_t from = flatKeeps ? first : 0;
        const int32_t to = flatKeeps ? end : width;
        for (int p = 0; p < ColourPlanes(); ++p) {
            const uint8_t* source = m_source.planes[p] + int64_t(y) * m_source.stride;
            uint8_t* destination = m_destination.planes[p] + int64_t(y) * m_destination.stride;
            // In place the flat pixels are already there, and memcpy must not be given overlapping
            // memory. When the flat amounts differ, the blend writes the full row and no copy is
            // needed.
            if (flatKeeps && source != destination) {
                std::memcpy(destination, source, size_t(first));
                std::memcpy(destination + end, source + end, size_t(width - end));
            }
            if (from < to) {
                BevelShading::BlendRow(source + from, destination + from, highlight + from, shadow + from, to - from,
                                       highlightColour[p], shadowColour[p]);
            }
        }
        // This row's heights serve as the upper row of the next, so each turn computes just one
        // new row. It relies on a row staying intact through the following NextRow call.
        above = here;
        aboveSpan = hereSpan;
    }
    return true;
}

bool ImageResampler::CheckBevelSides(const uint8_t* highlightColour, const uint8_t* shadowColour)
{
    if (!CheckEffectSides()) {
        return false;
    }
    // The height map's sides, border included, have to fit 16 bits: a width of 65533 passes, 65534
    // is refused.
    if ((ColourPlanes() > 0 && (!highlightColour || !shadowColour)) || m_source.width + 2 > UINT16_MAX ||
        m_source.height + 2 > UINT16_MAX) {
        SetError(kErrorBadArgument);
        return false;
    }
    return true;
}

bool ImageResampler::Bevel(uint16_t size, uint16_t depth, double soften, float lightX, float lightY, float lightZ,
                           const uint8_t* highlightColour, uint8_t highlightOpacity, const uint8_t* shadowColour,
                           uint8_t shadowOpacity)
{
    if (!CheckBevelSides(highlightColour, shadowColour)) {
        return false;
    }
    const BevelShading shading = ShadingFor(depth, lightX, lightY, lightZ, highlightOpacity, shadowOpacity);
    RecursiveGaussianState state = HeightBlur(size, &m_work[kWorkExtension]);
    // A blur of short reach without softening goes row by row over the
    // piece's outline; otherwise the whole maps are made. Either way every
    // buffer is had before the destination is touched: a failure leaves it
    // as it was.
    if (GoesByRows(state, soften)) {
        if (!BevelByRows(state, shading, highlightColour, shadowColour, 0, m_source.height)) {
            return false;
        }
    } else {
        float* map = nullptr;
        // The order matters: the amounts are read from the finished, blurred map.
        if (!BevelHeightMap(state, map) || !BevelAmounts(shading, map)) {
            return false;
        }
        if (soften > 0 && !SoftenAmounts(soften)) {
            return false;
        }
        BevelBlend(highlightColour, shadowColour);
    }
    // With alpha, ColourPlanes() is also the index of the mask plane, which passes through
    // unchanged. Without alpha it equals the count and there is nothing to copy. BevelRows leaves
    // this step out.
    if (ColourPlanes() < m_source.count) {
        CopyPlane(ColourPlanes());
    }
    return true;
}

// Builds the blur state only to ask about its reach; no buffer is needed, so this works without a
// resampler.
bool ImageResampler::BevelGoesByRows(uint16_t size, double soften)
{
    return GoesByRows(HeightBlur(size, nullptr), soften);
}

// Helps only if BevelRows later gets the same size and a piece no wider. It does not test whether
// that bevel goes by rows; BevelGoesByRows answers that.
bool ImageResampler::ReserveBevelRows(uint16_t size, int32_t width)
{
    BevelRowScratch scratch{};
    return GrowBevelRows(HeightBlur(size, &m_work[kWorkExtension]), width, scratch);
}

// Each band computes the height rows it needs from the mask and takes nothing from its neighbours:
// with bands [0, 50) and [50, 100), both work out map row 50.
bool ImageResampler::BevelRows(int32_t top, int32_t bottom, uint16_t size, uint16_t depth, double soften, float lightX,
                               float lightY, float lightZ, const uint8_t* highlightColour, uint8_t highlightOpacity,
                               const uint8_t* shadowColour, uint8_t shadowOpacity)
{
    if (!CheckBevelSides(highlightColour, shadowColour)) {
        return false;
    }
    const RecursiveGaussianState state = HeightBlur(size, &m_work[kWorkExtension]);
    // An empty band (top equal to bottom) is accepted and writes no pixels.
    if (!GoesByRows(state, soften) || top < 0 || top > bottom || bottom > m_source.height) {
        SetError(kErrorBadArgument);
        return false;
    }
    const BevelShading shading = ShadingFor(depth, lightX, lightY, lightZ, highlightOpacity, shadowOpacity);
    return BevelByRows(state, shading, highlightColour, shadowColour, top, bottom);
}
