/*
 * Turns the lines of a UI script into checked UiAction records, so that mistakes of form show
 * before the program is touched. ParseLine cuts off the verb, splits the rest into words and lets
 * Prepare pick the checks for that verb, which also fill the typed fields such as points,
 * virtualKey and text. CheckOrder then looks at the finished list for the one rule that spans two
 * lines. The checks store their usage text in `why` before testing, so `why` has a meaning only
 * when the result is false. What depends on the running program, such as element names or the
 * buttons of a box, is left to the script's run.
 */
#include "framework/driver/UiScriptParser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/win32.h"

namespace {

struct NamedKey {
    const char* name;
    int virtualKey;
};

// Names are in lower case because VirtualKeyOf lowers its input before comparing. Plus needs a
// name of its own, since the + sign separates the parts of a chord: "Ctrl+plus".
const NamedKey kNamedKeys[] = {
    {"enter", VK_RETURN},    {"return", VK_RETURN},     {"escape", VK_ESCAPE},  {"esc", VK_ESCAPE},
    {"tab", VK_TAB},         {"space", VK_SPACE},       {"backspace", VK_BACK}, {"delete", VK_DELETE},
    {"del", VK_DELETE},      {"insert", VK_INSERT},     {"home", VK_HOME},      {"end", VK_END},
    {"pageup", VK_PRIOR},    {"pagedown", VK_NEXT},     {"up", VK_UP},          {"down", VK_DOWN},
    {"left", VK_LEFT},       {"right", VK_RIGHT},       {"shift", VK_SHIFT},    {"ctrl", VK_CONTROL},
    {"control", VK_CONTROL}, {"alt", VK_MENU},          {"plus", VK_OEM_PLUS},  {"minus", VK_OEM_MINUS},
    {"comma", VK_OEM_COMMA}, {"period", VK_OEM_PERIOD},
};

constexpr long long kFarthest = 30000;  // pixels a drag may reach
// In milliseconds, 24 hours. It fits the 32 bits of UiAction::milliseconds, so the cast in Prepare
// loses nothing.
constexpr long long kLongestWait = 86400000;

// Empty parts are kept: "ctrl++alt" gives "ctrl", "" and "alt". ReadModifiers relies on this to
// refuse a doubled or trailing separator.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The virtual key of a key name, a letter or a digit; 0 when unknown.
int VirtualKeyOf(const std::string& name)
{
    const std::string lower = UiScriptParser::Lower(name);
    for (const NamedKey& key : kNamedKeys) {
        if (lower == key.name)
            return key.virtualKey;
    }
    // The virtual keys of letters and digits equal their upper-case ASCII codes, so "k" gives 75,
    // the code of K.
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0])))
        return std::toupper(static_cast<unsigned char>(lower[0]));
    long long number = 0;
    // F1 to F12 have consecutive codes: "f5" gives VK_F1 + 4. The length test leaves a plain "f"
    // to the letter case above.
    if (lower.size() >= 2 && lower[0] == 'f' && UiScriptParser::ToInt(lower.substr(1), 1, 12, number))
        return VK_F1 + static_cast<int>(number) - 1;
    return 0;
}

bool IsCoordinate(const std::string& word)
{
    long long value = 0;
    return UiScriptParser::ToInt(word, -kFarthest, kFarthest, value);
}

}  // namespace

// Each form listed here is checked by separate code in Prepare and its helpers, so a change to the
// language has to be made in both places.
const char* UiScriptParser::Help()
{
    return "UI script: one action a line; blank lines and lines starting with # are skipped.\n"
           "  click NAME [right] [MODS]   press and release over an element; MODS: Ctrl, Shift, Alt\n"
           "                              or a chord of them (Ctrl+Shift), held meanwhile\n"
           "  move NAME                   move the pointer over it\n"
           "  drag NAME X Y [X Y ...] [MODS]  press on the element's middle, move through the points\n"
           "                              and release at the last one: window pixels, or +N and -N\n"
           "                              from the element's middle\n"
           "  key KEYS                    one key with its modifiers: Enter, Escape, Delete, F1, K,\n"
           "                              Ctrl+K, Ctrl+Shift+S\n"
           "  type TEXT                   the text as key strokes (written in UTF-8, typed in the\n"
           "                              programs' code page, Windows-1252)\n"
           "  menu N | TEXT | none        the next popup menu chooses item N (from 1), the item of\n"
           "                              that text, or nothing\n"
           "  answer message BUTTON       the next message box: OK, Cancel, Yes, No, Abort, Retry\n"
           "                              or Ignore\n"
           "  answer open PATH            the next Open dialog (a Linux or a Windows path)\n"
           "  answer save PATH [TYPE]     the next Save dialog; TYPE: the file type, from 1\n"
           "  answer color R,G,B          the next colour dialog\n"
           "  answer folder PATH          the next folder browser\n"
           "                              (open, save, color and folder also take cancel)\n"
           "  wait MS                     let MS milliseconds of the program's clock pass\n"
           "  busy                        the next line (click, move, drag, key, type or shot) acts\n"
           "                              while the program works on what the line before started (a\n"
           "                              cut, a render), where it lets messages through, and not once\n"
           "                              it waits for input again\n"
           "  shot FILE [WINDOW]          write the top window, or the window named WINDOW, as PNG\n"
           "  Double quotes keep spaces in one word: answer open \"/tmp/my photos/a.png\" (\"\" is\n"
           "  a quote inside them).\n"
           "  NAME is a control or a named rectangle of a window's skin (the program's windows are\n"
           "  listed above). Where controls share a name (a slider and its edit), NAME@TYPE picks\n"
           "  one: @slider, @edit, @button, @check, @radio, @list, @scrollbar, @text, @image,\n"
           "  @view, @ruler, @progress. An unknown NAME fails the script with the names that each\n"
           "  open window answers (click ? lists them). A WINDOW is named as in its skin.\n"
           "  When the script has run out, the windows still open are asked to close, as their\n"
           "  close box would. A window that does not close within a few seconds of the\n"
           "  program's clock, or a system dialog that the script does not answer, ends the\n"
           "  run with a failure that says so.\n";
}

// Works byte by byte. The unsigned char parameter matters, because std::tolower is undefined for
// the negative values a plain char can have.
std::string UiScriptParser::Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// True only if the whole text is a decimal number from low to high. "12x" fails because reading
// stops at the x. A leading plus or minus is accepted, which drag offsets need. `value` may be
// changed even when the result is false.
bool UiScriptParser::ToInt(const std::string& text, long long low, long long high, long long& value)
{
    // Without this test an empty text would read as 0, with the end pointer already at the
    // terminator.
    if (text.empty())
        return false;
    char* end = nullptr;
    // A number too large for the type comes back as the type's limit, so the range test refuses it
    // for the bounds used here.
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && value >= low && value <= high;
}

// Splits at spaces and tabs. A quote has a meaning only at the start of a word, so a"b stays as
// written. Inside quotes blanks are kept and a doubled quote stands for one: "my ""x""" yields my
// "x". An empty pair of quotes gives an empty word, which callers have to expect.
bool UiScriptParser::SplitWords(const std::string& text, std::vector<std::string>& words, std::string& why)
{
    words.clear();
    size_t i = 0;
    for (;;) {
        i = text.find_first_not_of(" \t", i);
        if (i == std::string::npos)
            return true;
        std::string word;
        if (text[i] != '"') {
            // The last word has no blank after it; find_first_of then gives npos, and min turns
            // that into the end of the text.
            const size_t end = std::min(text.find_first_of(" \t", i), text.size());
            words.push_back(text.substr(i, end - i));
            i = end;
            continue;
        }
        for (++i;; ++i) {
            if (i >= text.size()) {
                why = "a quoted word has no closing quote";
                return false;
            }
            // A quote ends the word unless another one follows directly. The step over the first
            // of a pair below therefore stays inside the text.
            if (text[i] == '"' && (i + 1 >= text.size() || text[i + 1] != '"'))
                break;
            if (text[i] == '"')
                ++i;  // "" is one quote
            word += text[i];
        }
        ++i;
        if (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            why = "a closing quote must end its word";
            return false;
        }
        words.push_back(word);
    }
}

// Converts by way of UTF-16, asking for the needed size before each conversion. It fails rather
// than type something other than what the script says: `lost` is set when a character had to be
// replaced by the default one. Empty input succeeds with empty output.
bool UiScriptParser::ToProgramCodePage(const std::string& utf8, std::string& text)
{
    text.clear();
    if (utf8.empty())
        return true;
    const int length = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(std::max(units, 1)));
    if (units <= 0 || MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units) != units)
        return false;
    BOOL lost = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, &lost);
    if (bytes <= 0 || lost)
        return false;
    text.resize(static_cast<size_t>(bytes));
    lost = FALSE;
    return WideCharToMultiByte(CP_ACP, 0, wide.data(), units, text.data(), bytes, nullptr, &lost) == bytes && !lost;
}

// A false result has two meanings: with an empty `why` the line is blank or a comment, otherwise
// it is wrong. Clearing `why` first keeps the two apart, since it may still hold text from the
// line before.
bool UiScriptParser::ParseLine(const std::string& line, int number, UiAction& action, std::string& why)
{
    why.clear();
    std::string text = line;
    // The line was split at the line feed, so a file with Windows line endings leaves a carriage
    // return here. It would otherwise become part of the last word.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#')
        return false;
    action = UiAction();
    action.line = number;
    const size_t verbEnd = text.find_first_of(" \t", start);
    action.verb =
        UiScriptParser::Lower(text.substr(start, verbEnd == std::string::npos ? std::string::npos : verbEnd - start));
    if (verbEnd != std::string::npos) {
        const size_t restStart = text.find_first_not_of(" \t", verbEnd);
        if (restStart != std::string::npos) {
            action.rest = text.substr(restStart);
            // The rest starts with a character that is not blank, so the search finds one and the
            // erase removes only trailing blanks.
            action.rest.erase(action.rest.find_last_not_of(" \t") + 1);
        }
    }
    // The words are split for every verb, type included, so a word that opens a quote without
    // closing it fails there too.
    if (!SplitWords(action.rest, action.words, why) || !Prepare(action, why)) {
        why = "line " + std::to_string(number) + ": " + why;
        return false;
    }
    return true;
}

// Refuses a busy line that is last or comes before a menu, answer, wait or another busy.
// UiScript::OnBusy depends on this: it takes the action after busy without testing that it exists.
bool UiScriptParser::CheckOrder(const std::vector<UiAction>& actions, std::string& why)
{
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].verb != "busy")
            continue;
        const std::string next = i + 1 < actions.size() ? actions[i + 1].verb : std::string();
        if (next != "click" && next != "move" && next != "drag" && next != "key" && next != "type" && next != "shot") {
            why = "line " + std::to_string(actions[i].line) +
                  ": busy must be followed by a click, move, drag, key, type or shot line";
            return false;
        }
    }
    return true;
}

// The number of words is fixed here for each verb, so the code that performs an action may index
// its words without testing again. For example, a shot has one or two words and a move exactly
// one.
bool UiScriptParser::Prepare(UiAction& action, std::string& why)
{
    const std::string& verb = action.verb;
    const size_t count = action.words.size();
    long long number = 0;
    if (verb == "click" || verb == "drag")
        return PreparePointer(action, why);
    if (verb == "move") {
        why = "move takes NAME";
        return count == 1;
    }
    if (verb == "key")
        return PrepareKey(action, why);
    if (verb == "type" || verb == "menu")
        return PrepareText(action, why);
    if (verb == "answer")
        return PrepareAnswer(action, why);
    if (verb == "wait") {
        why = "wait takes milliseconds";
        if (count != 1 || !ToInt(action.words[0], 0, kLongestWait, number))
            return false;
        action.milliseconds = static_cast<uint32_t>(number);
        return true;
    }
    if (verb == "shot") {
        why = "shot takes FILE [WINDOW]";
        return count == 1 || count == 2;
    }
    if (verb == "busy") {
        why = "busy takes nothing: the next line says what to do";
        return count == 0;
    }
    why = "unknown action '" + verb + "' (click, move, drag, key, type, menu, answer, wait, busy, shot)";
    return false;
}

// Takes one chord such as "Ctrl+Shift" and adds its keys to the action. Flags set before a bad
// part stay set, so a caller must give up the line on false. Naming a key twice changes nothing.
bool UiScriptParser::ReadModifiers(const std::string& word, UiAction& action)
{
    for (const std::string& part : SplitAt(UiScriptParser::Lower(word), '+')) {
        if (part == "shift")
            action.shift = true;
        else if (part == "ctrl" || part == "control")
            action.ctrl = true;
        else if (part == "alt")
            action.alt = true;
        else
            return false;
    }
    return true;
}

bool UiScriptParser::PreparePointer(UiAction& action, std::string& why)
{
    const bool click = action.verb == "click";
    why = click ? "click takes NAME [right] [Ctrl|Shift|Alt|Ctrl+Shift...]"
                : "drag takes NAME X Y [X Y ...] [Ctrl|Shift|Alt|Ctrl+Shift...] (window pixels, or +N/-N from "
                  "the element's middle)";
    const std::vector<std::string>& words = action.words;
    if (words.empty())
        return false;
    // The first word is the element's name and is not checked here, as only the open windows know
    // their elements.
    size_t i = 1;
    if (!click) {
        // Takes words as coordinates for as long as they are numbers in range; the rest must be
        // modifiers. "drag knob +10 0 Ctrl" gives the points +10 and 0, then the Ctrl key. They
        // stay text because the sign tells an offset from a window pixel: +0 is the element's
        // middle, 0 the window's edge.
        while (i < words.size() && IsCoordinate(words[i]))
            action.points.push_back(words[i++]);
        if (action.points.empty() || action.points.size() % 2 != 0)
            return false;
    }
    for (; i < words.size(); ++i) {
        // A second "right" is not taken here and goes on to ReadModifiers, which refuses it.
        if (click && UiScriptParser::Lower(words[i]) == "right" && !action.right)
            action.right = true;
        else if (!ReadModifiers(words[i], action))
            return false;
    }
    return true;
}

bool UiScriptParser::PrepareKey(UiAction& action, std::string& why)
{
    why = "key takes one key with its modifiers (Enter, Ctrl+H, Ctrl+Shift+S), not '" + action.rest + "'";
    if (action.words.size() != 1)
        return false;
    const std::string& chord = action.words[0];
    // The last + divides modifiers from key: in "Ctrl+Shift+S" it is at index 10, so "Ctrl+Shift"
    // is read as modifiers and "S" as the key.
    const size_t last = chord.rfind('+');
    // Refuses a chord that ends in +, such as "Ctrl+". A word of one character or none passes this
    // test and is judged by VirtualKeyOf, which knows neither "+" nor an empty name.
    if (last == chord.size() - 1 && chord.size() > 1)
        return false;
    if (last != std::string::npos && last > 0 && !ReadModifiers(chord.substr(0, last), action))
        return false;
    action.virtualKey = VirtualKeyOf(last == std::string::npos || last == 0 ? chord : chord.substr(last + 1));
    return action.virtualKey != 0;
}

bool UiScriptParser::PrepareText(UiAction& action, std::string& why)
{
    const bool type = action.verb == "type";
    why = type ? "type takes the text to type" : "menu takes an item number, an item's text or none";
    // Quoted, the text is the one word; else it is the rest of the line.
    const bool quoted = !action.rest.empty() && action.rest[0] == '"';
    if (quoted && action.words.size() != 1) {
        why += " (in quotes, one quoted text)";
        return false;
    }
    // Unquoted text keeps its inner blanks and quotes exactly as written. Quotes are needed for
    // blanks at either end, which ParseLine has trimmed from the rest.
    const std::string written = quoted ? action.words[0] : action.rest;
    if (written.empty())
        return false;
    // Menu texts are converted as well, because UiScript::Menu compares them with the item texts
    // of the running program.
    if (!ToProgramCodePage(written, action.text)) {
        why =
            "'" + written + "' is no UTF-8 text, or has a character that the programs' code page (Windows-1252) lacks";
        return false;
    }
    return true;
}

// Checks only the kind, the number of words and that the value is not empty. Whether the box has
// the button, or the colour is well formed, is decided in UiScript::Answer once the dialog waits.
bool UiScriptParser::PrepareAnswer(UiAction& action, std::string& why)
{
    const std::vector<std::string>& words = action.words;
    const size_t count = words.size();
    const std::string kind = count > 0 ? UiScriptParser::Lower(words[0]) : std::string();
    long long number = 0;
    why =
        "answer takes message BUTTON, open PATH, save PATH [TYPE], color R,G,B or folder PATH "
        "(each also 'cancel')";
    if ((kind == "message" || kind == "open" || kind == "folder" || kind == "color") && count == 2)
        return !words[1].empty();
    // Only save may have a third word, the file type from 1 to 100. "answer save a.png 2" passes,
    // while "answer open a.png 2" does not.
    return kind == "save" && (count == 2 || (count == 3 && ToInt(words[2], 1, 100, number))) && !words[1].empty();
}
