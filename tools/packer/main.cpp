// qxpack: builds resource containers from descriptions and looks into them.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/packer/ContainerPacker.h"
#include "tools/packer/Depfile.h"
#include "tools/packer/PackDescription.h"

namespace {

// The usage on standard output for --help (exit 0), else on the error
// output with exit 2.
int Usage(bool asked = false)
{
    std::fputs(
        "usage: qxpack build DESCRIPTION -o OUTPUT [--indexed] [--depfile FILE]\n"
        "       qxpack list|dump|verify CONTAINER\n",
        asked ? stdout : stderr);
    return asked ? 0 : 2;
}

// An option's value, never the next option.
bool HasValue(int i, int argc, char** argv)
{
    return i + 1 < argc && argv[i + 1][0] != '-';
}

int Build(int argc, char** argv)
{
    std::string description, output, depfile;
    bool indexed = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && HasValue(i, argc, argv))
            output = argv[++i];
        else if (arg == "--depfile" && HasValue(i, argc, argv))
            depfile = argv[++i];
        else if (arg == "--indexed")
            indexed = true;
        else if (description.empty() && !arg.empty() && arg[0] != '-')
            description = arg;
        else
            return Usage();
    }
    if (description.empty() || output.empty())
        return Usage();
    PackDescription parsed;
    if (!parsed.ParseFile(description)) {
        std::fprintf(stderr, "%s: %s\n", description.c_str(), parsed.Error().c_str());
        return 1;
    }
    ContainerPacker packer;
    if (!packer.Build(parsed, output, indexed)) {
        std::fprintf(stderr, "%s: %s\n", description.c_str(), packer.Error().c_str());
        return 1;
    }
    if (!depfile.empty()) {
        if (!WriteDepfile(depfile, output, parsed.Inputs()))
            return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return Usage(true);
    if (argc < 3)
        return Usage();
    std::string command = argv[1];
    if (command == "build")
        return Build(argc, argv);
    if (argc != 3 || argv[2][0] == '-')
        return Usage();
    ContainerPacker packer;
    std::string out;
    bool ok = false;
    if (command == "list")
        ok = packer.List(argv[2], out);
    else if (command == "dump")
        ok = packer.Dump(argv[2], out);
    else if (command == "verify")
        ok = packer.Verify(argv[2], out);
    else
        return Usage();
    std::fputs(out.c_str(), stdout);
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", argv[2], packer.Error().c_str());
    return ok ? 0 : 1;
}
