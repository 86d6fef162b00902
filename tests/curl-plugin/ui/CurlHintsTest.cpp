/*
 * Checks two CurlHints functions: the choice of a hint by control name, window and control type,
 * and the formatting of a progress line into the caller's buffer. A table of cases compares only
 * the start of each hint, so longer texts need not be repeated here. The progress lines are
 * compared whole, with one buffer too small for its text.
 */
#include <gtest/gtest.h>

#include <string>

#include "curl-plugin/filter/CurlHints.h"

namespace {

TEST(CurlHints, FirstFittingRowGivesTheText)
{
    const struct {
        const char* name;
        const char* window;
        uint8_t type;
        const char* starts;
    } cases[] = {
        {"Main_Apply", "About", 5, "Ready..."},
        {"Main_Angle", "main", 8, "Click and enter the desired value"},
        {"main_swap", "Main", 5, "Click to swap the content of the page's sides. "},
        {"Main_Angle", "Main", 1, "The Angle slider."},
        {"XMain_Opacity", "Main", 1, "Click and drag to adjust the opacity of the entire page."},
        {"Main_COpacity", "Main", 1, "Click and drag to adjust the visibility factor"},
        {"Main_Torsion", "Main", 5, "Ready..."},  // a button named like a slider
        {"Zone_Quality", "Main", 255, "Displays the current level of the Render Quality."},
        {"", "Main", 128, "Ready..."},
    };
    for (const auto& c : cases) {
        const std::string hint = CurlHints::Find(c.name, c.window, c.type);
        EXPECT_EQ(hint.rfind(c.starts, 0), 0u) << c.name << ": " << hint;
    }
    EXPECT_STREQ(CurlHints::Find("Main_FlipHB", "Main", 7),
                 "Click to perform the Flip Horizontal operation for the content of the page's Back Side");
}

TEST(CurlHints, ProgressLineCarriesPercentTabAndBars)
{
    char line[400];
    CurlHints::FormatProgressLine("HQ Rendering...", 50, line, sizeof line);
    std::string expected = "HQ Rendering... 50%\t->";
    // At 50 percent the tail has 101 characters: bars at the even positions 0 to 98, 50 of them,
    // and spaces elsewhere, including the last two.
    for (int i = 0; i < 101; ++i)
        expected += (i % 2 == 0 && i <= 98) ? '|' : ' ';
    EXPECT_EQ(line, expected);
    CurlHints::FormatProgressLine("HQ Rendering...", 0, line, sizeof line);
    EXPECT_STREQ(line, "HQ Rendering... 0%\t->");
    char small[8];
    CurlHints::FormatProgressLine("Exporting: Rendering", 100, small, sizeof small);
    // Eight bytes hold seven characters and the terminator, so the line is cut.
    EXPECT_STREQ(small, "Exporti");
}

}  // namespace
