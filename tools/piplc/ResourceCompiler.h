#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Turns the readable description of a plug-in's property list (PiPL) or
// scripting terminology (AETE) into its binary form. The layouts are written
// down at the top of each description in resources/.
class ResourceCompiler {
public:
    [[nodiscard]] bool CompilePropertyList(const std::string& text);
    [[nodiscard]] bool CompileTerminology(const std::string& text);

    const std::vector<uint8_t>& Output() const { return m_out; }
    const std::string& Error() const { return m_error; }

private:
    struct Line {
        int number = 0;
        std::vector<std::string> words;
    };

    [[nodiscard]] bool Tokenize(const std::string& text);
    bool Fail(const Line& line, const std::string& message);
    [[nodiscard]] bool Property(const Line& line, std::vector<uint8_t>& data);
    [[nodiscard]] bool PropertyData(const Line& line, const std::string& type, std::vector<uint8_t>& data);
    [[nodiscard]] bool TerminologyLine(const Line& line);

    [[nodiscard]] static bool ParseCode(const std::string& word, uint32_t& code);
    [[nodiscard]] static bool ParseNumber(const std::string& word, int64_t low, int64_t high, int64_t& value);
    static void PutU16(std::vector<uint8_t>& out, uint32_t v);
    static void PutU32(std::vector<uint8_t>& out, uint32_t v);
    [[nodiscard]] static bool PutPascal(std::vector<uint8_t>& out, const std::string& s);
    static void PutCString(std::vector<uint8_t>& out, const std::string& s);

    std::vector<Line> m_lines;
    std::vector<uint8_t> m_out;
    std::string m_error;
    // Terminology counts are patched once their items are known.
    size_t m_suiteCountAt = 0;
    size_t m_eventCountAt = 0;
    size_t m_paramCountAt = 0;
    bool m_inSuite = false;
};
