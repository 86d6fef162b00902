#pragma once
// The readable source of a skin: one statement a line, a keyword, positional
// values and name=value attributes; windows are blocks closed by "end".
//
//   # a comment ('#' then a blank, or '#' first on the line)
//   color  accent #b3262d                      palette entry
//   font   "Status Font" file=DejaVuSans.ttf size=11     a font record
//   artfont label file=DejaVuSans.ttf size=11  a font only the art uses
//   accelerator 1 Ctrl+H QXFACCEL_SHOWCLIPPING
//   mark piece                                 the product logo: page (default) or piece
//   window Main 736 650 radius=10
//     panel 30 40 420 420                      background decorations ...
//     button Main_Apply 588 566 716 600 style=primary label="Apply"
//   end
//   include about.skin                         another file's statements here
//
// An included file (named relative to the file that includes it) holds whole
// statements and windows, and may include further files; art sources and
// fonts named in it are found as in the main description. Errors in an
// included file name it before the line: "about.skin: line 3: ...".
//
// Texts are quoted with "..." (\" \\ and \xHH inside: texts are bytes of the
// skin's 8-bit character set); attribute values may be quoted too. Parsing checks the shape of the text only; what each statement
// means is checked by the builder, which reports errors with line numbers.
#include <string>
#include <utility>
#include <vector>

struct DescriptionLine {
    std::string file;  // the included file's name as written; empty in the main description
    int number = 0;
    std::string keyword;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> attrs;
};

struct WindowBlock {
    DescriptionLine head;  // window NAME WIDTH HEIGHT ...
    std::vector<DescriptionLine> items;
};

class SkinDescription {
public:
    [[nodiscard]] bool Parse(const std::string& text, const std::string& baseFolder);
    [[nodiscard]] bool ParseFile(const std::string& path);

    const std::vector<DescriptionLine>& Globals() const { return m_globals; }
    const std::vector<WindowBlock>& Windows() const { return m_windows; }
    const std::string& BaseFolder() const { return m_base; }
    const std::string& Error() const { return m_error; }
    // The included files that were read, as paths.
    const std::vector<std::string>& IncludedFiles() const { return m_included; }

    // "line N: " in the main description, "FILE: line N: " in an included one.
    static std::string Where(const std::string& file, int line);

private:
    // Nested includes deeper than this are taken for a cycle.
    static constexpr int kMaxIncludeDepth = 16;

    [[nodiscard]] bool ParseText(const std::string& text, const std::string& file, const std::string& folder,
                                 int depth);
    [[nodiscard]] bool Include(const DescriptionLine& line, const std::string& folder, int depth);
    [[nodiscard]] bool Tokenize(const std::string& text, int number, DescriptionLine& out);
    bool Fail(int line, const std::string& message);

    std::string m_base;
    std::vector<DescriptionLine> m_globals;
    std::vector<WindowBlock> m_windows;
    std::vector<std::string> m_included;
    std::string m_file;  // the file being parsed, as DescriptionLine::file
    std::string m_error;
};
