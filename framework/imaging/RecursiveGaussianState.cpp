/*
 * Blurs lines of doubles with a Gaussian, either by a recursive filter whose cost per sample does
 * not grow with sigma or, for small sigmas, by a short kernel applied in ImageResampler.
 * RecursiveGaussianCoefficients must fill the state first, and the caller sets its line and count;
 * a pass then works in place. The recursive route copies the line with margins into a shared work
 * buffer, filters it forwards and then backwards so that the delays cancel, and copies the middle
 * back.
 */
#include "framework/imaging/RecursiveGaussianState.h"

#include <cmath>
#include <cstring>

#include "framework/base/Arith.h"
#include "framework/imaging/ImageResampler.h"

namespace {

// The extension buffer as `count` doubles, grown when smaller; null when it
// cannot be (the line is then left as it was).
double* GrowDoubles(MemoryBuffer* buffer, int64_t count)
{
    const uint64_t bytes = uint64_t(count) * sizeof(double);
    // The size must fit 32 bits, which limits a line with its margins to 536,870,911 doubles over
    // all lanes.
    if (!buffer || count <= 0 || bytes > UINT32_MAX) {
        return nullptr;
    }
    // A buffer that is large enough is kept as it is, so a run of lines allocates only when a
    // longer one comes. Old contents are of no use; Extend writes all the samples.
    if (buffer->GetSize() < bytes && !buffer->Allocate(uint32_t(bytes))) {
        return nullptr;
    }
    return reinterpret_cast<double*>(buffer->GetData());
}

// The line with its margins: before it `fillValue` or copies of the first
// sample, after it `fillValue` or copies of the last.
template <int Lanes>
void Extend(const RecursiveGaussianState& state, double* g, int64_t n, int64_t left, int64_t total)
{
    const double* line = state.line;
    for (int64_t k = 0; k < left; ++k) {
        for (int j = 0; j < Lanes; ++j) {
            g[k * Lanes + j] = state.fillOutside ? double(state.fillValue) : line[j];
        }
    }
    std::memcpy(g + left * Lanes, line, size_t(n) * Lanes * sizeof(double));
    for (int64_t k = left + n; k < total; ++k) {
        for (int j = 0; j < Lanes; ++j) {
            g[k * Lanes + j] = state.fillOutside ? double(state.fillValue) : line[(n - 1) * Lanes + j];
        }
    }
}

// Two lanes side by side: the compiler keeps each operation's order per lane,
// so every lane computes exactly what the single pass computes.
typedef double LanePair __attribute__((vector_size(16)));

// Needs an even lane count. Loading and storing go through memcpy, so the doubles need not be
// aligned to 16 bytes.
template <int Lanes>
struct LaneBlock {
    static constexpr int kPairs = Lanes / 2;
    LanePair v[kPairs];

    static LaneBlock Load(const double* from)
    {
        LaneBlock block;
        std::memcpy(block.v, from, sizeof block.v);
        return block;
    }
    void Store(double* to) const { std::memcpy(to, v, sizeof v); }
};

// One causal pass over `total` samples, forwards (step +1) or backwards
// (step -1). The samples before the start count as equal to the first output.
template <int Lanes>
void CausalPass(const RecursiveGaussianState& state, double* g, int64_t total, int step)
{
    const double a1 = state.feedback1;
    const double a2 = state.feedback2;
    const double a3 = state.feedback3;
    const double b = state.gain;
    const int64_t first = step > 0 ? 0 : total - 1;
    double y1[Lanes];
    double y2[Lanes];
    double y3[Lanes];
    double* at = g + first * Lanes;
    for (int j = 0; j < Lanes; ++j) {
        // The gain is 1 minus the feedback sum, so this factor is 1 up to rounding and the first
        // sample keeps its value.
        at[j] = (b + a1 + a2 + a3) * at[j];
        y1[j] = at[j];
    }
    if (total > 1) {
        at += step * Lanes;
        for (int j = 0; j < Lanes; ++j) {
            at[j] = b * at[j] + (a1 + a2 + a3) * y1[j];
            y2[j] = y1[j];
            y1[j] = at[j];
        }
    }
    if (total > 2) {
        at += step * Lanes;
        for (int j = 0; j < Lanes; ++j) {
            // Only two outputs exist so far; the older one also stands in for the third.
            at[j] = b * at[j] + a1 * y1[j] + (a2 + a3) * y2[j];
            y3[j] = y2[j];
            y2[j] = y1[j];
            y1[j] = at[j];
        }
    }
    if constexpr (Lanes % 2 == 0) {
        using Block = LaneBlock<Lanes>;
        Block p1 = Block::Load(y1);
        Block p2 = Block::Load(y2);
        Block p3 = Block::Load(y3);
        for (int64_t i = 3; i < total; ++i) {
            at += step * Lanes;
            Block x = Block::Load(at);
            for (int k = 0; k < Block::kPairs; ++k) {
                const LanePair value = b * x.v[k] + a1 * p1.v[k] + a2 * p2.v[k] + a3 * p3.v[k];
                // The history shifts oldest first; in another order a value would be overwritten
                // before it is passed on.
                p3.v[k] = p2.v[k];
                p2.v[k] = p1.v[k];
                p1.v[k] = value;
            }
            p1.Store(at);
        }
    } else {
        for (int64_t i = 3; i < total; ++i) {
            at += step * Lanes;
            for (int j = 0; j < Lanes; ++j) {
                const double value = b * at[j] + a1 * y1[j] + a2 * y2[j] + a3 * y3[j];
                at[j] = value;
                y3[j] = y2[j];
                y2[j] = y1[j];
                y1[j] = value;
            }
        }
    }
}

// Filters state.line in place. An empty or null line, or a work buffer that cannot be had, leaves
// it unchanged.
template <int Lanes>
void Pass(RecursiveGaussianState& state)
{
    const int64_t n = state.count;
    if (n == 0 || !state.line) {
        return;
    }
    if (state.useKernel) {
        if constexpr (Lanes == 1) {
            ImageResampler::ApplySmallKernel(state);
        } else {
            ImageResampler::ApplySmallKernelLanes(state);
        }
        return;
    }
    // Half of the margin goes on each side, an odd one leaving the extra sample at the end. Sigma
    // 2 gives 14, so 100 samples become 114 with 7 in front.
    const int64_t margin = TruncToInt(7.0 * state.sigma);
    if (margin < 0) {
        return;
    }
    const int64_t total = n + margin;
    const int64_t left = margin / 2;
    double* g = GrowDoubles(state.workBuffer, total * Lanes);
    if (!g) {
        return;
    }
    Extend<Lanes>(state, g, n, left, total);
    CausalPass<Lanes>(state, g, total, 1);
    // Runs on the output of the forward pass, from the last sample to the first; one direction
    // alone would shift the line.
    CausalPass<Lanes>(state, g, total, -1);
    const double* from = g + left * Lanes;
    for (int64_t k = 0; k < n * Lanes; ++k) {
        const double value = from[k];
        // Only the line's own samples return, limited to the range of 8-bit samples.
        state.line[k] = value < 0.0 ? 0.0 : (value > 255.0 ? 255.0 : value);
    }
}

}  // namespace

// The state keeps the pointer to `workBuffer`, so the buffer must outlive the passes, and states
// that share it must not run at the same time.
void RecursiveGaussianCoefficients(double sigma, RecursiveGaussianState& state, MemoryBuffer* workBuffer,
                                   uint8_t fillOutside, uint8_t fillValue)
{
    const double s = sigma;
    // The square root is used only below 2.5, where its argument stays positive: at 2.5 it would
    // still be about 0.33. Sigma 2 gives q of about 1.153.
    const double q = s >= 2.5 ? 0.98711 * s - 0.9633 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * s);
    const double q2 = q * q;
    const double q3 = q2 * q;
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    state.feedback1 = (2.44413 * q + 2.85619 * q2 + 1.26661 * q3) / b0;
    state.feedback2 = -(1.4281 * q2 + 1.26661 * q3) / b0;
    state.feedback3 = 0.422205 * q3 / b0;
    // Makes gain and feedback add up to 1, so a constant line comes out unchanged.
    state.gain = 1.0 - (state.feedback1 + state.feedback2 + state.feedback3);
    state.sigma = s;
    state.workBuffer = workBuffer;
    state.fillOutside = fillOutside;
    state.fillValue = fillValue;
    state.useKernel = 0;
    if (s >= 1.5) {
        return;
    }
    state.useKernel = 1;
    const double t = s < 0.1 ? 0.1 : 1.5 * s + 0.1;
    // Sigma 1 gives t = 1.6 and 2 + 6 = 8 entries. Below sigma 1.5, t stays under 2.35 and the
    // length at 10 or less.
    const int32_t length = 2 + TruncToInt(3.8 * t);
    state.kernelLength = uint16_t(length);
    if (length >= 20 || length < 1) {
        // The recursive coefficients are already set above, so turning the kernel off is enough to
        // fall back to them.
        state.useKernel = 0;
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        // One half of the symmetric kernel, from the centre outwards, with 1000 at the centre and
        // no normalisation: for t = 1.6 the next weight is about 823.
        state.kernel[i] = 1000.0 * std::exp(-double(i) * i / (2.0 * t * t));
    }
}

void RecursiveGaussianPass(RecursiveGaussianState& state)
{
    Pass<1>(state);
}

// Here the count is per lane: the line holds count * kGaussianLanes doubles, with the lanes'
// samples side by side.
void RecursiveGaussianPassLanes(RecursiveGaussianState& state)
{
    Pass<kGaussianLanes>(state);
}
