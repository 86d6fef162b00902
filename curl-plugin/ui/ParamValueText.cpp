/*
 * Turns edit text into numbers and back through the C locale or locale-free calls, so a host that
 * sets a decimal comma changes neither direction.
 */
#include "curl-plugin/ui/ParamValueText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// The C locale, whatever locale the host process has set.
locale_t CLocale()
{
    // Made on the first call, then shared by later ones and never freed.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

} // namespace

int32_t ParamValueText::ParseInt(const char* text)
{
    if (text == nullptr)
        return 0;
    // strtoll saturates at the 64-bit bounds; the clamp takes it to 32 bits.
    const long long value = strtoll_l(text, nullptr, 10, CLocale());
    return ClampInt(value, INT32_MIN, INT32_MAX);
}

double ParamValueText::ParseFloat(const char* text)
{
    if (text == nullptr)
        return 0.0;
    return strtod_l(text, nullptr, CLocale());
}

int32_t ParamValueText::ClampInt(int64_t value, int32_t low, int32_t high)
{
    if (value < low)
        return low;
    if (value >= high)
        return high;
    return static_cast<int32_t>(value);
}

double ParamValueText::ClampFloat(double value, double low, double high)
{
    if (std::isnan(value) || value < low)
        return low;
    if (value >= high)
        return high;
    return value;
}

int32_t ParamValueText::TruncClamp(double value, int32_t low, int32_t high)
{
    // Clamping comes first because casting NaN or a double outside 32 bits is undefined. With a
    // range of 0 to 359, 12.9 gives 12 and 400.5 gives 359.
    return static_cast<int32_t>(ClampFloat(value, low, high));
}

void ParamValueText::FormatInt(int32_t value, char (&text)[kTextSize])
{
    // One place is held back because to_chars writes no terminator.
    const auto result = std::to_chars(text, text + kTextSize - 1, value);
    *result.ptr = '\0';
}

void ParamValueText::FormatOneDecimal(double value, char (&text)[kTextSize])
{
    // Below 1.0e30 there are at most 30 integer digits, so sign, point and decimal still fit the
    // buffer.
    if (!std::isfinite(value) || std::fabs(value) >= 1.0e30)
        value = 0.0;
    const auto result = std::to_chars(text, text + kTextSize - 1, value, std::chars_format::fixed, 1);
    *result.ptr = '\0';
}
