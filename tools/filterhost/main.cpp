// filterhost PLUGIN --in FILE --out FILE [options]: runs a filter plug-in
// module on an image as a host of the filter interface does.
#include <iostream>
#include <string>
#include <vector>

#include "tools/filterhost/FilterHostCommand.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    FilterHostCommand command;
    return command.Run(args, std::cout, std::cerr);
}
