/*
 * Drives the progress sinks against a status line that records what it is shown. A sink gets the
 * line as its user value and passes on text and percentage when the percentage changes. Only the
 * abortable sink also pumps paint messages and looks for Escape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curl-plugin/ui/AbortableStatusProgress.h"
#include "curl-plugin/ui/HqRenderProgress.h"
#include "curl-plugin/ui/StatusLine.h"
#include "curl-plugin/ui/StatusProgress.h"

namespace {

class RecordingLine : public StatusLine {
public:
    void ShowProgressText(const char* text, uint8_t percent) override
    {
        shown.push_back(std::string(text) + " " + std::to_string(percent));
    }
    void PumpPaintMessages() override { ++pumps; }
    bool TakeEscape() override
    {
        // Counts the presses still waiting; each successful take uses up one.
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
    StatusProgress status;
    status.SetUserValue(&line);
    status.SetText("Opening File: Reading");
    status.OnProgress(0, &line);  // the first report shows even at 0
    status.OnProgress(42, &line);
    // The repeated 42 adds no entry. The new text set next appears only with the following report,
    // at 43.
    status.OnProgress(42, &line);
    status.SetText("Opening File: Processing");
    status.OnProgress(43, &line);
    HqRenderProgress hq;
    hq.SetUserValue(&line);
    hq.OnProgress(50, &line);
    const std::vector<std::string> expected = {"Opening File: Reading 0", "Opening File: Reading 42",
                                               "Opening File: Processing 43", "HQ Rendering... 50"};
    EXPECT_EQ(line.shown, expected);
}

TEST(StatusSinks, OnlyTheAbortableSinkTakesEscapeAndOnlyOnce)
{
    RecordingLine line;
    line.escapes = 1;
    HqRenderProgress hq;
    hq.SetUserValue(&line);
    // Neither Cancel nor the waiting Escape has an effect on this sink, and the press stays on the
    // line.
    hq.Cancel();
    EXPECT_FALSE(hq.IsCancelled());
    EXPECT_EQ(line.escapes, 1);

    AbortableStatusProgress abortable;
    abortable.SetUserValue(&line);
    abortable.SetText("Exporting: Rendering");
    abortable.OnProgress(10, &line);
    EXPECT_EQ(line.pumps, 1);
    // Asking uses up the press: the first call returns true and the second false, so a caller must
    // act on the first true.
    EXPECT_TRUE(abortable.IsCancelled());
    EXPECT_FALSE(abortable.IsCancelled());
}

} // namespace
