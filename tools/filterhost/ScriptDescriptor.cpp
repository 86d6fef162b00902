/*
 * Turns a list of keyed values into two forms and back: a compact little-endian byte block
 * (Serialize, Parse) and a line-based text file (Save, Load). Both readers clear the item list
 * first, so a descriptor can be reused. Save and Load share one notation for codes, four printable
 * characters or 0x with eight digits, and KeyOrHex and ParseCode must stay in step for a saved
 * file to load again. The record info travels only in the text file, not in the byte block.
 */
#include "tools/filterhost/ScriptDescriptor.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr uint32_t kMagic = 0x44535851;  // "QXSD" as it lies in memory
// Both readers enforce the item limit, which in Parse also stops a damaged count from driving a
// long loop. The value limit, 1 MB, applies to the text file alone.
constexpr size_t kMaxItems = 4096;
constexpr size_t kMaxValue = 1 << 20;

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

bool GetU32(const std::vector<uint8_t>& in, size_t& pos, uint32_t& value)
{
    // The size test comes first because in.size() - 4 is unsigned and would wrap for a shorter
    // buffer. With 10 bytes, position 6 can still be read and 7 cannot.
    if (in.size() < 4 || pos > in.size() - 4) {
        return false;
    }
    value = uint32_t(in[pos]) | (uint32_t(in[pos + 1]) << 8) | (uint32_t(in[pos + 2]) << 16) |
            (uint32_t(in[pos + 3]) << 24);
    pos += 4;
    return true;
}

std::string KeyOrHex(uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        // One unprintable byte turns the whole code into hex, as a space would split the field
        // when Load reads it. Bytes from 0x80 up are caught whether char is signed (negative, so
        // below a space) or unsigned (above '~').
        if (c <= ' ' || c > '~') {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", code);
            return hex;
        }
        text += c;
    }
    return text;
}

bool ParseCode(const std::string& text, uint32_t& code)
{
    // The two forms differ in length, 10 against 4, so they cannot be confused. "abcd" gives
    // 0x61626364: the first character lands in the highest byte, the order KeyOrHex prints.
    if (text.size() == 10 && text.compare(0, 2, "0x") == 0) {
        char* end = nullptr;
        code = static_cast<uint32_t>(std::strtoul(text.c_str() + 2, &end, 16));
        return *end == '\0';
    }
    if (text.size() != 4) {
        return false;
    }
    code = 0;
    for (char c : text) {
        code = (code << 8) | static_cast<uint8_t>(c);
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& out)
{
    // An odd length is refused before the loop, which keeps text[i + 1] in range. Empty text
    // succeeds with no bytes.
    if (text.size() % 2 != 0) {
        return false;
    }
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

}  // namespace

std::vector<uint8_t> ScriptDescriptor::Serialize() const
{
    std::vector<uint8_t> out;
    PutU32(out, kMagic);
    PutU32(out, static_cast<uint32_t>(items.size()));
    for (const DescriptorItem& item : items) {
        PutU32(out, item.key);
        PutU32(out, item.type);
        PutU32(out, static_cast<uint32_t>(item.value.size()));
        out.insert(out.end(), item.value.begin(), item.value.end());
    }
    return out;
}

bool ScriptDescriptor::Parse(const std::vector<uint8_t>& bytes)
{
    items.clear();
    size_t pos = 0;
    uint32_t magic = 0, count = 0;
    if (!GetU32(bytes, pos, magic) || magic != kMagic || !GetU32(bytes, pos, count) || count > kMaxItems) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        DescriptorItem item;
        uint32_t length = 0;
        // The length is compared with the bytes that remain rather than added to pos, so a huge
        // length cannot overflow the sum. GetU32 never moves pos past the end, so the subtraction
        // cannot wrap.
        if (!GetU32(bytes, pos, item.key) || !GetU32(bytes, pos, item.type) || !GetU32(bytes, pos, length) ||
            length > bytes.size() - pos) {
            items.clear();
            return false;
        }
        item.value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                          bytes.begin() + static_cast<std::ptrdiff_t>(pos + length));
        pos += length;
        items.push_back(std::move(item));
    }
    // Bytes left over after the last item make the result false, though the items read stay in the
    // list.
    return pos == bytes.size();
}

bool ScriptDescriptor::Load(const std::string& path, std::string& error)
{
    items.clear();
    recordInfo = 0;
    std::ifstream in(path);
    if (!in) {
        error = "cannot open the scripting file '" + path + "'";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(line);
        std::string word;
        // Blank lines and lines whose first word starts with '#' are skipped but still counted, so
        // the number in a message matches the file.
        if (!(fields >> word) || word[0] == '#') {
            continue;
        }
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (word == "recordInfo") {
            // A number that does not fit int16_t fails the extraction too and gets the same
            // message.
            if (!(fields >> recordInfo)) {
                error = where + "recordInfo needs a number";
                return false;
            }
            continue;
        }
        DescriptorItem item;
        std::string type, hex;
        // A missing field leaves its string empty. An empty type is then refused by ParseCode,
        // while an empty hex field is a valid empty value, which is how Save writes one.
        fields >> type >> hex;
        if (!ParseCode(word, item.key) || !ParseCode(type, item.type)) {
            error = where + "expected KEY TYPE HEX with four-character codes";
            return false;
        }
        if (!ParseHex(hex, item.value) || item.value.size() > kMaxValue) {
            error = where + "the value is not an even run of hexadecimal digits";
            return false;
        }
        if (items.size() >= kMaxItems) {
            error = where + "too many items";
            return false;
        }
        items.push_back(std::move(item));
    }
    return true;
}

bool ScriptDescriptor::Save(const std::string& path, std::string& error) const
{
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = "cannot write the scripting file '" + path + "'";
        return false;
    }
    out << "# filterhost scripting descriptor: KEY TYPE VALUE-IN-HEX\n";
    out << "recordInfo " << recordInfo << "\n";
    for (const DescriptorItem& item : items) {
        out << KeyOrHex(item.key) << ' ' << KeyOrHex(item.type) << ' ';
        for (uint8_t byte : item.value) {
            static const char kDigits[] = "0123456789ABCDEF";
            out << kDigits[byte >> 4] << kDigits[byte & 15];
        }
        out << "\n";
    }
    // The stream buffers its output, so a full disk may show only once the data is flushed; the
    // check has to follow.
    out.flush();
    if (!out) {
        error = "cannot write the scripting file '" + path + "'";
        return false;
    }
    return true;
}
