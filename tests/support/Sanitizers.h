#pragma once
// Whether the tests run in a sanitizer build: its allocator counts the heap in
// place of the C library's, and its shadow memory takes address space that a
// cap on it leaves no room for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QX_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QX_SANITIZER_HEAP 1
#endif
#endif
