// The Start both plug-ins run: its roads with and without the dialog, the
// host's result each step leaves and the request rectangles afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/host/PluginFilter.h"
#include "support/TempFolder.h"
#include "tools/filterhost/FilterHost.h"

namespace {

// A filter whose steps are told what to do and note that they ran; a step
// may leave a result code of its own before it answers.
class StepFilter : public PluginFilter {
public:
    // The mask request becomes part of the noted name, so the expected step lists also prove that
    // every Start asks for the mask.
    bool PrepareSource(bool buildMask) override
    {
        Note(buildMask ? "prepare+mask" : "prepare");
        return Answer(prepareOk, prepareCode);
    }

    bool showDialog = false;
    bool recordsDialog = false;
    bool prepareOk = true;
    int16_t prepareCode = kHostNoError;
    DialogOutcome outcome = DialogOutcome::kApplied;
    int16_t dialogCode = kHostNoError;
    bool applyOk = true;
    int16_t applyCode = kHostNoError;
    bool storeOpenWhenLoading = false;
    std::vector<std::string> steps;

protected:
    bool RecordsDialogRequired() const override { return recordsDialog; }
    bool LoadStartParams() override
    {
        // Settings come from the store, so it must already be open when this step runs. The test
        // reads the flag afterwards.
        storeOpenWhenLoading = GetConfigStore() != nullptr;
        Note("load");
        return showDialog;
    }
    DialogOutcome RunDialog() override
    {
        Note("dialog");
        // Leaves its code whatever the outcome, which lets a test combine a window that was not
        // built with a result of its own.
        SetResult(dialogCode);
        return outcome;
    }
    bool ApplyAfterDialog() override
    {
        Note("apply");
        return Answer(applyOk, applyCode);
    }
    bool ApplyRepeat() override
    {
        Note("repeat");
        return Answer(applyOk, applyCode);
    }
    void EndStart() override { Note("end"); }

private:
    // Adds a full stop to the step's name once none of the three request rectangles is pending.
    // "end." therefore means they were cleared before EndStart, and "end" that they were still
    // set.
    void Note(const char* step)
    {
        const FilterRecord* r = GetFilterRecord();
        const bool pending = r->inRect.right != 0 || r->outRect.right != 0 || r->maskRect.right != 0;
        steps.push_back(std::string(step) + (pending ? "" : "."));
    }
    // Band transfers leave 0 on their way: a step answers with its code.
    bool Answer(bool ok, int16_t code)
    {
        SetResult(code);
        return ok;
    }
};

// The host takes a plain function as entry, which cannot carry an object, so the filter and its
// folder reach it through these globals.
StepFilter* g_filter = nullptr;
std::string g_folder;

// Start as the shell hands it on, but without the shell's own clearing of
// the rectangles afterwards; a request is left pending before it.
void StartEntry(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    // Comes first, because GetFilterRecord below hands back the record given here.
    g_filter->SetCallRecords(selector, record, data, result);
    g_filter->SetPluginFolder(String(g_folder.c_str()));
    *result = kHostNoError;
    FilterRecord* r = g_filter->GetFilterRecord();
    // A right edge of 4 is what Note and RectsClear recognise as pending. Any clearing seen later
    // is therefore the work of OnStart.
    r->inRect = {0, 0, 4, 4};
    r->outRect = {0, 0, 4, 4};
    r->maskRect = {0, 0, 4, 4};
    g_filter->OnStart();
}

// Joins one filter to a host holding a small RGB layer. The session stays open for the whole test,
// so several Starts can follow each other in it.
class PluginFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are filled before the host gets the entry that reads them.
        g_filter = &filter;
        g_folder = folder.WindowsFolder();
        host.SetEntry(&StartEntry);
        ASSERT_TRUE(host.document.target.Create(kHostModeRGB, 8, 6, false));
        ASSERT_TRUE(host.BeginSession()) << host.LastError();
    }
    void TearDown() override
    {
        EXPECT_TRUE(host.EndSession(false));
        // OnStart leaves the store open, so it is closed here, while its folder still exists.
        EXPECT_TRUE(filter.CloseConfigStore());
    }

    bool RectsClear()
    {
        const FilterRecord& r = host.Record();
        return r.inRect.right == 0 && r.outRect.right == 0 && r.maskRect.right == 0;
    }

    TempFolder folder;
    StepFilter filter;
    FilterHost host;
};

using Steps = std::vector<std::string>;
using Outcome = PluginFilter::DialogOutcome;

// The whole road with nothing going wrong; the table below covers the exits.
TEST_F(PluginFilterTest, DialogRoadRunsTheWindowAndWritesBackAfterApply)
{
    filter.showDialog = true;
    EXPECT_EQ(host.Call(kFilterSelectorStart), kHostNoError);
    // The rectangles are still pending during the first four steps, and only "end." carries the
    // full stop.
    EXPECT_EQ(filter.steps, (Steps{"load", "prepare+mask", "dialog", "apply", "end."}));
    EXPECT_TRUE(filter.storeOpenWhenLoading);
    EXPECT_TRUE(RectsClear());
    // The filter did not ask for the dialog to be recorded, so the flag stays down.
    EXPECT_FALSE(filter.GetRecordInfoFlag());
}

// What each road leaves as the host's result when a step fails or the
// user cancels: -128 unless the step left a code of its own.
TEST_F(PluginFilterTest, ResultOfEachWayOut)
{
    // Each row sets what the steps answer and lists the steps that must run. A failed step skips
    // those after it, but "end" comes in every row. A failed preparation or a window that was not
    // built ends with the rectangles pending, and the other exits clear them first. A step that
    // fails with 0 still gives the host a cancel, while kHostMemoryFull passes through.
    const struct Case {
        const char* what;
        bool dialog;
        bool prepareOk;
        Outcome outcome;
        int16_t dialogCode;
        bool applyOk;
        int16_t applyCode;
        int16_t result;
        Steps steps;
    } cases[] = {
        {"source not prepared",
         true,
         false,
         Outcome::kApplied,
         0,
         true,
         0,
         kHostUserCanceled,
         {"load", "prepare+mask", "end"}},
        {"window not built",
         true,
         true,
         Outcome::kNotShown,
         0,
         true,
         0,
         kHostUserCanceled,
         {"load", "prepare+mask", "dialog", "end"}},
        {"window not built, its code kept",
         true,
         true,
         Outcome::kNotShown,
         kHostBadParameters,
         true,
         0,
         kHostBadParameters,
         {"load", "prepare+mask", "dialog", "end"}},
        {"cancelled",
         true,
         true,
         Outcome::kCancelled,
         kHostUserCanceled,
         true,
         0,
         kHostUserCanceled,
         {"load", "prepare+mask", "dialog", "end."}},
        {"write-back failed",
         true,
         true,
         Outcome::kApplied,
         0,
         false,
         0,
         kHostUserCanceled,
         {"load", "prepare+mask", "dialog", "apply", "end."}},
        {"write-back out of memory",
         true,
         true,
         Outcome::kApplied,
         0,
         false,
         kHostMemoryFull,
         kHostMemoryFull,
         {"load", "prepare+mask", "dialog", "apply", "end."}},
        {"repeat",
         false,
         true,
         Outcome::kApplied,
         0,
         true,
         0,
         kHostNoError,
         {"load", "prepare+mask", "repeat", "end."}},
        {"repeat not prepared",
         false,
         false,
         Outcome::kApplied,
         0,
         true,
         0,
         kHostUserCanceled,
         {"load", "prepare+mask", "end"}},
        {"repeat failed",
         false,
         true,
         Outcome::kApplied,
         0,
         false,
         0,
         kHostUserCanceled,
         {"load", "prepare+mask", "repeat", "end."}},
        {"repeat aborted by the host",
         false,
         true,
         Outcome::kApplied,
         0,
         false,
         kHostUserCanceled,
         kHostUserCanceled,
         {"load", "prepare+mask", "repeat", "end."}},
    };
    for (const Case& c : cases) {
        // One filter serves all rows, so the steps of the row before must go first.
        filter.steps.clear();
        filter.showDialog = c.dialog;
        filter.prepareOk = c.prepareOk;
        filter.outcome = c.outcome;
        filter.dialogCode = c.dialogCode;
        filter.applyOk = c.applyOk;
        filter.applyCode = c.applyCode;
        EXPECT_EQ(host.Call(kFilterSelectorStart), c.result) << c.what;
        EXPECT_EQ(filter.steps, c.steps) << c.what;
    }
}

// The flag is decided anew at every Start and not carried over from the last one.
TEST_F(PluginFilterTest, RecordInfoFlagIsWhatThePluginAsksEveryStart)
{
    // A leftover true from earlier, which a Start that does not ask for it has to take down.
    filter.SetRecordInfoFlag(true);
    host.Call(kFilterSelectorStart);
    EXPECT_FALSE(filter.GetRecordInfoFlag());
    filter.recordsDialog = true;
    filter.prepareOk = false;  // set before any step that can fail
    host.Call(kFilterSelectorStart);
    EXPECT_TRUE(filter.GetRecordInfoFlag());
}

// Without windows a Start that asks for the dialog cannot show one.
TEST_F(PluginFilterTest, BaseDialogIsNotShown)
{
    // Undoes the dialog step of StepFilter and goes back to the base class, whose answer is that
    // no window was shown. No "dialog" is noted for that reason.
    class Windowless : public StepFilter {
    protected:
        DialogOutcome RunDialog() override { return PluginFilter::RunDialog(); }
    };
    Windowless windowless;
    // Sends the host's next call to this filter in place of the fixture's.
    g_filter = &windowless;
    windowless.showDialog = true;
    EXPECT_EQ(host.Call(kFilterSelectorStart), kHostUserCanceled);
    EXPECT_EQ(windowless.steps, (Steps{"load", "prepare+mask", "end"}));
    // TearDown closes only the fixture's filter, so this one's store is closed here.
    EXPECT_TRUE(windowless.CloseConfigStore());
}

}  // namespace
