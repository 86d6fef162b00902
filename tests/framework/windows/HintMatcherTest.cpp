/*
 * Looks up hint texts for controls in a small rule table. A lookup walks the rules in order and
 * returns the text of the first one whose name test and control type both fit, or null if none
 * does. The order of the table is therefore part of its meaning: special rules have to stand
 * before general ones. Case handling is chosen when the matcher is built.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/windows/ControlCodes.h"
#include "framework/windows/HintMatcher.h"

namespace {

using Match = HintRule::Match;

// A table in the shape the effect windows use: endings first, then rules by
// control type alone, then exact names, then a rule for every slider.
constexpr HintRule kTable[] = {
    {Match::kSuffix, "_CloseX", HintRule::kAnyType, "close"},
    {Match::kSuffix, "_Preview", kControlButton, "preview button"},
    {Match::kSuffix, "_Preview", kControlCheckBox, "preview check"},
    {Match::kAnyName, nullptr, kControlEdit, "edit"},
    {Match::kName, "FXa_Color1", HintRule::kAnyType, "first colour"},
    {Match::kSuffix, "2", kControlSlider, "second value"},
    {Match::kAnyName, nullptr, kControlSlider, "any slider"},
};

TEST(HintMatcher, FirstFittingRuleByNameEndingAndType)
{
    // FXa_Size2 as a slider fits both the "2" ending and the rule for any slider; it gets "second
    // value" only because that rule comes first.
    const HintMatcher exact(kTable, HintMatcher::Case::kExact);
    const struct {
        const char* name;
        uint8_t type;
        const char* text;  // null: no rule fits
    } cases[] = {
        {"FXa_CloseX", kControlButton, "close"},
        {"FXa_Preview", kControlButton, "preview button"},
        {"FXa_Preview", kControlCheckBox, "preview check"},
        {"FXa_Preview", kControlRadioButton, nullptr},  // an ending for other types only
        {"FXa_CloseX_", kControlButton, nullptr},
        {"FXa_Size", kControlEdit, "edit"},  // edits fit whatever their name
        {"FXa_CloseX", kControlEdit, "close"},  // an earlier rule wins
        {"FXa_Color1", kControlStaticImage, "first colour"},
        {"fxa_color1", kControlStaticImage, nullptr},  // exact: case matters
        {"FXa_Size2", kControlSlider, "second value"},
        {"FXa_Size", kControlSlider, "any slider"},
        {"", 0x80, nullptr},
        {nullptr, 0xFF, nullptr},
    };
    for (const auto& c : cases) {
        const char* text = exact.Find(c.name, c.type);
        const std::string what = c.name != nullptr ? c.name : "(null)";
        if (c.text == nullptr)
            EXPECT_EQ(text, nullptr) << what;
        else
            EXPECT_STREQ(text, c.text) << what;
    }
    // No rule fits this name and type, so the caller's fallback comes back.
    EXPECT_STREQ(exact.FindOr("Zone_Swatch", 0xFF, "Ready..."), "Ready...");
}

TEST(HintMatcher, IgnoringCaseFoldsOnlyAsciiLetters)
{
    const HintMatcher folded(kTable, HintMatcher::Case::kIgnoreAscii);
    EXPECT_STREQ(folded.Find("fxa_color1", kControlButton), "first colour");
    EXPECT_STREQ(folded.Find("FXA_CLOSEX", kControlButton), "close");
    EXPECT_TRUE(HintMatcher::SameName("Main", "mAIN", HintMatcher::Case::kIgnoreAscii));
    // A common beginning is not enough; both names must end together.
    EXPECT_FALSE(HintMatcher::SameName("Main", "Mai", HintMatcher::Case::kIgnoreAscii));
    // 0xC4 and 0xE4 differ by 0x20, just like 'A' and 'a', but lie outside ASCII and so stay
    // different.
    EXPECT_FALSE(HintMatcher::SameName("\xC4x", "\xE4x", HintMatcher::Case::kIgnoreAscii));
    EXPECT_TRUE(HintMatcher::EndsWith("Main_Angle", "angle", HintMatcher::Case::kIgnoreAscii));
    // The ending is longer than the name, 10 characters against 5, and must be refused rather than
    // compared from before the name's start.
    EXPECT_FALSE(HintMatcher::EndsWith("Angle", "Main_Angle", HintMatcher::Case::kIgnoreAscii));
}

}  // namespace
