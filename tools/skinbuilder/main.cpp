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

int Usage()
{
    std::fputs(
        "usage: skinbuilder DESCRIPTION [-o OUTPUT] [--indexed] [--depfile FILE] [--fonts FOLDER]\n"
        "                   [--preview WINDOW FILE.png]...\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string description, output, depfile, fonts;
    bool indexed = false;
    std::vector<std::pair<std::string, std::string>> previews;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (arg == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else if (arg == "--fonts" && i + 1 < argc)
            fonts = argv[++i];
        else if (arg == "--indexed")
            indexed = true;
        else if (arg == "--preview" && i + 2 < argc) {
            previews.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else if (description.empty() && !arg.empty() && arg[0] != '-')
            description = arg;
        else
            return Usage();
    }
    if (description.empty() || (output.empty() && previews.empty()))
        return Usage();
    SkinDescription parsed;
    if (!parsed.ParseFile(description)) {
        std::fprintf(stderr, "%s: %s\n", description.c_str(), parsed.Error().c_str());
        return 1;
    }
    SkinBuilder builder;
    if (!fonts.empty())
        builder.SetFontFolder(fonts);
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
    if (!depfile.empty() && !output.empty()) {
        std::vector<std::string> inputs = parsed.IncludedFiles();
        inputs.insert(inputs.end(), builder.Inputs().begin(), builder.Inputs().end());
        if (!WriteDepfile(depfile, output, inputs))
            return 1;
    }
    return 0;
}
