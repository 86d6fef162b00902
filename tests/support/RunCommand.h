#pragma once
// Runs a shell command for tests that check our files with outside readers.
#include <sys/wait.h>

#include <cstdio>
#include <string>

// How a command ended: its exit code (-1 when it did not exit) and what it
// printed on its standard output.
struct CommandResult {
    int exitCode = -1;
    std::string output;
};

inline CommandResult RunCommandFor(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// What the command printed on its standard output.
inline std::string RunCommand(const std::string& command)
{
    return RunCommandFor(command).output;
}

// The system's Python has psd_tools (Debian's python3-psd-tools).
inline bool HasPsdTools()
{
    return RunCommand("/usr/bin/python3 -c 'import psd_tools; print(1)' 2>/dev/null") == "1\n";
}
