/*
 * Holds the settings with which tests provoke failures, in one instance for the whole process.
 * Setters store names, patterns and figures, the file and registry code queries them, and Reset
 * brings back the defaults between uses. Names and drive letters are case-folded both when stored
 * and when looked up, so the two sides must keep folding alike.
 */
#include "platform/SysSwitches.h"

#include "platform/NameMatch.h"

namespace qxsys {

SysSwitches& SysSwitches::Instance()
{
    // Allocated and not deleted, so the switches still work while other static objects are being
    // destroyed at exit.
    static SysSwitches& switches = *new SysSwitches;
    return switches;
}

void SysSwitches::Reset()
{
    m_missing.clear();
    m_freeSpace.clear();
    m_createFailures.clear();
    m_moveFailures.clear();
    // -1 means no limit, whereas 0 would refuse every further byte.
    m_writeLimit = -1;
    m_closeFails = false;
    m_lastLoadError.clear();
    m_registryDenials.clear();
    m_batchStatementCap = kDefaultBatchStatementCap;
    m_processorCount = 0;
}

void SysSwitches::SetMissing(const std::string& name, bool missing)
{
    if (missing)
        m_missing.insert(FoldCase(name));
    else
        m_missing.erase(FoldCase(name));
}

bool SysSwitches::IsMissing(const std::string& name) const
{
    return m_missing.count(FoldCase(name)) != 0;
}

void SysSwitches::SetFreeSpace(char drive, int64_t bytes)
{
    drive = FoldCase(drive);
    // A negative figure removes the entry, after which FreeSpace answers -1 again.
    if (bytes < 0)
        m_freeSpace.erase(drive);
    else
        m_freeSpace[drive] = bytes;
}

int64_t SysSwitches::FreeSpace(char drive) const
{
    auto found = m_freeSpace.find(FoldCase(drive));
    return found == m_freeSpace.end() ? -1 : found->second;
}

bool SysSwitches::CreateFails(const std::string& fullWindowsPath) const
{
    // One matching pattern is enough; with an empty list nothing fails.
    for (const std::string& pattern : m_createFailures) {
        if (WildcardMatch(pattern, fullWindowsPath))
            return true;
    }
    return false;
}

bool SysSwitches::MoveFails(const std::string& fullWindowsSource) const
{
    for (const std::string& pattern : m_moveFailures) {
        if (WildcardMatch(pattern, fullWindowsSource))
            return true;
    }
    return false;
}

bool SysSwitches::RegistryDeleteDenied(const std::string& fullKeyName) const
{
    for (const std::string& pattern : m_registryDenials) {
        if (WildcardMatch(pattern, fullKeyName))
            return true;
    }
    return false;
}

size_t SysSwitches::TakeWriteBudget(size_t wanted)
{
    if (m_writeLimit < 0)
        return wanted;
    // The limit is not negative here, so the unsigned comparison holds. With 10 left, a request
    // for 4 gets 4 and leaves 6; a following request for 8 gets 6 and leaves 0. The budget stops
    // at 0 and so cannot slip into the negative "no limit" range.
    size_t granted = static_cast<uint64_t>(m_writeLimit) < wanted ? static_cast<size_t>(m_writeLimit) : wanted;
    m_writeLimit -= static_cast<int64_t>(granted);
    return granted;
}

}  // namespace qxsys
