#pragma once
#include <cstdint>

// How a channel combines with the current selection.
enum class ChannelSelectMode : uint8_t {
    kNew = 0,
    kAdd = 1,
    kSubtract = 2,
    kIntersect = 3
};
