// The main window's status-line progress: the label and the percentage
// whenever the percentage changes, and no way to cancel.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/windows/StatusLine.h"
#include "jigsaw-plugin/ui/StatusProgress.h"

namespace {

// Stands in for the status line and records what it is told. Its TakeEscape reports Escape at
// every call, so a progress that heeded it would end up cancelled.
class RecordingLine : public StatusLine {
public:
    void ShowProgressText(const char* text, uint8_t percent) override { shown.emplace_back(text, percent); }
    void PumpPaintMessages() override { ++pumps; }
    bool TakeEscape() override { return true; }

    // Holds copies of the text, so entries made before a label change keep the old label.
    std::vector<std::pair<std::string, uint8_t>> shown;
    int pumps = 0;
};

TEST(StatusProgressTest, ShowsTheLabelWhenThePercentageChangesAndIsNeverCancelled)
{
    RecordingLine line;
    StatusProgress progress;
    progress.SetLine(&line);
    EXPECT_STREQ(progress.GetLabel().CStr(), StatusProgress::kRenderingLabel);
    // The repeated 0 and 5 add no entry, while the very first 0 does, so nothing counts as shown
    // before the first call.
    for (uint8_t percent : {0, 0, 5, 5, 6, 100})
        progress.OnProgress(percent, &line);
    progress.SetLabel(StatusProgress::kSavingLabel);
    // A new label alone shows nothing: 100 is still the last percentage. The label appears with
    // 40, which also shows that a fall counts as a change.
    progress.OnProgress(100, &line);
    progress.OnProgress(40, &line);
    const std::vector<std::pair<std::string, uint8_t>> expected = {{"Rendering is in progress:", 0},
                                                                   {"Rendering is in progress:", 5},
                                                                   {"Rendering is in progress:", 6},
                                                                   {"Rendering is in progress:", 100},
                                                                   {"The Saving is in progress:", 40}};
    EXPECT_EQ(line.shown, expected);
    EXPECT_EQ(progress.GetLastPercent(), 40);
    // The work it follows cannot be stopped: not by Escape, not by Cancel.
    progress.Cancel();
    // Cancel leaves the state as it was, and the calls above never pumped paint messages through
    // the line.
    EXPECT_FALSE(progress.IsCancelled());
    EXPECT_EQ(line.pumps, 0);
}

}  // namespace
