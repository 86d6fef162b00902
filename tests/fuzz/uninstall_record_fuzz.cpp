// Uninstall.conf as the uninstaller reads it: whatever a record holds, what
// it accepts names only the installation (inside its folder, or a folder on
// the way to it), and the removal batch made from it quotes every path. The
// input is the container's bytes; its digest is written over them, so the
// fuzzer reaches the checks behind it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/Md5Digest.h"
#include "platform/sys_control.h"
#include "setup/InstallPaths.h"
#include "setup/UninstallKey.h"
#include "setup/UninstallRecord.h"
#include "setup/tobrin/RemoverBatch.h"

namespace {

const char* const kRecord = "C:\\Program Files\\T\\Uninstall.conf";
const char* const kFolder = "C:\\Program Files\\T\\";

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

char g_root[] = "/tmp/qx-fuzz-XXXXXX";

// The drives root goes with the run.
void RemoveRoot()
{
    std::error_code error;
    std::filesystem::remove_all(g_root, error);
}

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Require(mkdtemp(g_root) != nullptr);
    std::atexit(RemoveRoot);
    qx_sys_set_drives_root(g_root);
    const std::string folder = std::string(g_root) + "/C/Program Files/T";
    Require(std::system(("mkdir -p '" + folder + "'").c_str()) == 0);
}

// No quote may end a path early, and every percent sign is doubled.
void CheckQuoted(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        Require(end != std::string::npos);
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        const size_t open = line.find('"');
        if (open == std::string::npos || line.rfind("if not \"%QXTRIES%\"", 0) == 0 ||
            line.rfind("set QXTRIES", 0) == 0)
            continue;
        const size_t close = line.find('"', open + 1);
        Require(close != std::string::npos);
        const std::string path = line.substr(open + 1, close - open - 1);
        for (size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '%') {
                Require(i + 1 < path.size() && path[i + 1] == '%');
                ++i;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() > 24)
        Md5Digest::Compute(bytes.data() + 24, bytes.size() - 24, bytes.data() + 8);
    FILE* file = std::fopen(qx_sys_linux_path(kRecord), "wb");
    Require(file != nullptr);
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    UninstallRecord record;
    if (!record.Read(kRecord))
        return 0;
    Require(record.GetInstalledFolder() == kFolder);
    RemoverBatch batch;
    for (uint32_t i = 0; i < record.GetFileCount(); ++i) {
        const String path = record.GetFile(i);
        Require(InstallPaths::IsPlainDrivePath(path.CStr()) && InstallPaths::IsInside(path.CStr(), kFolder));
        batch.AddFile(path, i % 2 == 0);
    }
    for (uint32_t i = 0; i < record.GetFolderCount(); ++i) {
        const String folder = record.GetFolder(i);
        Require(InstallPaths::IsPlainDrivePath(folder.CStr()) && (InstallPaths::IsSelfOrAbove(folder.CStr(), kFolder) ||
                                                                  InstallPaths::IsInside(folder.CStr(), kFolder)));
        batch.AddFolder(folder);
    }
    String key;
    Require(!record.HasProduct() || UninstallKey::For(record.GetProduct(), key));
    Require(!record.HasShortcutGroup() || InstallPaths::IsSafeName(record.GetShortcutGroup().CStr()));
    for (uint32_t i = 0; i < record.GetShortcutCount(); ++i)
        Require(InstallPaths::IsLinkName(record.GetShortcut(i).CStr()));
    batch.Finish("C:\\QXRemover.bat");
    CheckQuoted(batch.GetText());
    return 0;
}
