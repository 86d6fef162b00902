/*
 * Writes one make rule, target before the colon and inputs after, escaping each name on the way.
 */
#include "tools/packer/Depfile.h"

#include <fstream>

namespace {

std::string Escape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        // Make starts a variable at a single $, so a$b becomes a$$b.
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

}  // namespace

bool WriteDepfile(const std::string& depfile, const std::string& target, const std::vector<std::string>& inputs)
{
    std::ofstream deps(depfile);
    deps << Escape(target) << ":";
    for (const std::string& input : inputs)
        deps << " " << Escape(input);
    deps << "\n";
    return static_cast<bool>(deps);
}
