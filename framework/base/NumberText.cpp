/*
 * Converts between text and numbers with std::from_chars and std::to_chars, which ignore the
 * process locale. Both parsers strip blanks and the sign first, work on the digits alone and put
 * the sign back at the end. The double path first measures the number, so that from_chars sees
 * just the accepted characters, and looks at the decimal magnitude only when the conversion is out
 * of range.
 */
#include "framework/base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips blanks and reads an optional sign; true for a minus.
const char* SkipToDigits(const char* p, bool& negative)
{
    while (IsBlank(*p))
        ++p;
    negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    return p;
}

// Length of the decimal number at p (digits, optional fraction, optional
// exponent); 0 when no digit is there.
size_t NumberLength(const char* p)
{
    // Digits on both sides of the point are counted together, so ".5" and "5." are accepted while
    // a lone "." gives 0.
    size_t n = 0;
    size_t digits = 0;
    while (IsDigit(p[n])) {
        ++n;
        ++digits;
    }
    if (p[n] == '.') {
        ++n;
        while (IsDigit(p[n])) {
            ++n;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (p[n] == 'e' || p[n] == 'E') {
        size_t e = n + 1;
        if (p[e] == '+' || p[e] == '-')
            ++e;
        // The exponent joins the number only if it has a digit: "2em" has length 1, "2e+5" has
        // length 4.
        if (IsDigit(p[e])) {
            while (IsDigit(p[e]))
                ++e;
            n = e;
        }
    }
    return n;
}

// One more than the power of ten of the first non-zero digit of a number
// that NumberLength accepted (2 for "12.5", -1 for "0.05"); tells an
// overflowing number from an underflowing one. The exponent is bounded well past the double
// range so that it cannot overflow.
int64_t LeadingPowerOfTen(const char* p, size_t length)
{
    constexpr int64_t kBound = 100000;
    size_t i = 0;
    int64_t integerDigits = 0;
    int64_t leadingZeros = 0;
    bool seenNonZero = false;
    for (; i < length && IsDigit(p[i]); ++i) {
        seenNonZero = seenNonZero || p[i] != '0';
        if (seenNonZero && integerDigits < kBound)
            ++integerDigits;
    }
    if (i < length && p[i] == '.')
        for (++i; i < length && IsDigit(p[i]) && !seenNonZero; ++i) {
            if (p[i] != '0')
                seenNonZero = true;
            else if (integerDigits == 0 && leadingZeros < kBound)
                ++leadingZeros;
        }
    while (i < length && p[i] != 'e' && p[i] != 'E')
        ++i;
    int64_t exponent = 0;
    if (i < length) {
        ++i;
        const bool negativeExponent = p[i] == '-';
        if (p[i] == '+' || p[i] == '-')
            ++i;
        // Growth stops once the exponent reaches kBound, so it cannot exceed 999999.
        for (; i < length && IsDigit(p[i]); ++i)
            if (exponent < kBound)
                exponent = exponent * 10 + (p[i] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    // "1e400" gives 1 + 400 = 401 and "1e-400" gives 1 - 400 = -399; the caller tests only whether
    // this is above zero.
    const int64_t lead = integerDigits > 0 ? integerDigits : -leadingZeros;
    return lead + exponent;
}

}  // namespace

double NumberText::ParseDouble(const char* text)
{
    if (!text)
        return 0.0;
    bool negative = false;
    const char* p = SkipToDigits(text, negative);
    const size_t length = NumberLength(p);
    if (length == 0)
        return 0.0;
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(p, p + length, value, std::chars_format::general);
    // from_chars leaves value untouched when the number is out of range, so the replacement is
    // chosen here.
    if (r.ec == std::errc::result_out_of_range)
        value = LeadingPowerOfTen(p, length) > 0 ? std::numeric_limits<double>::max() : 0.0;
    else if (r.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

int32_t NumberText::ParseInt(const char* text)
{
    if (!text)
        return 0;
    bool negative = false;
    const char* p = SkipToDigits(text, negative);
    int64_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Clamping after each digit keeps the next multiplication within 64 bits. The limit is one
        // above INT32_MAX so that a negative text can still reach INT32_MIN.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    return int32_t(value);
}

String NumberText::FormatInt(int64_t value)
{
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return String(buffer, uint32_t(r.ptr - buffer));
}

String NumberText::FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return String("0");
    if (decimals < 0)
        decimals = 0;
    if (decimals > 9)
        decimals = 9;
    // The largest double has 309 integer digits; with sign, point and nine decimals that makes 320
    // characters.
    char buffer[400];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return String("0");
    return String(buffer, uint32_t(r.ptr - buffer));
}
