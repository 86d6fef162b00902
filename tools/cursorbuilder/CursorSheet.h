#pragma once
// A sheet of monochrome 32 x 32 cursors drawn as text, and the resource
// records a module carries for each: the cursor image (RT_CURSOR: hot spot,
// a 1-bit bitmap of the XOR mask over the AND mask, bottom-up) and its
// directory (RT_GROUP_CURSOR) that names the image by its id.
//
//   cursor 115 hotspot=0,0      one cursor, its resource id and hot spot
//   #                           rows from the top: '.' or ' ' transparent,
//   #o#                         '#' black, 'o' white, '~' the screen inverted;
//   end                         what is not drawn is transparent
#include <cstdint>
#include <string>
#include <vector>

class CursorSheet {
public:
    static constexpr int kSide = 32;

    struct Cursor {
        uint16_t id = 0;
        uint16_t hotX = 0;
        uint16_t hotY = 0;
        // kSide rows of kSide characters.
        std::vector<std::string> rows;
    };

    bool Parse(const std::string& text);
    const std::vector<Cursor>& Cursors() const { return m_cursors; }
    const std::string& Error() const { return m_error; }

    // The RT_CURSOR record: the hot spot, BITMAPINFOHEADER (height = two
    // masks), a black and white palette, the XOR mask, the AND mask.
    static std::vector<uint8_t> ImageRecord(const Cursor& cursor);
    // The RT_GROUP_CURSOR record naming the image of id `imageId`.
    static std::vector<uint8_t> GroupRecord(uint32_t imageSize, uint16_t imageId);

private:
    bool Fail(int line, const std::string& message);

    std::vector<Cursor> m_cursors;
    std::string m_error;
};
