#pragma once
// Parses filterhost's arguments. Every bad argument gets a message that
// names the option and says what it takes.
#include <string>
#include <vector>

#include "tools/filterhost/CommandOptions.h"

class CommandLine {
public:
    [[nodiscard]] bool Parse(const std::vector<std::string>& args, CommandOptions& options, std::string& error);
    static std::string Usage();
    // Whether Parse failed on an option it does not know.
    bool UnknownOption() const { return m_unknownOption; }

private:
    [[nodiscard]] bool Next(const std::string& option, std::string& value);
    [[nodiscard]] bool Option(const std::string& option, CommandOptions& options);
    [[nodiscard]] bool DocumentOption(const std::string& option, CommandOptions& options, bool& known);
    [[nodiscard]] bool HostOption(const std::string& option, CommandOptions& options, bool& known);
    [[nodiscard]] bool DialogOption(const std::string& option, CommandOptions& options, bool& known);
    [[nodiscard]] bool Number(const std::string& option, int64_t low, int64_t high, int64_t& value);
    [[nodiscard]] bool Numbers(const std::string& option, size_t count, int64_t low, int64_t high,
                               std::vector<int64_t>& values);
    bool Fail(const std::string& message);

    std::vector<std::string> m_args;
    size_t m_next = 0;
    std::string m_error;
    bool m_unknownOption = false;
};
