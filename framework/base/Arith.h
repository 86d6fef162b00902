#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

// The arithmetic the system pins down: truncation toward zero, rounding with
// halves toward zero, arithmetic shifts of negative values, rounded
// multiply-divide, 16-bit wraps, scaled image extents and angle units.
// Callers use these instead of repeating the casts and constants inline.

// The integer part, toward zero, of a single-precision float given as its
// bit pattern. 0 below magnitude 1; magnitudes of 2^31 and above saturate,
// NaN gives 0.
inline int32_t FloatToInt(uint32_t bits)
{
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127;
    const bool negative = (bits >> 31) != 0;
    if (exponent < 0) {
        return 0;
    }
    if (exponent >= 31) {
        if (((bits >> 23) & 0xFF) == 0xFF && (bits & 0x7FFFFF) != 0) {
            return 0;
        }
        return negative ? INT32_MIN : INT32_MAX;
    }
    const uint32_t mantissa = (bits & 0x7FFFFF) | 0x800000;
    const uint32_t magnitude = exponent >= 23 ? mantissa << (exponent - 23) : mantissa >> (23 - exponent);
    return negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
}

inline int32_t FloatToInt(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return FloatToInt(bits);
}

// Truncation toward zero of a double, saturated to the i32 range (NaN gives 0).
inline int32_t TruncToInt(double value)
{
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// The nearest integer with halves toward zero (2.5 gives 2, -2.5 gives -2),
// saturated to the i32 range; NaN and infinities give 0.
inline int32_t RoundToInt(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    const double whole = std::trunc(value);
    double result = whole;
    if (std::fabs(value - whole) > 0.5) {
        result += value < 0 ? -1.0 : 1.0;
    }
    return TruncToInt(result);
}

// Angles: degrees x pi / 180 and back, in this order of operations.
inline double DegreesToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

inline double RadiansToDegrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// Arithmetic right shift: negative values keep their sign (-1 >> n is -1).
inline int32_t ShiftRightArith(int32_t value, unsigned shift)
{
    return value >> shift;
}

// a x b / c with a 64-bit product, rounded to nearest with halves away from
// zero. -1 when c is 0 or the result does not fit in 32 bits.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0) {
        return -1;
    }
    const int64_t product = static_cast<int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const uint64_t num = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    const uint64_t den = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    const uint64_t magnitude = (num + den / 2) / den;
    if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) {
        return -1;
    }
    return negative ? static_cast<int32_t>(0 - magnitude) : static_cast<int32_t>(magnitude);
}

// The low 16 bits as a signed value (client coordinates and 16-bit ids).
inline int16_t Wrap16(int64_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF));
}

// The low 16 bits as an unsigned value.
inline uint16_t WrapU16(int64_t value)
{
    return static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF);
}

// a x b / c in 64 bits, held to an image extent: at least 1, at most 65535.
inline uint16_t ScaledExtent(int64_t a, int64_t b, int64_t c)
{
    const int64_t v = c > 0 ? a * b / c : 1;
    return static_cast<uint16_t>(v < 1 ? 1 : (v > UINT16_MAX ? UINT16_MAX : v));
}
