// qxpack: builds resource containers from descriptions and looks into them.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/packer/ContainerPacker.h"
#include "tools/packer/Depfile.h"
#include "tools/packer/PackDescription.h"

namespace {

const char* const kUsage =
    "usage: qxpack build DESCRIPTION -o OUTPUT [--indexed] [--depfile FILE]\n"
    "       qxpack list|dump|verify CONTAINER\n";

// The reason and the usage on the error output, exit 2.
int Refuse(const std::string& why)
{
    std::fprintf(stderr, "qxpack: %s\n%s", why.c_str(), kUsage);
    // 2 means the command line could not be used; 1 is kept for work that failed.
    return 2;
}

// What is wrong with an argument that is not taken.
std::string Unexpected(const std::string& arg)
{
    // These two only get here when HasValue said no, so the value is at fault, not the option.
    if (arg == "-o" || arg == "--depfile")
        return "'" + arg + "' needs a value";
    if (!arg.empty() && arg[0] == '-')
        return "unknown option '" + arg + "'";
    return "unexpected argument '" + arg + "'";
}

// An option's value, never the next option.
bool HasValue(int i, int argc, char** argv)
{
    // A file whose name starts with '-' must therefore be given as ./-name.
    return i + 1 < argc && argv[i + 1][0] != '-';
}

// Nothing is written until the whole description has been parsed.
int Build(int argc, char** argv)
{
    std::string description, output, depfile;
    bool indexed = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // In "build a.txt -o out b.txt", a.txt becomes the description and out the output; b.txt
        // finds the description taken and is refused. A repeated -o replaces the earlier one.
        if (arg == "-o" && HasValue(i, argc, argv))
            output = argv[++i];
        else if (arg == "--depfile" && HasValue(i, argc, argv))
            depfile = argv[++i];
        else if (arg == "--indexed")
            indexed = true;
        else if (description.empty() && !arg.empty() && arg[0] != '-')
            description = arg;
        else
            return Refuse(Unexpected(arg));
    }
    if (description.empty())
        return Refuse("no DESCRIPTION given");
    if (output.empty())
        return Refuse("no -o OUTPUT given");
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
    // This comes last, since the rule should name an output that was really built.
    if (!depfile.empty()) {
        if (!WriteDepfile(depfile, output, parsed.Inputs()))
            return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Help is given only when it is the sole argument. Anywhere else -h is refused as an unknown
    // option.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2)
        return Refuse("no command given");
    std::string command = argv[1];
    if (command == "build")
        return Build(argc, argv);
    if (command != "list" && command != "dump" && command != "verify")
        return Refuse(command[0] == '-' ? "unknown option '" + command + "'" : "unknown command '" + command + "'");
    if (argc < 3)
        return Refuse("no CONTAINER given");
    // Options are looked for before the count is checked, so "list a --x" names the option instead
    // of complaining about two containers.
    for (int i = 2; i < argc; ++i) {
        if (argv[i][0] == '-')
            return Refuse("unknown option '" + std::string(argv[i]) + "'");
    }
    if (argc > 3)
        return Refuse("one CONTAINER only: '" + std::string(argv[3]) + "'");
    ContainerPacker packer;
    std::string out;
    bool ok = false;
    if (command == "list")
        ok = packer.List(argv[2], out);
    else if (command == "dump")
        ok = packer.Dump(argv[2], out);
    else
        ok = packer.Verify(argv[2], out);
    // Printed before the result is looked at, so whatever the packer put in out is shown on
    // failure too.
    std::fputs(out.c_str(), stdout);
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", argv[2], packer.Error().c_str());
    return ok ? 0 : 1;
}
