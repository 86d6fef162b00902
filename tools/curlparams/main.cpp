// qx_curlparams [--page W,H] [--from FILE.qdst] [NAME=VALUE...] [--qdst OUT] [--script OUT]
// Makes a Quendle2 parameter block and writes it as a settings file or as a
// filterhost scripting descriptor (played back without the dialog).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "curl-plugin/CurlParams.h"
#include "tools/curlparams/CurlScript.h"
#include "tools/curlparams/ParamSettings.h"

namespace {

constexpr char kSettingsMagic[6] = {'Q', 'X', 'Q', 'D', '2', '0'};

bool ReadSettingsFile(const std::string& path, CurlParams& params, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) {
        error = "cannot read " + path;
        return false;
    }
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
    return static_cast<bool>(out);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: qx_curlparams [--page W,H] [--from FILE.qdst] [NAME=VALUE...] [--qdst OUT] [--script OUT]\n"
                 "%s",
                 ParamSettings::Help());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    CurlParams params;
    params.SetDefaults();
    ParamSettings settings;
    std::string qdst;
    std::string script;
    std::vector<std::string> assignments;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string error;
        if ((arg == "--qdst" || arg == "--script" || arg == "--from" || arg == "--page") && i + 1 >= argc)
            return Usage();
        if (arg == "--qdst") {
            qdst = argv[++i];
        } else if (arg == "--script") {
            script = argv[++i];
        } else if (arg == "--page") {
            int w = 0;
            int h = 0;
            if (std::sscanf(argv[++i], "%d,%d", &w, &h) != 2 || w < 1 || h < 1)
                return Usage();
            settings.SetPage(w, h);
        } else if (arg == "--from") {
            if (!ReadSettingsFile(argv[++i], params, error)) {
                std::fprintf(stderr, "qx_curlparams: %s\n", error.c_str());
                return 1;
            }
        } else if (arg.find('=') != std::string::npos) {
            assignments.push_back(arg);
        } else {
            return Usage();
        }
    }
    for (const std::string& a : assignments) {
        std::string error;
        if (!settings.Apply(params, a, error)) {
            std::fprintf(stderr, "qx_curlparams: %s\n", error.c_str());
            return 2;
        }
    }
    if (qdst.empty() && script.empty())
        return Usage();
    if (!qdst.empty() && !WriteSettingsFile(qdst, params)) {
        std::fprintf(stderr, "qx_curlparams: cannot write %s\n", qdst.c_str());
        return 1;
    }
    std::string error;
    if (!script.empty() && !CurlScript::Write(script, params, error)) {
        std::fprintf(stderr, "qx_curlparams: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
