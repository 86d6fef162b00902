// filterhost PLUGIN --in FILE --out FILE [options]: runs a filter plug-in
// module on an image as a host of the filter interface does.
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "tools/filterhost/FilterHostCommand.h"
#include "tools/filterhost/HostProcess.h"

int main(int argc, char** argv)
{
    HostProcess::Prepare(argv);
    // The host's pixels, buffers and files are checked allocations; a
    // message, an option or a small record in a standard container that
    // finds no memory ends the run here, with nothing written.
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        FilterHostCommand command;
        return command.Run(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::fputs("filterhost: no memory left\n", stderr);
        return FilterHostCommand::kOutOfMemory;
    }
}
