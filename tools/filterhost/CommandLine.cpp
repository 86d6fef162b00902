/*
 * Turns the argument list into CommandOptions, or into one error message. Parse walks the
 * arguments with the shared position m_next and hands each option to Option, which tries the
 * document, host and dialog groups in turn. These fetch their values through Next, Number and
 * Numbers, which move the same position on. A failure is stored by Fail and travels up as false
 * until Parse copies it out. Rules that join several options are checked after the whole list is
 * read, so the order of options matters only where one refers to the layer before it or replaces
 * an earlier value.
 */
#include "tools/filterhost/CommandLine.h"

#include <cstdlib>
#include <sstream>

#include "framework/driver/UiScript.h"
#include "hostapi/FilterRecord.h"

namespace {

// More workers than the thread pool starts would change nothing.
constexpr int64_t kMaxThreads = 256;

// Keeps empty parts, so that "a,,b" gives three and a caller counting parts notices the gap. An
// empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    // getline reports nothing after a final separator, so that last empty part is added by hand:
    // "1,2," becomes "1", "2" and "".
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

// The whole text must be used up: "12x" stops at the x and is refused. strtoll itself allows
// leading blanks and a sign, and clamps a number that is too large to the limit of its type, so
// the range is left to the caller. The value may be changed even when the result is false.
bool ToInteger(const std::string& text, int64_t& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0';
}

bool ToDouble(const std::string& text, double& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The upper bound keeps the value, once multiplied by 65536 for 16.16 fixed point, within a
    // signed 32-bit number. "nan" fails the comparisons and is refused with the negatives and
    // infinity.
    return *end == '\0' && value >= 0.0 && value < 32768.0;
}

}  // namespace

// Defaults and limits appear here as plain text, among them the 256 of kMaxThreads, so a change to
// one of them must be repeated by hand. The part on UI scripts comes from UiScript, which keeps it
// beside the code that reads them.
std::string CommandLine::Usage()
{
    return std::string(
               "usage: filterhost PLUGIN --in FILE --out FILE [options]\n"
               "       filterhost PLUGIN --about\n"
               "Runs a filter plug-in module on an image (PNG, JPEG or PSD) and writes the result as PNG.\n"
               "Document:\n"
               "  --mode grey|rgb|cmyk        document mode (rgb)\n"
               "  --case N                    filter case 0-7 (4: editable transparency)\n"
               "  --select L,T,R,B            rectangular selection\n"
               "  --selection FILE            selection mask from a grey image of the layer's size\n"
               "  --float X,Y --whole W,H     the layer floats at X,Y over a W x H document (case 3)\n"
               "  --resolution H[,V]          dots per inch (72)\n"
               "  --fore R,G,B  --back R,G,B  foreground and background colours\n"
               "  --icc FILE                  ICC profile handed to the plug-in\n"
               "  --channel-names A,B,...     channel names; !NAME is a name the host cannot deliver\n"
               "  --extra-channel NAME=FILE   a saved channel from a grey image\n"
               "  --layer FILE [--at X,Y] [--name NAME]   another layer of the document\n"
               "  --non-pixel-layer NAME      a layer without pixels\n"
               "  --target-index N            layers below the filtered one (0)\n"
               "Host:\n"
               "  --host-sig CODE             host signature (8BIM)\n"
               "  --report-mode N             image mode reported in place of the document's\n"
               "  --transparency-masks I,O    inTransparencyMask and outTransparencyMask\n"
               "  --no-whole-size             report no wholeSize and floatCoord\n"
               "  --max-space N               bytes per request (8388608)\n"
               "  --row-padding N             bytes added to each buffer row (3)\n"
               "  --ruler N | --no-ruler      ruler unit property\n"
               "  --no-absolute  --no-channel-count  --no-handles  --no-properties  --no-descriptors\n"
               "  --no-basic-suite  --no-channel-ports  --no-icc-use\n"
               "  --no-color-services  --color-conversion-fails\n"
               "  --pick R,G,B | --pick cancel   queue an answer of the colour picker\n"
               "  --script FILE               scripting descriptor kept between runs\n"
               "  --play display|dont|silent  how the host plays the descriptor (dont)\n"
               "  --parameters                call Parameters first (the filter with its dialog)\n"
               "  --abort-after N             abortProc answers yes from its Nth call\n"
               "  --advance-fail-after N      advanceState fails from its Nth call\n"
               "  --fault null-data|short-rows   serve faulty buffers\n"
               "  --progress                  print the progress reports\n"
               "  --threads N                 workers for the pixel work of the host and the plug-in, 1 to\n"
               "                              256 (one per processor); every count gives the same result\n"
               "  --timings                   print the worker count and the milliseconds of reading,\n"
               "                              each selector and writing\n"
               "  --smallest-png              write the smallest PNG in place of a fast one: 5 to 7 times as\n"
               "                              long, for a file 3 % (a grainy photograph) to more than half\n"
               "                              (a smooth drawing) smaller\n"
               "  --force                     run even where the plug-in's property list says no\n"
               "Windows:\n"
               "  --dialog                    Parameters first, and the plug-in's window driven by the UI script\n"
               "  --ui-script FILE            works the windows by the actions of FILE (below; with --dialog,\n"
               "                              --parameters, --play display or --about); without one, the\n"
               "                              windows are closed at once\n"
               "  --screenshot FILE           the plug-in's top window as it last looked, as PNG\n"
               "The plug-in keeps its settings (plugin.conf, last.data) beside its module: a copy in a folder\n"
               "of its own starts from its defaults. Its skin, resource.qxs4, lies beside the module.\n"
               "The result is written beside --out and takes its place only once whole: a run that fails\n"
               "or is killed leaves the old file, or none.\n"
               "Exit codes: 0 written; 1 the plug-in failed or was cancelled (nothing written); 2 bad\n"
               "arguments or an input that cannot be read; 3 the result cannot be written; 4 no memory\n"
               "left for the host (nothing written).\n"
               "Windows of the plug-ins, named as in their skins (resources/quendle2/skin,\n"
               "resources/varnix2/skin): Main and About in both; Quendle2's Layers; Varnix2's Cutter,\n"
               "PresMng, ShapeName, Pref, ChannelList and the effect windows FXbc, FXbevel, ... Their\n"
               "elements: Main_Apply, Main_Cancel, Main_Preview, Cutter_Cut, Cutter_Rows@slider, ...\n") +
           UiScript::Help();
}

// Returns false so that callers can write "return Fail(...)". A later message replaces an earlier
// one, which --pick makes use of.
bool CommandLine::Fail(const std::string& message)
{
    m_error = message;
    return false;
}

// Takes the argument at m_next and steps past it; on failure both the position and the value stay
// as they were. Only a double dash marks an option here, so negative numbers pass, as in "--float
// -10,20".
bool CommandLine::Next(const std::string& option, std::string& value)
{
    // The next option is never taken as a value (a file named "--out").
    if (m_next >= m_args.size() || m_args[m_next].rfind("--", 0) == 0) {
        return Fail(option + " needs a value");
    }
    value = m_args[m_next++];
    return true;
}

// Both limits are included. The value can already hold a refused number when this returns false,
// so callers copy it to the options only after success.
bool CommandLine::Number(const std::string& option, int64_t low, int64_t high, int64_t& value)
{
    std::string text;
    if (!Next(option, text)) {
        return false;
    }
    if (!ToInteger(text, value) || value < low || value > high) {
        return Fail(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                    ", not '" + text + "'");
    }
    return true;
}

// Demands exactly count numbers, each within the limits, both included. The count must be at least
// 1, because an empty list stands for a bad number.
bool CommandLine::Numbers(const std::string& option, size_t count, int64_t low, int64_t high,
                          std::vector<int64_t>& values)
{
    std::string text;
    if (!Next(option, text)) {
        return false;
    }
    const std::vector<std::string> parts = Split(text, ',');
    values.clear();
    for (const std::string& part : parts) {
        int64_t value = 0;
        if (!ToInteger(part, value) || value < low || value > high) {
            // Emptying the list lets the size test below report a bad number and a wrong count
            // with one message: "10,x,30" stops at the x with 0 values where 3 are wanted.
            values.clear();
            break;
        }
        values.push_back(value);
    }
    if (values.size() != count) {
        return Fail(option + " needs " + std::to_string(count) + " numbers from " + std::to_string(low) + " to " +
                    std::to_string(high) + " separated by commas, not '" + text + "'");
    }
    return true;
}

// Fills in the options on top of what the caller passes and does not reset them, so a fresh object
// is needed for each command line. After a failure the options read so far remain set.
bool CommandLine::Parse(const std::vector<std::string>& args, CommandOptions& options, std::string& error)
{
    m_args = args;
    m_next = 0;
    m_error.clear();
    m_unknownOption = false;
    while (m_next < m_args.size()) {
        const std::string arg = m_args[m_next++];
        // A lone "-" is too short for an option and counts as the plug-in path. The first plain
        // argument is the plug-in and a second one is an error.
        if (arg.size() > 1 && arg[0] == '-') {
            if (!Option(arg, options)) {
                error = m_error;
                return false;
            }
        } else if (options.plugin.empty()) {
            options.plugin = arg;
        } else {
            error = "unexpected argument '" + arg + "' (the plug-in is '" + options.plugin + "')";
            return false;
        }
    }
    // Help lifts the demands below, but only after the loop: a faulty option anywhere on the line
    // is still reported first.
    if (options.help) {
        return true;
    }
    if (options.plugin.empty()) {
        error = "no plug-in module given";
        return false;
    }
    // An about run needs neither image. When both are missing, the input is the one reported.
    if (!options.about && (options.input.empty() || options.output.empty())) {
        error = options.input.empty() ? "no input image given (--in FILE)" : "no output file given (--out FILE)";
        return false;
    }
    // The runs in which the plug-in shows its window.
    const bool windows = options.dialog || options.about || options.settings.parameters ||
                         options.settings.playInfo == kPlayDialogDisplay;
    // Tested after the loop, so --ui-script may stand before the --dialog that permits it.
    if (!windows && (!options.uiScript.empty() || !options.screenshot.empty())) {
        error = "--ui-script and --screenshot need --dialog, --parameters, --play display or --about";
        return false;
    }
    if (options.floating && options.settings.filterCase != kFilterCaseFloatingSelection) {
        error = "--float needs --case 3 (a floating selection)";
        return false;
    }
    // A size of 0 means that --whole was not given, since that option accepts nothing below 1.
    if (options.floating && (options.wholeWidth == 0 || options.wholeHeight == 0)) {
        error = "--float needs --whole W,H, the size of the document the layer floats over";
        return false;
    }
    return true;
}

// Two answers are kept apart: a group returns false when it knows the option but its value is bad,
// and sets known to false when the option is not its own. Only in the second case is the next
// group asked. m_unknownOption therefore stays false after a bad value and turns true for a name
// that no group claims.
bool CommandLine::Option(const std::string& option, CommandOptions& options)
{
    bool known = false;
    if (!DocumentOption(option, options, known)) {
        return false;
    }
    if (!known && !HostOption(option, options, known)) {
        return false;
    }
    if (!known && !DialogOption(option, options, known)) {
        return false;
    }
    m_unknownOption = !known;
    return known || Fail("unknown option '" + option + "'");
}

bool CommandLine::DocumentOption(const std::string& option, CommandOptions& options, bool& known)
{
    // Set in advance so that each matching branch can simply return; only falling through to the
    // end takes it back. The other two groups work the same way.
    known = true;
    std::string text;
    int64_t value = 0;
    std::vector<int64_t> values;
    if (option == "--in") {
        return Next(option, options.input);
    }
    if (option == "--out") {
        return Next(option, options.output);
    }
    if (option == "--about") {
        options.about = true;
        return true;
    }
    // The only option with a single dash; other short forms end as unknown options.
    if (option == "--help" || option == "-h") {
        options.help = true;
        return true;
    }
    if (option == "--mode") {
        if (!Next(option, text)) {
            return false;
        }
        if (text == "grey" || text == "gray") {
            options.imageMode = kHostModeGrayScale;
        } else if (text == "rgb") {
            options.imageMode = kHostModeRGB;
        } else if (text == "cmyk") {
            options.imageMode = kHostModeCMYK;
        } else {
            return Fail("--mode takes grey, rgb or cmyk, not '" + text + "'");
        }
        return true;
    }
    if (option == "--case") {
        if (!Number(option, 0, 7, value)) {
            return false;
        }
        options.settings.filterCase = static_cast<int16_t>(value);
        return true;
    }
    if (option == "--select") {
        if (!Numbers(option, 4, 0, 30000, values)) {
            return false;
        }
        options.selectRect = true;
        options.selection = PixelRect{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                                      static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3])};
        return true;
    }
    if (option == "--selection") {
        return Next(option, options.selectionFile);
    }
    if (option == "--float") {
        // Negative positions are allowed, so the layer can begin left of or above the document.
        if (!Numbers(option, 2, -30000, 30000, values)) {
            return false;
        }
        options.floating = true;
        options.floatLeft = static_cast<int32_t>(values[0]);
        options.floatTop = static_cast<int32_t>(values[1]);
        return true;
    }
    if (option == "--whole") {
        if (!Numbers(option, 2, 1, 30000, values)) {
            return false;
        }
        options.wholeWidth = static_cast<int32_t>(values[0]);
        options.wholeHeight = static_cast<int32_t>(values[1]);
        return true;
    }
    if (option == "--resolution") {
        if (!Next(option, text)) {
            return false;
        }
        const std::vector<std::string> parts = Split(text, ',');
        double h = 0.0, v = 0.0;
        // One number serves both directions: "300" gives 300 by 300, "300,150" gives 300 across
        // and 150 down. Both are read into locals first, so a bad second number leaves the options
        // unchanged.
        if (parts.empty() || parts.size() > 2 || !ToDouble(parts[0], h) ||
            !ToDouble(parts.size() == 2 ? parts[1] : parts[0], v)) {
            return Fail("--resolution takes H or H,V in dots per inch (0 to 32767), not '" + text + "'");
        }
        options.horizontalDpi = h;
        options.verticalDpi = v;
        return true;
    }
    if (option == "--fore" || option == "--back") {
        if (!Numbers(option, 3, 0, 255, values)) {
            return false;
        }
        // Both colours share this branch. The separate flag records that a colour was given, which
        // its bytes cannot show, as 0,0,0 is a valid choice.
        uint8_t* colour = option == "--fore" ? options.foreground : options.background;
        (option == "--fore" ? options.foregroundSet : options.backgroundSet) = true;
        for (int k = 0; k < 3; ++k) {
            colour[k] = static_cast<uint8_t>(values[static_cast<size_t>(k)]);
        }
        return true;
    }
    if (option == "--icc") {
        return Next(option, options.iccFile);
    }
    if (option == "--channel-names") {
        if (!Next(option, text)) {
            return false;
        }
        // A repeated --channel-names replaces the earlier list, whereas --extra-channel and
        // --layer add to theirs.
        options.channelNames.clear();
        for (const std::string& name : Split(text, ',')) {
            // The mark is cut off and kept as a flag: "Red,!Spot" gives Red as deliverable and
            // Spot as not. An empty part becomes an empty, deliverable name.
            const bool undeliverable = !name.empty() && name[0] == '!';
            options.channelNames.push_back({undeliverable ? name.substr(1) : name, !undeliverable});
        }
        return true;
    }
    if (option == "--extra-channel") {
        if (!Next(option, text)) {
            return false;
        }
        // The first '=' divides, so a file name may contain more of them: "Mask=a=b.png" is the
        // channel Mask from a=b.png. Either side being empty is an error.
        const size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
            return Fail("--extra-channel takes NAME=FILE, not '" + text + "'");
        }
        options.extraChannels.push_back({text.substr(0, equals), text.substr(equals + 1)});
        return true;
    }
    if (option == "--layer") {
        LayerOption layer;
        if (!Next(option, layer.file)) {
            return false;
        }
        // The number is taken before the layer is added: the first --layer is called "Layer 2",
        // the next "Layer 3". Layers without pixels count too. A following --name replaces this
        // default.
        layer.name = "Layer " + std::to_string(options.layers.size() + 2);
        options.layers.push_back(layer);
        return true;
    }
    if (option == "--non-pixel-layer") {
        LayerOption layer;
        layer.pixelBased = false;
        if (!Next(option, layer.name)) {
            return false;
        }
        options.layers.push_back(layer);
        return true;
    }
    if (option == "--at" || option == "--name") {
        // These two change the layer added last, so they must come after its --layer and before
        // the next one. After --non-pixel-layer they are refused.
        if (options.layers.empty() || !options.layers.back().pixelBased) {
            return Fail(option + " follows a --layer FILE");
        }
        if (option == "--name") {
            return Next(option, options.layers.back().name);
        }
        if (!Numbers(option, 2, -30000, 30000, values)) {
            return false;
        }
        options.layers.back().left = static_cast<int32_t>(values[0]);
        options.layers.back().top = static_cast<int32_t>(values[1]);
        return true;
    }
    if (option == "--target-index") {
        // Not compared with the number of layers here, as later --layer options can still add
        // some.
        if (!Number(option, 0, 1000, value)) {
            return false;
        }
        options.targetIndex = static_cast<int32_t>(value);
        return true;
    }
    known = false;
    return true;
}

bool CommandLine::HostOption(const std::string& option, CommandOptions& options, bool& known)
{
    known = true;
    HostSettings& s = options.settings;
    std::string text;
    int64_t value = 0;
    std::vector<int64_t> values;
    struct Switch {
        const char* name;
        bool* flag;
        bool value;
    };
    // The entries point into the options of this call, so the table is built anew each time and
    // must not become static. The last column is what the switch writes: the --no- switches clear
    // a flag, the others set one. None of them takes a value.
    const Switch switches[] = {
        {"--no-whole-size", &s.reportWholeSize, false},
        {"--no-ruler", &s.rulerProperty, false},
        {"--no-absolute", &s.supportsAbsolute, false},
        {"--no-channel-count", &s.channelCountProperty, false},
        {"--no-handles", &s.handleProcs, false},
        {"--no-properties", &s.propertyProcs, false},
        {"--no-descriptors", &s.descriptorProcs, false},
        {"--no-basic-suite", &s.basicSuite, false},
        {"--no-channel-ports", &s.channelPorts, false},
        {"--no-icc-use", &s.canUseIccProfiles, false},
        {"--no-color-services", &s.colorServices, false},
        {"--color-conversion-fails", &s.colorConversionFails, true},
        {"--parameters", &s.parameters, true},
        {"--progress", &options.printProgress, true},
        {"--force", &options.force, true},
        {"--timings", &options.printTimings, true},
        {"--smallest-png", &options.smallestPng, true},
    };
    for (const Switch& entry : switches) {
        if (option == entry.name) {
            *entry.flag = entry.value;
            return true;
        }
    }
    if (option == "--host-sig") {
        if (!Next(option, text)) {
            return false;
        }
        if (text.size() != 4) {
            return Fail("--host-sig takes four characters, not '" + text + "'");
        }
        s.hostSig = 0;
        // The first character ends up in the highest byte: "8BIM" gives 0x3842494D. The cast to
        // uint8_t stops a character above 127 from being sign-extended, which would overwrite the
        // bytes before it.
        for (char c : text) {
            s.hostSig = (s.hostSig << 8) | static_cast<uint8_t>(c);
        }
        return true;
    }
    if (option == "--threads") {
        if (!Number(option, 1, kMaxThreads, value)) {
            return false;
        }
        options.threads = static_cast<int32_t>(value);
        return true;
    }
    if (option == "--report-mode") {
        if (!Number(option, 0, 15, value)) {
            return false;
        }
        s.reportedImageMode = static_cast<int16_t>(value);
        return true;
    }
    if (option == "--transparency-masks") {
        if (!Numbers(option, 2, 0, 16, values)) {
            return false;
        }
        s.inTransparencyMask = static_cast<int16_t>(values[0]);
        s.outTransparencyMask = static_cast<int16_t>(values[1]);
        return true;
    }
    if (option == "--max-space" || option == "--row-padding" || option == "--ruler") {
        // Three options share one path and differ in limits and target: --max-space runs from 0 to
        // INT32_MAX, --ruler from -1 to 32767 and --row-padding from 0 to 4096. All of these fit
        // the int32_t fields, so the cast below loses nothing.
        const int64_t high = option == "--max-space" ? INT32_MAX : (option == "--ruler" ? 32767 : 4096);
        if (!Number(option, option == "--ruler" ? -1 : 0, high, value)) {
            return false;
        }
        int32_t& target = option == "--max-space" ? s.maxSpace : (option == "--ruler" ? s.rulerUnit : s.rowPadding);
        target = static_cast<int32_t>(value);
        return true;
    }
    if (option == "--pick") {
        if (!Next(option, text)) {
            return false;
        }
        ColorPickAnswer answer;
        if (text == "cancel") {
            answer.cancel = true;
        } else {
            // Gives the value back so that Numbers can read it again as three numbers; Next has
            // just moved past it, so the position is at least 1. If Numbers fails, its message is
            // replaced by one that also mentions cancel.
            --m_next;
            if (!Numbers(option, 3, 0, 255, values)) {
                return Fail("--pick takes R,G,B or cancel, not '" + text + "'");
            }
            answer.red = static_cast<uint8_t>(values[0]);
            answer.green = static_cast<uint8_t>(values[1]);
            answer.blue = static_cast<uint8_t>(values[2]);
        }
        // Each --pick adds one answer, in the order given: "--pick 255,0,0 --pick cancel" queues a
        // colour and then a cancel.
        s.pickAnswers.push_back(answer);
        return true;
    }
    if (option == "--script") {
        return Next(option, s.scriptFile);
    }
    if (option == "--play") {
        if (!Next(option, text)) {
            return false;
        }
        if (text == "display") {
            // This choice also counts as a run with windows in Parse, which permits --ui-script
            // and --screenshot.
            s.playInfo = kPlayDialogDisplay;
        } else if (text == "dont") {
            s.playInfo = kPlayDialogDontDisplay;
        } else if (text == "silent") {
            s.playInfo = kPlayDialogSilent;
        } else {
            return Fail("--play takes display, dont or silent, not '" + text + "'");
        }
        return true;
    }
    if (option == "--abort-after" || option == "--advance-fail-after") {
        // Counts calls from 1, so 0 is refused.
        if (!Number(option, 1, INT64_MAX, value)) {
            return false;
        }
        (option == "--abort-after" ? s.abortAfter : s.advanceFailAfter) = value;
        return true;
    }
    if (option == "--fault") {
        if (!Next(option, text)) {
            return false;
        }
        if (text == "null-data") {
            s.bufferFault = BufferFault::kNullData;
        } else if (text == "short-rows") {
            s.bufferFault = BufferFault::kShortRows;
        } else {
            return Fail("--fault takes null-data or short-rows, not '" + text + "'");
        }
        return true;
    }
    known = false;
    return true;
}

bool CommandLine::DialogOption(const std::string& option, CommandOptions& options, bool& known)
{
    known = true;
    if (option == "--dialog") {
        options.dialog = true;
        // The same flag that --parameters sets, so adding that option to --dialog changes nothing.
        options.settings.parameters = true;
        return true;
    }
    if (option == "--ui-script") {
        return Next(option, options.uiScript);
    }
    if (option == "--screenshot") {
        return Next(option, options.screenshot);
    }
    // The last group to be asked: an option that gets here is reported as unknown by Option.
    known = false;
    return true;
}
