/*
 * Reads values out of one DescriptionLine, by position or by attribute name, and checks their type
 * and range before handing them over. The error string is shared with the caller and is also the
 * reader's only failure flag: Ok() just tests that it is empty, so a reader given a non-empty
 * string starts out failed. Attribute reads go through FindAttr, which notes the name in m_used;
 * CheckAllUsed compares that list with the line, so it must come after the optional attributes
 * have been read too.
 */
#include "tools/skinbuilder/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

LineReader::LineReader(const DescriptionLine& line, std::string& error) : m_line(line), m_error(error) {}

// Keeps an error that is already there, so follow-on problems can't hide the first cause. It
// returns false so that a bool method can end with "return Fail(...)".
bool LineReader::Fail(const std::string& message)
{
    if (m_error.empty())
        m_error = SkinDescription::Where(m_line.file, m_line.number) + m_line.keyword + ": " + message;
    return false;
}

std::vector<std::string> LineReader::Split(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    // Empty pieces in the middle are kept but one after a final separator is not: "a,,b," gives
    // "a", "" and "b".
    while (std::getline(in, item, separator))
        items.push_back(item);
    return items;
}

bool LineReader::IsOneOf(const std::string& word, const char* const* names)
{
    for (; *names; ++names) {
        if (word == *names)
            return true;
    }
    return false;
}

bool LineReader::ParseInt(const std::string& text, long long& out)
{
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but doesn't clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator, which refuses "12px" although strtoll
    // reads 12 from it.
    return errno == 0 && end && *end == '\0';
}

bool LineReader::ParseNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    std::istringstream in(text);
    // The classic locale keeps '.' as the decimal point whatever the program's global locale is.
    in.imbue(std::locale::classic());
    in >> out;
    // Reaching the end of the text proves the whole of it was used: "1.5" passes, while "1.5x"
    // stops at the x and fails.
    return !in.fail() && in.eof();
}

bool LineReader::ExpectArgs(size_t least, size_t most)
{
    if (m_line.args.size() >= least && m_line.args.size() <= most)
        return true;
    if (least == most)
        return Fail("takes " + std::to_string(least) + " values, found " + std::to_string(m_line.args.size()));
    return Fail("takes " + std::to_string(least) + " to " + std::to_string(most) + " values, found " +
                std::to_string(m_line.args.size()));
}

std::string LineReader::Text(size_t index)
{
    if (index < m_line.args.size())
        return m_line.args[index];
    // Indexes count from 0 but the message counts from 1, as a person reading the line would.
    Fail("value " + std::to_string(index + 1) + " is missing");
    return {};
}

int LineReader::Int(size_t index, int low, int high)
{
    if (!Ok())
        return low;
    std::string text = Text(index);
    long long value = 0;
    if (!Ok())
        return low;
    if (!ParseInt(text, value)) {
        Fail("'" + text + "' is not a whole number");
        return low;
    }
    // The comparison is made in long long, before narrowing, so a number too big for int is
    // reported instead of wrapping into the range.
    if (value < low || value > high) {
        Fail(text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return low;
    }
    return int(value);
}

double LineReader::Number(size_t index, double low, double high)
{
    if (!Ok())
        return low;
    std::string text = Text(index);
    double value = 0;
    if (!Ok())
        return low;
    if (!ParseNumber(text, value) || value < low || value > high) {
        Fail("'" + text + "' is not a number in " + std::to_string(low) + ".." + std::to_string(high));
        return low;
    }
    return value;
}

PixelRect LineReader::Rect(size_t first)
{
    PixelRect rect;
    rect.left = Int(first, 0, 32767);
    rect.top = Int(first + 1, 0, 32767);
    rect.right = Int(first + 2, 0, 32767);
    rect.bottom = Int(first + 3, 0, 32767);
    // Right and bottom are exclusive, so equal edges already mean no pixels: 10,10,10,20 is
    // refused.
    if (Ok() && (rect.right <= rect.left || rect.bottom <= rect.top))
        Fail("the rectangle " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" +
             std::to_string(rect.right) + "," + std::to_string(rect.bottom) + " is empty");
    return rect;
}

// Returns a pointer into the line's own attributes, or null if the name is absent. With a
// duplicated name the first one wins. Looking a name up marks it as used, even if its value then
// fails to parse.
const std::string* LineReader::FindAttr(const char* name)
{
    for (const auto& attr : m_line.attrs) {
        if (attr.first == name) {
            if (std::find(m_used.begin(), m_used.end(), attr.first) == m_used.end())
                m_used.push_back(attr.first);
            return &attr.second;
        }
    }
    return nullptr;
}

// Doesn't mark the name as used, so an attribute that is only tested here still fails
// CheckAllUsed.
bool LineReader::Has(const char* name) const
{
    return std::any_of(m_line.attrs.begin(), m_line.attrs.end(), [&](const auto& a) { return a.first == name; });
}

std::string LineReader::Attr(const char* name, const std::string& fallback)
{
    const std::string* value = FindAttr(name);
    return value ? *value : fallback;
}

int LineReader::AttrInt(const char* name, int fallback, int low, int high)
{
    const std::string* text = FindAttr(name);
    if (!text || !Ok())
        return fallback;
    long long value = 0;
    if (!ParseInt(*text, value) || value < low || value > high) {
        Fail(std::string(name) + "=" + *text + " is not a whole number in " + std::to_string(low) + ".." +
             std::to_string(high));
        return fallback;
    }
    return int(value);
}

double LineReader::AttrNumber(const char* name, double fallback, double low, double high)
{
    const std::string* text = FindAttr(name);
    if (!text || !Ok())
        return fallback;
    double value = 0;
    if (!ParseNumber(*text, value) || value < low || value > high) {
        Fail(std::string(name) + "=" + *text + " is not a number in " + std::to_string(low) + ".." +
             std::to_string(high));
        return fallback;
    }
    return value;
}

bool LineReader::AttrFlag(const char* name, bool fallback)
{
    const std::string* text = FindAttr(name);
    if (!text || !Ok())
        return fallback;
    if (*text == "1" || *text == "yes")
        return true;
    if (*text == "0" || *text == "no")
        return false;
    Fail(std::string(name) + "=" + *text + " must be 1 or 0");
    return fallback;
}

// An empty result means either that the attribute is absent or that it failed; Ok() tells the two
// apart.
std::vector<int> LineReader::AttrInts(const char* name, size_t count, int low, int high)
{
    std::vector<int> values;
    const std::string* text = FindAttr(name);
    if (!text || !Ok())
        return values;
    std::stringstream in(*text);
    std::string item;
    while (std::getline(in, item, ',')) {
        long long value = 0;
        if (!ParseInt(item, value) || value < low || value > high) {
            Fail(std::string(name) + ": '" + item + "' is not a whole number in " + std::to_string(low) + ".." +
                 std::to_string(high));
            return {};
        }
        values.push_back(int(value));
    }
    if (count && values.size() != count) {
        Fail(std::string(name) + " needs " + std::to_string(count) + " comma-separated values");
        return {};
    }
    return values;
}

PixelRect LineReader::AttrRect(const char* name, const PixelRect& fallback)
{
    std::vector<int> v = AttrInts(name, 4, 0, 32767);
    // Covers both the absent attribute and the failed one, since AttrInts returns an empty list
    // for either.
    if (v.size() != 4)
        return fallback;
    PixelRect rect{v[0], v[1], v[2], v[3]};
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        Fail(std::string(name) + " is an empty rectangle");
        return fallback;
    }
    return rect;
}

// Ends with Ok() rather than true, so this one call also reports failures from earlier reads.
bool LineReader::CheckAllUsed()
{
    for (const auto& attr : m_line.attrs) {
        if (std::find(m_used.begin(), m_used.end(), attr.first) == m_used.end())
            return Fail("unknown attribute '" + attr.first + "'");
    }
    return Ok();
}
