#pragma once
#include <cstddef>
#include <cstdint>

// The texts of the parameter edits: reading a typed number the way the C
// library's atoi and atof do in the C locale (leading number, 0 when there
// is none) but saturating instead of overflowing, clamping into a range with
// NaN going to the low bound, and writing "%d" and "%.1f" forms.
class ParamValueText {
public:
    // Room for any text this class writes, terminator included.
    static constexpr size_t kTextSize = 48;

    static int32_t ParseInt(const char* text);
    static double ParseFloat(const char* text);

    // Below low gives low, at or above high gives high; NaN gives low.
    static int32_t ClampInt(int64_t value, int32_t low, int32_t high);
    static double ClampFloat(double value, double low, double high);
    // A float parameter as "%d" shows it: clamped, then truncated toward zero.
    static int32_t TruncClamp(double value, int32_t low, int32_t high);

    static void FormatInt(int32_t value, char (&text)[kTextSize]);
    // One decimal, rounded as "%.1f" rounds; NaN and infinities are not given.
    static void FormatOneDecimal(double value, char (&text)[kTextSize]);
};
