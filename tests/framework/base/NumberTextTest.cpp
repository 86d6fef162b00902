/*
 * Tests the conversion between numbers and text, and the clamping of numbers to a range. Parsing
 * takes the longest valid number at the start of the text, ignores what follows and gives 0 if
 * there is none. Results stay finite and within their type by saturating at its limits. The locale
 * test changes process-wide state and has to put it back before it ends.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "framework/base/NumberText.h"
#include "framework/base/ValueRange.h"

namespace {

// Leading white space and one sign are accepted, but a digit must follow the sign directly, so "-
// 5" reads 0. Reading stops at the first other character: "0x1A" gives 0 and "1e3" gives 1.
TEST(NumberText, ReadsTheLeadingIntegerAsAtoiDoesAndSaturates)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"  -5", -5},
        {"+7", 7},
        {"250", 250},
        {"3.9", 3},
        {"99999999999999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {" ???", 0},
        {"- 5", 0},
        {"0x1A", 0},
        {"1e3", 1},
        {"\t\n 42", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberText::ParseInt(c.text), c.value) << c.text;
    EXPECT_EQ(NumberText::ParseInt(nullptr), 0);
}

// Only decimal numbers count; what the C library would also take (infinity,
// NaN, hexadecimal) reads 0, and an overflow saturates instead of becoming
// infinite, so typing, committing and stepping all see one value.
TEST(NumberText, ReadsTheLeadingDecimalNumberAndStaysFinite)
{
    struct Case {
        const char* text;
        double value;
    };
    // Digits and exponent must be weighed together: "0.01e310" is 1e308 and fits, although an
    // exponent of 310 alone would not. An exponent without digits, as in "1e+", is dropped. The
    // last row has an exponent too long for any integer type.
    const Case cases[] = {
        {"33.33", 33.33},
        {"12.5xyz", 12.5},
        {"", 0.0},
        {" -2.5", -2.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.", 0.0},
        {"1e3", 1000.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2E-2", 0.02},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"nan", 0.0},
        {"0x10", 0.0},
        {"1e999", DBL_MAX},
        {"-1e999", -DBL_MAX},
        {"1e-999", 0.0},
        {"0.0001e-400", 0.0},
        {"0.01e310", 1e308},
        {"00012e-999", 0.0},
        {"1e99999999999999999999", DBL_MAX},
    };
    for (const Case& c : cases) {
        const double value = NumberText::ParseDouble(c.text);
        // Needed beside the next check, because EXPECT_DOUBLE_EQ allows a few units in the last
        // place and so accepts infinity as equal to DBL_MAX.
        EXPECT_TRUE(std::isfinite(value)) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    // A 400-digit number, as a user can type it, is beyond the double range.
    const std::string huge(400, '9');
    EXPECT_EQ(NumberText::ParseDouble(huge.c_str()), DBL_MAX);
    EXPECT_EQ(NumberText::ParseDouble(nullptr), 0.0);
}

TEST(NumberText, ReadsAndWritesWithAPointWhateverTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because later setlocale calls may overwrite the string returned.
    const std::string saved = previous != nullptr ? previous : "C";
    bool switched = false;
    // Takes the first installed locale that writes a decimal comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    EXPECT_DOUBLE_EQ(NumberText::ParseDouble("33.33"), 33.33);
    // The comma ends the number even where the locale uses it as decimal sign, so the result is 2
    // and not 2.75.
    EXPECT_DOUBLE_EQ(NumberText::ParseDouble("2,75"), 2.0);
    EXPECT_STREQ(NumberText::FormatFixed(33.33, 1).CStr(), "33.3");
    // Rounding carries into a new digit: 99.96 becomes 100.0.
    EXPECT_STREQ(NumberText::FormatFixed(99.96, 1).CStr(), "100.0");
    EXPECT_STREQ(NumberText::FormatFixed(25.0f, 1).CStr(), "25.0");
    EXPECT_STREQ(NumberText::FormatFixed(std::numeric_limits<double>::quiet_NaN(), 1).CStr(), "0");
    EXPECT_STREQ(NumberText::FormatInt(-100).CStr(), "-100");
    // Restored before the skip below, which returns from the test at once.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no comma-decimal locale installed; checked under the C locale only";
}

TEST(ValueRange, ClampsWithNanToTheLowBound)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ValueRange percent{0, 100};
    const ValueRange obliquity{-100, 100};
    const ValueRange radius{2, 6200};
    // NaN compares false with both bounds, so plain comparisons would let it through.
    EXPECT_EQ(percent.Clamp(nan), 0.0);
    EXPECT_EQ(percent.Clamp(1e300), 100.0);
    EXPECT_EQ(percent.Clamp(-0.5), 0.0);
    EXPECT_EQ(percent.Clamp(33.33), 33.33);
    EXPECT_EQ(obliquity.ClampInt(250), 100);
    EXPECT_EQ(radius.ClampInt(0), 2);
    EXPECT_EQ(radius.ClampInt(INT64_MIN), 2);
    // The fraction is cut towards zero, not rounded: 330.7 gives 330 and -99.9 gives -99. The
    // extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ((ValueRange{0, 359}.TruncClamp(330.7)), 330);
    EXPECT_EQ(obliquity.TruncClamp(-99.9), -99);
    EXPECT_EQ(obliquity.TruncClamp(nan), -100);
    // Infinity has no integer value, so it has to be limited before the conversion.
    EXPECT_EQ((ValueRange{0, 180}.TruncClamp(std::numeric_limits<double>::infinity())), 180);
}

}  // namespace
