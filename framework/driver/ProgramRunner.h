#pragma once
// How an executable of the system starts here: its Linux entry reads the
// driver's options from the command line, then runs WinMain in the
// stand-in's headless desktop with a UI script working its windows.
//
//   PROGRAM [--ui-script FILE] [--screenshot FILE] [--drives FOLDER] [--log] [ARGS...]
//
// Without a script every message box takes its default button (its text is
// printed) and the windows are closed as soon as the program waits for
// input. Other arguments become the program's command line.
#include <ostream>
#include <string>
#include <vector>

class ProgramRunner {
public:
    static constexpr int kBadArguments = 2;
    static constexpr int kScriptFailed = 3;

    // `windows`: the program's windows and the names of their elements, as
    // its --help lists them for UI scripts.
    ProgramRunner(std::string programName, std::string windows)
        : m_name(std::move(programName)), m_windows(std::move(windows))
    {
    }

    // WinMain's result, or one of the codes above.
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // For main(): the arguments after the program's own name.
    int Main(int argc, char** argv);

    std::string Usage() const;

private:
    struct Options {
        std::string uiScript;
        std::string screenshot;
        std::string drives;
        bool log = false;
        bool help = false;
        std::string commandLine;
    };

    bool Parse(const std::vector<std::string>& args, Options& options, std::string& error) const;

    std::string m_name;
    std::string m_windows;
};
