/*
 * Drives a PluginShell through FilterHost and checks which HostBridge handlers run and what comes
 * back in the result code and the filter record. A call from the host reaches the free function
 * Entry, goes on to the shell stored in g_shell, and ends in RecordingBridge, which notes the
 * selector and the owner window. SetUp has to set the global, the entry point and the document
 * before it begins the session that the tests call into. The tests steer a start through the
 * bridge's askRecord and startResult.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/host/HostBridge.h"
#include "framework/host/PluginShell.h"
#include "tools/filterhost/FilterHost.h"

namespace {

// A filter object that records which handlers ran.
class RecordingBridge : public HostBridge {
public:
    void OnAbout() override
    {
        calls.push_back(kFilterSelectorAbout);
        owner = GetOwnerWindow();
    }
    void OnParameters() override
    {
        calls.push_back(kFilterSelectorParameters);
        // The base handler has to run too: ParametersOnlyMarksTheDialog expects GetShowDialog() to
        // be true afterwards.
        HostBridge::OnParameters();
    }
    void OnPrepare() override { calls.push_back(kFilterSelectorPrepare); }
    void OnStart() override
    {
        calls.push_back(kFilterSelectorStart);
        owner = GetOwnerWindow();
        SetRecordInfoFlag(askRecord);
        SetResult(startResult);
    }
    void OnContinue() override { calls.push_back(kFilterSelectorContinue); }
    void OnFinish() override { calls.push_back(kFilterSelectorFinish); }

    std::vector<int16_t> calls;
    HWND owner = nullptr;
    bool askRecord = false;
    int16_t startResult = kHostNoError;
};

// Entry has no parameter that could carry the shell, so it is reached through this global. It
// points at a fixture member and is valid only while that test runs.
PluginShell* g_shell = nullptr;

void Entry(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    g_shell->Main(selector, record, data, result);
}

class PluginShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_shell = &shell;
        host.SetEntry(&Entry);
        ASSERT_TRUE(host.document.target.Create(kHostModeRGB, 8, 6, false));
        host.settings.filterCase = kFilterCaseFlatImageNoSelection;
        // An arbitrary handle value that the tests compare with the owner the bridge received.
        host.SetHostWindow(reinterpret_cast<HWND>(0x1234));
        ASSERT_TRUE(host.BeginSession()) << host.LastError();
    }
    void TearDown() override
    {
        if (host.InSession()) {
            EXPECT_TRUE(host.EndSession(false));
        }
    }

    bool RectsZero()
    {
        const FilterRecord& r = host.Record();
        const HostRect16 zero = {};
        auto same = [&](const HostRect16& a) {
            return a.top == zero.top && a.left == zero.left && a.bottom == zero.bottom && a.right == zero.right;
        };
        return same(r.inRect) && same(r.outRect) && same(r.maskRect);
    }

    RecordingBridge bridge;
    // Built from bridge, so bridge must stay declared above it.
    PluginShell shell{bridge};
    FilterHost host;
};

TEST_F(PluginShellTest, UnknownSelectorsAnswerBadParametersAndCallNothing)
{
    for (int16_t selector : {6, 7, -1, 1000})
        EXPECT_EQ(host.Call(selector), kHostBadParameters) << selector;
    EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(PluginShellTest, PrepareClearsBufferSpaceOnly)
{
    host.Record().bufferSpace = 5000;
    host.Record().maxSpace = 77777;
    EXPECT_EQ(host.Call(kFilterSelectorPrepare), kHostNoError);
    EXPECT_EQ(host.Record().bufferSpace, 0);
    EXPECT_EQ(host.Record().maxSpace, 77777);
    EXPECT_EQ(bridge.calls, (std::vector<int16_t>{kFilterSelectorPrepare}));
}

TEST_F(PluginShellTest, ParametersOnlyMarksTheDialog)
{
    EXPECT_EQ(host.Call(kFilterSelectorParameters), kHostNoError);
    EXPECT_TRUE(bridge.GetShowDialog());
}

TEST_F(PluginShellTest, StartOnAnUnsupportedModeFailsBeforeTheFilter)
{
    // inRect is filled again in each round because the refused start before it has zeroed the
    // rectangles.
    for (int16_t mode : {kHostModeIndexed, kHostModeLab, kHostModeBitmap}) {
        host.Record().imageMode = mode;
        host.Record().inRect = {1, 2, 3, 4};
        EXPECT_EQ(host.Call(kFilterSelectorStart), kHostBadMode) << mode;
        EXPECT_TRUE(RectsZero());
    }
    // The mode is valid again, so filterCase 9 alone must cause the refusal.
    host.Record().imageMode = kHostModeRGB;
    host.Record().filterCase = 9;
    EXPECT_EQ(host.Call(kFilterSelectorStart), kHostBadMode);
    EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(PluginShellTest, StartGivesTheOwnerAndRecordsTheDialogOnlyWhenAsked)
{
    host.Descriptor().recordInfo = kRecordDialogOptional;
    EXPECT_EQ(host.Call(kFilterSelectorStart), kHostNoError);
    EXPECT_EQ(bridge.owner, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(host.Descriptor().recordInfo, kRecordDialogOptional);

    // The request to record the dialog counts only when the start succeeds: with a cancelled
    // result recordInfo stays optional, and with kHostNoError it becomes required.
    bridge.askRecord = true;
    bridge.startResult = kHostUserCanceled;
    EXPECT_EQ(host.Call(kFilterSelectorStart), kHostUserCanceled);
    EXPECT_EQ(host.Descriptor().recordInfo, kRecordDialogOptional);

    bridge.startResult = kHostNoError;
    EXPECT_EQ(host.Call(kFilterSelectorStart), kHostNoError);
    EXPECT_EQ(host.Descriptor().recordInfo, kRecordDialogRequired);
    EXPECT_TRUE(RectsZero());
}

TEST_F(PluginShellTest, AboutTakesTheOwnerFromTheAboutRecord)
{
    EXPECT_EQ(host.RunAbout(), kHostNoError);
    EXPECT_EQ(bridge.owner, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(bridge.calls, (std::vector<int16_t>{kFilterSelectorAbout}));
}

}  // namespace
