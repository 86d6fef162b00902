#pragma once
// The readable source of a skin: one statement a line, a keyword, positional
// values and name=value attributes; windows are blocks closed by "end".
//
//   # a comment ('#' then a blank, or '#' first on the line)
//   color  accent #b3262d                      palette entry
//   font   "Status Font" file=DejaVuSans.ttf size=11     a font record
//   artfont label file=DejaVuSans.ttf size=11  a font only the art uses
//   accelerator 1 Ctrl+H QXFACCEL_SHOWCLIPPING
//   window Main 736 650 radius=10
//     panel 30 40 420 420                      background decorations ...
//     button Main_Apply 588 566 716 600 style=primary label="Apply"
//   end
//
// Texts are quoted with "..." (\" \\ and \xHH inside: texts are bytes of the
// skin's 8-bit character set); attribute values may be quoted too. Parsing checks the shape of the text only; what each statement
// means is checked by the builder, which reports errors with line numbers.
#include <string>
#include <utility>
#include <vector>

struct DescriptionLine {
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

private:
    [[nodiscard]] bool Tokenize(const std::string& text, int number, DescriptionLine& out);
    bool Fail(int line, const std::string& message);

    std::string m_base;
    std::vector<DescriptionLine> m_globals;
    std::vector<WindowBlock> m_windows;
    std::string m_error;
};
