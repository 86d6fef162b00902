#pragma once
#include <cstdint>

#include "framework/base/ProgressSink.h"

// Reports to the host's progress bar and asks the host's abort test; the user
// value is the filter object (a HostBridge).
class HostProgress : public ProgressSink {
public:
    bool OnProgress(uint8_t percent, void* userValue) override;
    bool IsCancelled() override;
};
