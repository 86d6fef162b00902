// filterhost PLUGIN --in FILE --out FILE [options]: runs a filter plug-in
// module on an image as a host of the filter interface does.
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/filterhost/FilterHostCommand.h"

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";

// A run on a large image spends much of its time faulting in fresh pages for
// the pixel planes the host and the plug-in allocate. With transparent huge
// pages the kernel maps them 2 MB at a time, which takes about a third off a
// 12-megapixel run. The C library takes that choice only from its
// environment at start, so the host starts itself once more with it; where
// that cannot be done the run goes on as it is.
void RestartWithHugePages(char** argv)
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
void ReturnLargeBlocksWhenFreed()
{
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

}  // namespace

int main(int argc, char** argv)
{
    RestartWithHugePages(argv);
    ReturnLargeBlocksWhenFreed();
    std::vector<std::string> args(argv + 1, argv + argc);
    FilterHostCommand command;
    return command.Run(args, std::cout, std::cerr);
}
