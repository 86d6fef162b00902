#pragma once
// The command processor's batch files, as far as programs write them:
// labels, "goto" (and "goto :eof"), "del"/"erase", "rmdir"/"rd", "if [not]
// exist", "if [not] errorlevel", "if [/i] [not] a==b", "set", "echo",
// "rem", "cd", "exit", '@' and the redirections to nul. '%%' is a percent
// sign, %0-%9 and %* the batch's arguments, %NAME% a variable (nothing when
// it is not set), and a percent sign with no partner vanishes, all as the
// real command processor does it in a batch file.
//
// Lines are read in the OEM code page (CodePages.h), as the command
// processor reads a batch file, and reach the file calls in ANSI.
//
// The file is read again at the position of the next line before each
// line, so a batch that deletes itself ends after that line ("The batch
// file cannot be found."), and a label is searched from the current
// position to the end and then from the start. Every line read counts as a
// statement; a run stops at the statement cap, so no loop runs for ever.
// Files are reached through the stand-in's own calls and mapping, so a
// locked file stays locked for a batch too.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/WinPath.h"
#include "platform/wintypes.h"

namespace qxsys {

class BatchInterpreter {
public:
    struct Result {
        uint64_t statements = 0;
        // "end" (ran off its end or goto :eof), "exit", "deleted" (the file
        // went away), "cap", "label" (a goto to no label), "missing" (no file).
        std::string outcome;
        DWORD exitCode = 0;
        std::string output;  // what the commands printed, CR LF line ends
    };

    BatchInterpreter(std::string batchPath, std::vector<std::string> arguments, WinPath currentFolder);

    // Runs in the batch's own current folder and journals a "BatchRun"
    // entry (path, statements, outcome, exitCode, output).
    Result Run(uint64_t statementCap);

    // The expansion of one line before it is parsed.
    std::string Expand(const std::string& line) const;

private:
    enum class ReadResult {
        Line,
        End,
        Missing
    };
    enum class Flow {
        Next,
        Stop
    };

    ReadResult ReadLine(uint64_t offset, std::string& line, uint64_t& next) const;
    Flow ExecuteLine(const std::string& raw);
    Flow RunCommand(const std::string& text);
    Flow Goto(const std::string& rest);
    Flow If(const std::string& rest);
    void Delete(const std::string& rest);
    void RemoveFolder(const std::string& rest);
    void Set(const std::string& rest);
    Flow Exit(const std::string& rest);
    void ChangeFolder(const std::string& rest);
    bool Exists(const std::string& path) const;
    // Prints its own failure, as del does, and the batch goes on.
    void DeleteOne(const std::string& path, bool force);
    [[nodiscard]] bool RemoveTree(const std::string& path);
    std::string Variable(const std::string& name, bool& found) const;
    std::string FullPath(const std::string& path) const;
    void Print(const std::string& text);
    Flow Stop(const char* outcome);

    std::string m_path;
    std::vector<std::string> m_arguments;
    WinPath m_folder;
    std::map<std::string, std::string> m_variables;  // by upper-case name
    uint64_t m_offset = 0;
    DWORD m_errorLevel = 0;
    Result m_result;
};

}  // namespace qxsys
