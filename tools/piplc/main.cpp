// qx_piplc pipl|aete INPUT OUTPUT: compiles a readable property list or
// terminology description into the binary resource a module carries.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/piplc/ResourceCompiler.h"

namespace {

const char* const kUsage = "usage: qx_piplc pipl|aete INPUT OUTPUT\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // An argument with a leading dash is refused in any position, file names included, so a file
    // called "-a" has to be given as "./-a". An empty argument passes this loop because its first
    // character is the terminating zero.
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "qx_piplc: unknown option '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // Exit status 2 stands for wrong usage, 1 for a failure while reading, compiling or writing.
    if (argc != 4 || (std::string(argv[1]) != "pipl" && std::string(argv[1]) != "aete")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qx_piplc: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    ResourceCompiler compiler;
    const bool ok = std::string(argv[1]) == "pipl" ? compiler.CompilePropertyList(text.str())
                                                   : compiler.CompileTerminology(text.str());
    if (!ok) {
        std::fprintf(stderr, "qx_piplc: %s: %s\n", argv[2], compiler.Error().c_str());
        return 1;
    }
    // The output is opened only after compiling has succeeded, so a faulty description leaves an
    // existing output file untouched.
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(compiler.Output().data()),
              static_cast<std::streamsize>(compiler.Output().size()));
    // A failed open leaves the stream in a failed state and turns write into a no-op, so a bad
    // output path is reported here.
    if (!out) {
        std::fprintf(stderr, "qx_piplc: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
