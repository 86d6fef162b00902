#pragma once
#include <cstdint>

#include "framework/base/PixelRect.h"

// The smallest rectangle that holds every non-zero byte of a plane of
// width x height bytes, rows one after another (an alpha plane's opaque
// part, a selection's selected part). False, with the box untouched, when
// every byte is zero or the plane is empty.
[[nodiscard]] bool FindOpaqueBounds(const uint8_t* plane, int32_t width, int32_t height, PixelRect& box);
