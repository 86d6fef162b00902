#pragma once
// A progress sink that keeps every percent it is told, with the user value
// that came along, and cancels from a given report on.
#include <cstdint>
#include <vector>

#include "framework/base/ProgressSink.h"

class RecordingSink : public ProgressSink {
public:
    bool OnProgress(uint8_t percent, void* userValue) override
    {
        reports.push_back(percent);
        users.push_back(userValue);
        if (cancelAt >= 0 && int(reports.size()) >= cancelAt)
            Cancel();
        return true;
    }

    std::vector<int> reports;
    std::vector<void*> users;
    int cancelAt = -1;  // -1: never
};
