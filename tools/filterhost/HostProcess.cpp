#include "tools/filterhost/HostProcess.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";

}  // namespace

// A run on a large image spends much of its time faulting in fresh pages for
// the pixel planes the host and the plug-in allocate. With transparent huge
// pages the kernel maps them 2 MB at a time, which takes about a third off a
// 12-megapixel run. The C library takes that choice only from its
// environment at start, so the host starts itself once more with it.
void HostProcess::RestartWithHugePages(char** argv)
{
    const char* tunables = std::getenv(kTunables);
    if (tunables != nullptr && std::strstr(tunables, "glibc.malloc.hugetlb") != nullptr)
        return;
    std::string value = kHugePages;
    if (tunables != nullptr && *tunables != '\0')
        value = std::string(tunables) + ":" + kHugePages;
    if (setenv(kTunables, value.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Still here: the restart failed; the environment change is harmless.
}

// The C library serves a block from its heap once a block of that size or
// larger has been freed, and heap memory stays with the process when freed:
// the plug-in's pieces and planes would then still count after it let them
// go. With a fixed threshold every large block is mapped on its own and
// goes back to the system when freed.
void HostProcess::ReturnLargeBlocksWhenFreed()
{
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

// The C library gives each thread that allocates an arena of its own, up to
// eight a processor, and each arena takes 64 MB of address space: a run on
// many workers would need several times the address space of a run on one.
// Large blocks are mapped on their own, so the arena holds small blocks
// alone, and the threads share one.
void HostProcess::ShareOneArena()
{
    mallopt(M_ARENA_MAX, 1);
}

void HostProcess::Prepare(char** argv)
{
    RestartWithHugePages(argv);
    ReturnLargeBlocksWhenFreed();
    ShareOneArena();
}
