#pragma once
#include <cstdint>

#include "framework/base/String.h"

// Reading and writing numbers in texts with the C locale's rules, whatever
// locale the host process has set: '.' is the decimal point, no grouping.
class NumberText {
public:
    // The leading number of a text as a decimal: blanks skipped, optional
    // sign, digits with an optional fraction and exponent, as far as they
    // parse. Nothing parsable, or a value out of range, reads 0.
    static double ParseDouble(const char* text);
    // The leading decimal integer (blanks, optional sign, digits), saturated
    // to the i32 range; nothing parsable reads 0.
    static int32_t ParseInt(const char* text);
    // "%d".
    static String FormatInt(int64_t value);
    // "%.Nf" with N = decimals (0..9); a non-finite value writes "0".
    static String FormatFixed(double value, int decimals);
};
