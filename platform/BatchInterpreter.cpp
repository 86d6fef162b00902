/*
 * Runs a batch file's commands one line at a time and gathers the printed text, the exit code and
 * the reason it ended. Run reads the line at m_offset, ExecuteLine expands its percent signs, and
 * RunCommand drops the redirections and picks a handler by the first word. If hands its tail back
 * to RunCommand, so conditions can nest. Goto moves the run by changing m_offset, and Stop ends it
 * by setting the outcome that Run's loop watches. The handlers share m_variables, m_errorLevel and
 * m_result.
 */
#include "platform/BatchInterpreter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/CodePages.h"
#include "platform/NameMatch.h"
#include "platform/PathMapper.h"
#include "platform/driver.h"
#include "platform/win_system.h"

namespace qxsys {

namespace {

// ReadLine still consumes the bytes of a line past this length but drops them, so the next line
// starts in the right place.
const size_t kMaxLine = 8191;
const size_t kMaxOutput = 65536;

// The constructor copies these into m_variables. The host's own environment is not consulted, so a
// batch starts from the same values wherever it runs.
const std::pair<const char*, const char*> kStartVariables[] = {
    {"ComSpec", "C:\\WINDOWS\\system32\\cmd.exe"},
    {"OS", "Windows_NT"},
    {"PATH", "C:\\WINDOWS\\system32;C:\\WINDOWS"},
    {"PATHEXT", ".COM;.EXE;.BAT;.CMD"},
    {"SystemDrive", "C:"},
    {"SystemRoot", "C:\\WINDOWS"},
    {"TEMP", "C:\\Temp"},
    {"TMP", "C:\\Temp"},
    {"USERNAME", "User"},
    {"USERPROFILE", "C:\\Documents and Settings\\User"},
    {"windir", "C:\\WINDOWS"},
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Because '=' delimits too, NextToken stops in front of the "==" of an unquoted comparison, and If
// relies on that.
bool IsDelimiter(char c)
{
    return IsSpace(c) || c == ',' || c == ';' || c == '=';
}

std::string TrimLeft(const std::string& text, const char* characters = " \t")
{
    const size_t first = text.find_first_not_of(characters);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && IsSpace(text.back()))
        text.pop_back();
    return text;
}

// The next argument from `pos`: delimiters end it outside quotes; the quotes
// are dropped unless asked for.
std::string NextToken(const std::string& text, size_t& pos, bool keepQuotes = false)
{
    // With leading delimiters skipped first, an empty result means the end of the text or, when
    // quotes are dropped, an empty pair of quotes.
    while (pos < text.size() && IsDelimiter(text[pos]))
        ++pos;
    std::string token;
    bool quoted = false;
    // Inside quotes a delimiter is ordinary text: "a b" c gives a b and then c. A quote that is
    // not closed runs to the end of the text.
    while (pos < text.size() && (quoted || !IsDelimiter(text[pos]))) {
        const char c = text[pos++];
        if (c == '"') {
            quoted = !quoted;
            if (!keepQuotes)
                continue;
        }
        token += c;
    }
    return token;
}

std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t pos = 0;
    for (;;) {
        std::string token = NextToken(text, pos);
        // An empty token in the middle of the text came from an empty pair of quotes and is passed
        // over; only one at the end stops the loop. Callers can therefore read token[0] without a
        // length check.
        if (token.empty() && pos >= text.size())
            break;
        if (!token.empty())
            tokens.push_back(token);
    }
    return tokens;
}

// Drops "[n]>target", "[n]>>target" and "<source" outside quotes; output
// that is not thrown away is not kept either.
std::string StripRedirections(const std::string& text)
{
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        if (quoted || (c != '>' && c != '<')) {
            out += c;
            continue;
        }
        // A digit belongs to the redirection only when it stands alone: "del a 2>nul" loses the 2,
        // while "echo file2>nul" keeps it as part of the word.
        if (c == '>' && !out.empty() && out.back() >= '0' && out.back() <= '9' &&
            (out.size() == 1 || IsSpace(out[out.size() - 2])))
            out.pop_back();
        // Takes the second '>' of ">>" and the '&' of "2>&1", so that what follows is read as the
        // target.
        while (i + 1 < text.size() && (text[i + 1] == '>' || text[i + 1] == '&'))
            ++i;
        size_t pos = i + 1;
        NextToken(text, pos, true);
        // The loop's own ++i then lands on the first character after the target.
        i = pos - 1;
    }
    return out;
}

// Error codes not listed here read as "Access is denied.", so a new failure that needs its own
// wording needs a case.
std::string ErrorText(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
    case ERROR_DIR_NOT_EMPTY: return "The directory is not empty.";
    case ERROR_SHARING_VIOLATION:
        return "The process cannot access the file because it is being used by another process.";
    case ERROR_INVALID_NAME: return "The filename, directory name, or volume label syntax is incorrect.";
    default: return "Access is denied.";
    }
}

}  // namespace

BatchInterpreter::BatchInterpreter(std::string batchPath, std::vector<std::string> arguments, WinPath currentFolder)
    : m_path(std::move(batchPath)), m_arguments(std::move(arguments)), m_folder(std::move(currentFolder))
{
    // Names are folded to one case here, in Set and in Variable, so %Path% and %PATH% reach the
    // same entry. A key stored unfolded would not be found.
    for (const auto& [name, value] : kStartVariables)
        m_variables[FoldCase(name)] = value;
}

// The result and position start afresh on each call, but variables and the error level carry over
// from an earlier run of the same object. The mapper's current folder is shared with the calling
// program, so it is saved first and put back once the loop ends.
BatchInterpreter::Result BatchInterpreter::Run(uint64_t statementCap)
{
    PathMapper& mapper = PathMapper::Instance();
    const WinPath programFolder = mapper.CurrentFolder();
    mapper.SetCurrentFolder(m_folder);
    m_result = Result{};
    m_offset = 0;
    std::string line;
    uint64_t next = 0;
    // This first read only tells a file that was not there at the start ("missing") from one that
    // vanishes during the run ("deleted"). Its line is read again by the loop and is not counted
    // here.
    if (ReadLine(0, line, next) == ReadResult::Missing) {
        m_errorLevel = 9009;
        Print("'" + m_path +
              "' is not recognized as an internal or external command,\r\n"
              "operable program or batch file.");
        Stop("missing");
    }
    while (m_result.outcome.empty()) {
        // Tested before the read, so a cap of 0 executes nothing and a cap of 5 stops in front of
        // the sixth line.
        if (m_result.statements >= statementCap) {
            Stop("cap");
            break;
        }
        const ReadResult read = ReadLine(m_offset, line, next);
        if (read == ReadResult::Missing) {
            Print("The batch file cannot be found.");
            Stop("deleted");
        } else if (read == ReadResult::End) {
            Stop("end");
        } else {
            // The position must move on before the line executes: Goto overwrites m_offset and
            // starts its search there. Advancing afterwards would undo the jump.
            m_offset = next;
            ++m_result.statements;
            ExecuteLine(line);
        }
    }
    mapper.SetCurrentFolder(programFolder);
    m_result.exitCode = m_errorLevel;

    qx::driver::JournalEntry entry;
    entry.kind = qx::driver::kBatchRun;
    entry.Set("path", m_path);
    std::string arguments;
    for (const std::string& argument : m_arguments)
        arguments += (arguments.empty() ? "" : " ") + argument;
    entry.Set("arguments", arguments);
    entry.Set("statements", std::to_string(m_result.statements));
    entry.Set("outcome", m_result.outcome);
    entry.Set("exitCode", std::to_string(m_result.exitCode));
    entry.Set("output", m_result.output);
    qx::driver::Record(entry);
    return m_result;
}

// Opens the file anew for each line, which is how a deletion during the run is noticed. On Line,
// `next` is the byte offset just past the line feed and is the only valid place to read from next.
BatchInterpreter::ReadResult BatchInterpreter::ReadLine(uint64_t offset, std::string& line, uint64_t& next) const
{
    FILE* file = qx_fopen(m_path.c_str(), "rb");
    if (!file)
        return ReadResult::Missing;
    line.clear();
    ReadResult result = ReadResult::End;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) {
        int c = 0;
        uint64_t at = offset;
        while ((c = std::fgetc(file)) != EOF) {
            ++at;
            // One byte is enough to make a line, so a blank line and a last line without a line
            // feed both count. End means that nothing was left at the offset.
            result = ReadResult::Line;
            if (c == '\n')
                break;
            if (line.size() < kMaxLine)
                line += static_cast<char>(c);
        }
        next = at;
    }
    std::fclose(file);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    line = OemToAnsi(line);
    return result;
}

// Stored variables come first, so "set CD=x" hides the computed folder until it is cleared. CD and
// ERRORLEVEL are otherwise worked out at each use and are not in the list that a bare "set"
// prints.
std::string BatchInterpreter::Variable(const std::string& name, bool& found) const
{
    auto at = m_variables.find(FoldCase(name));
    found = true;
    if (at != m_variables.end())
        return at->second;
    if (FoldCase(name) == "CD") {
        std::string folder = PathMapper::Instance().CurrentFolder().Plain();
        return folder;
    }
    if (FoldCase(name) == "ERRORLEVEL")
        return std::to_string(m_errorLevel);
    found = false;
    return std::string();
}

// Makes one pass over the line and does not scan inserted values again, so a percent sign inside a
// variable's value stays as it is.
std::string BatchInterpreter::Expand(const std::string& line) const
{
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= line.size())
            break;  // a lone percent sign at the end vanishes
        const char next = line[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next >= '0' && next <= '9') {
            // Only one digit is taken: %10 is the first argument followed by a 0. A number beyond
            // the arguments adds nothing.
            const size_t index = static_cast<size_t>(next - '0');
            if (index == 0)
                out += m_path;
            else if (index <= m_arguments.size())
                out += m_arguments[index - 1];
            ++i;
        } else if (next == '*') {
            for (size_t k = 0; k < m_arguments.size(); ++k)
                out += (k ? " " : "") + m_arguments[k];
            ++i;
        } else {
            const size_t close = line.find('%', i + 1);
            if (close == std::string::npos)
                continue;  // no partner: the percent sign vanishes, the text stays
            // `found` is not needed here, since an unset name already yields an empty string.
            bool found = false;
            out += Variable(line.substr(i + 1, close - i - 1), found);
            i = close;
        }
    }
    return out;
}

// Expansion comes before parsing, so a variable can supply the command word itself, and a line
// that is empty or starts with ':' after expansion does nothing.
BatchInterpreter::Flow BatchInterpreter::ExecuteLine(const std::string& raw)
{
    const std::string text = TrimLeft(Expand(raw), " \t@");
    if (text.empty() || text[0] == ':')
        return Flow::Next;
    return RunCommand(text);
}

// Works on text that is already expanded, and If calls it directly so that its tail is not
// expanded twice. Only the commands that return their handler's Flow can end or move the run; the
// others go on to the next line even when they fail.
BatchInterpreter::Flow BatchInterpreter::RunCommand(const std::string& text)
{
    const std::string command = TrimRight(StripRedirections(TrimLeft(text, " \t@")));
    size_t end = 0;
    // Stopping at '/' and at a quote lets "del/f x" split into DEL and "/f x" without a space
    // between them.
    while (end < command.size() && !IsDelimiter(command[end]) && command[end] != '/' && command[end] != '"')
        ++end;
    const std::string word = FoldCase(command.substr(0, end));
    const std::string rest = TrimLeft(command.substr(end));
    if (word.empty())
        return Flow::Next;
    if (word == "REM" || word == "CLS" || word == "TITLE" || word == "COLOR" || word == "VER")
        return Flow::Next;
    if (word == "GOTO")
        return Goto(rest);
    if (word == "IF")
        return If(rest);
    if (word == "EXIT")
        return Exit(rest);
    if (word == "DEL" || word == "ERASE")
        Delete(rest);
    else if (word == "RMDIR" || word == "RD")
        RemoveFolder(rest);
    else if (word == "SET")
        Set(rest);
    else if (word == "CD" || word == "CHDIR")
        ChangeFolder(rest);
    else if (word == "ECHO" || word.rfind("ECHO.", 0) == 0) {
        // A bare "echo" and the on/off forms print nothing, as there is no echo state to report or
        // change.
        if (word == "ECHO" && (FoldCase(rest) == "OFF" || FoldCase(rest) == "ON" || rest.empty()))
            return Flow::Next;
        // "echo." has no delimiter after it, so its text is part of the word: for "echo.a b" the
        // five characters "echo." are cut and "a b" is printed. A lone "echo." prints an empty
        // line.
        Print(word == "ECHO" ? rest : command.substr(5));
    } else if (word == "PAUSE") {
        Print("Press any key to continue . . .");
    } else {
        m_errorLevel = 9009;
        Print("'" + command.substr(0, end) +
              "' is not recognized as an internal or external command,\r\n"
              "operable program or batch file.");
    }
    return Flow::Next;
}

// Reads raw, unexpanded lines through ReadLine and leaves m_offset just after the matching label.
// The lines passed over do not count as statements. When the file is gone or no label fits, the
// whole batch ends.
BatchInterpreter::Flow BatchInterpreter::Goto(const std::string& rest)
{
    size_t pos = 0;
    std::string label = NextToken(rest, pos);
    if (!label.empty() && label[0] == ':')
        label.erase(0, 1);
    if (label.empty()) {
        Print("No batch label specified to GOTO command.");
        return Stop("label");
    }
    if (FoldCase(label) == "EOF")
        return Stop("end");
    // From here to the end, then from the start: the first matching label wins.
    const uint64_t from = m_offset;
    for (int pass = 0; pass < 2; ++pass) {
        uint64_t at = pass == 0 ? from : 0;
        std::string line;
        uint64_t next = 0;
        for (;;) {
            // The second pass ends where the first began, so a label that does not exist costs one
            // walk through the file.
            if (pass == 1 && at >= from)
                break;
            const ReadResult read = ReadLine(at, line, next);
            if (read == ReadResult::Missing) {
                Print("The batch file cannot be found.");
                return Stop("deleted");
            }
            if (read == ReadResult::End)
                break;
            const std::string text = TrimLeft(line);
            if (!text.empty() && text[0] == ':') {
                size_t p = 1;
                const std::string name = NextToken(text, p);
                if (EqualNoCase(name, label)) {
                    m_offset = next;
                    return Flow::Next;
                }
            }
            at = next;
        }
    }
    Print("The system cannot find the batch label specified - " + label);
    return Stop("label");
}

// Parses the optional /I and NOT in that order, then one condition, and keeps `pos` at the start
// of the command that follows. Quotes stay on compared values, so with no arguments "%1"==""
// becomes ""=="" and still has a token on each side.
BatchInterpreter::Flow BatchInterpreter::If(const std::string& rest)
{
    size_t pos = 0;
    bool ignoreCase = false;
    bool negate = false;
    std::string token = NextToken(rest, pos, true);
    if (FoldCase(token) == "/I") {
        ignoreCase = true;
        token = NextToken(rest, pos, true);
    }
    if (FoldCase(token) == "NOT") {
        negate = true;
        token = NextToken(rest, pos, true);
    }
    bool condition = false;
    if (FoldCase(token) == "EXIST") {
        size_t at = pos;
        const std::string path = NextToken(rest, at);
        condition = !path.empty() && Exists(path);
        pos = at;
    } else if (FoldCase(token) == "ERRORLEVEL") {
        const std::string number = NextToken(rest, pos);
        // This is "at least", not "equal": with an error level of 2, "if errorlevel 1" holds and
        // "if errorlevel 3" does not.
        condition = m_errorLevel >= static_cast<DWORD>(std::strtoul(number.c_str(), nullptr, 10));
    } else {
        // a==b, where a may already hold "==" when it was written without spaces.
        std::string left = token, right;
        // NextToken ends at '=' outside quotes, so "==" is found here only when it lies within
        // quotes. For a==b the token is a, the test below finds "==" at position 1, and b is read
        // from position 3.
        const size_t equals = left.find("==");
        if (equals != std::string::npos) {
            right = left.substr(equals + 2);
            left = left.substr(0, equals);
        } else {
            size_t at = pos;
            while (at < rest.size() && IsSpace(rest[at]))
                ++at;
            if (rest.compare(at, 2, "==") != 0) {
                Print("The syntax of the command is incorrect.");
                return Flow::Next;
            }
            pos = at + 2;
        }
        if (right.empty())
            right = NextToken(rest, pos, true);
        condition = ignoreCase ? EqualNoCase(left, right) : left == right;
    }
    // The bound keeps substr from throwing should the position ever pass the end of the text.
    const std::string command = TrimLeft(rest.substr(std::min(pos, rest.size())));
    if (command.empty()) {
        Print("The syntax of the command is incorrect.");
        return Flow::Next;
    }
    // The != applies NOT: a true condition with NOT, or a false one without it, skips the command.
    // The tail may be another "if", which recurses within the same statement.
    return condition != negate ? RunCommand(command) : Flow::Next;
}

// A pattern exists when anything matches it, folders included. A plain path is tested by its
// attributes, so it may name a file or a folder.
bool BatchInterpreter::Exists(const std::string& path) const
{
    if (HasWildcards(path)) {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(path.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        FindClose(find);
        return true;
    }
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Used for messages only. When the full path cannot be formed or does not fit the buffer, the path
// is shown as it was given.
std::string BatchInterpreter::FullPath(const std::string& path) const
{
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? std::string(full) : path;
}

// A read-only file is unlocked only when `force` is set, because DeleteFileA refuses such files.
void BatchInterpreter::DeleteOne(const std::string& path, bool force)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (force && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!DeleteFileA(path.c_str()))
        Print(FullPath(path) + "\r\n" + ErrorText(GetLastError()));
}

// Handles each path by itself, so one failure does not keep the rest from being deleted. Switches
// other than /F are accepted without effect, and failures are printed but leave the error level
// alone.
void BatchInterpreter::Delete(const std::string& rest)
{
    bool force = false;
    std::vector<std::string> paths;
    for (const std::string& token : Tokens(rest)) {
        if (token[0] == '/')
            force = force || FoldCase(token) == "/F";
        else
            paths.push_back(token);
    }
    if (paths.empty()) {
        Print("The syntax of the command is incorrect.");
        return;
    }
    for (std::string path : paths) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            path += "\\*";  // a folder: the files in it
        else if (!HasWildcards(path)) {
            if (attributes == INVALID_FILE_ATTRIBUTES)
                Print("Could Not Find " + FullPath(path));
            else
                DeleteOne(path, force);
            continue;
        }
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(path.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) {
            Print("Could Not Find " + FullPath(path));
            continue;
        }
        // The search gives bare names, so the folder part is put back in front: C:\a\*.tmp yields
        // "C:\a\", and *.tmp yields an empty prefix. Keeping the separator also covers a
        // drive-relative "C:*.tmp".
        const size_t slash = path.find_last_of("\\/:");
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        // The names are gathered and the search closed before anything is deleted, so deletions
        // cannot disturb the enumeration. Subfolders are left out and stay.
        std::vector<std::string> names;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(data.cFileName);
        } while (FindNextFileA(find, &data));
        FindClose(find);
        for (const std::string& name : names)
            DeleteOne(folder + name, force);
    }
}

// Empties the folder depth first and then removes it. Files are deleted with force, so read-only
// ones go too. The search is closed before recursing, so deep trees do not hold one open handle
// per level.
bool BatchInterpreter::RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        std::vector<std::pair<std::string, bool>> entries;
        do {
            const std::string name = data.cFileName;
            // Without this test the recursion would enter the folder itself and its parent.
            if (name != "." && name != "..")
                entries.emplace_back(name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        } while (FindNextFileA(find, &data));
        FindClose(find);
        for (const auto& [name, isFolder] : entries) {
            const std::string inside = path + "\\" + name;
            // A part that stays makes the folder's own removal below fail.
            if (isFolder)
                (void)RemoveTree(inside);
            else
                DeleteOne(inside, true);
        }
    }
    // This comes last so that on failure GetLastError describes this folder, which RemoveFolder
    // then prints.
    return RemoveDirectoryA(path.c_str()) != 0;
}

// Only /S removes a folder with its contents; without it a folder that is not empty stays and the
// reason is printed. Only a missing path changes the error level, to 2.
void BatchInterpreter::RemoveFolder(const std::string& rest)
{
    bool tree = false;
    std::vector<std::string> paths;
    for (const std::string& token : Tokens(rest)) {
        if (token[0] == '/')
            tree = tree || FoldCase(token) == "/S";
        else
            paths.push_back(token);
    }
    if (paths.empty()) {
        Print("The syntax of the command is incorrect.");
        return;
    }
    for (const std::string& path : paths) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            Print(ErrorText(ERROR_FILE_NOT_FOUND));
            m_errorLevel = 2;
            continue;
        }
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            Print("The directory name is invalid.");
            continue;
        }
        const bool removed = tree ? RemoveTree(path) : RemoveDirectoryA(path.c_str()) != 0;
        if (!removed)
            Print(ErrorText(GetLastError()));
    }
}

// With no text it lists the variables in order of their folded names. Otherwise the first '='
// splits name from value, so "set A=b=c" stores b=c under A.
void BatchInterpreter::Set(const std::string& rest)
{
    std::string text = TrimRight(rest);
    if (text.size() >= 2 && text.front() == '"') {
        const size_t close = text.rfind('"');
        // For "A=b" in quotes the closing quote is at 4, so three characters from position 1 are
        // kept: A=b. With only the opening quote, rfind gives 0 and the rest of the text is kept.
        text = text.substr(1, close > 0 ? close - 1 : std::string::npos);
    }
    if (text.empty()) {
        for (const auto& [name, value] : m_variables)
            Print(name + "=" + value);
        return;
    }
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        bool found = false;
        Variable(text, found);
        if (!found)
            Print("Environment variable " + text + " not defined");
        return;
    }
    const std::string name = FoldCase(text.substr(0, equals));
    const std::string value = text.substr(equals + 1);
    // "set A=" removes the variable, so an empty value is never stored.
    if (value.empty())
        m_variables.erase(name);
    else
        m_variables[name] = value;
}

// Ends the whole batch with or without /B. A number becomes the exit code; without one the current
// error level stands, and text that is not a number counts as 0.
BatchInterpreter::Flow BatchInterpreter::Exit(const std::string& rest)
{
    size_t pos = 0;
    std::string token = NextToken(rest, pos);
    if (FoldCase(token) == "/B")
        token = NextToken(rest, pos);
    if (!token.empty())
        m_errorLevel = static_cast<DWORD>(std::strtol(token.c_str(), nullptr, 10));
    return Stop("exit");
}

// Without a path it prints the current folder. A failed change sets the error level to 1, while a
// successful one does not reset it.
void BatchInterpreter::ChangeFolder(const std::string& rest)
{
    size_t pos = 0;
    std::string path = NextToken(rest, pos);
    if (FoldCase(path) == "/D")
        path = NextToken(rest, pos);
    if (path.empty()) {
        Print(PathMapper::Instance().CurrentFolder().Plain());
        return;
    }
    if (!SetCurrentDirectoryA(path.c_str())) {
        Print(ErrorText(ERROR_PATH_NOT_FOUND));
        m_errorLevel = 1;
    }
}

// Text that would take the output past kMaxOutput is left out whole, never cut: with 65530 bytes
// held, four characters and their CR LF still fit, five do not. Shorter text may still be added
// later.
void BatchInterpreter::Print(const std::string& text)
{
    if (m_result.output.size() + text.size() + 2 > kMaxOutput)
        return;
    m_result.output += text + "\r\n";
}

// The first outcome stays. Run's loop tests the outcome rather than the returned Flow, so a
// handler that wants to end the batch must come through here.
BatchInterpreter::Flow BatchInterpreter::Stop(const char* outcome)
{
    if (m_result.outcome.empty())
        m_result.outcome = outcome;
    return Flow::Stop;
}

}  // namespace qxsys
