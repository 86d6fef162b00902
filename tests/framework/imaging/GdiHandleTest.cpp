/*
 * Follows the ownership of GDI objects held in GdiHandle by counting the driver's live handles
 * before, during and after a scope. Moves, resets and releases must leave one owner, and leaving
 * the scope must bring the count back to where it began. Device contexts get their own test, since
 * one from a window and one created in memory are given back by different calls.
 */
#include <gtest/gtest.h>

#include <utility>

#include "framework/imaging/GdiHandle.h"
#include "platform/driver.h"
#include "platform/win32.h"

namespace {

class GdiHandleTest : public ::testing::Test {
protected:
    void SetUp() override { qx::driver::Reset(); }
    void TearDown() override { qx::driver::Reset(); }

    static size_t Live() { return qx::driver::LiveGdiHandles(); }
};

}  // namespace

TEST_F(GdiHandleTest, OneOwnerFreesAnObjectOnce)
{
    const size_t before = Live();
    {
        GdiHandle<HRGN> first(CreateRectRgn(0, 0, 10, 10));
        ASSERT_TRUE(first);
        GdiHandle<HRGN> second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(Live(), before + 1);
        GdiHandle<HRGN> third(CreateRectRgn(0, 0, 5, 5));
        third = std::move(second);  // the 5 x 5 region goes
        EXPECT_EQ(Live(), before + 1);
        third.Reset(CreateRectRgn(1, 1, 2, 2));
        EXPECT_EQ(Live(), before + 1);
    }
    EXPECT_EQ(Live(), before);

    // A handle given away stays alive for its new owner.
    GdiHandle<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
    // After Release the wrapper is empty, so the Reset that follows must not delete the brush; the
    // test has to do that itself.
    HBRUSH given = brush.Release();
    brush.Reset();
    EXPECT_EQ(Live(), before + 1);
    EXPECT_TRUE(DeleteObject(given));
}

TEST_F(GdiHandleTest, ContextsGoBackWithTheCallOfTheirKind)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "handle target";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "handle target", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    const size_t before = Live();
    {
        auto screen = GdiHandle<HDC>::WindowDc(nullptr);
        const auto own = GdiHandle<HDC>::WindowDc(window);
        GdiHandle<HDC> memory(CreateCompatibleDC(screen.Get()));
        ASSERT_TRUE(screen && own && memory);
        // The way of giving a context back has to travel with the move, since screen is empty
        // afterwards and moved does the release.
        const GdiHandle<HDC> moved(std::move(screen));  // still given back with ReleaseDC
        EXPECT_EQ(Live(), before + 3);
    }
    EXPECT_EQ(Live(), before);
    EXPECT_FALSE(GdiHandle<HDC>::WindowDc(reinterpret_cast<HWND>(uintptr_t(0x7777))));  // no such window
    EXPECT_EQ(Live(), before);
}
