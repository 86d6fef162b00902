#pragma once
// State behind the test switches of sys_control.h.
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qxsys {

class SysSwitches {
public:
    static constexpr uint64_t kDefaultBatchStatementCap = 100000;

    static SysSwitches& Instance();

    void Reset();

    void SetMissing(const std::string& name, bool missing);
    bool IsMissing(const std::string& name) const;

    void SetFreeSpace(char drive, int64_t bytes);
    // Negative when the drive has no configured figure.
    int64_t FreeSpace(char drive) const;

    void AddCreateFailure(const std::string& pattern) { m_createFailures.push_back(pattern); }
    void ClearCreateFailures() { m_createFailures.clear(); }
    [[nodiscard]] bool CreateFails(const std::string& fullWindowsPath) const;

    // Moves out of a file whose full Windows path matches; patterns as for creation.
    void AddMoveFailure(const std::string& pattern) { m_moveFailures.push_back(pattern); }
    void ClearMoveFailures() { m_moveFailures.clear(); }
    [[nodiscard]] bool MoveFails(const std::string& fullWindowsSource) const;

    // Shared budget of the files opened under a write limit; negative: none.
    void SetWriteLimit(int64_t bytes) { m_writeLimit = bytes; }
    int64_t WriteLimit() const { return m_writeLimit; }
    // How many of `wanted` bytes may still be written; takes them from the budget.
    size_t TakeWriteBudget(size_t wanted);

    void SetCloseFails(bool fails) { m_closeFails = fails; }
    [[nodiscard]] bool CloseFails() const { return m_closeFails; }

    // Registry keys (full names, "HKEY_LOCAL_MACHINE\\SOFTWARE\\...") whose
    // deletion is refused with access denied; patterns as for creation.
    void AddRegistryDeleteDenial(const std::string& pattern) { m_registryDenials.push_back(pattern); }
    void ClearRegistryDeleteDenials() { m_registryDenials.clear(); }
    [[nodiscard]] bool RegistryDeleteDenied(const std::string& fullKeyName) const;

    // Statements one batch run may execute before it is stopped.
    void SetBatchStatementCap(uint64_t cap) { m_batchStatementCap = cap; }
    uint64_t BatchStatementCap() const { return m_batchStatementCap; }

    // Processors GetSystemInfo reports; 0: the real ones. Read by any thread.
    void SetProcessorCount(uint32_t count) { m_processorCount = count; }
    uint32_t ProcessorCount() const { return m_processorCount; }

    void SetLastLoadError(const std::string& text) { m_lastLoadError = text; }
    const std::string& LastLoadError() const { return m_lastLoadError; }

private:
    SysSwitches() = default;

    std::set<std::string> m_missing;  // upper case
    std::map<char, int64_t> m_freeSpace;
    std::vector<std::string> m_createFailures;
    std::vector<std::string> m_moveFailures;
    int64_t m_writeLimit = -1;
    bool m_closeFails = false;
    std::string m_lastLoadError;
    std::vector<std::string> m_registryDenials;
    uint64_t m_batchStatementCap = kDefaultBatchStatementCap;
    std::atomic<uint32_t> m_processorCount{0};
};

}  // namespace qxsys
