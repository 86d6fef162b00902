#pragma once
// Runs a shell command for tests that check our files with outside readers.
#include <cstdio>
#include <string>

// What the command printed on its standard output.
inline std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// The system's Python has psd_tools (Debian's python3-psd-tools).
inline bool HasPsdTools()
{
    return RunCommand("/usr/bin/python3 -c 'import psd_tools; print(1)' 2>/dev/null") == "1\n";
}
