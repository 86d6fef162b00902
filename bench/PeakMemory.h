#pragma once
// Peak resident memory of one call, for the benchmarks' counters.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

inline long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, n, key) == 0) {
            return std::stol(line.substr(n + 1));
        }
    }
    return 0;
}

// Peak resident memory of one call beyond the resident memory before it.
template <typename F>
double PeakMegabytes(F&& call)
{
    malloc_trim(0);  // hand back what the last call freed, so it counts again
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);  // reset the peak to the current size
        std::fclose(f);
    }
    const long before = StatusKb("VmRSS:");
    call();
    return double(StatusKb("VmHWM:") - before) / 1024.0;
}
