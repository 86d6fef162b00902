// filterhost PLUGIN --in FILE --out FILE [options]: runs a filter plug-in
// module on an image as a host of the filter interface does.
#include <iostream>
#include <string>
#include <vector>

#include "tools/filterhost/FilterHostCommand.h"
#include "tools/filterhost/HostProcess.h"

int main(int argc, char** argv)
{
    HostProcess::Prepare(argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    FilterHostCommand command;
    return command.Run(args, std::cout, std::cerr);
}
