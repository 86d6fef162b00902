// qx_jigsawlayout FOLDER [--rows N] [--columns N] [--layout] [--straight]
//                 [--thickness PX] [--knob PERCENT] [--aliased]
// Writes FOLDER/last.data: an even grid of rows x columns pieces (default
// 6 x 8) whose knives take the default knife shape (--straight: straight
// cuts), saved in Puzzle mode without piece records, so that every piece
// gets the default effects; --layout saves it in Layout mode (the knives are
// drawn). Varnix2 re-applies it when it is started without its dialog.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/files/LastDataFile.h"
#include "platform/sys_control.h"

namespace {

const char* const kUsage =
    "usage: qx_jigsawlayout FOLDER [--rows N] [--columns N] [--layout] [--straight]\n"
    "                       [--thickness PX] [--knob PERCENT] [--aliased]\n"
    "  rows and columns 1-101 (6 x 8); thickness 0-100 pixels (1, 0 = hairline);\n"
    "  knob size 0-100 percent (100)\n";

// The reason and the usage on the error output, exit 2.
int Refuse(const std::string& why)
{
    std::fprintf(stderr, "qx_jigsawlayout: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Accepts text only if it is a number to its end and within low to high: "12" passes, "12px" and
// an empty string do not. A number too large for long is held by strtol at the limit of the type,
// so the range test refuses it too. The value is overwritten even on failure, which is harmless as
// the callers then stop.
bool ReadNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

// The options are read and checked in full before a layout is built, and the file is written last.
// Exit 2 is a refused command line or grid, exit 1 a failure to make or write the data.
int main(int argc, char** argv)
{
    std::string folder;
    long rows = 6;
    long columns = 8;
    long thickness = 1;
    long knob = 100;
    bool layoutMode = false;
    bool knobs = true;
    bool antiAliasing = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool valued = arg == "--rows" || arg == "--columns" || arg == "--thickness" || arg == "--knob";
        // This check comes before the branches because they read argv[++i] without looking at
        // argc. A value may start with '-' here: "--rows -3" reaches ReadNumber and gets the
        // message about the range.
        if (valued && i + 1 >= argc)
            return Refuse("'" + arg + "' needs a value");
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--rows") {
            if (!ReadNumber(argv[++i], 1, 101, rows))
                return Refuse("--rows takes a whole number from 1 to 101");
        } else if (arg == "--columns") {
            if (!ReadNumber(argv[++i], 1, 101, columns))
                return Refuse("--columns takes a whole number from 1 to 101");
        } else if (arg == "--thickness") {
            if (!ReadNumber(argv[++i], 0, 100, thickness))
                return Refuse("--thickness takes a whole number from 0 to 100");
        } else if (arg == "--knob") {
            if (!ReadNumber(argv[++i], 0, 100, knob))
                return Refuse("--knob takes a whole number from 0 to 100");
        } else if (arg == "--layout") {
            layoutMode = true;
        } else if (arg == "--straight") {
            knobs = false;
        } else if (arg == "--aliased") {
            antiAliasing = false;
        } else if (folder.empty() && !arg.empty() && arg[0] != '-') {
            // Only the first plain argument lands here; a second one finds folder filled and falls
            // through to the last branch.
            folder = arg;
        } else if (!arg.empty() && arg[0] == '-') {
            return Refuse("unknown option '" + arg + "'");
        } else {
            return Refuse("one folder only: '" + arg + "'");
        }
    }
    if (folder.empty())
        return Refuse("no FOLDER given");

    KnifeLayout layout;
    // The grid takes columns before rows, the reverse of the usage and the message. Both are 1 to
    // 101 by now, so the casts lose nothing.
    if (!layout.SetEvenGrid(uint16_t(columns), uint16_t(rows), knobs))
        return Refuse("cannot lay out " + std::to_string(rows) + " x " + std::to_string(columns) + " pieces");
    layout.knifeThickness = uint32_t(thickness);
    layout.knobSize = uint32_t(knob);
    layout.antiAliasing = antiAliasing ? 1 : 0;
    MemoryBuffer blob;
    uint32_t length = 0;
    // The second argument is true for Puzzle mode, hence the negation. The null pointer and 0 mean
    // that no piece records are passed. The length comes back on its own and, not the size of the
    // buffer, decides how much is written below.
    if (!LayoutBlob::Write(layout, !layoutMode, nullptr, 0, blob, length)) {
        std::fprintf(stderr, "qx_jigsawlayout: cannot write the layout (code %u)\n", unsigned(blob.GetError()));
        return 1;
    }
    // Run in /work, "skins/../out/" becomes "/work/out/" and the loop below takes off the last
    // slash, as a separator is added again for both path forms. The size test keeps a lone "/"
    // from becoming empty.
    std::string absolute = std::filesystem::absolute(folder).lexically_normal().string();
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    // The file object gets the folder in Windows form with a closing backslash. The path built
    // next is the native form, used for the messages and the printed result.
    LastDataFile file(String(qx_sys_windows_path(absolute.c_str())) + "\\");
    const std::string path = absolute + "/" + LastDataFile::kName;
    if (!file.Write(blob.GetData(), length)) {
        std::fprintf(stderr, "qx_jigsawlayout: cannot write %s (code %u)\n", path.c_str(), unsigned(file.GetError()));
        return 1;
    }
    // Standard output carries just the path of the written file, so a script can pick it up;
    // errors go to the error output.
    std::printf("%s\n", path.c_str());
    return 0;
}
