/*
 * Drives an edit field with simulated mouse, keyboard, wheel, clipboard and clock input, and
 * checks its text, selection, caret, scrolling, colours and notifications. The fixture describes
 * the field by its rectangle alone, opens the window and gives the field a font of fixed advance,
 * so a character index converts directly to a window x. Most tests start through Focus, which sets
 * the text, empties the log and then focuses the field with everything selected. Presses close
 * together in time count as double or triple clicks, so tests that need single clicks advance the
 * clock in between.
 */
#include <cfloat>
#include <clocale>

#include "ControlTestSupport.h"
#include "framework/base/NumberText.h"
#include "framework/controls/Edit.h"
#include "framework/imaging/FontTestSupport.h"

using namespace ctl;

namespace {

// Glyphs 2 wide, advancing 3: the text rectangle (11..109) holds 32 characters.
class EditTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(LoadTestFont(font));
        const std::string base = "UIResources>Edits>Field>";
        // Passes a key below Field, so that Field itself is among the parents, before the four
        // values are written under it.
        skin->MakeParents(base + "x");
        for (const auto& [key, value] : std::vector<std::pair<const char*, int16_t>>{
                 {"Rect Left", 10}, {"Rect Top", 10}, {"Rect Right", 110}, {"Rect Bottom", 24}})
            ASSERT_TRUE(skin->Container().SetShort(String((base + key).c_str()), value));
        // Comes after the last skin value, since opening the window closes the skin for writing.
        OpenWindow();
        edit = Add<Edit>("Field", kControlEdit);
        ASSERT_TRUE(edit);
        edit->SetFont(&font);
    }
    // Focuses the field, which selects all of it.
    void Focus(const char* text)
    {
        // The log is emptied between the two calls, so a later Take reports only what follows from
        // focusing on. The text set here is also the one Escape returns to.
        edit->SetText(text, false);
        window->Take();
        edit->SetFocus(true);
    }
    // The window x where the caret stands before character i.
    int CharX(int i) const { return 11 + 3 * i; }
    std::string Text() const { return edit->GetText().CStr(); }
    std::string Selected() const
    {
        // A negative start means no selection. Otherwise the end is exclusive: start 2 and end 5
        // in "abcdef" give "cde".
        if (edit->GetSelectionStart() < 0)
            return "<none>";
        return Text().substr(size_t(edit->GetSelectionStart()),
                             size_t(edit->GetSelectionEnd() - edit->GetSelectionStart()));
    }

    // A member and not a local, so it outlives the window, which TearDown releases.
    BitmapFont font;
    // Not owned: Add hands out a plain pointer, usable only while the window keeps the control.
    Edit* edit = nullptr;
};

}  // namespace

TEST_F(EditTest, MissingRectFailsCreation)
{
    // No rectangle is stored under this name, and the error is bad argument, not the bad skin that
    // missing images give.
    EXPECT_EQ(window->AddControl("Nothing", kControlEdit), -1);
    EXPECT_EQ(window->GetError(), kErrorBadArgument);
}

TEST_F(EditTest, ClickFocusesSelectsAllAndTypingReplaces)
{
    edit->SetText("hello", false);
    Click(CharX(2), 15);
    EXPECT_EQ(window->GetFocusedControl(), edit->GetId());
    EXPECT_EQ(edit->GetVisualState(), Edit::kStateFocused);
    EXPECT_EQ(Selected(), "hello");  // the first click keeps the whole-text selection
    // The caret goes to the click although the selection covers the whole text, so the two are
    // independent here.
    EXPECT_EQ(edit->GetCaret(), 2);
    qx::driver::Type("x");
    qx::driver::Pump();
    EXPECT_EQ(Text(), "x");
    EXPECT_EQ(window->Take(), "288 Field \"x\"");
    // Escape brings the text of focus time back without a notification.
    qx::driver::Type("yz");
    Key(VK_ESCAPE);
    EXPECT_EQ(Text(), "hello");
    // Each typed character reports once. Escape restores "hello", the text at focus time, not the
    // "x" typed since, and gives up the focus.
    EXPECT_EQ(window->Take(), "288 Field \"xy\"|288 Field \"xyz\"");
    EXPECT_EQ(window->GetFocusedControl(), -1);
    EXPECT_NE(edit->GetVisualState(), Edit::kStateFocused);
}

TEST_F(EditTest, SecondClickDropsTheSelectionAndShiftClickExtends)
{
    Focus("abcdef");
    Click(CharX(1), 15);
    // Coming right after the first, this click makes a double click and selects the word, which
    // gives the single click at 2 a selection to drop.
    Click(CharX(1), 15);
    qx::driver::AdvanceClock(1000);  // keep the next presses single clicks
    Click(CharX(2), 15);
    EXPECT_EQ(Selected(), "<none>");
    EXPECT_EQ(edit->GetCaret(), 2);
    qx::driver::AdvanceClock(1000);
    // Extends from the caret at 2 to 5, which covers characters 2, 3 and 4.
    Down(CharX(5), 15, true);
    Up(CharX(5), 15);
    EXPECT_EQ(Selected(), "cde");
    // Dragging from 1 to 4 selects between them.
    qx::driver::AdvanceClock(1000);
    Down(CharX(1), 15);
    Move(CharX(4), 15);
    Up(CharX(4), 15);
    EXPECT_EQ(Selected(), "bcd");
}

TEST_F(EditTest, DoubleClickSelectsWordsTripleClickAll)
{
    struct Case {
        const char* text;
        int at;
        const char* word;
    };
    // Position 4 of "abc  def" lies between the two spaces, and the selection runs from 0 to 4:
    // the word and the first space only.
    const Case cases[] = {
        {"abc def", 5, "def"},  // on the e
        {"abc  def", 4, "abc "},  // between the two spaces: the word before and the gap
        {"abc def", 0, "abc"},
    };
    for (const Case& c : cases) {
        Focus(c.text);
        Click(CharX(c.at), 15);
        Click(CharX(c.at), 15);
        EXPECT_EQ(Selected(), c.word) << c.text << " at " << c.at;
        Click(CharX(c.at), 15);
        EXPECT_EQ(Selected(), c.text);
        // Without giving up the focus and letting time pass, the next case's first click could
        // count as a further click of this one.
        edit->SetFocus(false);
        qx::driver::AdvanceClock(1000);
    }
}

TEST_F(EditTest, CaretKeysWordMovesAndShiftSelection)
{
    Focus("ab, cd");
    Key(VK_HOME);
    EXPECT_EQ(Selected(), "<none>");
    // In "ab, cd" a word move to the right stops at word ends, 2 and then 6, while one to the left
    // stops at word starts, here 4.
    Key(VK_RIGHT, false, true);
    EXPECT_EQ(edit->GetCaret(), 2);
    Key(VK_RIGHT, false, true);
    EXPECT_EQ(edit->GetCaret(), 6);
    Key(VK_LEFT, false, true);
    EXPECT_EQ(edit->GetCaret(), 4);
    Key(VK_LEFT, true);
    Key(VK_LEFT, true);
    EXPECT_EQ(Selected(), ", ");
    Key(VK_END, true);
    EXPECT_EQ(Selected(), "cd");  // the anchor stays at 4
    // Drops the selection with the caret at the end, so the erasure below works on the word before
    // the caret and not on a selection.
    Key(VK_RIGHT);
    EXPECT_EQ(Selected(), "<none>");
    // Ctrl+Backspace erases the word before the caret.
    Key(VK_BACK, false, true);
    EXPECT_EQ(Text(), "ab, ");
    EXPECT_EQ(window->Take(), "288 Field \"ab, \"");
}

TEST_F(EditTest, BackspaceDeleteAndUndo)
{
    Focus("abc");
    // Home also drops the selection made by focusing. Otherwise Backspace would erase the whole
    // text.
    Key(VK_HOME);
    Key(VK_BACK);  // nothing to erase, yet it reports
    EXPECT_EQ(window->Take(), "288 Field \"abc\"");
    Key(VK_DELETE);
    EXPECT_EQ(Text(), "bc");
    // Moving the caret does not end a run of erasures, so the Delete before it and the Backspace
    // after it are undone together.
    Key(VK_END);
    Key(VK_BACK);
    EXPECT_EQ(Text(), "b");
    // The undo text is the text before the first of the run of erasures.
    Key('Z', false, true);
    EXPECT_EQ(Text(), "abc");
    // Undo swaps the text with the one it kept, so a second undo acts as a redo.
    Key('Z', false, true);
    EXPECT_EQ(Text(), "b");
    window->Take();

    // Typing ends a run: undo then goes back to before the next erasure only.
    Key(VK_END);
    qx::driver::Type("xy");
    // Leaves "bx", and the undo brings back "bxy", not the "abc" or "b" of the earlier run.
    Key(VK_BACK);
    Key('Z', false, true);
    EXPECT_EQ(Text(), "bxy");
}

TEST_F(EditTest, ResetUndoSnapshotEndsTheRunAndCaretToStartAnswersTheOldCaret)
{
    Focus("abc");
    Key(VK_HOME);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), "bc");
    edit->ResetUndoSnapshot();
    Key(VK_END);
    Key(VK_BACK);
    EXPECT_EQ(Text(), "b");
    // Without the reset this undo would go back to "abc".
    Key('Z', false, true);
    EXPECT_EQ(Text(), "bc");

    Key(VK_END);
    // The answer is the position before the move, 2 at the end of "bc". A second call finds the
    // caret already at 0.
    EXPECT_EQ(edit->CaretToStart(), 2);
    EXPECT_EQ(edit->GetCaret(), 0);
    EXPECT_EQ(edit->CaretToStart(), 0);
}

TEST_F(EditTest, ClipboardCopyCutPasteAndReadOnly)
{
    Focus("hello world");
    Key(VK_HOME);
    // Stops at the end of the word, so the space is not copied and stays in front of "world" after
    // the cut.
    Key(VK_RIGHT, true, true);
    Key('C', false, true);
    EXPECT_EQ(qx::driver::ClipboardText(), "hello");
    Key('X', false, true);
    EXPECT_EQ(Text(), " world");
    Key(VK_END);
    Key('V', false, true);
    EXPECT_EQ(Text(), " worldhello");
    EXPECT_EQ(Selected(), "hello");  // pasted text ends up selected
    window->Take();

    // The fourth argument makes the field read-only. Paste, Delete and typing must then change
    // nothing and report nothing.
    edit->SetInputMode(false, true, false, true, 0);
    Key(VK_HOME);
    Key('V', false, true);
    Key(VK_DELETE);
    qx::driver::Type("q");
    EXPECT_EQ(Text(), " worldhello");
    EXPECT_EQ(window->Take(), "");
    // One beep in the whole test, though three inputs were refused.
    EXPECT_EQ(qx::driver::JournalOf(qx::driver::kMessageBeep).size(), 1u);
}

TEST_F(EditTest, NumericFieldsStepAndFilter)
{
    // Kept in a variable because the last case holds a pointer into it.
    const String largest = NumberText::FormatFixed(DBL_MAX, 1);
    struct Case {
        bool negatives, decimals;
        const char* start;
        int vk;
        bool shift;
        const char* result;
    };
    // Up and Down step by 1, or by 0.1 with decimals; Shift makes that ten times as much and Page
    // Down takes off 10. Leading blanks and trailing letters are ignored, so "  -12abc" reads -12.
    // An empty text and "inf" read as 0. Results stop at the limits: 7 less 10 gives 0 without
    // negatives, and 2147483647 does not wrap.
    const Case cases[] = {
        {true, false, "7", VK_UP, false, "8"},
        {true, false, "7", VK_UP, true, "17"},
        {true, false, "7", VK_NEXT, false, "-3"},
        {false, false, "7", VK_NEXT, false, "0"},
        {true, false, "", VK_UP, false, "1"},
        {true, false, "  -12abc", VK_DOWN, false, "-13"},
        {true, false, "2147483647", VK_UP, false, "2147483647"},
        {true, true, "2.5", VK_UP, false, "2.6"},
        {true, true, "2.5", VK_DOWN, true, "1.5"},
        {true, true, "", VK_UP, false, "0.1"},
        {true, true, "inf", VK_UP, false, "0.1"},
        // Beyond the double range the text reads the largest double, as it
        // does when the box's value is read: stepping keeps it at the top.
        {true, true, "1e400", VK_UP, false, largest.CStr()},
    };
    for (const Case& c : cases) {
        edit->SetInputMode(true, c.negatives, c.decimals, false, 0);
        Focus(c.start);
        Key(c.vk, c.shift);
        EXPECT_EQ(Text(), c.result) << c.start << " key " << c.vk;
        // A step reports even when the limit left the text as it was.
        EXPECT_EQ(window->Take(), std::string("288 Field \"") + c.result + "\"");
    }
    // The wheel steps by the notch, ten times with Shift.
    edit->SetInputMode(true, true, false, false, 0);
    Focus("7");
    Wheel(30, 15, 2);
    EXPECT_EQ(Text(), "9");
    // One notch down with Shift takes off 10: 9 becomes -1.
    Wheel(30, 15, -1, true);
    EXPECT_EQ(Text(), "-1");

    // Typing and pasting keep only what a number may hold.
    qx::driver::SetClipboardText("12a-3.4");
    Focus("");
    Key('V', false, true);
    // The filter judges single characters, not the shape of the number: the letter and the point
    // go, but a minus is kept even in the middle.
    EXPECT_EQ(Text(), "12-34");
    Focus("");
    qx::driver::Type("1.x-");
    qx::driver::Pump();
    EXPECT_EQ(Text(), "1-");
}

TEST_F(EditTest, NumbersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    EXPECT_EQ(NumberText::ParseDouble(" 2.75xyz"), 2.75);
    // A comma ends the number even where the locale uses it as the decimal sign.
    EXPECT_EQ(NumberText::ParseDouble("2,75"), 2.0);
    EXPECT_STREQ(NumberText::FormatFixed(2.6, 1).CStr(), "2.6");
    // -0.125 is exact in binary and thus a true tie, which goes to the even digit: -0.12, not
    // -0.13.
    EXPECT_STREQ(NumberText::FormatFixed(-0.125, 2).CStr(), "-0.12");
    EXPECT_STREQ(NumberText::FormatInt(-42).CStr(), "-42");
    EXPECT_EQ(NumberText::ParseInt("99999999999"), INT32_MAX);
    EXPECT_EQ(NumberText::ParseInt("-99999999999"), INT32_MIN);
    edit->SetInputMode(true, true, true, false, 0);
    Focus("2.5");
    Key(VK_UP);
    EXPECT_EQ(Text(), "2.6");
    // The locale belongs to the whole process, so it must be put back for later tests. The checks
    // above use EXPECT, so a failed one still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no comma-decimal locale installed; checked under the C locale only";
}

TEST_F(EditTest, LongTextScrollsOneCharacterAtATime)
{
    Focus("0123456789012345678901234567890123456789");  // 40 characters, 32 fit
    Key(VK_HOME);
    EXPECT_EQ(edit->GetVisibleCount(), 32);
    for (int i = 0; i < 32; ++i)
        Key(VK_RIGHT);
    // After 32 steps the caret stands behind the last visible character, which still needs no
    // scrolling. The next step is the first that does.
    EXPECT_EQ(edit->GetFirstVisible(), 0);
    Key(VK_RIGHT);
    EXPECT_EQ(edit->GetFirstVisible(), 1);
    Key(VK_RIGHT);
    EXPECT_EQ(edit->GetFirstVisible(), 2);
    Key(VK_END);
    // 40 characters less the 32 that fit.
    EXPECT_EQ(edit->GetFirstVisible(), 8);
    Key(VK_HOME);
    EXPECT_EQ(edit->GetFirstVisible(), 0);
}

TEST_F(EditTest, CaretBlinksAtTheSystemTimeOrStaysWhenItNeverBlinks)
{
    Focus("ab");
    Key(VK_END);
    EXPECT_TRUE(edit->IsCaretShown());
    // For "ab" this is window x 16, one left of the caret position, made relative to the sprite.
    const int x = CharX(2) - 1 - edit->GetSprite().GetX();  // the inverted column
    const uint32_t on = PixelOf(edit->GetSprite(), x, 5);
    qx::driver::RunFor(edit->GetBlinkInterval());
    EXPECT_FALSE(edit->IsCaretShown());
    EXPECT_NE(PixelOf(edit->GetSprite(), x, 5), on);
    qx::driver::RunFor(edit->GetBlinkInterval());
    EXPECT_EQ(PixelOf(edit->GetSprite(), x, 5), on);

    // The focus is given up first, so that the next Focus starts the caret under the new blink
    // time.
    edit->SetFocus(false);
    edit->SetBlinkTime(0xFFFFFFFF);  // the system's "never"
    Focus("ab");
    Key(VK_END);
    qx::driver::RunFor(70000);
    EXPECT_TRUE(edit->IsCaretShown());
    EXPECT_EQ(PixelOf(edit->GetSprite(), x, 5), on);
}

TEST_F(EditTest, ColoursAndStates)
{
    const uint32_t before = edit->GetColor(Edit::kBackNormal);
    // The value 1 means "leave this colour alone", so no colour may read 1 afterwards. A real
    // colour of 1 cannot be set this way.
    edit->SetColors(1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    for (uint8_t i = 0; i < Edit::kColourCount; ++i)
        EXPECT_NE(edit->GetColor(i), 1u);
    EXPECT_EQ(edit->GetColor(Edit::kBackNormal), before);
    // The first argument is the normal background and the fifth the disabled one.
    edit->SetColors(0xFF112233, 1, 1, 1, 0xFF445566, 1, 1, 1, 1, 1);
    EXPECT_EQ(edit->GetColor(Edit::kBackNormal), 0xFF112233u);
    EXPECT_EQ(edit->GetColor(Edit::kBackDisabled), 0xFF445566u);

    edit->SetText("", false);
    Move(50, 15);
    EXPECT_EQ(edit->GetVisualState(), Edit::kStateHighlighted);
    Move(200, 150);
    qx::driver::RunFor(60);
    EXPECT_EQ(edit->GetVisualState(), Edit::kStateNormal);
    EXPECT_EQ(PixelOf(edit->GetSprite(), 1, 1), 0xFF112233u);
    edit->Enable(false);
    EXPECT_EQ(PixelOf(edit->GetSprite(), 1, 1), 0xFF445566u);
    EXPECT_TRUE(Near(ScreenPixel(20, 15), 0xFF445566u));
}

TEST_F(EditTest, WithoutAFontKeysAndTimersStillWork)
{
    edit->SetFont(nullptr);
    Focus("abc");
    Key(VK_END);
    qx::driver::RunFor(2000);  // the blink timer finds no layout to mark
    qx::driver::Type("x");
    qx::driver::Pump();
    EXPECT_EQ(Text(), "abc");  // typing needs the font
    Key(VK_BACK);
    EXPECT_EQ(Text(), "ab");
    Click(CharX(1), 15);
    // Only the Backspace reported: the refused character and the click without a font leave no
    // entry.
    EXPECT_EQ(window->Take(), "288 Field \"ab\"");
}
