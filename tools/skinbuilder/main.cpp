// skinbuilder: draws a skin from its description and packs it as a resource
// container, plain or indexed; renders previews of its windows.
//   skinbuilder DESCRIPTION -o OUTPUT [--indexed] [--depfile FILE]
//               [--fonts FOLDER] [--preview WINDOW FILE.png]...
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/packer/Depfile.h"
#include "tools/skinbuilder/SkinBuilder.h"
#include "tools/skinbuilder/SkinDescription.h"

namespace {

const char* const kUsage =
    "usage: skinbuilder DESCRIPTION [-o OUTPUT] [--indexed] [--depfile FILE] [--fonts FOLDER]\n"
    "                   [--preview WINDOW FILE.png]...\n";

// The reason and the usage on the error output, exit 2.
int Refuse(const std::string& why)
{
    std::fprintf(stderr, "skinbuilder: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Whether the `count` arguments after i are values, none of them an option.
bool HasValues(int i, int count, int argc, char** argv)
{
    // The bound is tested before argv is read, so a missing value is never dereferenced. With argc
    // 4, i 2 and count 2, k = 2 gives 4 >= 4 and the result is false.
    for (int k = 1; k <= count; ++k)
        if (i + k >= argc || argv[i + k][0] == '-')
            return false;
    return true;
}

}  // namespace

// Exit status is 0 for success or help, 1 when parsing, building or writing fails, and 2 for a bad
// command line. The whole command line is checked before the description is read.
int main(int argc, char** argv)
{
    std::string description, output, depfile, fonts;
    bool indexed = false;
    std::vector<std::pair<std::string, std::string>> previews;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // An option lacking its values fails the HasValues test and falls through to the refusals
        // further down, so those must stay after the accepting branches. A repeated -o, --depfile
        // or --fonts replaces the earlier value, while each --preview adds a pair.
        if (arg == "-o" && HasValues(i, 1, argc, argv))
            output = argv[++i];
        else if (arg == "--depfile" && HasValues(i, 1, argc, argv))
            depfile = argv[++i];
        else if (arg == "--fonts" && HasValues(i, 1, argc, argv))
            fonts = argv[++i];
        else if (arg == "--indexed")
            indexed = true;
        else if (arg == "--preview" && HasValues(i, 2, argc, argv)) {
            previews.emplace_back(argv[i + 1], argv[i + 2]);
            // Skips the window and the file; the loop's own ++i then moves past the option itself.
            i += 2;
        } else if (description.empty() && !arg.empty() && arg[0] != '-')
            description = arg;
        else if (arg == "-o" || arg == "--depfile" || arg == "--fonts")
            return Refuse("'" + arg + "' needs a value");
        else if (arg == "--preview")
            return Refuse("'--preview' needs a window and a file");
        else if (!arg.empty() && arg[0] == '-')
            return Refuse("unknown option '" + arg + "'");
        else
            return Refuse("unexpected argument '" + arg + "'");
    }
    if (description.empty())
        return Refuse("no DESCRIPTION given");
    // Previews alone are enough to run, so output may still be empty from here on.
    if (output.empty() && previews.empty())
        return Refuse("no -o OUTPUT or --preview given");
    SkinDescription parsed;
    if (!parsed.ParseFile(description)) {
        std::fprintf(stderr, "%s: %s\n", description.c_str(), parsed.Error().c_str());
        return 1;
    }
    SkinBuilder builder;
    if (!fonts.empty())
        builder.SetFontFolder(fonts);
    // Build runs even for previews alone. Short-circuiting keeps Write from running after a failed
    // Build or without an output path.
    if (!builder.Build(parsed) || (!output.empty() && !builder.Write(output, indexed))) {
        std::fprintf(stderr, "%s: %s\n", description.c_str(), builder.Error().c_str());
        return 1;
    }
    for (const auto& preview : previews) {
        if (!builder.WritePreview(preview.first, preview.second)) {
            std::fprintf(stderr, "%s: %s\n", description.c_str(), builder.Error().c_str());
            return 1;
        }
    }
    // The depfile is written for the output, so a run with previews alone skips it. Coming last,
    // it is reached only once the container and all previews have succeeded.
    if (!depfile.empty() && !output.empty()) {
        std::vector<std::string> inputs = parsed.IncludedFiles();
        inputs.insert(inputs.end(), builder.Inputs().begin(), builder.Inputs().end());
        if (!WriteDepfile(depfile, output, inputs))
            return 1;
    }
    return 0;
}
