/*
 * Splits the text of a skin into statements and sorts them into globals and window blocks.
 * ParseFile reads a file and hands its text to Parse, which clears the old state and starts
 * ParseText; that runs Tokenize on each line and calls itself through Include for other files.
 * Included statements land in the same lists, at the place of their include line. The first error
 * stops everything, and m_file tells Fail which file to name, so it has to follow the file being
 * parsed.
 */
#include "tools/skinbuilder/SkinDescription.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/skinbuilder/Color.h"

namespace {

// The carriage return counts as a blank because files are opened in binary mode and split at
// newlines only, so lines ending in CR LF still carry it.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// A word or a quoted text starting at text[at]; `at` ends after it.
bool ReadToken(const std::string& text, size_t& at, std::string& out, bool& quoted, std::string& error)
{
    out.clear();
    quoted = text[at] == '"';
    if (!quoted) {
        while (at < text.size() && !IsBlank(text[at]) && text[at] != '=' && text[at] != '"')
            out += text[at++];
        return true;
    }
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        // Only these escapes are decoded: "\x41" becomes 4 * 16 + 1 = 65, the letter A, while a
        // backslash before anything else stays in the text. Each branch leaves `at` on the last
        // character it used, and the loop steps past it.
        if (c == '\\' && at + 1 < text.size() && (text[at + 1] == '"' || text[at + 1] == '\\')) {
            c = text[++at];
        } else if (c == '\\' && at + 3 < text.size() && text[at + 1] == 'x' && Color::HexDigit(text[at + 2]) >= 0 &&
                   Color::HexDigit(text[at + 3]) >= 0) {
            c = char(Color::HexDigit(text[at + 2]) * 16 + Color::HexDigit(text[at + 3]));
            at += 3;
        }
        out += c;
    }
    error = "unterminated quote";
    return false;
}

// "#" starts a comment at the start of a line or before a blank; "#b3262d" is a colour.
bool IsComment(const std::string& text, size_t at)
{
    return text[at] == '#' && (at + 1 >= text.size() || IsBlank(text[at + 1]) || text.find_first_not_of(" \t") == at);
}

}  // namespace

std::string SkinDescription::Where(const std::string& file, int line)
{
    return (file.empty() ? "" : file + ": ") + "line " + std::to_string(line) + ": ";
}

bool SkinDescription::Fail(int line, const std::string& message)
{
    m_error = Where(m_file, line) + message;
    return false;
}

// Succeeds with an empty keyword for a blank or comment line, which ParseText then skips. The
// first bare token becomes the keyword and later ones the arguments; attributes may stand between
// them and keep their order.
bool SkinDescription::Tokenize(const std::string& text, int number, DescriptionLine& out)
{
    out = DescriptionLine{};
    out.file = m_file;
    out.number = number;
    size_t at = 0;
    while (true) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (at >= text.size() || IsComment(text, at))
            return true;
        std::string token, error;
        bool quoted = false;
        if (text[at] == '=')
            return Fail(number, "'=' without a name before it");
        if (!ReadToken(text, at, token, quoted, error))
            return Fail(number, error);
        if (at < text.size() && text[at] == '=') {
            if (quoted || token.empty())
                return Fail(number, "an attribute name must be a plain word");
            ++at;
            std::string value;
            bool valueQuoted = false;
            // A blank right after '=' is an error, but name="" is accepted as an empty value.
            if (at >= text.size() || IsBlank(text[at]))
                return Fail(number, "attribute '" + token + "' has no value");
            if (!ReadToken(text, at, value, valueQuoted, error))
                return Fail(number, error);
            for (const auto& attr : out.attrs) {
                if (attr.first == token)
                    return Fail(number, "attribute '" + token + "' given twice");
            }
            out.attrs.emplace_back(token, value);
        } else if (out.keyword.empty()) {
            if (quoted)
                return Fail(number, "a statement must start with a keyword");
            out.keyword = token;
        } else {
            out.args.push_back(token);
        }
        // Tokens must be separated by blanks. This refuses "a"b, and also a==b, where the value is
        // read as empty and the second '=' is left over.
        if (at < text.size() && !IsBlank(text[at]))
            return Fail(number, "unexpected character '" + std::string(1, text[at]) + "'");
    }
}

bool SkinDescription::Parse(const std::string& text, const std::string& baseFolder)
{
    m_base = baseFolder;
    m_globals.clear();
    m_windows.clear();
    m_included.clear();
    m_error.clear();
    m_file.clear();
    return ParseText(text, "", baseFolder, 0);
}

// A relative name starts at the folder of the including file, and the included file's own folder
// is passed on for includes inside it. The main text has depth 0, so files down to depth 16 are
// read and an include inside one of those fails; this is what ends a file that includes itself.
bool SkinDescription::Include(const DescriptionLine& line, const std::string& folder, int depth)
{
    if (line.args.size() != 1 || !line.attrs.empty())
        return Fail(line.number, "include takes one file name");
    if (depth >= kMaxIncludeDepth)
        return Fail(line.number, "includes nested too deep (a file including itself?)");
    const std::string& name = line.args[0];
    const std::filesystem::path path =
        std::filesystem::path(name).is_absolute() ? std::filesystem::path(name) : std::filesystem::path(folder) / name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(line.number, "cannot read included file " + path.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_included.push_back(path.string());
    const std::string outer = m_file;
    const std::string parent = path.parent_path().string();
    m_file = name;
    const bool ok = ParseText(text, name, parent.empty() ? "." : parent, depth + 1);
    // ParseText has changed m_file, so the outer name is put back for the lines after the include.
    m_file = outer;
    return ok;
}

// Line numbers start at 1 in each file. A window must end in the file that opened it, since `open`
// is local to this call.
bool SkinDescription::ParseText(const std::string& text, const std::string& file, const std::string& folder, int depth)
{
    m_file = file;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    // Points into m_windows, which may move its elements when it grows. That is sound because
    // nothing is added while a window is open: both a nested window and an include are refused
    // until 'end'.
    WindowBlock* open = nullptr;
    while (std::getline(lines, raw)) {
        ++number;
        DescriptionLine line;
        if (!Tokenize(raw, number, line))
            return false;
        if (line.keyword.empty())
            continue;
        if (line.keyword == "include") {
            if (open)
                return Fail(number, "include inside window '" + open->head.args[0] + "'");
            if (!Include(line, folder, depth))
                return false;
        } else if (line.keyword == "window") {
            if (open)
                return Fail(number, "window inside window '" + open->head.args[0] + "' (missing 'end'?)");
            // The messages about an open window use head.args[0], which exists because of this
            // check.
            if (line.args.empty())
                return Fail(number, "window needs a name");
            m_windows.push_back(WindowBlock{line, {}});
            open = &m_windows.back();
        } else if (line.keyword == "end") {
            if (!open)
                return Fail(number, "'end' without a window");
            if (!line.args.empty() || !line.attrs.empty())
                return Fail(number, "'end' takes nothing");
            open = nullptr;
        } else if (open) {
            open->items.push_back(line);
        } else {
            m_globals.push_back(line);
        }
    }
    if (open)
        return Fail(open->head.number, "window '" + open->head.args[0] + "' has no 'end'");
    return true;
}

// When the file cannot be read, only the error changes and the results of an earlier parse stay. A
// path without a folder part gives "." as the base, so joined paths do not begin at the root.
bool SkinDescription::ParseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = "cannot read " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string base = std::filesystem::path(path).parent_path().string();
    return Parse(text, base.empty() ? "." : base);
}
