#pragma once
// The qx_curlparams command: a Quendle2 parameter block from the defaults, a
// settings file and NAME=VALUE settings, written as a settings file (.qdst)
// and/or as a scripting descriptor that filterhost plays back.
#include <ostream>
#include <string>
#include <vector>

class CurlParamsCommand {
public:
    enum ExitCode {
        kDone = 0,
        kFailed = 1,  // a file could not be read or written
        kBadArguments = 2
    };

    // args: the arguments after the program's name. --help prints the usage
    // on out; every refusal names what the user typed on err.
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    static const char* Usage();
};
