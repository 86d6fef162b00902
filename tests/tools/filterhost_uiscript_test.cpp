// filterhost's UI scripts: what they accept, and the line of a mistake.
#include <gtest/gtest.h>

#include <string>

#include "framework/driver/UiScript.h"

namespace {

// One script object serves both halves of the test: a long text that has to parse in full, then a
// table of short texts that each have to fail.
TEST(UiScriptParse, AcceptsEveryActionAndNamesTheLineOfAMistake)
{
    UiScript script;
    std::string error;
    // The text mixes the accepted spellings: a comment, an empty line, a CRLF ending, numbers with
    // a sign, modifiers in either case, a drag with several X Y pairs and quoted words with spaces
    // in them.
    EXPECT_TRUE(
        script.Parse("# a comment\n\nclick Main_Apply\nclick Layers_List right\nmove Main_Preview\n"
                     "drag Main_Level 120 -4\ndrag Main_Level +10 +0\nkey Ctrl+Shift+S\nkey F1\nkey Shift\n"
                     "type 12.5\r\nmenu 3\nmenu Help...\nmenu none\nanswer message OK\nanswer open /tmp/a.png\n"
                     "answer save cancel\nanswer save C:\\x.qdst 2\nanswer color 1,2,3\nanswer folder cancel\n"
                     "wait 250\nshot out.png\nclick Main_Apply Ctrl\nclick Layers_List right shift+Alt\n"
                     "drag Main_Preview 10 10 +20 -20 30 10 Ctrl+Shift\nanswer open \"/tmp/my photos/a.png\"\n"
                     "type \"  two  words \"\nshot \"a b.png\" Main\nmenu \"Save As...\"\nbusy\nkey Escape\n",
                     error))
        << error;
    // The comment and the empty line add no action, while busy and the key line it needs after it
    // count as two.
    EXPECT_EQ(script.ActionsLeft(), 29u);

    const struct {
        const char* text;
        const char* message;
    } mistakes[] = {
        {"clik Main_Apply", "line 1: unknown action 'clik'"},
        {"click\n", "line 1: click takes NAME [right]"},
        {"\n\nclick A middle", "line 3: click takes"},
        {"drag A 10", "line 1: drag takes NAME X Y"},
        {"drag A ten 10", "line 1: drag takes"},
        {"key Ctrl+", "line 1: key takes"},
        {"key Hyper+A", "line 1: key takes"},
        {"key Enter Enter", "line 1: key takes"},
        {"menu", "line 1: menu takes"},
        {"answer color", "line 1: answer takes"},
        {"answer dialog OK", "line 1: answer takes"},
        {"answer save a.qdst 0", "line 1: answer takes"},
        {"wait -5", "line 1: wait takes milliseconds"},
        {"type", "line 1: type takes"},
        {"shot", "line 1: shot takes"},
        {"shot a.png Main extra", "line 1: shot takes FILE [WINDOW]"},
        {"click A Hyper", "line 1: click takes"},
        {"click A right right", "line 1: click takes"},
        {"drag A 10 20 30", "line 1: drag takes"},
        {"drag A 10 20 Ctrl 5", "line 1: drag takes"},
        {"answer open \"/tmp/a", "line 1: a quoted word has no closing quote"},
        {"answer open \"/tmp/a\"b", "line 1: a closing quote must end its word"},
        {"type \"a\" b", "line 1: type takes the text to type (in quotes"},
        {"type \xFF\xFE", "line 1: '\xFF\xFE' is no UTF-8 text"},
        {"type \xC4\x81", "line 1: '\xC4\x81' is no UTF-8 text, or has a character"},
        {"busy now\nkey Escape", "line 1: busy takes nothing"},
        {"click A\nbusy\nwait 10", "line 2: busy must be followed by a click, move, drag, key, type or shot line"},
        {"busy\n\n# the end", "line 1: busy must be followed by"},
    };
    for (const auto& mistake : mistakes) {
        EXPECT_FALSE(script.Parse(mistake.text, error)) << mistake.text;
        // A search that may start only at position 0 matches nothing but a prefix, so the table
        // can leave out the end of a long message.
        EXPECT_EQ(error.rfind(mistake.message, 0), 0u) << mistake.text << " -> " << error;
        // A failed parse leaves nothing to run: the 29 actions from before are gone after the
        // first mistake, and the good click ahead of a misplaced busy is dropped too.
        EXPECT_EQ(script.ActionsLeft(), 0u);
    }
}

}  // namespace
