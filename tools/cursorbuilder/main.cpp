// cursorbuilder SHEET FOLDER: writes FOLDER/cursor-ID.cur (the cursor image,
// RT_CURSOR) and FOLDER/cursor-ID.grp (its directory, RT_GROUP_CURSOR, naming
// the image by the same id) for every cursor drawn in SHEET.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/cursorbuilder/CursorSheet.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A failed open, such as into a folder that does not exist, sets the stream's fail state; the
    // write then does nothing and the final test returns false for both.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

const char* const kUsage = "usage: cursorbuilder SHEET FOLDER\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Runs before the count test, so a mistyped option is named instead of drawing the bare usage
    // text. A path that starts with '-' is refused as well; write it as ./-name.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "cursorbuilder: unknown option '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    CursorSheet sheet;
    // The state of the input is tested first, so Parse never sees the text of a file that did not
    // open, and the same state then picks the message.
    if (!in || !sheet.Parse(text.str())) {
        std::fprintf(stderr, "%s: %s\n", argv[1], in ? sheet.Error().c_str() : "cannot be read");
        return 1;
    }
    for (const CursorSheet::Cursor& cursor : sheet.Cursors()) {
        const std::string base = std::string(argv[2]) + "/cursor-" + std::to_string(cursor.id);
        const std::vector<uint8_t> image = CursorSheet::ImageRecord(cursor);
        // The image is built first because its directory records the size. The first failure ends
        // the run; files already written for earlier cursors stay.
        if (!WriteFile(base + ".cur", image) ||
            !WriteFile(base + ".grp", CursorSheet::GroupRecord(uint32_t(image.size()), cursor.id))) {
            std::fprintf(stderr, "cannot write %s\n", base.c_str());
            return 1;
        }
    }
    return 0;
}
