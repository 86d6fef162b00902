#pragma once
// The UI script language: reads one line into an action, and says what the
// language is for the programs' --help.
#include <string>
#include <vector>

#include "framework/driver/UiAction.h"

class UiScriptParser {
public:
    // The actions, the element names and how a run ends.
    static const char* Help();

    // Reads a line; false for a blank line or a comment (why empty) or a
    // mistake (why says what the action takes).
    [[nodiscard]] static bool ParseLine(const std::string& line, int number, UiAction& action, std::string& why);
    // Checks what the lines say of each other: a busy line hands its next
    // line to the program's work, so that line must be one of input or a
    // picture. False with why naming the line.
    [[nodiscard]] static bool CheckOrder(const std::vector<UiAction>& actions, std::string& why);

    // The words of a text: spaces part them, double quotes keep spaces in
    // one ("C:\My files\a.png"; "" is a quote inside them).
    [[nodiscard]] static bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& why);
    // UTF-8 text in the programs' code page; false when a character has no
    // place there.
    [[nodiscard]] static bool ToProgramCodePage(const std::string& utf8, std::string& text);
    static std::string Lower(std::string text);
    // A whole number in [low, high], the whole text.
    [[nodiscard]] static bool ToInt(const std::string& text, long long low, long long high, long long& value);

private:
    [[nodiscard]] static bool Prepare(UiAction& action, std::string& why);
    [[nodiscard]] static bool PreparePointer(UiAction& action, std::string& why);
    [[nodiscard]] static bool PrepareKey(UiAction& action, std::string& why);
    [[nodiscard]] static bool PrepareText(UiAction& action, std::string& why);
    [[nodiscard]] static bool PrepareAnswer(UiAction& action, std::string& why);
    // Ctrl, Shift and Alt joined by '+' ("Ctrl+Shift"), into the action.
    [[nodiscard]] static bool ReadModifiers(const std::string& word, UiAction& action);
};
