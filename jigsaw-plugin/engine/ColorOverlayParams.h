#pragma once
#include <cstdint>

#include "framework/host/HostColor.h"

// A piece's colour overlay: the colour in every document mode (the CMYK
// bytes in the host's plane convention, 255 = no ink). An opacity of 255
// also switches off both blurs of the piece. The initial values are the
// ones a new piece gets (off, red).
struct ColorOverlayParams {
    uint8_t enabled = 0;
    uint8_t opacity = 255;
    HostColor color{85, 255, 0, 0, 255, 0, 0, 255};  // red
};
