#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/ProgressSink.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/RecursiveGaussianState.h"

class BevelShading;

// One side of a resampling: up to five 8-bit planes sharing a row stride.
struct PlaneSet {
    static constexpr int kMaxPlanes = 5;
    uint8_t* first = nullptr;  // the same as planes[0]
    uint8_t* planes[kMaxPlanes] = {};
    int32_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t count = 0;
    uint8_t alpha = 0;  // 1: the last plane is alpha
};

// Moves 8-bit planar pixels from a source description to a destination
// description: copies, tiles, scales (area weights when enlarging, sampled
// box means when shrinking) and convolves. It never owns either side's planes.
// The jigsaw pieces' effects are operations of this class too (one source
// file each): they read the source and write a destination of the same plane
// count and size, keep their scratch memory in the work buffers between
// pieces, and refuse (error 1, destination untouched) what they cannot take.
class ImageResampler : public BaseObject {
public:
    ImageResampler() = default;
    ~ImageResampler() override = default;
    ImageResampler(const ImageResampler&) = delete;
    ImageResampler& operator=(const ImageResampler&) = delete;

    void SetFillValue(uint8_t value) { m_fillValue = value; }
    void SetProgressSink(ProgressSink* sink) { m_sink = sink; }

    [[nodiscard]] bool SetSource(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                                 uint8_t alpha, uint16_t width, uint16_t height);
    [[nodiscard]] bool SetDestination(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                                      uint8_t alpha, uint16_t width, uint16_t height);
    // The same with the sides as the piece engine keeps them (i32); a side
    // beyond 0..65535 is refused (error 1), never cut down to 16 bits.
    [[nodiscard]] bool SetSource(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                                 uint8_t alpha, int32_t width, int32_t height);
    [[nodiscard]] bool SetDestination(uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride, uint8_t count,
                                      uint8_t alpha, int32_t width, int32_t height);
    // Planes one after another in one block: plane k at first + k x stride x height.
    [[nodiscard]] bool SetSourcePlanes(uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha, uint16_t width,
                                       uint16_t height);
    [[nodiscard]] bool SetDestinationPlanes(uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha,
                                            uint16_t width, uint16_t height);
    [[nodiscard]] bool SetSourceImage(PlanarImage* image);
    [[nodiscard]] bool SetDestinationImage(PlanarImage* image);
    const PlaneSet& GetSource() const { return m_source; }
    const PlaneSet& GetDestination() const { return m_destination; }

    [[nodiscard]] bool Tile();
    [[nodiscard]] bool ResampleArea(bool keepAspect);
    [[nodiscard]] bool Resize(bool keepAspect);
    // size: kernel width in the low 16 bits, kernel height in the high 16 bits.
    [[nodiscard]] bool Convolve(const int16_t* kernel, uint32_t size, bool alphaToo);
    [[nodiscard]] bool Sharpen(bool alphaToo);

    // Piece effects. The colour planes are every plane but the last when the
    // alpha flag is set; with the alpha flag the source's last plane is also
    // the piece's mask (inside where it is above 0).
    [[nodiscard]] bool BrightnessContrast(int8_t brightness, int8_t contrast, uint8_t mid);
    // colour: one byte per colour plane.
    [[nodiscard]] bool ColorOverlay(const uint8_t* colour, uint8_t opacity);
    // Source: a piece's own planes (its alpha last); destination: the output
    // planes over the piece's box. Lays the piece in with an opacity factor:
    // the colours mix by the piece's alpha, the opacity lowers only the alpha.
    [[nodiscard]] bool CompositeWithOpacity(uint8_t opacity, bool accumulate);
    [[nodiscard]] bool MotionBlur(double angle, double length, bool includeAlpha, bool masked);
    [[nodiscard]] bool GaussianBlur(double radius, bool includeAlpha, bool masked);
    // Greys the source's three colour planes in place.
    [[nodiscard]] bool AverageToGrey();
    [[nodiscard]] bool HueSaturationLightness(int16_t hue, int16_t saturation, int16_t lightness,
                                              uint8_t lightnessFirst);
    [[nodiscard]] bool Bevel(uint16_t size, uint16_t depth, double soften, float lightX, float lightY, float lightZ,
                             const uint8_t* highlightColour, uint8_t highlightOpacity, const uint8_t* shadowColour,
                             uint8_t shadowOpacity);
    // Whether the bevel of this size and softening goes a row at a time: a
    // colour row then needs only itself and the mask rows within the height
    // blur's reach, so the rows can be shared out in bands.
    static bool BevelGoesByRows(uint16_t size, double soften);
    // The scratch memory of such a bevel over a piece `width` wide, had in
    // advance, so that BevelRows then needs no more; false without memory.
    [[nodiscard]] bool ReserveBevelRows(uint16_t size, int32_t width);
    // Bevel's colour rows [top, bottom) alone, sides bound as for Bevel to
    // the whole piece; the mask plane is not written, so several resamplers
    // can take a band each of one piece in place at once. Only a bevel that
    // goes by rows is taken (error 1 otherwise).
    [[nodiscard]] bool BevelRows(int32_t top, int32_t bottom, uint16_t size, uint16_t depth, double soften,
                                 float lightX, float lightY, float lightZ, const uint8_t* highlightColour,
                                 uint8_t highlightOpacity, const uint8_t* shadowColour, uint8_t shadowOpacity);

    // Line helpers the effects share.
    // Samples outside the piece (mask 0) take their nearest inside neighbour's
    // value, so that the surroundings do not bleed into the piece; a line with
    // nothing inside becomes 128s.
    static void FillMaskedLine(const uint8_t* samples, double* out, int16_t length, const uint8_t* mask);
    // The sampled-kernel branch of the Gaussian line filter (sigma below 1.5).
    static void ApplySmallKernel(RecursiveGaussianState& state);
    static void ApplySmallKernelLanes(RecursiveGaussianState& state);
    // Integer line offset and fraction of each of `count` columns (or rows)
    // for slanted lines at `angle` degrees (0 < angle <= 45: u = i x tan(angle);
    // 45 < angle <= 90: u = i x cot(angle)).
    static void SlantOffsets(double angle, int32_t count, int16_t* offsets, float* fractions);

    // The colour model of the hue/saturation/lightness effect.
    static void RgbToHsl(uint8_t r, uint8_t g, uint8_t b, double& hue, double& lightness, double& saturation);
    static double HueToChannel(double m1, double m2, double hue);
    static void HslToRgb(double hue, double lightness, double saturation, uint8_t& r, uint8_t& g, uint8_t& b);
    static void LightnessStep(uint8_t* r, uint8_t* g, uint8_t* b, int32_t lightness);

    // The longest line the line filters take: FillMaskedLine's length and the
    // slant offsets are 16-bit.
    static constexpr int32_t kMaxFilteredLine = 32767;

    // Area-path tables (defined with the algorithm).
    struct Piece;
    struct AxisPieces;

protected:
    // Where the scaled picture lands inside the destination.
    struct OutputArea {
        double scaleX, scaleY;
        int32_t width, height;
        int32_t offsetX, offsetY;
    };

    // Work storage for effect operations; grown on demand, freed with the resampler.
    static constexpr int kWorkBufferCount = 9;
    enum WorkBuffer {
        kWorkLanes,  // kGaussianLanes interleaved lines of doubles
        kWorkExtension,  // the line filter's margins
        kWorkMaskedLine,  // one line of doubles from FillMaskedLine
        kWorkOffsets,  // slant offsets (i16)
        kWorkFractions,  // slant fractions (f32)
        kWorkSamples,  // a line's bytes, then its mask bytes (one line per lane)
        kWorkHeightMap,  // the bevel's height field (f32)
        kWorkHighlight,  // the bevel's highlight amounts
        kWorkShadow,  // the bevel's shadow amounts
    };

    [[nodiscard]] bool Describe(PlaneSet& set, uint8_t* const planes[PlaneSet::kMaxPlanes], int32_t stride,
                                uint8_t count, uint8_t alpha, uint16_t width, uint16_t height);
    [[nodiscard]] bool DescribeBlock(PlaneSet& set, uint8_t* first, int32_t stride, uint8_t count, uint8_t alpha,
                                     uint16_t width, uint16_t height);
    [[nodiscard]] bool DescribeImage(PlaneSet& set, PlanarImage* image);
    // Positive sizes, a stride of at least the width, every plane given.
    [[nodiscard]] static bool UsableSide(const PlaneSet& set);
    // Both sides usable and with equal plane counts; error 1 otherwise.
    [[nodiscard]] bool CheckSides();
    [[nodiscard]] bool SameSize() const;
    // CheckSides and equal sizes: what every effect needs; error 1 otherwise.
    [[nodiscard]] bool CheckEffectSides();
    int ColourPlanes() const { return m_source.alpha && m_source.count > 0 ? m_source.count - 1 : m_source.count; }
    const uint8_t* SourceMask() const
    {
        return m_source.alpha && m_source.count > 0 ? m_source.planes[m_source.count - 1] : nullptr;
    }
    // Work buffer `index` with at least `bytes` bytes (contents not kept), or
    // null with the buffer's error (17) taken over.
    uint8_t* GrowWork(int index, uint64_t bytes);
    // A per-pixel table applied to one colour plane.
    void MapPlane(int plane, const uint8_t table[256]);

    // Room for kGaussianLanes interleaved lines of `length` doubles, or null
    // with the error taken over.
    double* LaneBuffer(int32_t length);
    // The rows of one plane, source to destination; false without memory.
    [[nodiscard]] bool GaussianRows(RecursiveGaussianState& state, int plane, bool masked);
    // The columns of one destination plane, in place; the lanes must hold its height.
    void GaussianColumns(RecursiveGaussianState& state, int plane);
    [[nodiscard]] bool MotionBlurHorizontal(double length, bool includeAlpha, bool masked);
    [[nodiscard]] bool MotionBlurVertical(double length, bool includeAlpha, bool masked);
    [[nodiscard]] bool MotionBlurAngle(double angle, double length, bool includeAlpha, bool masked);
    [[nodiscard]] bool BevelHeightMap(RecursiveGaussianState& state, float*& map);
    [[nodiscard]] bool BevelAmounts(const BevelShading& shading, const float* map);
    [[nodiscard]] bool SoftenAmounts(double soften);
    void BevelBlend(const uint8_t* highlightColour, const uint8_t* shadowColour);
    // The row-by-row bevel's scratch: a piece's width of height rows and amounts.
    struct BevelRowScratch {
        float* floats;
        double* doubles;
        uint8_t* highlight;
        uint8_t* shadow;
    };
    [[nodiscard]] bool GrowBevelRows(const RecursiveGaussianState& state, int32_t width, BevelRowScratch& scratch);
    // Error 1 unless the sides take a bevel with these colours.
    [[nodiscard]] bool CheckBevelSides(const uint8_t* highlightColour, const uint8_t* shadowColour);
    // The bevel's rows [top, bottom) a row at a time, for a height blur of
    // short reach and no softening.
    [[nodiscard]] bool BevelByRows(const RecursiveGaussianState& state, const BevelShading& shading,
                                   const uint8_t* highlightColour, const uint8_t* shadowColour, int32_t top,
                                   int32_t bottom);
    void CopyPlane(int plane);
    OutputArea ComputeOutputArea(bool keepAspect) const;
    void FillBorderRow(int plane, int32_t row, const OutputArea& area);

    // Progress protocol: report the truncated running value, then poll the sink.
    [[nodiscard]] bool Report(double value);

    [[nodiscard]] bool AreaPlane(int plane, const OutputArea& area, const AxisPieces& columns, const AxisPieces& rows,
                                 double step, double& progress);
    [[nodiscard]] bool BoxShrink(const OutputArea& area);

    MemoryBuffer m_work[kWorkBufferCount];
    uint8_t m_fillValue = 0;
    ProgressSink* m_sink = nullptr;
    PlaneSet m_source;
    PlaneSet m_destination;
};
