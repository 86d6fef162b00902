/*
 * Turns the text of a description into a list of typed entries, checking them as they are read.
 * ParseFile loads the file and hands it to Parse, which feeds ParseLine one line at a time; a line
 * yields one entry or, with include, as many as the container holds. Values go through ParseValue,
 * which may pull in other files by ReadInput. The first error stops the run: its message goes to
 * m_error and false is passed up. Files that were opened are gathered in m_inputs, which ParseFile
 * empties and Parse does not.
 */
#include "tools/packer/PackDescription.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/container/ContainerFormat.h"
#include "framework/container/ResourceContainer.h"

namespace {

// Text of nothing but blanks gives an empty string. \r counts as a blank, so lines ending in \r\n
// read like plain ones.
std::string Trim(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A quoted text starting at text[at] == '"'; `at` ends after the closing quote.
bool Unquote(const std::string& text, size_t& at, std::string& out, std::string& error)
{
    out.clear();
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape; the break leaves the loop for the
        // unterminated error.
        if (++at >= text.size())
            break;
        switch (text[at]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': {
            // Digits missing at the end of the text count as bad ones. \x4A gives 4 and 10, so 4 *
            // 16 + 10 = 74. Adding 2 stops on the second digit, and the loop's own step moves past
            // it.
            int high = at + 1 < text.size() ? HexValue(text[at + 1]) : -1;
            int low = at + 2 < text.size() ? HexValue(text[at + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hex digits";
                return false;
            }
            out += static_cast<char>(high * 16 + low);
            at += 2;
            break;
        }
        default: error = std::string("unknown escape \\") + text[at]; return false;
        }
    }
    error = "unterminated quote";
    return false;
}

// Text left over after the number is refused, as in 12ab, and out is then left alone. A leading 0
// does not mean octal: 010 is ten.
bool ParseInteger(const std::string& text, int64_t low, int64_t high, int64_t& out)
{
    if (text.empty())
        return false;
    // errno keeps an old error until it is cleared, and an overflow is told by it.
    errno = 0;
    char* end = nullptr;
    // A bare 0x is too short to count as hex; the decimal branch stops at the x and it is refused.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    long long value =
        hex ? static_cast<long long>(std::strtoull(text.c_str(), &end, 16)) : std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Blanks are skipped even between the two digits of a byte. high holds the first digit until its
// partner comes: "1a 2" gives the byte 26, then leaves 2 waiting, so the odd count fails. Text
// without digits succeeds with no bytes.
bool ParseHex(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        int digit = HexValue(c);
        if (digit < 0)
            return false;
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return high < 0;
}

// The codec is given a pointer into bytes and writes to a separate buffer, so the result replaces
// the input only after Process has succeeded.
bool Compress(std::vector<uint8_t>& bytes)
{
    BlobCodec codec;
    MemoryBuffer packed;
    codec.SetMode(kBlobCompressBest);
    codec.SetInput(bytes.data(), static_cast<uint32_t>(bytes.size()));
    codec.SetOutput(&packed);
    if (!codec.Process())
        return false;
    bytes.assign(packed.GetData(), packed.GetData() + packed.GetSize());
    return true;
}

// include is not listed: it has no type of its own, and ParseLine handles it apart.
const struct {
    const char* keyword;
    uint8_t type;
} kKeywords[] = {
    {"folder", kFolder}, {"byte", kByte}, {"short", kShort},   {"int", kInt},
    {"string", kString}, {"blob", kBlob}, {"double", kDouble},
};

}  // namespace

// The result is false in every case, so callers can return it directly or put it after ||.
bool PackDescription::Fail(int line, const std::string& message)
{
    m_error = "line " + std::to_string(line) + ": " + message;
    return false;
}

bool PackDescription::ParseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        m_error = "cannot read " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // A bare file name has no parent path; the current folder then stands in.
    std::string folder = std::filesystem::path(path).parent_path().string();
    // The description itself is the first input, since editing it must cause a rebuild too.
    m_inputs.clear();
    m_inputs.push_back(std::filesystem::absolute(path).lexically_normal().string());
    return Parse(text, folder.empty() ? "." : folder);
}

bool PackDescription::Parse(const std::string& text, const std::string& baseFolder)
{
    m_base = baseFolder;
    m_entries.clear();
    m_error.clear();
    std::set<std::string> seen;
    size_t start = 0;
    // With <= the loop also visits the empty stretch after a final newline, which ParseLine passes
    // over. A last line without a newline sets start to size + 1 and ends the loop.
    for (int number = 1; start <= text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // A line may add no entry, one or many, so the check for doubles covers what was added
        // since this point. Included records count too: two containers that share a folder record
        // clash.
        const size_t before = m_entries.size();
        if (!ParseLine(text.substr(start, end - start), number))
            return false;
        start = end + 1;
        for (size_t i = before; i < m_entries.size(); ++i) {
            if (!seen.insert(m_entries[i].path).second)
                return Fail(number, "\"" + m_entries[i].path + "\" is given twice");
        }
    }
    return true;
}

// Splits a line into keyword, path and value. After the path is taken, rest is empty for "folder
// A>B" and "= 5" for "int A = 5".
bool PackDescription::ParseLine(const std::string& raw, int number)
{
    std::string line = Trim(raw);
    // A # opens a comment only at the start of a line; further on it belongs to the path or value.
    if (line.empty() || line[0] == '#')
        return true;
    size_t space = line.find_first_of(" \t");
    std::string keyword = line.substr(0, space);
    Entry entry;
    entry.line = number;
    bool known = false;
    for (const auto& k : kKeywords) {
        if (keyword == k.keyword) {
            entry.type = k.type;
            known = true;
        }
    }
    std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
    if (keyword == "include")
        return Include(rest, number);
    if (!known)
        return Fail(number, "unknown record type \"" + keyword + "\"");
    size_t at = 0;
    std::string error;
    if (!rest.empty() && rest[0] == '"') {
        if (!Unquote(rest, at, entry.path, error))
            return Fail(number, error);
    } else {
        // An unquoted path runs to the first '='. Without one, at is npos: the whole rest becomes
        // the path and the value stays empty.
        at = rest.find('=');
        entry.path = Trim(rest.substr(0, at));
    }
    rest = at >= rest.size() ? std::string() : Trim(rest.substr(at));
    if (entry.path.empty())
        return Fail(number, "a path is needed");
    if (entry.type == kFolder) {
        if (!rest.empty())
            return Fail(number, "a folder takes no value");
    } else {
        if (rest.empty() || rest[0] != '=')
            return Fail(number, "'= value' is needed");
        if (!ParseValue(entry, Trim(rest.substr(1))))
            return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}

// The file joins the inputs only once it has opened, in absolute form, so the entry does not
// depend on the folder the build runs in. A file named twice is listed twice.
bool PackDescription::ReadInput(const std::string& name, std::vector<uint8_t>& out)
{
    std::filesystem::path path(name);
    if (path.is_relative())
        path = std::filesystem::path(m_base) / path;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    m_inputs.push_back(std::filesystem::absolute(path).lexically_normal().string());
    return true;
}

// Numbers return from within the switch; strings and blobs share the code below it, which fills
// bytes.
bool PackDescription::ParseValue(Entry& entry, const std::string& value)
{
    const int line = entry.line;
    switch (entry.type) {
    case kByte: return ParseInteger(value, 0, 255, entry.integer) || Fail(line, "a byte is 0 to 255");
    case kShort: return ParseInteger(value, -32768, 32767, entry.integer) || Fail(line, "a short is -32768 to 32767");
    case kInt:
        if (value.rfind("size:", 0) == 0)
            return FileSize(entry, value.substr(5));
        // The range joins signed and unsigned values, so -1 and 0xFFFFFFFF are both taken and
        // stand for the same 32 bits.
        return ParseInteger(value, INT32_MIN, UINT32_MAX, entry.integer) || Fail(line, "not a 32-bit integer");
    case kDouble: {
        char* end = nullptr;
        entry.number = std::strtod(value.c_str(), &end);
        // strtod also accepts inf and nan, and gives infinity for a number too large, such as
        // 1e999; isfinite keeps these out.
        return (!value.empty() && *end == '\0' && std::isfinite(entry.number)) || Fail(line, "not a number");
    }
    default: break;
    }
    std::string error;
    if (value[0] == '"') {
        size_t at = 0;
        std::string text;
        if (!Unquote(value, at, text, error))
            return Fail(line, error);
        if (at != value.size())
            return Fail(line, "text after the closing quote");
        entry.bytes.assign(text.begin(), text.end());
    } else if (value.rfind("file:", 0) == 0 || value.rfind("zfile:", 0) == 0) {
        std::string name = value.substr(value.find(':') + 1);
        if (!ReadInput(name, entry.bytes))
            return Fail(line, "cannot read " + name);
        // The type is tested first, so a string with zfile: never reaches the codec. The message
        // repeats that test to tell the two causes apart.
        if (value[0] == 'z' && (entry.type != kBlob || !Compress(entry.bytes)))
            return Fail(line, entry.type != kBlob ? "only blobs are compressed" : "cannot compress " + name);
    } else if (value.rfind("hex:", 0) == 0 || value.rfind("zhex:", 0) == 0) {
        if (entry.type != kBlob || !ParseHex(value.substr(value.find(':') + 1), entry.bytes))
            return Fail(line, "hex: gives a blob's bytes as pairs of hex digits");
        if (value[0] == 'z' && !Compress(entry.bytes))
            return Fail(line, "cannot compress an empty blob");
    } else {
        return Fail(line, "a value is \"text\", file:, zfile:, hex: or zhex:");
    }
    // A zero byte would end the text early for a reader that stops at the NUL. The check also
    // covers \x00 in quotes and zeros in a file.
    if (entry.type == kString) {
        for (uint8_t b : entry.bytes)
            if (b == 0)
                return Fail(line, "a string cannot hold a NUL byte");
    }
    return true;
}

// Going through ReadInput enters the file among the inputs, so a change of its size causes a
// rebuild. A size such as 3000000000 is kept as it is, above the signed range but within 32 bits.
bool PackDescription::FileSize(Entry& entry, const std::string& name)
{
    std::vector<uint8_t> bytes;
    if (!ReadInput(name, bytes))
        return Fail(entry.line, "cannot read " + name);
    if (bytes.size() > UINT32_MAX)
        return Fail(entry.line, name + " is larger than 32 bits can count");
    entry.integer = static_cast<int64_t>(bytes.size());
    return true;
}

// Adds the records of an existing container as if they had been written out here, all with the
// line number of the include.
bool PackDescription::Include(const std::string& rest, int line)
{
    if (rest.rfind("file:", 0) != 0)
        return Fail(line, "include takes file:CONTAINER");
    const std::string name = rest.substr(5);
    std::filesystem::path path(name);
    if (path.is_relative())
        path = std::filesystem::path(m_base) / path;
    ResourceContainer container;
    if (!container.Open(path.string().c_str(), kReadOnly))
        return Fail(line, "cannot open the container " + name + " (code " + std::to_string(container.GetError()) + ")");
    m_inputs.push_back(std::filesystem::absolute(path).lexically_normal().string());
    // Table order keeps every folder before what it holds.
    String key;
    uint32_t offset = 0;
    for (uint32_t i = 0; container.GetPathAt(i, key, offset); ++i) {
        Entry entry;
        entry.line = line;
        entry.path.assign(key.CStr(), key.GetLength());
        entry.type = container.GetType(key);
        bool ok = true;
        switch (entry.type) {
        case kFolder: break;
        case kByte: {
            uint8_t v = 0;
            ok = container.GetByte(key, v);
            entry.integer = v;
            break;
        }
        case kShort: {
            int16_t v = 0;
            ok = container.GetShort(key, v);
            entry.integer = v;
            break;
        }
        case kInt: {
            int32_t v = 0;
            // Held as signed: the bits FFFFFFFF enter as -1, while a line with 0xFFFFFFFF holds
            // 4294967295. The 32 bits agree.
            ok = container.GetInt(key, v);
            entry.integer = v;
            break;
        }
        case kDouble: ok = container.GetDouble(key, entry.number); break;
        case kString: {
            String v;
            ok = container.GetString(key, v);
            entry.bytes.assign(v.CStr(), v.CStr() + v.GetLength());
            break;
        }
        case kBlob: {
            MemoryBuffer v;
            ok = container.GetBlob(key, v);
            entry.bytes.assign(v.GetData(), v.GetData() + v.GetSize());
            break;
        }
        // A type not known here fails the whole include, so no record is dropped silently.
        default: ok = false; break;
        }
        if (!ok)
            return Fail(line, "cannot read \"" + entry.path + "\" of " + name);
        m_entries.push_back(std::move(entry));
    }
    return true;
}
