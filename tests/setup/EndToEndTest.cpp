// The built programs as a person runs them, each its own process in one
// temporary drives root: Pellick installs into the plug-in folder of the
// Photoshop it finds in the registry, filterhost runs the installed
// Quendle2 from there, and Tobrin and its batch remove exactly the
// installation again.
#ifndef QX_PELLICK
#error "QX_PELLICK is not defined: the build packed no Pellick container (groff, python3)"
#endif

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "framework/driver/ProgramRunner.h"
#include "framework/driver/WindowShot.h"
#include "platform/sys_fixture.h"
#include "setup/RegistryAccess.h"
#include "setup/UninstallRecord.h"
#include "support/FileContents.h"
#include "tests/setup/InstalledProduct.h"

namespace {

const char* const kPlugins = "C:\\Program Files\\Adobe\\Photoshop 7.0\\Plug-Ins";
const std::string kInstalled = "C/Program Files/Adobe/Photoshop 7.0/Plug-Ins/Tarnell Quendle 2.0";

class EndToEndTest : public SysTest {
protected:
    // Runs a command, its output in out.txt; answers its exit status.
    int Shell(const std::string& command)
    {
        const int status = std::system((command + " > " + Disk("out.txt") + " 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() { return FileText(Disk("out.txt")); }

    std::string Script(const std::string& name, const std::string& text)
    {
        std::ofstream(Disk(name)) << text;
        return Disk(name);
    }

    // Every file under the drives root but the registry's own.
    std::set<std::string> Files()
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root)) {
            const std::string name = entry.path().string().substr(m_root.size() + 1);
            if (entry.is_regular_file() && name.rfind("registry", 0) != 0 && name != "out.txt")
                files.insert(name);
        }
        return files;
    }
};

TEST_F(EndToEndTest, InstallRunAndUninstall)
{
    RegistryAccess registry;
    ASSERT_TRUE(registry.WriteString(kRegistryLocalMachine, "SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath\\", kPlugins));
    MakeFolder("C/Program Files/Adobe/Photoshop 7.0/Plug-Ins");
    Put("C/Program Files/Adobe/Photoshop 7.0/Plug-Ins/Other.8bf", "another plug-in");
    const std::set<std::string> before = Files();

    // Pellick: through the intro, Agree, Install, Finish.
    const std::string install =
        Script("install.txt", "wait 4700\nclick Agree\nwait 200\nclick Install\nwait 200\nclick Finish\n");
    ASSERT_EQ(Shell(std::string(QX_PELLICK) + " --drives " + m_root + " --ui-script " + install), 0) << Output();
    for (const auto& [name, source] : {std::pair{"Quendle2.8bf", QX_QUENDLE2},
                                       {"resource.qxs4", QX_QUENDLE2_SKIN},
                                       {"Tobrin.exe", QX_TOBRIN},
                                       {"help.pdf", QX_PELLICK_FILES "/help.pdf"}})
        EXPECT_EQ(Get(kInstalled + "/" + name), FileText(source)) << name;
    UninstallRecord record;
    ASSERT_TRUE(record.Read((std::string(kPlugins) + "\\Tarnell Quendle 2.0\\Uninstall.conf").c_str()));
    EXPECT_EQ(record.GetFileCount(), 8u);
    EXPECT_EQ(record.GetFolderCount(), 1u);  // only the product folder was new
    char text[300] = "";
    ASSERT_TRUE(
        registry.ReadString(kRegistryLocalMachine, (kUninstallEntry + "\\UninstallString").c_str(), text, sizeof text));
    EXPECT_EQ(std::string(text), std::string("\"") + kPlugins + "\\Tarnell Quendle 2.0\\Tobrin.exe\"");
    EXPECT_TRUE(std::filesystem::exists(
        Disk("C/Documents and Settings/User/Start Menu/Programs/Tarnell Quendle 2.0/Uninstall.lnk")));

    // The installed Quendle2 runs from the install folder, its skin and
    // all, through filterhost's dialog.
    qx::driver::Image picture;
    picture.width = 96;
    picture.height = 64;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (uint8_t value : {uint8_t(x * 2), uint8_t(y * 3), uint8_t(128), uint8_t(255)})
                picture.rgba.push_back(value);
    std::string error;
    ASSERT_TRUE(WindowShot::WritePng(Disk("in.png"), picture, error)) << error;
    const std::string apply = Script("apply.txt", "click Main_Apply\n");
    ASSERT_EQ(Shell("QX_DRIVES_ROOT=" + m_root + " " + QX_FILTERHOST + " '" + Disk(kInstalled + "/Quendle2.8bf") +
                    "' --in " + Disk("in.png") + " --out " + Disk("out.png") + " --dialog --ui-script " + apply),
              0)
        << Output();
    EXPECT_TRUE(std::filesystem::exists(Disk("out.png")));

    // What the user added stays; Tobrin (the installed copy, made runnable
    // as Linux needs) and its batch remove the rest.
    Put(kInstalled + "/my notes.txt", "mine");
    Put("C/Program Files/Adobe/Photoshop 7.0/Plug-Ins/Mine.8bf", "mine too");
    const std::string tobrin = Disk(kInstalled + "/Tobrin.exe");
    ASSERT_EQ(chmod(tobrin.c_str(), 0755), 0);
    const std::string uninstall = Script("uninstall.txt", "wait 100\nclick Info_YES\n");
    ASSERT_EQ(Shell("cd " + m_root + " && '" + tobrin + "' --drives " + m_root + " --ui-script " + uninstall), 0)
        << Output();

    std::set<std::string> expected = before;
    expected.insert(kInstalled + "/my notes.txt");
    // The plug-in's own settings, made when it ran: no file the setup installed.
    expected.insert(kInstalled + "/plugin.conf");
    expected.insert("C/Program Files/Adobe/Photoshop 7.0/Plug-Ins/Mine.8bf");
    expected.insert("in.png");
    expected.insert("out.png");
    for (const char* name : {"install.txt", "apply.txt", "uninstall.txt"})
        expected.insert(name);
    EXPECT_EQ(Files(), expected);
    EXPECT_FALSE(
        std::filesystem::exists(Disk("C/Documents and Settings/User/Start Menu/Programs/Tarnell Quendle 2.0")));
    EXPECT_FALSE(
        registry.ReadString(kRegistryLocalMachine, (kUninstallEntry + "\\UninstallString").c_str(), text, sizeof text));
    EXPECT_TRUE(
        registry.ReadString(kRegistryLocalMachine, "SOFTWARE\\Adobe\\Photoshop\\7.0\\PluginPath\\", text, sizeof text));

    // Run again after its batch: the record is gone, so there is no Yes to click.
    const std::string again = Script("again.txt", "wait 100\nshot " + Disk("again.png") + "\nclick Info_YES\n");
    std::filesystem::copy_file(QX_TOBRIN, Disk("Tobrin"));
    EXPECT_EQ(
        Shell("cd '" + Disk(kInstalled) + "' && " + Disk("Tobrin") + " --drives " + m_root + " --ui-script " + again),
        ProgramRunner::kScriptFailed)
        << Output();
    EXPECT_NE(Output().find("click Info_YES"), std::string::npos) << Output();
    EXPECT_TRUE(std::filesystem::exists(Disk("again.png")));
}

// A destination of 243 characters: the file whose path would be too long
// is passed over (Ignore), and the quoted uninstaller in the uninstall
// entry passes 256 bytes. Tobrin reads the entry whole and removes it with
// the installation.
TEST_F(EndToEndTest, ALongDestinationIsUninstalledEntryAndAll)
{
    const std::string name(240, 'q');
    const std::string install =
        Script("install.txt", "wait 4700\nclick Agree\nwait 200\nclick EditPlace\nkey End\nkey Shift+Home\ntype C:\\" +
                                  name + "\nanswer message Ignore\nclick Install\nwait 200\nclick Finish\n");
    ASSERT_EQ(Shell(std::string(QX_PELLICK) + " --drives " + m_root + " --ui-script " + install), 0) << Output();
    // Read as the system would, past the setup's own registry code.
    auto command = [] {
        HKEY key = nullptr;
        char text[1000] = "";
        DWORD size = sizeof text;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallEntry.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::string("(none)");
        RegQueryValueExA(key, "UninstallString", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return std::string(text);
    };
    EXPECT_EQ(command(), "\"C:\\" + name + "\\Tobrin.exe\"");
    EXPECT_GT(command().size(), 255u);

    const std::string tobrin = Disk("C/" + name + "/Tobrin.exe");
    ASSERT_EQ(chmod(tobrin.c_str(), 0755), 0);
    const std::string uninstall = Script("uninstall.txt", "wait 100\nclick Info_YES\n");
    ASSERT_EQ(Shell("cd " + m_root + " && '" + tobrin + "' --drives " + m_root + " --ui-script " + uninstall), 0)
        << Output();
    EXPECT_EQ(command(), "(none)");
    EXPECT_FALSE(std::filesystem::exists(Disk("C/" + name)));
}

// A setup whose container was damaged in transit says so and ends with -1.
TEST_F(EndToEndTest, ADamagedSetupFileSaysSoAndEnds)
{
    std::string program = FileText(QX_PELLICK);
    const std::string container = FileText(QX_PELLICK_CONTAINER);
    const size_t at = program.find(container.substr(container.size() / 2, 64));
    ASSERT_NE(at, std::string::npos);
    program[at + 10] ^= 0x01;
    std::ofstream(Disk("Pellick"), std::ios::binary) << program;
    ASSERT_EQ(chmod(Disk("Pellick").c_str(), 0755), 0);
    EXPECT_EQ(Shell(Disk("Pellick") + " --drives " + m_root), 255);
    EXPECT_NE(Output().find("\"Corrupt Setup File!\": Corrupt Setup File!\n\nPlease, download file again."),
              std::string::npos)
        << Output();
    EXPECT_FALSE(std::filesystem::exists(Disk("C/Tarnell Quendle 2.0")));
}

}  // namespace
