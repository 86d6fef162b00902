#pragma once
#include <cstdint>

#include "framework/base/ProgressSink.h"

class SkinWindow;

// The Cutter's progress during a cut. Its user value is the Cutter window:
// the Cutter's bar "Cutter_CuttingProgress" shows every fifth percent, and
// asking whether the cut is cancelled lets the Cutter (timers, paint, keys,
// mouse) and its owner, the main window (timers, paint), handle what is
// pending before the Cutter's abort flag is read. So the user can press the
// abort button or Escape, but cannot start anything else.
class CutProgress : public ProgressSink {
public:
    static constexpr const char* kBarName = "Cutter_CuttingProgress";

    CutProgress() = default;
    ~CutProgress() override = default;

    // The Cutter's abort flag (set by its abort button or Escape); not owned.
    void SetAbortFlag(const uint8_t* flag) { m_abortFlag = flag; }

    bool OnProgress(uint8_t percent, void* userValue) override;
    bool IsCancelled() override;

private:
    const uint8_t* m_abortFlag = nullptr;
};
