#pragma once
// Maps Windows paths to Linux paths and back. A drive letter is a folder of
// the drives root; Z: is "/". Names match existing entries without regard to
// case. Relative paths resolve against a virtual current folder, which
// follows the Linux working folder until SetCurrentFolder is called.
#include <optional>
#include <string>

#include "platform/WinPath.h"
#include "platform/wintypes.h"

namespace qxsys {

class PathMapper {
public:
    static PathMapper& Instance();

    // Empty: from QX_DRIVES_ROOT or the default. Forgets the current folder.
    void SetDrivesRoot(const std::string& linuxRoot);
    const std::string& DrivesRoot();

    // Resolves `path` against the current folder. On failure `error` holds a
    // Windows error code. Wildcards are allowed in the last name on request.
    [[nodiscard]] bool Resolve(const char* path, WinPath& out, DWORD& error, bool wildcardsInLast = false);

    // The Linux path of a full Windows path; existing names are found
    // without regard to case, missing ones are kept as given.
    std::string ToLinux(const WinPath& path);
    [[nodiscard]] bool DriveExists(char drive);
    // The Linux folder of a drive ("" for Z:, which is "/"); C: is made on use.
    std::string DriveFolder(char drive);

    // The Windows name of a Linux path (relative ones against the Linux
    // working folder): under the drives root its drive, else Z:.
    WinPath ToWindows(const std::string& linuxPath);

    WinPath CurrentFolder();
    void SetCurrentFolder(const WinPath& folder);
    void ForgetCurrentFolder() { m_current.reset(); }

private:
    PathMapper() = default;
    [[nodiscard]] bool SplitInto(const std::string& rest, WinPath& path, DWORD& error, bool wildcardsInLast);
    static std::string DefaultRoot();

    std::string m_root;
    std::optional<WinPath> m_current;
};

}  // namespace qxsys
