/*
 * Turns the command line of qx_curlparams into one parameter block and writes that block out in up
 * to two forms. Run first walks the arguments: --from loads the block on the spot, --page and
 * --page-of give ParamSettings its page size, and NAME=VALUE texts are only collected. When the
 * walk is over, the settings are applied to the block in the order typed, and then the outputs are
 * written. ReadSettingsFile and WriteSettingsFile share one layout, the six magic bytes followed
 * by the stored block.
 */
#include "tools/curlparams/CurlParamsCommand.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "curl-plugin/CurlParams.h"
#include "hostapi/HostTypes.h"
#include "tools/curlparams/CurlScript.h"
#include "tools/curlparams/ParamSettings.h"
#include "tools/filterhost/ImageFiles.h"

namespace {

// Six characters without a closing zero, so it is compared and written by length and not as a C
// string.
constexpr char kSettingsMagic[6] = {'Q', 'X', 'Q', 'D', '2', '0'};
constexpr const char* kProgram = "qx_curlparams: ";

bool ReadSettingsFile(const std::string& path, CurlParams& params, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is tested first, so neither memcmp nor Load reaches past a short file, and a file
    // with trailing bytes is refused too.
    if (bytes.size() != 6 + CurlParams::kStoredSize || std::memcmp(bytes.data(), kSettingsMagic, 6) != 0 ||
        !params.Load(bytes.data() + 6, CurlParams::kStoredSize)) {
        error = path + " is no valid Quendle settings file";
        return false;
    }
    return true;
}

bool WriteSettingsFile(const std::string& path, const CurlParams& params)
{
    uint8_t block[CurlParams::kStoredSize];
    params.Store(block);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(kSettingsMagic, 6);
    out.write(reinterpret_cast<const char*>(block), sizeof block);
    // A stream that failed to open ignores both writes and stays failed, so this one test covers
    // the open as well.
    return static_cast<bool>(out);
}

bool IsOption(const std::string& arg)
{
    // A lone dash counts as an option, while obliquity=-20 does not, because only the first
    // character is looked at.
    return !arg.empty() && arg[0] == '-';
}

// The options that take the next argument as their value.
bool TakesValue(const std::string& arg)
{
    return arg == "--qdst" || arg == "--script" || arg == "--from" || arg == "--page" || arg == "--page-of";
}

// The page is the picture: its size read by the host's own image readers.
bool PictureSize(const std::string& path, int32_t& width, int32_t& height, std::string& error)
{
    HostImage picture;
    if (!ImageFiles::Load(path, kHostModeRGB, picture, error))
        return false;
    width = picture.Width();
    height = picture.Height();
    return true;
}

}  // namespace

const char* CurlParamsCommand::Usage()
{
    return "usage: qx_curlparams [--page W,H | --page-of PICTURE] [--from FILE.qdst] [NAME=VALUE...]\n"
           "                     [--qdst OUT] [--script OUT]\n"
           "  makes a Quendle2 parameter block from the defaults, a settings file and the settings,\n"
           "  and writes it as a settings file (--qdst) and/or a scripting descriptor for filterhost (--script);\n"
           "  --page gives the page size in pixels that turns the radius into the stored percent (800,600),\n"
           "  --page-of takes it from a PNG, JPEG or PSD picture\n";
}

int CurlParamsCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto refuse = [&err](const std::string& why) {
        err << kProgram << why << "\n" << Usage() << ParamSettings::Help();
        return kBadArguments;
    };
    CurlParams params;
    params.SetDefaults();
    ParamSettings settings;
    std::string qdst;
    std::string script;
    std::vector<std::string> assignments;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << Usage() << ParamSettings::Help();
            return kDone;
        }
        if (TakesValue(arg)) {
            // An option is never the value of the one before it.
            if (i + 1 >= args.size())
                return refuse(arg + " needs a value");
            if (IsOption(args[i + 1]))
                return refuse(arg + " needs a value, not the option '" + args[i + 1] + "'");
            const std::string& value = args[++i];
            if (arg == "--qdst") {
                qdst = value;
            } else if (arg == "--script") {
                script = value;
            } else if (arg == "--page") {
                int w = 0;
                int h = 0;
                char extra = 0;
                // The trailing %c catches leftovers: 800,600 converts two items and passes,
                // 800,600x converts three and 800 only one, so both are refused.
                if (std::sscanf(value.c_str(), "%d,%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1)
                    return refuse("bad value for --page: " + value + " (W,H in whole pixels)");
                settings.SetPage(w, h);
            } else if (arg == "--page-of") {
                int32_t w = 0;
                int32_t h = 0;
                std::string error;
                if (!PictureSize(value, w, h, error)) {
                    err << kProgram << error << "\n";
                    return kFailed;
                }
                settings.SetPage(w, h);
            } else {
                // Only --from is left here, so an option added to TakesValue needs a branch of its
                // own above, or its value would be read as a settings file.
                std::string error;
                if (!ReadSettingsFile(value, params, error)) {
                    err << kProgram << error << "\n";
                    return kFailed;
                }
            }
        } else if (IsOption(arg)) {
            // Tested before the search for '=', so --grain=3 is refused as an option and not taken
            // for a setting.
            return refuse("unknown option '" + arg + "'");
        } else if (arg.find('=') != std::string::npos) {
            assignments.push_back(arg);
        } else {
            return refuse("expected NAME=VALUE: " + arg);
        }
    }
    // Applied after the walk, so angle=300 typed before --from still overrides the file, and a
    // --page typed last still counts for the radius.
    for (const std::string& a : assignments) {
        std::string error;
        if (!settings.Apply(params, a, error)) {
            err << kProgram << error << "\n";
            return kBadArguments;
        }
    }
    if (qdst.empty() && script.empty())
        return refuse("nothing to write: give --qdst or --script");
    // The settings file goes first and stays on disk if the script then fails.
    if (!qdst.empty() && !WriteSettingsFile(qdst, params)) {
        err << kProgram << "cannot write " << qdst << "\n";
        return kFailed;
    }
    std::string error;
    if (!script.empty() && !CurlScript::Write(script, params, error)) {
        err << kProgram << error << "\n";
        return kFailed;
    }
    return kDone;
}
