#pragma once
// A progress sink that keeps what it was told, as the jigsaw reporters do
// (the last percent stored), and can cancel from a given report on.
#include <cstdint>
#include <vector>

#include "framework/base/ProgressSink.h"

namespace jigsaw_test {

class RecordingProgress : public ProgressSink {
public:
    bool OnProgress(uint8_t percent, void*) override
    {
        SetLastPercent(percent);
        reports.push_back(percent);
        return true;
    }
    bool IsCancelled() override
    {
        ++questions;
        return cancelAtReport >= 0 && int(reports.size()) >= cancelAtReport;
    }

    std::vector<uint8_t> reports;
    int questions = 0;
    int cancelAtReport = -1;  // -1: never
};

}  // namespace jigsaw_test
