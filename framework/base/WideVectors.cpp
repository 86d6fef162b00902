/*
 * Answers whether AVX2 code may run: the processor must support it and the switch must be on.
 */
#include "framework/base/WideVectors.h"

#include <atomic>

namespace {

std::atomic<bool> g_allowed{true};

bool ProcessorHasThem()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

}  // namespace

bool WideVectors::Usable()
{
    // Probed once, on first use; the switch is read on every call.
    static const bool present = ProcessorHasThem();
    return present && g_allowed.load(std::memory_order_relaxed);
}

void WideVectors::Allow(bool allowed)
{
    g_allowed.store(allowed, std::memory_order_relaxed);
}
