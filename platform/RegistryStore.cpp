/*
 * Runs each use of the registry as one pass under a lock: load the tree, hand it to the callback,
 * and save it if the callback succeeded and reported a change. The tree lives only for that pass,
 * so pointers into it must not be kept. Only the text of the last load problem outlasts the call,
 * and a later success does not clear it.
 */
#include "platform/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/PathMapper.h"
#include "platform/win_registry.h"

namespace qxsys {

namespace {

// Holds the registry's lock file for one call.
class FileLock {
public:
    explicit FileLock(const std::string& path)
    {
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            close(m_fd);  // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Appends to `bytes`. `error` keeps errno from a failed open, so that the caller can tell a
// missing file from an unreadable one.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, int& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = errno;
        return false;
    }
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    error = ok ? 0 : EIO;
    return ok;
}

}  // namespace

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore& store = *new RegistryStore;
    return store;
}

std::string RegistryStore::FilePath() const
{
    return PathMapper::Instance().DrivesRoot() + "/registry.qxreg";
}

LONG RegistryStore::Use(const std::function<LONG(RegistryTree&, bool& changed)>& work)
{
    const std::string root = PathMapper::Instance().DrivesRoot();
    mkdir(root.c_str(), 0777);
    // The lock is a file of its own because Save replaces the registry file by renaming, which
    // would leave a lock on the old file. `work` must not call Use again: the second lock would
    // wait for the first.
    FileLock lock(root + "/registry.lock");
    if (!lock.Held())
        return ERROR_CANTOPEN;
    RegistryTree tree;
    LONG status = Load(tree);
    if (status != ERROR_SUCCESS)
        return status;
    bool changed = false;
    status = work(tree, changed);
    if (status == ERROR_SUCCESS && changed)
        status = Save(tree);
    return status;
}

LONG RegistryStore::Load(RegistryTree& tree)
{
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!ReadWhole(FilePath(), bytes, error)) {
        // The tree is still empty here, which is how a registry without a file starts.
        if (error == ENOENT)
            return ERROR_SUCCESS;
        m_problem = "the registry file " + FilePath() + " cannot be read";
        return ERROR_CANTREAD;
    }
    std::string problem;
    if (!RegistryFile::Decode(bytes, tree, problem)) {
        m_problem = "the registry file " + FilePath() + " is damaged: " + problem;
        return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

LONG RegistryStore::Save(const RegistryTree& tree)
{
    const std::vector<uint8_t> bytes = RegistryFile::Encode(tree);
    const std::string path = FilePath();
    // The temporary file sits beside the real one, because rename replaces a file in one step only
    // within a file system.
    const std::string temporary = path + ".new." + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return ERROR_CANTWRITE;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // `ok` stands last in these lines so that each call runs even after a failure; the file must
    // be closed in any case. The flush comes before fsync, which sees only what has left the stdio
    // buffer.
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

}  // namespace qxsys
