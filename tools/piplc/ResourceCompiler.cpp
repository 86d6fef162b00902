/*
 * Compiles two small line-based languages, a property list and a terminology, into little-endian
 * bytes in m_out. Both entry points clear m_out, let Tokenize split the text into m_lines and then
 * take the lines in order. Properties are gathered in a separate body, because their count goes in
 * front. Terminology is written straight out, with counts reserved as zero and raised in place as
 * further lines arrive; the members ending in CountAt hold those places from line to line. The
 * first error ends the work with a message in m_error.
 */
#include "tools/piplc/ResourceCompiler.h"

#include <cstdlib>

namespace {

// Gives a bit number, not a mask; PropertyData does the shift.
bool ModeBit(const std::string& name, uint32_t& bit)
{
    if (name == "greyscale")
        bit = 1;
    else if (name == "rgb")
        bit = 3;
    else if (name == "cmyk")
        bit = 4;
    else
        return false;
    return true;
}

// Overwrites two bytes that PutU16 reserved earlier, low byte first. Nothing is appended, so at +
// 1 must already lie inside out.
void Patch16(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

// Splits lines into words at blanks. A quoted text becomes one word that keeps its opening quote
// and loses the closing one, so later code can tell "rgb" from rgb and takes substr(1) for the
// text. Even an empty text is a word of one character.
bool ResourceCompiler::Tokenize(const std::string& text)
{
    m_lines.clear();
    Line line;
    line.number = 1;
    size_t i = 0;
    auto flush = [&]() {
        // Blank and comment lines are not stored but still raise the number. Every stored line
        // therefore has a words[0].
        if (!line.words.empty())
            m_lines.push_back(line);
        line.words.clear();
        ++line.number;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            flush();
            ++i;
        } else if (c == '#' && (i == 0 || text[i - 1] == '\n' || text[i - 1] == ' ' || text[i - 1] == '\t') &&
                   line.words.empty()) {
            // Only a # before the first word opens a comment; later words may start with one. The
            // newline is left for the main loop, which flushes the line.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '"') {
            std::string word;
            ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                word += text[i++];
            }
            // The loop stops at a newline as well, so a forgotten quote is reported instead of
            // swallowing the next line.
            if (i >= text.size() || text[i] != '"')
                return Fail(line, "unterminated string");
            ++i;
            line.words.push_back("\"" + word);
        } else {
            std::string word;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
                word += text[i++];
            line.words.push_back(word);
        }
    }
    // Stores a last line that has no newline.
    flush();
    return true;
}

bool ResourceCompiler::Fail(const Line& line, const std::string& message)
{
    m_error = "line " + std::to_string(line.number) + ": " + message;
    return false;
}

// The first character goes into the highest byte: ABCD gives 0x41424344. PutU32 writes the low
// byte first, so it stands in the output as DCBA.
bool ResourceCompiler::ParseCode(const std::string& word, uint32_t& code)
{
    if (word.size() != 4)
        return false;
    code = 0;
    for (char c : word)
        code = code << 8 | static_cast<uint8_t>(c);
    return true;
}

// Base 0 lets the prefix choose: 0x10 is 16, 010 is 8 and 10 is ten. A number too large for 64
// bits is clamped by strtoll to its limit, which lies outside the ranges used here, so it is
// refused without errno. value is overwritten even on failure.
bool ResourceCompiler::ParseNumber(const std::string& word, int64_t low, int64_t high, int64_t& value)
{
    if (word.empty() || word[0] == '"')
        return false;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 0);
    return *end == 0 && value >= low && value <= high;
}

void ResourceCompiler::PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void ResourceCompiler::PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The length takes one byte, hence the limit of 255. It is checked before anything is appended.
bool ResourceCompiler::PutPascal(std::vector<uint8_t>& out, const std::string& s)
{
    if (s.size() > 255)
        return false;
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return true;
}

void ResourceCompiler::PutCString(std::vector<uint8_t>& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// m_out is filled only at the end, so it stays empty after a failure.
bool ResourceCompiler::CompilePropertyList(const std::string& text)
{
    m_out.clear();
    if (!Tokenize(text))
        return false;
    std::vector<uint8_t> body;
    uint32_t count = 0;
    // -1 lies outside the accepted range and marks a version not seen yet. The line may stand
    // anywhere, and a later one replaces it.
    int64_t version = -1;
    for (const Line& line : m_lines) {
        const std::string& head = line.words[0];
        if (head == "version" && line.words.size() == 2) {
            if (!ParseNumber(line.words[1], 0, 0xFFFFFFFF, version))
                return Fail(line, "bad version");
        } else if (head == "property") {
            if (!Property(line, body))
                return false;
            ++count;
        } else {
            return Fail(line, "unknown line '" + head + "'");
        }
    }
    if (version < 0) {
        m_error = "no version line";
        return false;
    }
    PutU32(m_out, static_cast<uint32_t>(version));
    PutU32(m_out, count);
    m_out.insert(m_out.end(), body.begin(), body.end());
    return true;
}

bool ResourceCompiler::Property(const Line& line, std::vector<uint8_t>& body)
{
    uint32_t vendor = 0;
    uint32_t key = 0;
    if (line.words.size() < 5 || !ParseCode(line.words[1], vendor) || !ParseCode(line.words[2], key))
        return Fail(line, "expected: property VENDOR KEY TYPE VALUE...");
    std::vector<uint8_t> data;
    if (!PropertyData(line, line.words[3], data))
        return false;
    PutU32(body, vendor);
    PutU32(body, key);
    PutU32(body, 0);
    PutU32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    // The stored length leaves out this padding. The text abcd as a pstring takes 5 bytes with its
    // length byte: 5 is stored, three zeros follow, and the next record starts on a multiple of
    // four.
    while (body.size() % 4 != 0)
        body.push_back(0);
    return true;
}

bool ResourceCompiler::PropertyData(const Line& line, const std::string& type, std::vector<uint8_t>& data)
{
    const std::vector<std::string>& w = line.words;
    // Property has already asked for five words, so this is at least 1 and w[4] exists.
    const size_t n = w.size() - 4;  // values after the type
    // Null when the value is absent or not quoted; the index counts from the first value.
    auto text = [&](size_t i) -> const std::string* {
        return 4 + i < w.size() && w[4 + i][0] == '"' ? &w[4 + i] : nullptr;
    };
    if (type == "code") {
        uint32_t code = 0;
        if (n != 1 || !ParseCode(w[4], code))
            return Fail(line, "expected one four-character code");
        PutU32(data, code);
        return true;
    }
    if (type == "pstring" || type == "cstring") {
        const std::string* s = text(0);
        if (n != 1 || s == nullptr)
            return Fail(line, "expected one quoted text");
        if (type == "cstring") {
            PutCString(data, s->substr(1));
            return true;
        }
        return PutPascal(data, s->substr(1)) || Fail(line, "text longer than 255 characters");
    }
    if (type == "version") {
        int64_t major = 0;
        int64_t minor = 0;
        // The count is tested first, so || stops before a word that is not there is read.
        if (n != 2 || !ParseNumber(w[4], 0, 0xFFFF, major) || !ParseNumber(w[5], 0, 0xFFFF, minor))
            return Fail(line, "expected: version MAJOR MINOR");
        // 1 2 becomes 0x00010002, written as the bytes 02 00 01 00.
        PutU32(data, static_cast<uint32_t>(major << 16 | minor));
        return true;
    }
    if (type == "terminology") {
        int64_t version = 0;
        int64_t id = 0;
        uint32_t cls = 0;
        uint32_t event = 0;
        if (n != 5 || !ParseNumber(w[4], 0, 0xFFFFFFFF, version) || !ParseCode(w[5], cls) || !ParseCode(w[6], event) ||
            !ParseNumber(w[7], -32768, 32767, id) || text(4) == nullptr)
            return Fail(line, "expected: terminology VERSION CLASS EVENT ID \"UNIQUE\"");
        PutU32(data, static_cast<uint32_t>(version));
        PutU32(data, cls);
        PutU32(data, event);
        // The mask keeps the low 16 bits of a negative number: -5 becomes 0xFFFB.
        PutU16(data, static_cast<uint32_t>(id) & 0xFFFF);
        PutCString(data, text(4)->substr(1));
        return true;
    }
    if (type == "modes") {
        uint32_t bits = 0;
        for (size_t i = 4; i < w.size(); ++i) {
            uint32_t bit = 0;
            if (!ModeBit(w[i], bit))
                return Fail(line, "unknown mode '" + w[i] + "'");
            // "rgb cmyk" gives 1 << 3 | 1 << 4 = 24. Naming a mode twice changes nothing.
            bits |= 1u << bit;
        }
        PutU32(data, bits);
        return true;
    }
    if (type == "filtercases") {
        if (n != 28)
            return Fail(line, "expected 7 x 4 numbers");
        // The bytes go out in the order given. All 28 stand on one line, as a line is one
        // property.
        for (size_t i = 4; i < w.size(); ++i) {
            int64_t v = 0;
            if (!ParseNumber(w[i], 0, 255, v))
                return Fail(line, "bad byte '" + w[i] + "'");
            data.push_back(static_cast<uint8_t>(v));
        }
        return true;
    }
    return Fail(line, "unknown property type '" + type + "'");
}

// Bytes are written while lines are read, so after a failure m_out may hold the part done so far.
bool ResourceCompiler::CompileTerminology(const std::string& text)
{
    m_out.clear();
    m_inSuite = false;
    if (!Tokenize(text))
        return false;
    for (const Line& line : m_lines) {
        if (!TerminologyLine(line))
            return false;
    }
    // Closes the last suite; an earlier one is closed when the next begins. Without a suite
    // nothing is added.
    if (m_inSuite) {
        PutU16(m_out, 0);
        PutU16(m_out, 0);
        PutU16(m_out, 0);
    }
    return true;
}

// Each condition checks the words and also stores the parsed values in a, b, c1 and c2. Apart from
// the length of texts, a line is thus judged before its first byte is written.
bool ResourceCompiler::TerminologyLine(const Line& line)
{
    const std::vector<std::string>& w = line.words;
    const std::string& head = w[0];
    auto isText = [&](size_t i) { return i < w.size() && w[i][0] == '"'; };
    int64_t a = 0;
    int64_t b = 0;
    uint32_t c1 = 0;
    uint32_t c2 = 0;
    if (head == "version") {
        // Asking for an empty m_out means that no other line may have written before this one.
        if (w.size() != 3 || !ParseNumber(w[1], 0, 255, a) || !ParseNumber(w[2], 0, 255, b) || !m_out.empty())
            return Fail(line, "expected first: version MAJOR MINOR");
        m_out.push_back(static_cast<uint8_t>(a));
        m_out.push_back(static_cast<uint8_t>(b));
        return true;
    }
    if (head == "language" || head == "script") {
        if (w.size() != 2 || !ParseNumber(w[1], -32768, 32767, a))
            return Fail(line, "expected one number");
        PutU16(m_out, static_cast<uint32_t>(a) & 0xFFFF);
        if (head == "script") {
            // The script number stands in front, so this place is never 0, and 0 can mean that
            // there is none. An index stays valid when the vector grows, where a pointer would
            // not.
            m_suiteCountAt = m_out.size();
            PutU16(m_out, 0);
        }
        return true;
    }
    if (head == "suite") {
        if (w.size() != 6 || !isText(1) || !isText(2) || !ParseCode(w[3], c1) || !ParseNumber(w[4], -32768, 32767, a) ||
            !ParseNumber(w[5], -32768, 32767, b) || m_suiteCountAt == 0)
            return Fail(line, "expected: suite \"VENDOR\" \"DESCRIPTION\" CODE LEVEL VERSION");
        // Three zero 16-bit values end the previous suite. They have to wait until now, because
        // its events come before them.
        if (m_inSuite) {
            PutU16(m_out, 0);
            PutU16(m_out, 0);
            PutU16(m_out, 0);
        }
        m_inSuite = true;
        // The number of suites is not known beforehand, so each one raises the count: the second
        // turns 1 into 2.
        Patch16(m_out, m_suiteCountAt, m_out[m_suiteCountAt] + 1u);
        if (!PutPascal(m_out, w[1].substr(1)) || !PutPascal(m_out, w[2].substr(1)))
            return Fail(line, "text longer than 255 characters");
        PutU32(m_out, c1);
        PutU16(m_out, static_cast<uint32_t>(a) & 0xFFFF);
        PutU16(m_out, static_cast<uint32_t>(b) & 0xFFFF);
        // Each suite counts its events at a new place, right before the first of them.
        m_eventCountAt = m_out.size();
        PutU16(m_out, 0);
        return true;
    }
    if (head == "event") {
        if (w.size() != 5 || !isText(1) || !isText(2) || !ParseCode(w[3], c1) || !ParseCode(w[4], c2) || !m_inSuite)
            return Fail(line, "expected inside a suite: event \"NAME\" \"DESCRIPTION\" CLASS CODE");
        Patch16(m_out, m_eventCountAt, m_out[m_eventCountAt] + 1u);
        if (!PutPascal(m_out, w[1].substr(1)) || !PutPascal(m_out, w[2].substr(1)))
            return Fail(line, "text longer than 255 characters");
        PutU32(m_out, c1);
        PutU32(m_out, c2);
        // Refuses params until this event's own direct line sets a new place; otherwise they would
        // be counted for the event before.
        m_paramCountAt = 0;
        return true;
    }
    if (head == "reply" || head == "direct") {
        if (w.size() != 4 || !ParseCode(w[1], c1) || !isText(2) || !ParseNumber(w[3], 0, 0xFFFF, a))
            return Fail(line, "expected: " + head + " TYPE \"DESCRIPTION\" FLAGS");
        PutU32(m_out, c1);
        if (!PutPascal(m_out, w[2].substr(1)))
            return Fail(line, "text longer than 255 characters");
        PutU16(m_out, static_cast<uint32_t>(a));
        // Both kinds share the fields above. Only direct reserves a param count, right behind its
        // flags, as the params follow there.
        if (head == "direct") {
            m_paramCountAt = m_out.size();
            PutU16(m_out, 0);
        }
        return true;
    }
    if (head == "param") {
        if (w.size() != 6 || !isText(1) || !ParseCode(w[2], c1) || !ParseCode(w[3], c2) || !isText(4) ||
            !ParseNumber(w[5], 0, 0xFFFF, a) || m_paramCountAt == 0)
            return Fail(line, "expected after direct: param \"NAME\" KEY TYPE \"DESCRIPTION\" FLAGS");
        // Raises the count of the latest direct line, while the param's own bytes are appended at
        // the end.
        Patch16(m_out, m_paramCountAt, m_out[m_paramCountAt] + 1u);
        if (!PutPascal(m_out, w[1].substr(1)))
            return Fail(line, "text longer than 255 characters");
        PutU32(m_out, c1);
        PutU32(m_out, c2);
        if (!PutPascal(m_out, w[4].substr(1)))
            return Fail(line, "text longer than 255 characters");
        PutU16(m_out, static_cast<uint32_t>(a));
        return true;
    }
    return Fail(line, "unknown line '" + head + "'");
}
