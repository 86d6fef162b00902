// The main window when memory runs out while it is made: each buffer of
// 4 KB or more, from the skin's opening to the window on the screen, fails
// in turn (the skin's images and fonts, the sprites and the pictures: what a
// full address space refuses first; the framework's own test fails the small
// ones too). The window then opens, or the Start ends with -128 after
// "Memory allocation problem..." (once): a lack of memory never reads as a
// bare Cancel.
#include <string>
#include <vector>

#include "CurlMainWindowTestSupport.h"

using namespace mainwin;

namespace {

TEST_F(MainWindowTest, ABufferThatCannotBeHadWhileTheWindowIsMadeSaysSo)
{
    constexpr uint32_t kFrom = 4096;
    qx::driver::SetDefaultAnswer(qx::driver::kMessageBox, qx::driver::Answer{});
    int notShown = 0;
    uint32_t skip = 0;
    for (bool failed = true; failed; ++skip) {
        SCOPED_TRACE(testing::Message() << "allocation " << skip);
        qx::driver::ClearJournal();
        failed = false;
        bool armed = false;
        bool shown = false;
        plugin.beforeDialog = [&] {
            MemoryBuffer::FailAllocations(1, skip, kFrom);
            armed = true;
        };
        const auto disarm = [&] {
            failed = armed && MemoryBuffer::PendingFailures() == 0;
            MemoryBuffer::FailAllocations(0);
            armed = false;
        };
        MainWindowSteps steps;
        steps.Add([&](CurlMainWindow& w) {
            disarm();
            shown = true;
            ClickControl(w, "Main_Cancel");
        });
        const int16_t result = Run(steps);
        if (armed)
            disarm();
        EXPECT_EQ(result, kHostUserCanceled);
        if (shown)
            continue;
        ++notShown;
        EXPECT_EQ(MessageBoxes(), std::vector<std::string>{"Error!: Memory allocation problem..."});
    }
    EXPECT_GT(notShown, 0);
}

}  // namespace
