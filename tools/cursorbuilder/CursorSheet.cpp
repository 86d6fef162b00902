/*
 * Reads cursors drawn as text and builds binary cursor records from them. Parse fills m_cursors
 * from blocks that start with a cursor line and close with end, and stops at the first bad line
 * with its number in m_error. ImageRecord reads its rows to the full side, which holds once Parse
 * has padded a cursor at its end line, so the cursors are ready for it only after Parse has
 * returned true.
 */
#include "tools/cursorbuilder/CursorSheet.h"

#include <set>
#include <sstream>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first: 320 becomes 0x40, 0x01.
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

bool ReadNumber(const std::string& text, int low, int high, int& out)
{
    // Six digits at most keep std::stoi from overflowing, and signs and spaces are refused.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return out >= low && out <= high;
}

}  // namespace

bool CursorSheet::Fail(int line, const std::string& message)
{
    m_error = "line " + std::to_string(line) + ": " + message;
    return false;
}

bool CursorSheet::Parse(const std::string& text)
{
    m_cursors.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    Cursor* open = nullptr;
    std::set<uint16_t> ids;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // open points into m_cursors. Cursors are added only while it is null, so a reallocation
        // cannot leave it dangling.
        if (open == nullptr) {
            // Blank lines and lines starting with # are skipped only between cursors; inside one,
            // they are drawn rows.
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream words(line);
            std::string keyword, id, hot;
            words >> keyword >> id >> hot;
            int value = 0, x = 0, y = 0;
            const size_t comma = hot.find(',');
            // hotspot=4,12 has its comma at index 9, so substr(8, 1) gives 4 and the rest gives
            // 12.
            if (keyword != "cursor" || !ReadNumber(id, 1, 65535, value) || hot.rfind("hotspot=", 0) != 0 ||
                comma == std::string::npos || !ReadNumber(hot.substr(8, comma - 8), 0, kSide - 1, x) ||
                !ReadNumber(hot.substr(comma + 1), 0, kSide - 1, y))
                return Fail(number, "expected 'cursor ID hotspot=X,Y'");
            if (!ids.insert(uint16_t(value)).second)
                return Fail(number, "cursor " + id + " is drawn twice");
            m_cursors.push_back(Cursor{uint16_t(value), uint16_t(x), uint16_t(y), {}});
            open = &m_cursors.back();
            continue;
        }
        if (line == "end") {
            // Short drawings are filled up with transparent pixels on the right and at the bottom.
            open->rows.resize(kSide);
            for (std::string& row : open->rows)
                row.resize(kSide, '.');
            open = nullptr;
            continue;
        }
        if (open->rows.size() >= size_t(kSide) || line.size() > size_t(kSide))
            return Fail(number, "a cursor is 32 x 32");
        if (line.find_first_not_of(". #o~") != std::string::npos)
            return Fail(number, "only '.', ' ', '#', 'o' and '~' draw a cursor");
        open->rows.push_back(line);
    }
    if (open != nullptr)
        return Fail(number, "the last cursor has no 'end'");
    return true;
}

std::vector<uint8_t> CursorSheet::ImageRecord(const Cursor& cursor)
{
    // One bit per pixel: 32 / 8 * 32 is 128 bytes per mask.
    constexpr uint32_t kMaskBytes = kSide / 8 * kSide;
    std::vector<uint8_t> out;
    Put16(out, cursor.hotX);
    Put16(out, cursor.hotY);
    Put32(out, 40);  // header size
    Put32(out, kSide);  // width
    Put32(out, 2 * kSide);  // height: the XOR and the AND mask
    Put16(out, 1);  // planes
    Put16(out, 1);  // bits per pixel
    Put32(out, 0);  // no compression
    Put32(out, 2 * kMaskBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 2);  // colours used
    Put32(out, 0);
    Put32(out, 0x00000000);  // black
    Put32(out, 0x00FFFFFF);  // white
    // Rows bottom-up; a set XOR bit is white (or inverts over a set AND bit).
    for (int mask = 0; mask < 2; ++mask) {
        for (int y = kSide - 1; y >= 0; --y) {
            const std::string& row = cursor.rows[size_t(y)];
            for (int byte = 0; byte < kSide / 8; ++byte) {
                uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const char c = row[size_t(byte * 8 + bit)];
                    // The two masks together give four results: # sets neither bit and is black, o
                    // sets only XOR, a dot or space only AND, and ~ both. The leftmost pixel is
                    // the top bit, so #o...... gives 0x40 in the XOR mask and 0x3F in the AND
                    // mask.
                    const bool transparent = c == '.' || c == ' ' || c == '~';
                    const bool xorBit = c == 'o' || c == '~';
                    if (mask == 0 ? xorBit : transparent)
                        bits |= uint8_t(0x80 >> bit);
                }
                out.push_back(bits);
            }
        }
    }
    return out;
}

std::vector<uint8_t> CursorSheet::GroupRecord(uint32_t imageSize, uint16_t imageId)
{
    std::vector<uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 2);  // cursors
    Put16(out, 1);  // one image
    Put16(out, kSide);
    // Doubled as in the image header, for the two masks.
    Put16(out, 2 * kSide);
    Put16(out, 1);  // planes
    Put16(out, 1);  // bits per pixel
    Put32(out, imageSize);
    Put16(out, imageId);
    return out;
}
