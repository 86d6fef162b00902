#pragma once
// A benchmark whose setup or step fails would time the wrong work: it stops
// at once and says where.
#include <cstdio>
#include <cstdlib>

inline void BenchFailed(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: failed: %s\n", file, line, what);
    std::abort();
}

#define BENCH_CHECK(expr) ((expr) ? void() : BenchFailed(#expr, __FILE__, __LINE__))
