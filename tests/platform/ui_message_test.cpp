/*
 * Checks in which order a message loop hands out posted messages, keys, paints and timers, and
 * what ends it. Tests open a window through the fixture, may put a handler for it in Handlers(),
 * and then pump with RunLoop or PeekedInOrder, reading the outcome from their own lists or from
 * Log(). Time is the driver's virtual clock, so timers come due by AdvanceClock or by a waiting
 * GetMessage and the expected ticks are exact. The death tests at the end cover loops that would
 * otherwise never return.
 */
#include "ui_fixture.h"

using namespace uitest;

namespace {

// A nested GetMessage loop, as a modal window runs one.
int RunLoop()
{
    MSG msg;
    // GetMessageA answers zero for WM_QUIT alone among the messages, and that message carries the
    // code given to PostQuitMessage in wParam, which becomes the result here.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// What PeekMessage hands out, one message after another (each dispatched),
// up to `count` of them.
std::vector<UINT> PeekedInOrder(size_t count)
{
    std::vector<UINT> order;
    MSG msg;
    // The count is tested first, so no message past the last one wanted is taken off the queue.
    // Dispatching matters too: a WM_PAINT stays pending until its window is validated, and without
    // it the same paint would come back on each turn.
    while (order.size() < count && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    return order;
}

}  // namespace

// WM_USER reaches the outer loop, whose handler starts an inner one. There WM_USER + 1 arrives
// with wParam 0 and quits with 0 + 2, so the inner loop answers 2 first. Only then is quit code 1
// posted, which ends the outer loop.
TEST_F(UiTest, NestedLoopsEachEndOnTheirOwnQuit)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    std::vector<int> exits;
    Handlers()[hwnd] = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (m == WM_USER) {
            // Posted before the inner loop starts, since it is what makes that loop end.
            PostMessageA(h, WM_USER + 1, 0, 0);
            exits.push_back(RunLoop());  // inner loop
            PostQuitMessage(1);
        }
        if (m == WM_USER + 1) {
            PostQuitMessage(static_cast<int>(w) + 2);
        }
        return false;
    };
    PostMessageA(hwnd, WM_USER, 0, 0);
    exits.push_back(RunLoop());
    EXPECT_EQ(exits, (std::vector<int>{2, 1}));
}

TEST_F(UiTest, PaintStaysPendingUntilTheWindowValidates)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    Handlers()[hwnd] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        r = 0;
        // Claiming the message keeps default processing from validating the window, so the next
        // peek has to find WM_PAINT again although the first one asked for PM_REMOVE.
        return m == WM_PAINT;  // handled without BeginPaint
    };
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, hwnd);

    // The message still holds the second WM_PAINT; with the handler gone, dispatching it reaches
    // default processing.
    Handlers().erase(hwnd);  // default processing validates
    DispatchMessageA(&msg);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(UiTest, PostedMessagesComeBeforePaintAndPaintBeforeTimers)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    // The sources are made ready in the reverse of the expected order: the window is unpainted
    // since it was shown, the timer comes due next and the message is posted last. Only priority
    // can give the order checked.
    SetTimer(hwnd, 5, 10, nullptr);
    qx::driver::AdvanceClock(10);
    PostMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(PeekedInOrder(3), (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

// A long operation that pumps finds only paint and timer messages waiting:
// the driver has its turn first, and the key it gives comes before them. A
// program that finds a message queued gets it without the driver's turn.
TEST_F(UiTest, InputGivenWhileAProgramPeeksComesBeforePaintAndTimers)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    SetTimer(hwnd, 5, 10, nullptr);
    qx::driver::AdvanceClock(10);
    std::vector<qx::driver::IdleContext> turns;
    qx::driver::SetIdleHook([&](qx::driver::IdleContext context) {
        turns.push_back(context);
        // The first turn gives a key, the later ones nothing. WM_USER is already queued and costs
        // no turn; the second peek takes turn one and gets the key, the third and fourth take
        // turns two and three and fall through to paint and timer. Hence three turns for four
        // messages.
        if (turns.size() > 1)
            return false;
        qx::driver::KeyDown(VK_ESCAPE);
        return true;
    });
    PostMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(PeekedInOrder(4), (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
    EXPECT_EQ(turns, (std::vector<qx::driver::IdleContext>(3, qx::driver::IdleContext::PeekMessage)));
}

TEST_F(UiTest, TimersFireWhenDueWithOnePendingPerId)
{
    HWND hwnd = MakeWindow("w", 0, 0, 10, 10);
    SetTimer(hwnd, 0xFFFF, 50, nullptr);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    qx::driver::AdvanceClock(500);  // ten periods late: still one message
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0xFFFFu);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    qx::driver::AdvanceClock(50);
    // Peeked without removal, so the tick is still waiting when the timer is killed; the last
    // check wants it withdrawn along with the timer.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_TRUE(KillTimer(hwnd, 0xFFFF));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(UiTest, GetMessageMovesTheClockToTheNextTimerAndTimersKeepRunningInNestedLoops)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    SetTimer(hwnd, 1, 100, nullptr);
    DWORD start = timeGetTime();
    std::vector<DWORD> ticks;
    int depth = 0;
    Handlers()[hwnd] = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        // Other messages go on to default processing. WM_PAINT needs that, as an unvalidated
        // window would keep the loop on paints and no timer would get its turn.
        if (m != WM_TIMER) {
            return false;
        }
        ticks.push_back(timeGetTime() - start);
        // A copy taken before the nested loop. When that loop returns, the list already holds four
        // ticks but this call still sees 2, so it does not post a second quit that would end the
        // outer loop before tick 500.
        size_t tick = ticks.size();
        if (tick == 2 && depth == 0) {
            ++depth;
            RunLoop();  // the timer keeps firing in here
            --depth;
        }
        // Tick 4 arrives in the inner loop and ends it; tick 5 arrives in the outer one, kills the
        // timer and ends that.
        if (tick == 4) {
            PostQuitMessage(0);
        }
        if (tick == 5) {
            KillTimer(h, 1);
            PostQuitMessage(0);
        }
        return true;
    };
    RunLoop();
    EXPECT_EQ(ticks, (std::vector<DWORD>{100, 200, 300, 400, 500}));
}

TEST_F(UiTest, SleepAndTheClockAreVirtualAndCanWrap)
{
    qx::driver::SetClock(0xFFFFFFF0u);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which a 32-bit clock keeps 0x10.
    Sleep(0x20);
    EXPECT_EQ(timeGetTime(), 0x10u);
    EXPECT_EQ(GetTickCount(), timeGetTime());
}

TEST_F(UiTest, TheIdleHookRunsWhenTheLoopHasNothingToDo)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    int turns = 0;
    qx::driver::SetIdleHook([&](qx::driver::IdleContext context) {
        EXPECT_EQ(context, qx::driver::IdleContext::GetMessage);
        // Turns one and two each post a message, and once it is dispatched the loop is idle again.
        // Turn three quits with 7, which leaves two WM_USER in the log.
        if (++turns == 3) {
            PostQuitMessage(7);
        } else {
            PostMessageA(hwnd, WM_USER, 0, 0);
        }
        return true;
    });
    EXPECT_EQ(RunLoop(), 7);
    EXPECT_EQ(CountOf(hwnd, WM_USER), 2u);
}

TEST_F(UiTest, TranslateMessageMakesCharactersAndControlCodes)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    // Key messages go to the window with the focus; without it no character would reach this
    // window's log.
    ASSERT_EQ(GetFocus(), hwnd);
    struct Case {
        int vk;
        bool shift;
        bool ctrl;
        int expected;
    };
    // Ctrl with a letter gives the letter's place in the alphabet, so C is 3 and V is 22. An
    // expected 0 means that the key makes no WM_CHAR at all, as with the arrow.
    const Case cases[] = {{'A', false, false, 'a'},
                          {'A', true, false, 'A'},
                          {'1', true, false, '!'},
                          {'A', false, true, 1},
                          {'C', false, true, 3},
                          {'V', false, true, 22},
                          {'X', false, true, 24},
                          {'Z', false, true, 26},
                          {VK_RETURN, false, false, 13},
                          {VK_BACK, false, false, 8},
                          {VK_OEM_MINUS, true, false, '_'},
                          {VK_LEFT, false, false, 0}};
    for (const Case& c : cases) {
        // Each case counts only its own characters, so those of the key before are dropped.
        Log().clear();
        qx::driver::Key(c.vk, c.shift, c.ctrl, false);
        qx::driver::Pump();
        std::vector<WPARAM> chars;
        for (const Received& r : Log()) {
            if (r.message == WM_CHAR) {
                chars.push_back(r.wParam);
            }
        }
        if (c.expected == 0) {
            EXPECT_TRUE(chars.empty()) << c.vk;
        } else {
            EXPECT_EQ(chars, (std::vector<WPARAM>{static_cast<WPARAM>(c.expected)})) << c.vk;
        }
    }
}

TEST_F(UiTest, KeyStateFollowsTheKeysAsTheirMessagesAreRetrieved)
{
    ShowNew("w", 0, 0, 10, 10);
    qx::driver::KeyDown(VK_SHIFT);
    // A key that is down sets the top bit, which makes the SHORT negative; zero or more means up.
    // The key is only queued here, so it does not count as down yet, nor after the PM_NOREMOVE
    // peek below. Taking the message off the queue is what changes both states.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    qx::driver::KeyUp(VK_SHIFT);
    qx::driver::Pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(UiTest, QueueStatusReportsQueuedKeys)
{
    ShowNew("w", 0, 0, 10, 10);
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_KEY)), 0);
    qx::driver::KeyDown(VK_ESCAPE);
    // The high word tells what is in the queue now, the low word what has arrived since the last
    // call. Asking does not consume the key, as the peek below still finds it.
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_KEY)), QS_KEY);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_ESCAPE));
}

using UiDeathTest = UiTest;

TEST_F(UiDeathTest, AnIdleLoopWithNothingLeftEndsTheRun)
{
    ShowNew("Lonely", 0, 0, 10, 10);
    // EXPECT_DEATH runs the loop in a child process and matches its error output, so this process
    // goes on. The pattern wants the window's title in the message as well.
    EXPECT_DEATH(RunLoop(), "no input, timer, answer or script step.*Lonely");
}

TEST_F(UiDeathTest, ARunawayLoopEndsTheRun)
{
    HWND hwnd = ShowNew("w", 0, 0, 10, 10);
    Handlers()[hwnd] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_USER) {
            // Each WM_USER posts its successor, so the queue never runs empty and the loop never
            // gets idle. The limit of 1000 messages stops it soon.
            PostMessageA(h, WM_USER, 0, 0);
            return true;
        }
        return false;
    };
    qx::driver::Limits limits;
    limits.messagesPerIdle = 1000;
    qx::driver::SetLimits(limits);
    PostMessageA(hwnd, WM_USER, 0, 0);
    EXPECT_DEATH(RunLoop(), "runaway message loop");
}

TEST_F(UiDeathTest, WaitingForeverOnTimersEndsTheRun)
{
    SetTimer(ShowNew("w", 0, 0, 10, 10), 1, 1000, nullptr);
    qx::driver::Limits limits;
    // Sixty periods of the 1000 ms timer. It always gives the loop something to wait for, so
    // running out of events could not end this run; only the limit on time passed does.
    limits.idleAdvanceMs = 60000;
    qx::driver::SetLimits(limits);
    EXPECT_DEATH(RunLoop(), "nothing but its timers");
}
