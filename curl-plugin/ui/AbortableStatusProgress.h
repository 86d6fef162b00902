#pragma once
#include <cstdint>

#include "curl-plugin/ui/StatusTextSink.h"

// For work that may be stopped: every report also keeps the window painted,
// and Escape cancels.
class AbortableStatusProgress : public StatusTextSink {
public:
    bool OnProgress(uint8_t percent, void* userValue) override;
    bool IsCancelled() override;
};
