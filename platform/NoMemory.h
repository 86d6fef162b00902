#pragma once
// The border of a stand-in call. Its pixels, bitmaps and glyphs are checked
// allocations; what is left (a window's record, a region's rectangles, a
// queued message or a journal line in a standard container) may still find
// no memory. Such a call answers as Windows does, with its failure value and
// ERROR_NOT_ENOUGH_MEMORY from GetLastError, and nothing is thrown through
// the program's frames.
#include <new>

#include "platform/win32.h"

namespace qxui {

template <typename Result, typename Body>
Result OrNoMemory(Result failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return failure;
    }
}

// For a call without a result.
template <typename Body>
void OrNoMemory(Body&& body) noexcept
{
    try {
        body();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace qxui
