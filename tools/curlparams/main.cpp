// qx_curlparams [--page W,H] [--from FILE.qdst] [NAME=VALUE...] [--qdst OUT] [--script OUT]
// Makes a Quendle2 parameter block and writes it as a settings file or as a
// filterhost scripting descriptor (played back without the dialog).
#include <iostream>
#include <string>
#include <vector>

#include "tools/curlparams/CurlParamsCommand.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    CurlParamsCommand command;
    return command.Run(args, std::cout, std::cerr);
}
