#include "framework/imaging/BevelShading.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Arith.h"

namespace {

// An amount: through single precision, truncated toward zero, held to a
// byte (NaN counts as 0).
inline int32_t AmountOf(float value)
{
    return int32_t(value > 0.0f ? std::min(value, 255.0f) : 0.0f);
}

}  // namespace

BevelShading::BevelShading(uint16_t depth, const float light[3], uint8_t highlightOpacity, uint8_t shadowOpacity)
    : m_slope(depth * 0.01), m_lightX(light[0]), m_lightY(light[1]), m_lightZ(light[2]),
      m_flat(std::max(double(light[2]), 1e-6)), m_highlightScale(highlightOpacity / (1.0 - m_flat)),
      m_shadowScale(shadowOpacity / m_flat), m_shadowOpacity(shadowOpacity)
{
    const float level[2] = {0.0f, 0.0f};
    ShadeRow(level, level, 1, &m_flatHighlight, &m_flatShadow);
}

void BevelShading::ShadeRow(const float* __restrict above, const float* __restrict here, int32_t count,
                            uint8_t* __restrict highlight, uint8_t* __restrict shadow) const
{
    const double k = m_slope;
    const double lx = m_lightX;
    const double ly = m_lightY;
    const double lz = m_lightZ;
    const double flat = m_flat;
    const double highlightScale = m_highlightScale;
    const double shadowScale = m_shadowScale;
    const int32_t shadowOpacity = m_shadowOpacity;
    for (int32_t x = 0; x < count; ++x) {
        const auto dx = float(k * (double(above[x + 1]) - above[x]));
        const auto dy = float(k * (double(here[x + 1]) - above[x + 1]));
        const double z = 1.0 / std::sqrt(double(dx) * dx + double(dy) * dy + 1.0);
        const auto nx = float(dx * z);
        const auto ny = float(dy * z);
        const double intensity = std::max(0.0, lz * z + ly * ny + lx * nx);
        // Held to a byte: with the light straight above, rounding in the
        // normal can push the highlight past the opacity.
        const bool lit = intensity > flat;
        const int32_t lighter = AmountOf(float(highlightScale * (intensity - flat)));
        const int32_t darker = std::clamp(shadowOpacity - AmountOf(float(intensity * shadowScale)), 0, 255);
        highlight[x] = uint8_t(lit ? lighter : 0);
        shadow[x] = uint8_t(lit ? 0 : darker);
    }
}

void BevelShading::BlendRow(const uint8_t* __restrict from, uint8_t* __restrict to, const uint8_t* __restrict highlight,
                            const uint8_t* __restrict shadow, int32_t count, uint8_t highlightColour,
                            uint8_t shadowColour)
{
    const int32_t lit = highlightColour;
    const int32_t dark = shadowColour;
    for (int32_t x = 0; x < count; ++x) {
        const int32_t v = from[x];
        const int32_t lead = int32_t(highlight[x]) - int32_t(shadow[x]);
        const int32_t colour = lead > 0 ? lit : dark;
        const int32_t amount = lead > 0 ? lead : -lead;
        // Equal amounts move nothing: 0 x anything.
        to[x] = uint8_t(v + ShiftRightArith(amount * (colour - v), 8));
    }
}
