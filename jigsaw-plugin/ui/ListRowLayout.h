#pragma once
#include <cstdint>

// The rows of the plug-in's skinned list boxes (the channels, the preset
// shapes): their height and where a row's text starts.
inline constexpr uint16_t kListItemHeight = 16;
inline constexpr int16_t kListTextX = 6;
inline constexpr int16_t kListTextY = 2;
