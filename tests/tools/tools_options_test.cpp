// Every program and script of the system run from a shell: --help prints its
// usage, an option it does not know is refused with its usage and its name,
// and an option is never taken for a file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/RunCommand.h"
#include "support/TempFolder.h"

namespace {

// Program name -> the command that starts it.
std::map<std::string, std::string> Programs()
{
    std::map<std::string, std::string> programs;
    std::istringstream list(QX_PROGRAMS);
    for (std::string entry; std::getline(list, entry, '|');) {
        const size_t equals = entry.find('=');
        programs[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    return programs;
}

// Runs the program in the folder; the output is its standard output, or its
// error output when `errors`.
CommandResult RunIn(const TempFolder& folder, const std::string& program, const std::string& args, bool errors)
{
    const std::string streams = errors ? " 2>&1 >/dev/null" : " 2>/dev/null";
    return RunCommandFor("cd '" + folder.Path().string() + "' && " + program + " " + args + streams);
}

bool IsEmpty(const TempFolder& folder)
{
    return std::filesystem::is_empty(folder.Path());
}

TEST(ToolsOptions, HelpPrintsTheUsageAndAnUnknownOptionIsRefusedWithIt)
{
    const std::map<std::string, std::string> programs = Programs();
    ASSERT_GE(programs.size(), 14u) << QX_PROGRAMS;
    for (const auto& [name, program] : programs) {
        TempFolder folder;
        const CommandResult help = RunIn(folder, program, "--help", false);
        EXPECT_EQ(help.exitCode, 0) << name;
        // The usage's first line comes with a refusal too.
        const std::string usage = help.output.substr(0, help.output.find('\n'));
        EXPECT_GT(usage.size(), 10u) << name << ": " << help.output;
        if (name == "Pellick" || name == "Tobrin") {
            EXPECT_NE(help.output.find("QX_DRIVES_ROOT, else the qx-drives folder"), std::string::npos) << help.output;
            // Its own windows' names, not the plug-ins'.
            EXPECT_NE(help.output.find(name == "Pellick" ? "Agree" : "Info_YES"), std::string::npos) << help.output;
            EXPECT_EQ(help.output.find("Cutter_Cut"), std::string::npos) << help.output;
            EXPECT_NE(help.output.find("Exit codes"), std::string::npos) << help.output;
        }
        for (const char* unknown : {"--bogus", "-q"}) {
            const CommandResult refused = RunIn(folder, program, unknown, true);
            EXPECT_EQ(refused.exitCode, 2) << name << " " << unknown;
            EXPECT_NE(refused.output.find(usage), std::string::npos)
                << name << " " << unknown << ": " << refused.output;
            // The refusal names what it refused.
            EXPECT_NE(refused.output.find(std::string("'") + unknown + "'"), std::string::npos)
                << name << " " << unknown << ": " << refused.output;
        }
        // Nothing written: not a file named after the option.
        EXPECT_TRUE(IsEmpty(folder)) << name;
    }
}

TEST(ToolsOptions, AnOptionIsNeverTakenAsTheValueOfTheOneBefore)
{
    const std::map<std::string, std::string> programs = Programs();
    const struct {
        const char* program;
        const char* args;
    } cases[] = {
        {"qx_samplepage", "--grain"},
        {"fontbuilder", "--size 12 --out --compressed"},
        {"qxpack", "build pack.txt -o --indexed"},
        {"skinbuilder", "window.skin -o --indexed"},
        {"cursorbuilder", "--sheet out"},
        {"qx_piplc", "pipl --input out"},
        {"filterhost", "Module.8bf --about --screenshot --progress"},
        {"filterhost", "Module.8bf --in --out out.png"},
        {"Pellick", "--screenshot --log"},
        {"Tobrin", "--ui-script --log"},
        {"demo.sh", "--in --out out.png"},
        {"demo.sh", "--varnix2 --out out.png"},
    };
    for (const auto& entry : cases) {
        if (programs.count(entry.program) == 0)
            continue;  // not built here
        TempFolder folder;
        const CommandResult refused = RunIn(folder, programs.at(entry.program), entry.args, true);
        EXPECT_EQ(refused.exitCode, 2) << entry.program << " " << entry.args << ": " << refused.output;
        EXPECT_TRUE(IsEmpty(folder)) << entry.program << " " << entry.args;
    }
}

}  // namespace
