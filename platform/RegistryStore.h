#pragma once
// The registry kept in its file under the drives root, so that separate
// processes (the setup, then the uninstaller) see one registry. Every call
// reads the file afresh under an exclusive lock on "registry.lock"; a change
// is written to a temporary file that then replaces the old one, so a reader
// never sees half a file and concurrent writers never lose each other's
// work. A damaged file is never overwritten: every call fails with
// ERROR_BADDB until it is mended or removed.
#include <functional>
#include <string>

#include "platform/RegistryFile.h"
#include "platform/wintypes.h"

namespace qxsys {

class RegistryStore {
public:
    static RegistryStore& Instance();

    std::string FilePath() const;
    // What was wrong with the file when a call last failed with ERROR_BADDB.
    const std::string& Problem() const { return m_problem; }

    // Runs `work` on the registry read from the file; the tree is written
    // back when `work` answers ERROR_SUCCESS and set `changed`.
    LONG Use(const std::function<LONG(RegistryTree&, bool& changed)>& work);

private:
    RegistryStore() = default;
    LONG Load(RegistryTree& tree);
    LONG Save(const RegistryTree& tree);

    std::string m_problem;
};

}  // namespace qxsys
