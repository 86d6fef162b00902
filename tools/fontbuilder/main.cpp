// fontbuilder: renders a QXF2 bitmap font for the skins.
//   fontbuilder --size PX [--font FILE.ttf] [--first N] [--last N] [--compressed] --out FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"
#include "tools/fontbuilder/FontRasterizer.h"

namespace {

const char* const kUsage =
    "usage: fontbuilder --size PX [--font FILE.ttf] [--first N] [--last N] [--compressed] --out FILE\n";

// The reason and the usage on the error output, exit 2.
int Refuse(const std::string& why)
{
    std::fprintf(stderr, "fontbuilder: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// An existing file is emptied on opening. The close is evaluated before ok so that the file is
// closed even after a short write, and because buffered data may fail only then.
bool WriteFile(const std::string& path, const uint8_t* data, uint32_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

// The work runs in the order parse, check, render, pack, write, so the output file is not touched
// until its bytes are complete. Exit 2 means a refused command line, with the usage shown; exit 1
// means that rendering, packing or writing failed.
int main(int argc, char** argv)
{
    std::string font = QX_DEFAULT_FONT_FILE;
    std::string out;
    // Size 0 and the empty output name stand for "not given" and are refused after the loop, which
    // makes those two options mandatory.
    long size = 0;
    long first = 32;
    long last = 191;
    bool compressed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value never starts with '-': that is the next option.
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '-';
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A value option without a usable value fails its own test and falls through to the "needs
        // a value" branch. In "--size --out x" the word after --size starts with '-', so --size is
        // reported. Where a value is taken, ++i steps over it so that it is not read as an option.
        if (arg == "--compressed")
            compressed = true;
        else if (arg == "--size" && hasValue)
            size = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--font" && hasValue)
            font = argv[++i];
        else if (arg == "--first" && hasValue)
            first = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--last" && hasValue)
            last = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--out" && hasValue)
            out = argv[++i];
        else if (arg == "--size" || arg == "--font" || arg == "--first" || arg == "--last" || arg == "--out")
            return Refuse("'" + arg + "' needs a value");
        else if (!arg.empty() && arg[0] == '-')
            return Refuse("unknown option '" + arg + "'");
        else
            return Refuse("unexpected argument '" + arg + "'");
    }
    if (out.empty())
        return Refuse("no --out FILE given");
    // Text without a number reads as 0 and ends here as well. A size such as 300 passes and is
    // turned down by Render, with exit 1.
    if (size <= 0)
        return Refuse("--size takes a pixel size above 0");
    // The range is checked while the values are still long: narrowed to uint8_t, 256 would turn
    // into 0.
    if (first < 0 || last > 255 || first > last)
        return Refuse("--first and --last take characters from 0 to 255, first not after last");

    FontRasterizer rasterizer;
    MemoryBuffer blob;
    // Render runs only if Open succeeded, so the message read below belongs to the step that
    // failed.
    if (!rasterizer.Open(font) || !rasterizer.Render(uint32_t(size), uint8_t(first), uint8_t(last), blob)) {
        std::fprintf(stderr, "fontbuilder: %s\n", rasterizer.GetLastError().c_str());
        return 1;
    }
    MemoryBuffer packed;
    // Points at whichever buffer is to be written. Both live until main returns, so the pointer
    // stays valid and the plain blob is not copied.
    const MemoryBuffer* result = &blob;
    if (compressed) {
        BlobCodec codec;
        codec.SetMode(1);
        codec.SetInputBuffer(blob);
        codec.SetOutput(&packed);
        if (!codec.Process()) {
            std::fprintf(stderr, "fontbuilder: compression failed (%u)\n", unsigned(codec.GetError()));
            return 1;
        }
        result = &packed;
    }
    if (!WriteFile(out, result->GetData(), result->GetSize())) {
        std::fprintf(stderr, "fontbuilder: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
