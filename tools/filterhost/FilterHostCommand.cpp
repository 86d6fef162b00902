/*
 * Runs one plug-in from the command line, from parsing the arguments to writing a PNG, and turns
 * each outcome into an exit code. Run keeps its working objects as locals and goes in a fixed
 * order: options, module, UI script, window, document, mode check, filter call, report, write. An
 * about call leaves that path before a document is built. BuildDocument fills the HostDocument
 * whose target is saved at the end; its steps return false and leave their message in a shared
 * error string that Run prints. No picture is written unless both the plug-in and the UI script
 * succeed.
 */
#include "tools/filterhost/FilterHostCommand.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/base/ThreadPool.h"
#include "framework/driver/MessageBoxEcho.h"
#include "framework/host/PluginApp.h"
#include "platform/sys_control.h"
#include "platform/win32.h"
#include "tools/filterhost/CommandLine.h"
#include "tools/filterhost/HostWindow.h"
#include "tools/filterhost/ImageFiles.h"
#include "tools/filterhost/PluginModule.h"

namespace {

constexpr std::streamoff kMaxProfileSize = 16 * 1024 * 1024;

// The table is indexed by selector number, so its order must follow the numbers 0 to 5: 3 gives
// Start, while 6 or -1 gives a question mark instead of reading outside the table.
const char* SelectorName(int16_t selector)
{
    static const char* const kNames[] = {"About", "Parameters", "Prepare", "Start", "Continue", "Finish"};
    return selector >= 0 && selector <= 5 ? kNames[selector] : "?";
}

std::string ResultText(int16_t result)
{
    switch (result) {
    case kHostNoError: return "0";
    case kHostUserCanceled: return "-128 (cancelled)";
    case kHostMemoryFull: return "-108 (memory full)";
    case kHostBadParameters: return "-30100 (bad parameters)";
    case kHostBadMode: return "-30101 (bad mode)";
    default: return std::to_string(result);
    }
}

bool ReadProfile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    // Opened at the end, so that tellg gives the file's size before a byte is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open the ICC profile '" + path + "'";
        return false;
    }
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1 and is refused here together with an empty file.
    if (size <= 0 || size > kMaxProfileSize) {
        error = "the ICC profile '" + path + "' is empty or larger than 16 MB";
        return false;
    }
    // Back to the start: the iterators read from the current position and would find nothing at
    // the end.
    in.seekg(0);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Milliseconds since a moment, for --timings.
class Stopwatch {
public:
    double Milliseconds() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    // Timing starts when the object is made; the steady clock keeps later changes of the system
    // time out of the result.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

void PrintMilliseconds(std::ostream& out, const std::string& what, double milliseconds)
{
    // The cast drops the fraction, so adding 0.5 first rounds to the nearest whole number: 12.4
    // prints 12 and 12.5 prints 13.
    out << "time " << what << ": " << static_cast<long long>(milliseconds + 0.5) << " ms\n";
}

// The plug-ins of this system read their skin from this file beside their
// module; without it their windows cannot open and each call is cancelled.
// A module that names the file and finds none is told of.
void ReportMissingSkin(const std::string& plugin, std::ostream& err)
{
    std::error_code failure;
    // Made absolute first, since a bare file name has no parent path to look in.
    const std::filesystem::path module = std::filesystem::absolute(plugin, failure).lexically_normal();
    if (failure || std::filesystem::exists(module.parent_path() / PluginApp::kSkinFile, failure))
        return;
    std::ifstream in(module, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The module's raw bytes are searched for the file name, so a plug-in that does not mention
    // the skin gets no hint; a module that cannot be opened yields no bytes and stays silent too.
    if (bytes.find(PluginApp::kSkinFile) == std::string::npos)
        return;
    err << "filterhost: the plug-in's skin " << PluginApp::kSkinFile << " is missing beside its module in '"
        << module.parent_path().string() << "': copy it there from the folder the module was built in\n";
}

// The processors the stand-in reports, and so the workers of every thread
// pool, for one run; afterwards the machine's own count again.
class ProcessorCount {
public:
    // Zero or a negative count leaves the setting untouched, and m_set then keeps the destructor
    // from touching it as well.
    explicit ProcessorCount(int32_t count) : m_set(count > 0)
    {
        if (m_set) {
            qx_sys_set_processor_count(static_cast<uint32_t>(count));
        }
    }
    ~ProcessorCount()
    {
        if (m_set) {
            qx_sys_set_processor_count(0);
        }
    }
    // A copy's destructor would reset the count while the first object still needs it.
    ProcessorCount(const ProcessorCount&) = delete;
    ProcessorCount& operator=(const ProcessorCount&) = delete;

private:
    bool m_set;
};

// The filter cases that go with a selection; BuildSelection refuses a selection for any other,
// such as 1 or 4.
bool CaseHasSelection(int16_t filterCase)
{
    return filterCase == 0 || filterCase == 2 || filterCase == 3 || filterCase == 5 || filterCase == 7;
}

}  // namespace

bool FilterHostCommand::BuildDocument(const CommandOptions& options, HostDocument& document, std::string& error)
{
    // The picture comes first because the selection and the extra channels are loaded against its
    // width and height.
    if (!ImageFiles::Load(options.input, options.imageMode, document.target, error)) {
        return false;
    }
    document.floating = options.floating;
    document.floatLeft = options.floatLeft;
    document.floatTop = options.floatTop;
    document.wholeWidth = options.wholeWidth;
    document.wholeHeight = options.wholeHeight;
    document.horizontalDpi = options.horizontalDpi;
    document.verticalDpi = options.verticalDpi;
    if (options.foregroundSet) {
        std::copy(options.foreground, options.foreground + 3, document.foregroundRgb);
    }
    if (options.backgroundSet) {
        std::copy(options.background, options.background + 3, document.backgroundRgb);
    }
    if (!options.iccFile.empty() && !ReadProfile(options.iccFile, document.iccProfile, error)) {
        return false;
    }
    // The chain stops at the first step that fails, so error holds that step's message and the
    // document may be left partly filled.
    return BuildSelection(options, document, error) && BuildChannels(options, document, error) &&
           BuildLayers(options, document, error);
}

bool FilterHostCommand::BuildSelection(const CommandOptions& options, HostDocument& document, std::string& error)
{
    const bool selected = options.selectRect || !options.selectionFile.empty();
    if (!selected) {
        return true;
    }
    if (!CaseHasSelection(options.settings.filterCase)) {
        error = "filter case " + std::to_string(options.settings.filterCase) +
                " has no selection: use case 2, 3, 5, 7 or 0 with a selection";
        return false;
    }
    // A rectangle wins over a selection file when both are given; the file is then not read.
    if (options.selectRect) {
        const PixelRect& r = options.selection;
        if (!document.SelectRect(r.left, r.top, r.right, r.bottom)) {
            error = "--select " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                    "," + std::to_string(r.bottom) + " selects nothing of the " +
                    std::to_string(document.target.Width()) + " x " + std::to_string(document.target.Height()) +
                    " layer";
            return false;
        }
        return true;
    }
    if (!ImageFiles::LoadGreyPlane(options.selectionFile, document.target.Width(), document.target.Height(),
                                   document.selection, error)) {
        return false;
    }
    // The bounds themselves are dropped; the call only serves to tell whether the loaded plane
    // selects anything.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!document.SelectionBounds(left, top, right, bottom)) {
        error = "the selection '" + options.selectionFile + "' is empty";
        return false;
    }
    return true;
}

bool FilterHostCommand::BuildChannels(const CommandOptions& options, HostDocument& document, std::string& error)
{
    for (const ExtraChannelOption& extra : options.extraChannels) {
        ExtraChannel channel;
        channel.name = extra.name;
        if (!ImageFiles::LoadGreyPlane(extra.file, document.target.Width(), document.target.Height(), channel.plane,
                                       error)) {
            return false;
        }
        document.extraChannels.push_back(std::move(channel));
    }
    document.channelNames = options.channelNames;
    return true;
}

bool FilterHostCommand::BuildLayers(const CommandOptions& options, HostDocument& document, std::string& error)
{
    // Sheet ids count on from the target's own, so the layers and the target all differ: with a
    // target id of 1 the others get 2, 3 and so on.
    int32_t sheetId = document.targetSheetId;
    for (const LayerOption& option : options.layers) {
        DocumentLayer layer;
        layer.name = option.name;
        layer.sheetId = ++sheetId;
        layer.left = option.left;
        layer.top = option.top;
        layer.pixelBased = option.pixelBased;
        if (option.pixelBased && !ImageFiles::Load(option.file, options.imageMode, layer.image, error)) {
            return false;
        }
        document.layers.push_back(std::move(layer));
    }
    // The index may equal the number of other layers: with two of them, 2 passes and 3 is refused.
    if (options.targetIndex > static_cast<int32_t>(document.layers.size())) {
        error = "--target-index " + std::to_string(options.targetIndex) + " is beyond the " +
                std::to_string(document.layers.size()) + " other layers";
        return false;
    }
    document.targetIndex = static_cast<size_t>(options.targetIndex);
    return true;
}

void FilterHostCommand::Report(const FilterHost& host, const CommandOptions& options, std::ostream& out)
{
    for (const SelectorCall& call : host.Calls()) {
        out << SelectorName(call.selector) << ": " << ResultText(call.result) << "\n";
    }
    if (options.printProgress) {
        for (const ProgressReport& report : host.Progress()) {
            out << "progress " << report.done << "/" << report.total << "\n";
        }
    }
}

bool FilterHostCommand::FinishScript(UiScript& script, const CommandOptions& options, std::ostream& out,
                                     std::ostream& err)
{
    const bool done = script.Finish();
    // The log goes out before the verdict, so that a failed script still shows the steps it
    // recorded.
    if (options.printProgress) {
        for (const std::string& line : script.Log()) {
            out << "ui: " << line << "\n";
        }
    }
    // There are two ways to fail: the script reports an error itself, or it finishes well but
    // still has actions that were not used.
    if (!done) {
        err << "filterhost: " << script.Error() << "\n";
    } else if (script.ActionsLeft() > 0) {
        err << "filterhost: the plug-in's windows closed with " << script.ActionsLeft()
            << " actions of the UI script left\n";
        return false;
    }
    return done;
}

int FilterHostCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CommandOptions options;
    CommandLine commandLine;
    std::string error;
    if (!commandLine.Parse(args, options, error)) {
        err << "filterhost: " << error << "\n";
        if (commandLine.UnknownOption()) {
            err << CommandLine::Usage();
        } else {
            err << "(filterhost --help lists the options)\n";
        }
        return kBadArguments;
    }
    if (options.help) {
        out << CommandLine::Usage();
        return kDone;
    }
    // Set before the workers start and, as locals are destroyed in reverse order, reset only after
    // their session has ended; declaring it below the session would break both.
    const ProcessorCount processors(options.threads);
    // The host's pixel work, from reading the picture to writing it, on workers started once.
    const ThreadPool::Session workers;
    // Declared before the host so that it outlives it: the host is given the entry point taken
    // from this module.
    PluginModule module;
    if (!module.Load(options.plugin, error)) {
        err << "filterhost: " << error << "\n";
        return kBadArguments;
    }
    UiScript script;
    if (!options.uiScript.empty() && !script.Load(options.uiScript, error)) {
        err << "filterhost: " << error << "\n";
        return kBadArguments;
    }
    script.SetScreenshot(options.screenshot);
    HostWindow window;
    FilterHost host;
    host.settings = options.settings;
    host.SetEntry(module.Entry());
    host.SetHostWindow(window.Create("filterhost"));
    MessageBoxEcho boxes(options.uiScript.empty());
    // The about call needs no picture, so it runs and returns before BuildDocument and the input
    // is not read.
    if (options.about) {
        script.Install();
        const int16_t result = host.RunAbout();
        Report(host, options, out);
        boxes.Report(err, "filterhost: the plug-in says ");
        const bool scripted = FinishScript(script, options, out, err);
        if (result != kHostNoError || !scripted)
            ReportMissingSkin(options.plugin, err);
        return result == kHostNoError && scripted ? kDone : kPluginFailed;
    }
    const Stopwatch reading;
    if (!BuildDocument(options, host.document, error)) {
        err << "filterhost: " << error << "\n";
        // The error text is what tells a lack of memory from bad input, so the wording of the
        // message decides the exit code here.
        return ImageFiles::SaysNoMemory(error) ? kOutOfMemory : kBadArguments;
    }
    const double readMilliseconds = reading.Milliseconds();
    // A negative setting stands for no override, and the mode the picture was loaded in is checked
    // instead.
    const int16_t reportedMode =
        options.settings.reportedImageMode >= 0 ? options.settings.reportedImageMode : options.imageMode;
    if (!options.force && !module.Pipl().Accepts(reportedMode, options.settings.filterCase, error)) {
        err << "filterhost: " << error << " (--force runs it all the same)\n";
        return kBadArguments;
    }
    // A window the plug-in opens (its dialog asked for, or played back by
    // the descriptor) is worked by the UI script, or closed at once.
    script.Install();
    const int16_t result = host.RunFilter();
    Report(host, options, out);
    boxes.Report(err, "filterhost: the plug-in says ");
    // The script is judged before the plug-in's result: when both fail, the run ends here with the
    // script's message, and the plug-in's result codes are found in the report already printed.
    if (!FinishScript(script, options, out, err)) {
        ReportMissingSkin(options.plugin, err);
        return kPluginFailed;
    }
    if (result != kHostNoError) {
        err << "filterhost: the plug-in answered " << ResultText(result);
        if (!host.LastError().empty()) {
            err << ": " << host.LastError();
        }
        err << "; nothing written\n";
        // A failure the host can name (no memory, a failed band) is not
        // put down to a missing skin.
        if (host.LastError().empty()) {
            ReportMissingSkin(options.plugin, err);
        }
        return kPluginFailed;
    }
    const Stopwatch writing;
    const PngCompression compression = options.smallestPng ? PngCompression::kSmallest : PngCompression::kFast;
    if (!ImageFiles::SavePng(options.output, host.document.target, compression, error)) {
        err << "filterhost: " << error << "\n";
        return kWriteFailed;
    }
    // Timings are printed only once the picture is written, with a line for each selector call
    // between read and write.
    if (options.printTimings) {
        out << "threads: " << ThreadPool::GetWorkerCount() << "\n";
        PrintMilliseconds(out, "read", readMilliseconds);
        for (const SelectorCall& call : host.Calls()) {
            PrintMilliseconds(out, SelectorName(call.selector), call.milliseconds);
        }
        PrintMilliseconds(out, "write", writing.Milliseconds());
    }
    return kDone;
}
