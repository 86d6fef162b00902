#pragma once
// The program's operator new, made to fail on request as an exhausted heap
// would: after a number of allocations let through, the next one fails
// (std::bad_alloc, or null for the nothrow form). Modules the program loads
// allocate through it too.
//
// It replaces the global operators (the array forms go through them): include
// this header in exactly one source file of a test program. They are never
// inlined, so that the compiler does not pair the C heap's free with the
// built-in operator new it sees.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace failing_allocator {

// Allocations of at least this many bytes are counted; 0 = none fails.
inline std::atomic<size_t> g_from{0};
// Counted allocations let through before the one that fails.
inline std::atomic<long> g_skip{0};
inline std::atomic<int> g_failed{0};

inline void* AllocateOrNull(size_t size)
{
    const size_t from = g_from.load();
    if (from != 0 && size >= from && g_skip.fetch_sub(1) == 0) {
        g_from = 0;
        ++g_failed;
        return nullptr;
    }
    return std::malloc(size != 0 ? size : 1);
}

// While it lives, the allocation of at least `from` bytes that comes after
// `skip` others fails, once.
class AllocationFails {
public:
    explicit AllocationFails(long skip, size_t from = 1)
    {
        g_failed = 0;
        g_skip = skip;
        g_from = from;
    }
    ~AllocationFails() { g_from = 0; }
    AllocationFails(const AllocationFails&) = delete;
    AllocationFails& operator=(const AllocationFails&) = delete;

    bool Failed() const { return g_failed != 0; }
};

}  // namespace failing_allocator

[[gnu::noinline]] void* operator new(size_t size)
{
    if (void* block = failing_allocator::AllocateOrNull(size)) {
        return block;
    }
    throw std::bad_alloc();
}

// The framework's buffers ask without exceptions; they come from the same
// heap as the plain form, since every delete below frees both.
[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return failing_allocator::AllocateOrNull(size);
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
