/*
 * Pins down how ParamValueText turns typed text into numbers, holds numbers within a range and
 * writes them back as text. Parsing is lenient: it takes the number at the start and ignores the
 * rest. Extreme results, such as infinity from parsing, are left for the clamping functions to
 * bring into range. The tests are independent, and the one that changes the process locale puts it
 * back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "curl-plugin/ui/ParamValueText.h"

namespace {

TEST(ParamValueText, ReadsTheLeadingNumberAndSaturates)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"12abc", 12},       {"", 0},           {"abc", 0},         {"  -5", -5},
        {"+7", 7},           {"250", 250},      {"3.9", 3},         {"99999999999999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    // Text without a leading number gives 0, "3.9" stops at the point, and numbers too large for
    // 32 bits stop at the nearest limit instead of wrapping.
    for (const Case& c : cases)
        EXPECT_EQ(ParamValueText::ParseInt(c.text), c.value) << c.text;
    EXPECT_EQ(ParamValueText::ParseInt(nullptr), 0);
}

TEST(ParamValueText, ReadsDecimalsWithAPointWhateverTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the next setlocale call may overwrite the string behind the pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_DOUBLE_EQ(ParamValueText::ParseFloat("33.33"), 33.33);
    EXPECT_DOUBLE_EQ(ParamValueText::ParseFloat("12.5xyz"), 12.5);
    EXPECT_EQ(ParamValueText::ParseFloat(""), 0.0);
    EXPECT_TRUE(std::isinf(ParamValueText::ParseFloat("1e999")));
    char text[ParamValueText::kTextSize];
    ParamValueText::FormatOneDecimal(33.33, text);
    EXPECT_STREQ(text, "33.3");
    // The checks above are EXPECTs, so even a failed one gets here and later tests keep their
    // locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma)
        GTEST_LOG_(INFO) << "no comma locale here; checked in the C locale only";
}

TEST(ParamValueText, ClampsWithNanToTheLowBound)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ParamValueText::ClampFloat(nan, 0, 100), 0.0);
    EXPECT_EQ(ParamValueText::ClampFloat(1e300, 0, 100), 100.0);
    EXPECT_EQ(ParamValueText::ClampFloat(-0.5, 0, 100), 0.0);
    EXPECT_EQ(ParamValueText::ClampInt(250, -100, 100), 100);
    EXPECT_EQ(ParamValueText::ClampInt(0, 2, 6200), 2);
    EXPECT_EQ(ParamValueText::TruncClamp(330.7, 0, 359), 330);
    // Truncation goes towards zero: -99.9 gives -99, where rounding down would give -100.
    EXPECT_EQ(ParamValueText::TruncClamp(-99.9, -100, 100), -99);
    EXPECT_EQ(ParamValueText::TruncClamp(nan, -100, 100), -100);
    EXPECT_EQ(ParamValueText::TruncClamp(std::numeric_limits<double>::infinity(), 0, 180), 180);
}

TEST(ParamValueText, WritesIntegersAndOneDecimal)
{
    char text[ParamValueText::kTextSize];
    ParamValueText::FormatInt(-100, text);
    EXPECT_STREQ(text, "-100");
    ParamValueText::FormatOneDecimal(25.0f, text);
    EXPECT_STREQ(text, "25.0");
    // Rounding can carry into a further digit, so the text may be longer than the value suggests.
    ParamValueText::FormatOneDecimal(99.96, text);
    EXPECT_STREQ(text, "100.0");
    ParamValueText::FormatOneDecimal(std::numeric_limits<double>::quiet_NaN(), text);
    EXPECT_STREQ(text, "0.0");
}

} // namespace
