// filterhost and both plug-ins in processes of their own under caps on the
// address space, as on a small or busy machine: every run ends 0 with the
// picture of a run without a cap, or with an error code and no file; none
// ends by a signal. A run killed while writing leaves the old file whole.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/host/PluginApp.h"
#include "support/EncodedImages.h"
#include "support/FileContents.h"
#include "support/Sanitizers.h"
#include "support/TempFolder.h"
#include "tools/curlparams/CurlParamsCommand.h"

namespace {

// How a run ended.
struct Ending {
    bool signalled = false;
    int code = -1;  // the exit code, or the signal
};

// Starts filterhost with the arguments, its address space capped to `cap`
// bytes (0: no cap), what it says on its error stream into `said` (none:
// dropped); the child's id.
pid_t Start(const std::vector<std::string>& args, rlim_t cap, const std::string& said = "/dev/null")
{
    std::vector<char*> argv;
    std::string program = QX_FILTERHOST;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (cap != 0) {
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
        }
        (void)freopen("/dev/null", "w", stdout);
        (void)freopen(said.c_str(), "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

Ending Wait(pid_t child)
{
    int status = 0;
    Ending ending;
    if (waitpid(child, &status, 0) != child) {
        return ending;
    }
    ending.signalled = WIFSIGNALED(status);
    ending.code = ending.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    return ending;
}

// The files of a folder whose names start with a dot: what a write beside
// the result leaves when it is not cleaned up.
std::vector<std::string> HiddenFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) {
            names.push_back(name);
        }
    }
    return names;
}

class FilterHostMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A picture with fine detail, so that the plug-ins and the writer
        // have work in every band.
        constexpr int kWidth = 240;
        constexpr int kHeight = 180;
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        std::mt19937 random(7);
        for (size_t i = 0; i < rgba.size(); ++i) {
            rgba[i] = (i % 4 == 3) ? 255 : uint8_t((i / 4 % kWidth) + random() % 64);
        }
        ASSERT_TRUE(encoded::WriteRgbaPng(folder.LinuxPath("in.png"), kWidth, kHeight, rgba.data()));
    }

    // The module and its skin in a folder of their own; the module's path.
    std::string PluginFolder(const std::string& name, const std::filesystem::path& module)
    {
        const std::filesystem::path place = folder.Path() / name;
        std::filesystem::create_directories(place);
        std::filesystem::copy_file(module, place / module.filename());
        std::filesystem::copy_file(module.parent_path() / PluginApp::kSkinFile, place / PluginApp::kSkinFile);
        return (place / module.filename()).string();
    }

    TempFolder folder;
};

TEST_F(FilterHostMemory, UnderEveryCapARunEndsWithThePictureOrAnErrorCodeAndNoFile)
{
#ifdef QX_SANITIZER_HEAP
    GTEST_SKIP() << "a sanitizer's shadow memory leaves no room under a cap on the address space";
#endif
    struct Scenario {
        std::string name;
        std::vector<std::string> args;  // the module first
        std::string script;  // Quendle2's parameters, copied for each run (a run writes them back)
    };
    std::vector<Scenario> scenarios;
    for (const char* mode : {"layout", "puzzle"}) {
        const std::string module = PluginFolder(mode, QX_VARNIX2);
        const std::string layout = std::string(QX_JIGSAWLAYOUT) + " '" +
                                   std::filesystem::path(module).parent_path().string() + "' --rows 12 --columns 16" +
                                   (std::string(mode) == "layout" ? " --layout" : "") + " >/dev/null";
        ASSERT_EQ(std::system(layout.c_str()), 0);
        scenarios.push_back({std::string("Varnix2 ") + mode, {module}, ""});
    }
    const std::string quendle2 = PluginFolder("quendle2", QX_QUENDLE2);
    for (const char* quality : {"auto", "draft", "low", "normal", "high"}) {
        const std::string script = folder.LinuxPath(std::string("quality_") + quality + ".desc");
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(CurlParamsCommand().Run({"--page", "240,180", std::string("quality=") + quality, "--script", script},
                                          out, err),
                  CurlParamsCommand::kDone)
            << err.str();
        scenarios.push_back({std::string("Quendle2 ") + quality, {quendle2}, script});
    }

    const std::string in = folder.LinuxPath("in.png");
    const rlim_t kMegabyte = 1000 * 1000;
    const rlim_t caps[] = {60 * kMegabyte, 150 * kMegabyte, 400 * kMegabyte, 1000 * kMegabyte};
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        const std::string reference = folder.LinuxPath("reference.png");
        // The run's own copy of the scenario's parameters.
        auto withScript = [&](std::vector<std::string> args, const std::string& copy) {
            if (!scenario.script.empty()) {
                std::filesystem::copy_file(scenario.script, copy, std::filesystem::copy_options::overwrite_existing);
                args.push_back("--script");
                args.push_back(copy);
            }
            return args;
        };
        std::vector<std::string> args = withScript(scenario.args, folder.LinuxPath("reference.desc"));
        for (const char* arg : {"--in", in.c_str(), "--threads", "1", "--out"}) {
            args.push_back(arg);
        }
        args.push_back(reference);
        const Ending uncapped = Wait(Start(args, 0));
        ASSERT_FALSE(uncapped.signalled);
        ASSERT_EQ(uncapped.code, 0);
        const std::vector<uint8_t> expected = FileBytes(reference);
        ASSERT_FALSE(expected.empty());

        // The runs of one scenario go side by side, each to a file of its own.
        struct Run {
            std::string label;
            std::string out;
            std::string said;
            pid_t child;
        };
        std::vector<Run> runs;
        for (const char* threads : {"1", "8", "16"}) {
            for (rlim_t cap : caps) {
                const std::string label = std::string(threads) + " workers, " + std::to_string(cap / kMegabyte) + " MB";
                const std::string name = "out_" + std::to_string(runs.size());
                const std::string out = folder.LinuxPath(name + ".png");
                std::vector<std::string> capped = withScript(scenario.args, folder.LinuxPath(name + ".desc"));
                for (const std::string& arg : {std::string("--in"), in, std::string("--threads"), std::string(threads),
                                               std::string("--out"), out}) {
                    capped.push_back(arg);
                }
                const std::string said = folder.LinuxPath(name + ".txt");
                runs.push_back({label, out, said, Start(capped, cap, said)});
            }
        }
        int written = 0;
        for (const Run& run : runs) {
            SCOPED_TRACE(run.label);
            const Ending ending = Wait(run.child);
            EXPECT_FALSE(ending.signalled) << "signal " << ending.code;
            if (!ending.signalled && ending.code == 0) {
                ++written;
                EXPECT_EQ(FileBytes(run.out), expected);
            } else {
                EXPECT_FALSE(std::filesystem::exists(run.out));
                // A lack of memory is told, by the plug-in or by the host,
                // never a bare cancel.
                const std::string said = FileText(run.said);
                EXPECT_TRUE(said.find("Memory allocation problem...") != std::string::npos ||
                            said.find("no memory") != std::string::npos)
                    << said;
            }
            std::filesystem::remove(run.out);
        }
        // The largest cap leaves room for the run.
        EXPECT_GE(written, 3);
        EXPECT_EQ(HiddenFiles(folder.Path()), std::vector<std::string>{});
    }
}

// The result is written beside the old file and put in its place whole: a
// run killed while it writes leaves the old file as it was.
TEST_F(FilterHostMemory, ARunKilledWhileWritingLeavesTheOldFileWhole)
{
    constexpr int kWidth = 2400;
    constexpr int kHeight = 1800;
    std::vector<uint8_t> noise(size_t(kWidth) * kHeight * 4);
    std::mt19937 random(11);
    for (uint8_t& byte : noise) {
        byte = uint8_t(random());
    }
    const std::string in = folder.LinuxPath("noise.png");
    ASSERT_TRUE(encoded::WriteRgbaPng(in, kWidth, kHeight, noise.data()));
    const std::string out = folder.LinuxPath("out.png");
    const std::string old = "the old picture";
    {
        std::ofstream(out, std::ios::binary) << old;
    }
    int killedWhileWriting = 0;
    for (int attempt = 0; attempt < 6 && killedWhileWriting < 3; ++attempt) {
        const pid_t child = Start({QX_TEST_FILTER, "--in", in, "--out", out, "--smallest-png"}, 0);
        // The writer's file beside the result: once it is there, the run writes.
        const std::filesystem::path beside = folder.Path() / (".out.png." + std::to_string(child) + ".part");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(beside) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const bool writing = std::filesystem::exists(beside);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        kill(child, SIGKILL);
        const Ending ending = Wait(child);
        if (!ending.signalled) {
            continue;  // it finished first
        }
        killedWhileWriting += writing ? 1 : 0;
        const std::vector<uint8_t> bytes = FileBytes(out);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), old);
        std::filesystem::remove(beside);
    }
    EXPECT_GT(killedWhileWriting, 0);
}

}  // namespace
