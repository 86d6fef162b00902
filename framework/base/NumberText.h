#pragma once
#include <cstdint>

#include "framework/base/String.h"

// Reading and writing the numbers of numeric edits with the C locale's rules,
// whatever locale the host process has set: '.' is the decimal point, no
// grouping. Typing, the wheel and the arrow keys all read a text this way, so
// that a value the box commits is the value it steps from.
class NumberText {
public:
    // The leading decimal number of a text: blanks skipped, an optional sign,
    // digits with an optional fraction and exponent, as far as they parse.
    // A text without digits reads 0; so do "inf", "nan" and hexadecimal forms,
    // which no one types into a number box. Magnitudes beyond the double
    // range saturate to the largest finite double, so that a range clamps
    // them to its bound; the result is always finite.
    static double ParseDouble(const char* text);
    // The leading decimal integer as atoi reads it (blanks, optional sign,
    // digits; "12.7" reads 12), saturated to the i32 range; nothing
    // parsable reads 0.
    static int32_t ParseInt(const char* text);
    // "%d".
    static String FormatInt(int64_t value);
    // "%.Nf" with N = decimals (0..9); a non-finite value writes "0".
    static String FormatFixed(double value, int decimals);
};
