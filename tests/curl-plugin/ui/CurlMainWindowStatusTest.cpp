// The status line's hints and fades on the virtual clock, its progress line,
// and the high-quality preview.
#include <algorithm>
#include <fstream>

#include "CurlMainWindowTestSupport.h"
#include "curl-plugin/filter/CurlHints.h"

using namespace mainwin;

namespace {

// These tests move the pointer, the clock and the controls, and check what the status line says
// and how opaque it is. The hint last asked for is read from w.GetStatusLine(), while Status()
// gives the control that draws it; the two differ until the old text has faded out. Fades advance
// by timer ticks, one for each step that moves the clock, so a fade needs a run of steps. Progress
// text skips the fade and goes straight to the control. The remaining tests follow the
// high-quality preview and its percentages, refused picture files and the length of the hints.
constexpr const char* kApplyHint =
    "Click the button if you are satisfied with the effect and want to see it inside your host.";
constexpr const char* kEditHint =
    "Click and enter the desired value of the parameter. To confirm, press Enter. To cancel, press ESC.";
constexpr const char* kFrontHint = "Displays the content of the page's Front side.";
constexpr const char* kBackHint = "Displays the content of the page's Back side.";

// Gives the control itself, for the text and opacity on the screen at this moment; the status line
// object already holds the hint that is still to come.
StaticText* Status(CurlMainWindow& w)
{
    return static_cast<StaticText*>(Find(w, "Main_Status", kControlStaticText));
}

// One fade tick per idle turn: a timer fires once however far the clock moves.
void AddTicks(MainWindowSteps& steps, int count)
{
    for (int i = 0; i < count; ++i)
        steps.Add([](CurlMainWindow&) { qx::driver::AdvanceClock(CurlMainWindow::kFadePeriod); });
}

// Takes a point relative to the window and converts it, as the driver's pointer works in screen
// coordinates.
void MoveTo(CurlMainWindow& w, int32_t x, int32_t y)
{
    const POINT p = ToScreen(w, x, y);
    qx::driver::MouseMove(p.x, p.y);
}

// Fade state 2 is the old text going out, 1 the new text coming in and 0 at rest.
TEST_F(MainWindowTest, AHintFadesOutTheOldTextAndFadesInTheNew)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        const POINT p = CentreOf(w, "Main_Apply", kControlButton);
        qx::driver::MouseMove(p.x, p.y);
    });
    steps.Add([](CurlMainWindow& w) {
        // The new hint is known at once, but the control is still at full opacity with the old
        // text; the state is already 2.
        EXPECT_EQ(std::string(w.GetStatusLine().GetText().CStr()), kApplyHint);
        EXPECT_EQ(w.GetStatusLine().GetFadeState(), 2);
        EXPECT_EQ(Status(w)->GetTextOpacity(), 255);
        qx::driver::AdvanceClock(30);
    });
    // Four ticks to fade out, one to put the text in, seven to fade in.
    const int out[] = {190, 125, 60, 0};
    // Each tick takes 65 off: 255, 190, 125, 60, and then 0, as the value is held there instead of
    // going to -5. The index is captured by value because the loop has ended when the steps run.
    for (int i = 0; i < 4; ++i) {
        steps.Add([&out, i](CurlMainWindow& w) {
            EXPECT_EQ(Status(w)->GetTextOpacity(), out[i]) << "tick " << i + 1;
            // After the fourth check, at opacity 0, this advance is the fifth tick, the one that
            // exchanges the text.
            qx::driver::AdvanceClock(30);
        });
    }
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetStatusLine().GetFadeState(), 1);
        EXPECT_EQ(std::string(Status(w)->GetText().CStr()), kApplyHint);
    });
    AddTicks(steps, 7);
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(Status(w)->GetTextOpacity(), 255);
        // Full opacity alone does not end the fade; one more tick follows before the state is
        // checked to be 0.
        qx::driver::AdvanceClock(30);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetStatusLine().GetFadeState(), 0);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// The pointer goes from the front zone to the back zone, to an edit box, to an empty place and
// back to the box; each stop must give its own text.
TEST_F(MainWindowTest, ZonesAndControlsGiveTheirHints)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) { MoveTo(w, 60, 500); });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(std::string(w.GetStatusLine().GetText().CStr()), kFrontHint);
        // The remembered zone belongs to the class and not to one window, hence the static call.
        EXPECT_EQ(CurlStatusLine::GetRememberedZone(), 1);
    });
    // A whole fade: four ticks out, one to exchange the text, seven in and one to come to rest.
    AddTicks(steps, 13);
    steps.Add([](CurlMainWindow& w) {
        // Moving within the zone starts no new fade.
        EXPECT_EQ(w.GetStatusLine().GetFadeState(), 0);
        // Still in the front zone, so the hint stays the same and the state must still be 0 in the
        // next step.
        MoveTo(w, 70, 510);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetStatusLine().GetFadeState(), 0);
        MoveTo(w, 350, 520);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(std::string(w.GetStatusLine().GetText().CStr()), kBackHint);
        const POINT p = CentreOf(w, "Main_Shading", kControlEdit);
        qx::driver::MouseMove(p.x, p.y);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(std::string(w.GetStatusLine().GetText().CStr()), kEditHint);
        // 255 stands for no zone: a control's hint clears the remembered one, so entering the same
        // zone later counts as a change.
        EXPECT_EQ(CurlStatusLine::GetRememberedZone(), 255);
        // An empty place, then the same edit again.
        MoveTo(w, 440, 640);
    });
    steps.Add([](CurlMainWindow& w) {
        // The empty place replaces the hint, so coming back to the same box must bring its text up
        // again and not be taken for no change.
        EXPECT_EQ(std::string(w.GetStatusLine().GetText().CStr()), "Ready...");
        const POINT p = CentreOf(w, "Main_Shading", kControlEdit);
        qx::driver::MouseMove(p.x, p.y);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(std::string(w.GetStatusLine().GetText().CStr()), kEditHint);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// Calls ShowProgressText directly and checks the line in the same step, so no clock tick can come
// between.
TEST_F(MainWindowTest, ProgressLineShowsThePercentAndItsBar)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        w.ShowProgressText("HQ Rendering...", 50);
        const std::string line = Status(w)->GetText().CStr();
        // rfind with position 0 tests only the start of the line, so a result of 0 means that it
        // begins with this text.
        EXPECT_EQ(line.rfind("HQ Rendering... 50%\t->", 0), 0u) << line;
        // One bar for each percent: 50 here, and none at 0 % below.
        EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 50);
        EXPECT_EQ(Status(w)->GetTextOpacity(), 255);
        // The line stands at full opacity but in the fading-out state, so it is ready to give way
        // on the ticks that follow.
        EXPECT_EQ(w.GetStatusLine().GetFadeState(), 2);
        w.ShowProgressText("HQ Rendering...", 0);
        EXPECT_EQ(std::string(Status(w)->GetText().CStr()), "HQ Rendering... 0%\t->");
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// The quick picture is captured first and compared with the high-quality one; then a slider drag
// must bring the quick one back.
TEST_F(MainWindowTest, HighQualityPreviewReplacesTheQuickOneUntilTheNextChange)
{
    const RECT preview{42, 46, 408, 412};
    qx::driver::Image quick;
    MainWindowSteps steps;
    steps.Add([&](CurlMainWindow& w) {
        quick = qx::driver::CaptureWindow(w.GetHwnd());
        // The button can be used just while the quick picture is shown; it is disabled when the
        // high-quality one is up and enabled again after the change.
        EXPECT_TRUE(Find(w, "Main_Preview", kControlButton)->IsEnabled());
        ClickControl(w, "Main_Preview");
    });
    steps.Add([&](CurlMainWindow& w) {
        EXPECT_TRUE(w.GetLivePreview().IsHqShown());
        EXPECT_FALSE(Find(w, "Main_Preview", kControlButton)->IsEnabled());
        // The supersampled sheet differs from the quick one along its edges.
        const qx::driver::Image hq = qx::driver::CaptureWindow(w.GetHwnd());
        int changed = 0;
        for (int y = preview.top; y < preview.bottom; ++y)
            for (int x = preview.left; x < preview.right; ++x)
                changed += hq.Pixel(x, y) != quick.Pixel(x, y) ? 1 : 0;
        // A small threshold, since the two pictures show the same sheet and need to differ only
        // along its edges.
        EXPECT_GT(changed, 50);
        DragSlider(w, "Main_Shading", 60);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_FALSE(w.GetLivePreview().IsHqShown());
        EXPECT_TRUE(Find(w, "Main_Preview", kControlButton)->IsEnabled());
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// A file that cannot be used is refused when it is chosen, with its reason,
// and no partial percentage is left on the status line; a finished
// high-quality preview reports 100.
TEST_F(MainWindowTest, AFailedFileSaysWhyAndLeavesNoPercentageBehind)
{
    const std::filesystem::path folder = Folder();
    std::vector<uint8_t> cut = encoded::PngDeclaring(300, 300);
    // Twelve bytes are the size of the IEND chunk that ends a PNG, so the picture still declares
    // 300 x 300 but stops early.
    cut.resize(cut.size() - 12);
    std::ofstream(folder / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    // A greyscale picture of one pixel, refused for its colour mode and not for damage.
    const std::vector<uint8_t> grey = encoded::PngDeclaring(1, 1);
    std::ofstream(folder / "grey.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
    // Looks at the control's text and not at the hint, since progress is written straight to the
    // control.
    const auto noPercent = [](CurlMainWindow& w) {
        const std::string line = Status(w)->GetText().CStr();
        EXPECT_EQ(line.find('%'), std::string::npos) << line;
    };

    MainWindowSteps steps;
    steps.Add([&](CurlMainWindow& w) {
        AnswerFile(qx::driver::kOpenFile, folder / "cut.png");
        AnswerMessage();
        // Tried on the front side; the greyscale file is tried on the back, so each side shows
        // that it falls back to the background after a refusal.
        ChooseFromMenu("From File - Resize To Fit...");
        ClickControl(w, "Main_DefineFS");
    });
    steps.Add([&](CurlMainWindow& w) {
        EXPECT_EQ(LastMessage(), "Unknow file format or file corrupt...");
        EXPECT_EQ(w.GetPlugin()->GetParams().frontContent.kind, kContentBackground);
        noPercent(w);
        AnswerFile(qx::driver::kOpenFile, folder / "grey.png");
        AnswerMessage();
        ChooseFromMenu("From File - Tile...");
        ClickControl(w, "Main_DefineBS");
    });
    steps.Add([&](CurlMainWindow& w) {
        const auto boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
        // Must be an assertion that leaves the step, because back() below needs a box in the list.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes.back().Field("text"),
                  "Document and imgae in file are in different color modes.\nRendering will be canceled...");
        EXPECT_EQ(boxes.back().Field("caption"), "Warning!");
        EXPECT_EQ(w.GetPlugin()->GetParams().backContent.kind, kContentBackground);
        noPercent(w);
        // Last, because the completed preview leaves a percentage on the line, which noPercent
        // would reject.
        ClickControl(w, "Main_Preview");
    });
    steps.Add([](CurlMainWindow& w) {
        const std::string line = Status(w)->GetText().CStr();
        EXPECT_EQ(line.rfind("HQ Rendering... 100%", 0), 0u) << line;
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

// Every hint, laid out in the status line as the skin gives it, fits it.
TEST_F(MainWindowTest, EveryHintFitsTheStatusLine)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        StaticText* status = Status(w);
        // The text for no particular control goes first, followed by the whole hint table by
        // index, so a hint added to the table is tested without a change here.
        std::vector<std::string> texts = {CurlHints::Find("", "Main", 0)};
        for (uint32_t i = 0; i < CurlHints::GetCount(); ++i)
            texts.push_back(CurlHints::GetTextAt(i));
        for (const std::string& text : texts) {
            // Set directly in the control, without a fade, so each text can be laid out and
            // measured within this one step.
            status->UpdateText(text.c_str());
            EXPECT_TRUE(status->TextFits()) << text;
        }
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

}  // namespace
