/*
 * Checks how a progress sink turns reports into text on a status line, message pumping and
 * cancellation, with a recording line standing in for the real one. Reports go in through
 * OnProgress, and cancellation is polled through IsCancelled; the options given at construction
 * decide which of these reach the line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/windows/StatusLine.h"
#include "framework/windows/StatusLineProgress.h"

namespace {

class RecordingLine : public StatusLine {
public:
    void ShowProgressText(const char* text, uint8_t percent) override
    {
        // to_string widens the byte to an int, so 42 is recorded as digits and not as a character.
        shown.push_back(std::string(text) + " " + std::to_string(percent));
    }
    void PumpPaintMessages() override { ++pumps; }
    bool TakeEscape() override
    {
        // Escapes act as a queue of key presses: a successful call uses one up, and the count
        // never drops below zero.
        const bool e = escapes > 0;
        if (e)
            --escapes;
        return e;
    }
    std::vector<std::string> shown;
    int pumps = 0;
    int escapes = 0;
};

TEST(StatusSinks, ShowEachPercentageOnceWithTheirText)
{
    RecordingLine line;
    StatusLineProgress status;
    status.SetUserValue(&line);
    status.SetText("Opening File: Reading");
    status.OnProgress(0, &line);  // the first report shows even at 0
    status.OnProgress(42, &line);
    // Same text and percentage as the last report, so it adds no entry: five reports leave four
    // lines.
    status.OnProgress(42, &line);
    status.SetText("Opening File: Processing");
    status.OnProgress(43, &line);
    StatusLineProgress hq(StatusLineProgress::kShowOnly, "HQ Rendering...");
    hq.SetLine(&line);
    hq.OnProgress(50, &line);
    const std::vector<std::string> expected = {"Opening File: Reading 0", "Opening File: Reading 42",
                                               "Opening File: Processing 43", "HQ Rendering... 50"};
    EXPECT_EQ(line.shown, expected);
}

TEST(StatusSinks, OnlyTheAbortableSinkTakesEscapeAndOnlyOnce)
{
    RecordingLine line;
    line.escapes = 1;
    StatusLineProgress hq(StatusLineProgress::kShowOnly, "HQ Rendering...");
    hq.SetLine(&line);
    // Without the cancel option even an explicit Cancel has no effect, and the waiting Escape
    // stays untaken.
    hq.Cancel();
    EXPECT_FALSE(hq.IsCancelled());
    EXPECT_EQ(line.escapes, 1);

    StatusLineProgress abortable(StatusLineProgress::kAbortable);
    abortable.SetLine(&line);
    abortable.SetText("Exporting: Rendering");
    abortable.OnProgress(10, &line);
    EXPECT_EQ(line.pumps, 1);
    EXPECT_TRUE(abortable.IsCancelled());
    // Cancellation is not remembered: the first poll used up the only Escape, so the second finds
    // none.
    EXPECT_FALSE(abortable.IsCancelled());
}

// Each option alone: a sink may pump without taking Escape, or take Escape
// without pumping; a repeated percentage still pumps.
TEST(StatusSinks, OptionsPumpAndTakeEscapeApart)
{
    RecordingLine line;
    StatusLineProgress pumping(StatusLineProgress::kPumpOnReport, "Working");
    pumping.SetLine(&line);
    // The line set with SetLine is enough; the second argument may be null.
    pumping.OnProgress(5, nullptr);
    pumping.OnProgress(5, nullptr);
    EXPECT_EQ(line.shown, (std::vector<std::string>{"Working 5"}));
    EXPECT_EQ(line.pumps, 2);
    line.escapes = 1;
    EXPECT_FALSE(pumping.IsCancelled());
    EXPECT_EQ(line.escapes, 1);

    StatusLineProgress stoppable(StatusLineProgress::kEscapeCancels, "Cutting");
    stoppable.SetLine(&line);
    stoppable.OnProgress(10, nullptr);
    // Still the two pumps of the earlier sink: this one shows its text without pumping.
    EXPECT_EQ(line.pumps, 2);
    EXPECT_TRUE(stoppable.IsCancelled());
    EXPECT_EQ(line.escapes, 0);

    // Without a line nothing is shown and nothing cancels.
    StatusLineProgress lineless(StatusLineProgress::kAbortable);
    EXPECT_TRUE(lineless.OnProgress(50, nullptr));
    EXPECT_FALSE(lineless.IsCancelled());
}

}  // namespace
