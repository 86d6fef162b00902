/*
 * Runs a program's WinMain from a terminal and turns the outcome into an exit code. Parse sorts
 * the arguments into Options; Run then sets the drives root, loads and installs the UI script and
 * calls WinMain. Afterwards it reports the message boxes, the log if asked for, and script errors,
 * in that order. A failed script or leftover actions take precedence over the program's own
 * result.
 */
#include "framework/driver/ProgramRunner.h"

#include <iostream>

#include "framework/driver/MessageBoxEcho.h"
#include "framework/driver/UiScript.h"
#include "framework/windows/WinMain.h"
#include "platform/sys_control.h"
#include "platform/win32.h"

std::string ProgramRunner::Usage() const
{
    return "usage: " + m_name +
           " [--ui-script FILE] [--screenshot FILE] [--drives FOLDER] [--log] [ARGS...]\n"
           "  --ui-script FILE   works the windows by the actions of FILE (below); without one, every\n"
           "                     message box takes its default button and the windows are closed\n"
           "  --screenshot FILE  writes the top window as it last looked, as a PNG file\n"
           "  --drives FOLDER    the folder that holds one folder per drive letter (C, D, ...)\n"
           "                     and the registry; without it " +
           std::string(qx_sys_drives_root()) +
           "\n"
           "                     (QX_DRIVES_ROOT, else the qx-drives folder in the user's cache folder)\n"
           "  --log              prints what the script did\n"
           "  ARGS...            the program's own command line, which " + m_name + " does not read\n"
           "Exit codes: 0 the program ended; 255 its own resources are damaged (\"Corrupt Setup File!\")\n"
           "or its window cannot be made; 2 bad arguments or a UI script that cannot be read; 3 the UI\n"
           "script failed or left actions unused, or a dialog went unanswered or a window would not close.\n" +
           m_windows + UiScript::Help();
}

bool ProgramRunner::Parse(const std::vector<std::string>& args, Options& options, std::string& error) const
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Points at the field the option fills, so that the three options with a value share the
        // checks below; null means the argument is something else.
        std::string* value = arg == "--ui-script"    ? &options.uiScript
                             : arg == "--screenshot" ? &options.screenshot
                             : arg == "--drives"     ? &options.drives
                                                     : nullptr;
        if (value) {
            // The next option is never taken as a file name.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1][0] == '-') {
                error = arg + " needs a value";
                return false;
            }
            *value = args[++i];
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad option after --help still ends in an error instead of the
            // help.
            options.help = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else {
            // Plain arguments, and a lone "-" too, are joined by single spaces: "a" and "b" become
            // "a b".
            options.commandLine += (options.commandLine.empty() ? "" : " ") + arg;
        }
    }
    return true;
}

int ProgramRunner::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Options options;
    std::string error;
    if (!Parse(args, options, error)) {
        err << m_name << ": " << error << "\n" << Usage();
        return kBadArguments;
    }
    if (options.help) {
        out << Usage();
        return 0;
    }
    // This comes after the help has been handled, so the usage text names the root that holds
    // without --drives.
    if (!options.drives.empty())
        qx_sys_set_drives_root(options.drives.c_str());
    UiScript script;
    if (!options.uiScript.empty() && !script.Load(options.uiScript, error)) {
        err << m_name << ": " << error << "\n";
        return kBadArguments;
    }
    script.SetScreenshot(options.screenshot);
    // Built before WinMain, so that the default answer is in place for the whole run and the boxes
    // of this run count as new. With a script no default answer is set.
    MessageBoxEcho boxes(options.uiScript.empty());
    script.Install();
    // WinMain takes a writable string, which data() provides; options has to outlive the call.
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, options.commandLine.data(), SW_SHOWNORMAL);
    boxes.Report(err, m_name + ": the program says ");
    // The result is kept rather than acted on at once, so that the log is printed even when the
    // script failed.
    const bool scripted = script.Finish();
    if (options.log) {
        for (const std::string& line : script.Log())
            out << "ui: " << line << "\n";
    }
    if (!scripted) {
        err << m_name << ": " << script.Error() << "\n";
        return kScriptFailed;
    }
    // Even a program that returned 0 ends with kScriptFailed when actions remain.
    if (script.ActionsLeft() > 0) {
        err << m_name << ": the program ended with " << script.ActionsLeft() << " actions of the UI script left\n";
        return kScriptFailed;
    }
    return result;
}

int ProgramRunner::Main(int argc, char** argv)
{
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's own name; messages use m_name instead.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return Run(args, std::cout, std::cerr);
}
