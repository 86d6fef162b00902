/*
 * Checks what programs learn about the screen, and what the driver lists about their windows. The
 * first test reads the default screen, replaces it by two monitors and looks rectangles up on
 * them; the second builds a main window with an owned shadow and a child control and reads them
 * back from ListWindows.
 */
#include "ui_fixture.h"

using namespace uitest;

TEST_F(UiTest, WorkAreaAndMonitorsAreConfigurable)
{
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 738);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);

    qx::driver::SetMonitors(
        {{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 570}}, {RECT{800, 0, 2080, 1024}, RECT{800, 0, 2080, 1000}}});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2080);
    struct Case {
        RECT rect;
        DWORD flags;
        LONG expectedWorkBottom;  // 0: no monitor
    };
    // The work area's bottom tells the monitors apart: 570 is the first, 1000 the second. The
    // rectangle from 700 to 1000 has 100 columns on the first and 200 on the second, so the second
    // wins.
    const Case cases[] = {
        {RECT{10, 10, 50, 50}, MONITOR_DEFAULTTONULL, 570},
        {RECT{700, 10, 1000, 50}, MONITOR_DEFAULTTONULL, 1000},  // more of it on the second
        {RECT{3000, 10, 3100, 50}, MONITOR_DEFAULTTONULL, 0},
        {RECT{3000, 10, 3100, 50}, MONITOR_DEFAULTTONEAREST, 1000},
        {RECT{-500, 700, -400, 800}, MONITOR_DEFAULTTOPRIMARY, 570},
    };
    for (const Case& c : cases) {
        HMONITOR monitor = MonitorFromRect(&c.rect, c.flags);
        if (c.expectedWorkBottom == 0) {
            EXPECT_EQ(monitor, nullptr);
            continue;
        }
        MONITORINFO info{};
        // GetMonitorInfoA reads the size to know which structure it was given, so it is set before
        // the call.
        info.cbSize = sizeof(info);
        ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
        EXPECT_EQ(info.rcWork.bottom, c.expectedWorkBottom);
    }
}

TEST_F(UiTest, TheWindowListShowsClassTitleOwnerAndState)
{
    HWND main = ShowNew("Main", 10, 20, 300, 200);
    HWND shadow = CreateWindowExA(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE, kClass, "Tarnell Shadow.",
                                  WS_POPUP, 2, 12, 322, 222, main, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "EDIT", "EditCtrl", WS_CHILD, 56, 106, 363, 19, main, nullptr, nullptr, nullptr);
    EnableWindow(main, FALSE);
    std::vector<qx::driver::WindowInfo> list = qx::driver::ListWindows();
    ASSERT_EQ(list.size(), 3u);
    // The list runs from the top down: an owned window stands above its owner, and a child follows
    // its parent.
    EXPECT_EQ(list[0].hwnd, shadow);
    EXPECT_TRUE(list[0].layered);
    EXPECT_FALSE(list[0].visible);
    EXPECT_EQ(list[0].owner, main);
    EXPECT_EQ(list[1].title, "Main");
    EXPECT_FALSE(list[1].enabled);
    EXPECT_EQ(list[1].rect.right, 310);
    EXPECT_EQ(list[2].className, "EDIT");
    EXPECT_EQ(list[2].parent, main);
    // Rectangles are in screen coordinates, also for a child: 10 of the parent plus 56.
    EXPECT_EQ(list[2].rect.left, 66);
    EXPECT_EQ(qx::driver::FindWindowByTitle("Tarnell Shadow."), shadow);
}
