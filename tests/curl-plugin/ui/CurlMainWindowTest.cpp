// The main window opened by a Start: over the host's window, its closing
// paths and what they leave in the document and in plugin.conf.
#include "CurlMainWindowTestSupport.h"

using namespace mainwin;

namespace {

// These tests run the filter with its window open and then look at what remains: the document's
// pixels, the state of the host's window and the records in plugin.conf. Values that exist only
// while the window is open are copied out by the steps and checked after Run returns. Images are
// compared plane by plane, and a window missing from the driver's list yields an empty record,
// which fails the visibility check. Cancel and Apply leave different records behind, so several
// tests reopen plugin.conf, and one fills it before the window opens.
qx::driver::WindowInfo InfoOf(HWND hwnd)
{
    for (const qx::driver::WindowInfo& info : qx::driver::ListWindows())
        if (info.hwnd == hwnd)
            return info;
    return {};
}

bool SameImage(const HostImage& a, const HostImage& b)
{
    // Sizes are compared first because std::equal below reads as many samples from the second
    // plane as the first one has.
    if (a.PlaneCount() != b.PlaneCount() || a.PixelCount() != b.PixelCount())
        return false;
    for (int k = 0; k < a.PlaneCount(); ++k)
        if (!std::equal(a.Plane(k), a.Plane(k) + a.PixelCount(), b.Plane(k)))
            return false;
    return true;
}

// Besides the pixels, the host's window is checked: disabled while the dialog is up, enabled and
// active again afterwards.
TEST_F(MainWindowTest, OpensOverTheDisabledHostAndCancelWritesNothing)
{
    // A copy, taken before the filter can touch the target.
    const HostImage before = host.document.target;
    MainWindowSteps steps;
    qx::driver::WindowInfo shown;
    // Starts as true, the value that fails the check below, so a step that did not run cannot pass
    // for a disabled host.
    bool hostEnabled = true;
    steps.Add([&](CurlMainWindow& w) {
        shown = InfoOf(w.GetHwnd());
        hostEnabled = IsWindowEnabled(hostWindow.Handle()) != FALSE;
        // The defaults, as the controls show them.
        EXPECT_EQ(TextOf(w, "Main_Angle"), "330");
        EXPECT_EQ(TextOf(w, "Main_Level"), "25.0");
        EXPECT_EQ(TextOf(w, "Main_RadAngle"), "35");
        EXPECT_EQ(TextOf(w, "Main_Torsion"), "10.0");
        EXPECT_EQ(TextOf(w, "Main_Shading"), "75");
        EXPECT_EQ(SliderOf(w, "Main_Angle")->GetValue(), 330);
        // The slider counts half units, so level 25.0 stands at 50.
        EXPECT_EQ(SliderOf(w, "Main_Level")->GetValue(), 50);
        EXPECT_TRUE(w.IsReady());
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.owner, hostWindow.Handle());
    EXPECT_EQ(shown.rect.right - shown.rect.left, 736);
    EXPECT_EQ(shown.rect.bottom - shown.rect.top, 650);
    // Centred on the 1024 x 738 work area.
    EXPECT_EQ(shown.rect.left, (1024 - 736) / 2);
    EXPECT_FALSE(hostEnabled);
    EXPECT_TRUE(IsWindowEnabled(hostWindow.Handle()));
    EXPECT_EQ(GetActiveWindow(), hostWindow.Handle());
    EXPECT_TRUE(SameImage(host.document.target, before));

    ResourceContainer conf;
    ASSERT_TRUE(OpenConf(conf));
    int32_t left = 0;
    // The window's place is stored even after Cancel, while the parameters and view settings have
    // no record yet.
    EXPECT_TRUE(conf.GetInt(String("Windows Positions>MAIN>ROOT>Left"), left));
    EXPECT_EQ(left, shown.rect.left);
    EXPECT_EQ(conf.GetType(String("Values>AllCurlParams")), kNoRecord);
    EXPECT_EQ(conf.GetType(String("UI>ShowClipping")), kNoRecord);
}

// The result of Apply is compared with a second start that opens no window, so both ways must use
// the same parameters and give the same pixels.
TEST_F(MainWindowTest, ApplyWritesWhatAStartWithoutTheDialogWrites)
{
    const HostImage before = host.document.target;
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        TypeInto(w, "Main_Angle", "300");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](CurlMainWindow& w) {
        TypeInto(w, "Main_Level", "40");
        qx::driver::Key(VK_RETURN);
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_EQ(w.GetPlugin()->GetParams().angle, 300.0f);
        EXPECT_EQ(w.GetPlugin()->GetParams().level, 40.0f);
        ClickControl(w, "Main_Apply");
    });
    ASSERT_EQ(Run(steps), kHostNoError);
    EXPECT_EQ(stepsLeft, 0u);
    const HostImage applied = host.document.target;
    // Guards the comparison at the end: if Apply had changed nothing, two untouched images would
    // match as well.
    EXPECT_FALSE(SameImage(applied, before));
    const CurlParams stored = StoredParams();
    EXPECT_EQ(stored.angle, 300.0f);
    EXPECT_EQ(stored.level, 40.0f);

    // The same document again, without the dialog: the last-used parameters.
    host.document.target = before;
    // Turns the dialog off for the next start, which then has just the stored angle 300 and level
    // 40 to go by.
    host.settings.parameters = false;
    ASSERT_EQ(host.RunFilter(), kHostNoError);
    EXPECT_TRUE(SameImage(host.document.target, applied));
}

// Two starts: the first changes two view options, moves the window and applies; the second must
// open with all of that in place.
TEST_F(MainWindowTest, WindowPlaceAndViewSettingsAreRememberedAfterApply)
{
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        // A toggle: the clipping zone is shown by default, so choosing it once hides it. Real-time
        // preview goes from off to on in the same way.
        ChooseFromMenu("Show Clipping Zone");
        ClickControl(w, "Main_Options");
    });
    steps.Add([](CurlMainWindow& w) {
        ChooseFromMenu("Real-Time Preview");
        ClickControl(w, "Main_Options");
    });
    steps.Add([](CurlMainWindow& w) {
        EXPECT_FALSE(w.GetOptions().showClipping);
        EXPECT_TRUE(w.GetOptions().autoPreview);
        // Move the window by its caption.
        const POINT grip = ToScreen(w, 300, 20);
        qx::driver::Drag(grip.x, grip.y, grip.x - 100, grip.y - 40);
    });
    steps.Add([](CurlMainWindow& w) { ClickControl(w, "Main_Apply"); });
    ASSERT_EQ(Run(steps), kHostNoError);
    // An assertion, because the second start means nothing if the first did not get through its
    // steps.
    ASSERT_EQ(stepsLeft, 0u);

    RECT first{};
    MainWindowSteps again;
    again.Add([&](CurlMainWindow& w) {
        w.GetScreenRect(first);
        EXPECT_FALSE(w.GetOptions().showClipping);
        EXPECT_TRUE(w.GetOptions().autoPreview);
        EXPECT_EQ(w.GetOptions().backdropOpacity, 50);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(host.RunFilter(), kHostUserCanceled);
    // Centred, the window stands at 144, 44; the drag by -100, -40 takes it to 44, 4.
    EXPECT_EQ(first.left, (1024 - 736) / 2 - 100);
    EXPECT_EQ(first.top, (738 - 650) / 2 - 40);

    ResourceContainer conf;
    ASSERT_TRUE(OpenConf(conf));
    // Neither 0 nor 1, so a read that leaves the variable alone cannot look like a stored switch.
    uint8_t value = 9;
    EXPECT_TRUE(conf.GetByte(String("UI>ShowClipping"), value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(conf.GetByte(String("UI>AutoPreview"), value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(conf.GetByte(String("UI>ClippingColor_G"), value));
    // 228 is 0xE4, the green part of the default clipping colour: colours are stored one byte to a
    // component, also when they were not changed.
    EXPECT_EQ(value, 228);
}

// Each record is read on its own, so one that is out of range or of the wrong type does not affect
// the others.
TEST_F(MainWindowTest, StoredViewSettingsAreReadAndAnOverlargeOpacityIsHeld)
{
    {
        // Closed at the end of this block, before the window opens and reads the same file.
        ResourceContainer conf;
        ASSERT_TRUE(conf.Open(String(WindowsName(ConfPath()).c_str()), kCreate));
        ASSERT_TRUE(conf.CreateFolder(String("UI")));
        ASSERT_TRUE(conf.SetByte(String("UI>Backdrop_Opacity"), 250));
        ASSERT_TRUE(conf.SetByte(String("UI>Backdrop_Solid"), 1));
        ASSERT_TRUE(conf.SetByte(String("UI>Backdrop_SolidColor_R"), 10));
        ASSERT_TRUE(conf.SetByte(String("UI>ShowClipping"), 0));
        // A record of another type keeps the default.
        ASSERT_TRUE(conf.SetInt(String("UI>ClippingColor_G"), 7));
        ASSERT_TRUE(conf.Close());
    }
    MainWindowSteps steps;
    steps.Add([](CurlMainWindow& w) {
        // The stored 250 is held at 100, in the options and on the slider.
        EXPECT_EQ(w.GetOptions().backdropOpacity, 100);
        EXPECT_EQ(SliderOf(w, "Main_BDOpacity")->GetValue(), 100);
        EXPECT_TRUE(w.GetOptions().solidBackdrop);
        EXPECT_FALSE(w.GetOptions().showClipping);
        // Red is the lowest byte: the stored 10 appears as 0A, and the components without a record
        // keep FF.
        EXPECT_EQ(w.GetOptions().solidColor, 0xFFFFFF0Au);
        // Green is still E4, so the integer 7 stored under its name was not used.
        EXPECT_EQ(w.GetOptions().clippingColor, 0xFFE4E4FFu);
        ClickControl(w, "Main_Cancel");
    });
    EXPECT_EQ(Run(steps), kHostUserCanceled);
    EXPECT_EQ(stepsLeft, 0u);
}

}  // namespace
