#pragma once
// The filterhost command: loads a plug-in module, builds the document from
// the options and files, runs the plug-in as a host does and writes the
// result.
#include <ostream>
#include <string>
#include <vector>

#include "framework/driver/UiScript.h"
#include "tools/filterhost/CommandOptions.h"
#include "tools/filterhost/FilterHost.h"

class FilterHostCommand {
public:
    enum ExitCode {
        kDone = 0,
        kPluginFailed = 1,
        kBadArguments = 2,
        kWriteFailed = 3,
        kOutOfMemory = 4
    };

    // args: the arguments after the program's name.
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // Builds the host's document from the options; false with a message.
    [[nodiscard]] static bool BuildDocument(const CommandOptions& options, HostDocument& document, std::string& error);

private:
    [[nodiscard]] static bool BuildSelection(const CommandOptions& options, HostDocument& document, std::string& error);
    [[nodiscard]] static bool BuildLayers(const CommandOptions& options, HostDocument& document, std::string& error);
    [[nodiscard]] static bool BuildChannels(const CommandOptions& options, HostDocument& document, std::string& error);
    static void Report(const FilterHost& host, const CommandOptions& options, std::ostream& out);
    // The UI script's verdict after a run with windows; false with a message.
    [[nodiscard]] static bool FinishScript(UiScript& script, const CommandOptions& options, std::ostream& out,
                                           std::ostream& err);
};
