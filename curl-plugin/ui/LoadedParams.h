#pragma once
#include <cstdint>

#include "curl-plugin/CurlParams.h"

// A parameter block read from a settings file is taken as the user saved it,
// but brought inside what the controls and the render accept: numbers into
// their control ranges (NaN to the low bound), unknown content kinds to the
// background colour, flags to 0 or 1, an unknown quality to AUTO, and the
// side paths ended with a NUL.
class LoadedParams {
public:
    static void Sanitize(CurlParams& params);

private:
    static void SanitizeSide(PageContent& side);
    static uint8_t Flag(uint8_t value) { return value != 0 ? 1 : 0; }
};
