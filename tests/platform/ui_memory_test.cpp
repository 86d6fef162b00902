// The stand-in's window and drawing calls when the heap runs out: each
// answers as Windows does (its failure value, ERROR_NOT_ENOUGH_MEMORY), never
// with an exception, and works again once memory is back. Every allocation a
// call makes is failed in turn, until the call runs through without one.
#include <functional>

#include "support/FailingAllocator.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

// Since the loop runs the same case many times, each closure has to be repeatable: most make their
// own object and release it before they answer, and the others work on the windows and contexts
// made once for the whole test.
struct MemoryCase {
    const char* call;
    // Runs the call once: true when it succeeded.
    std::function<bool()> run;
};

// Bitmap info of a 32-bit top-down DIB.
BITMAPINFO DibInfo(int width, int height)
{
    // Value-initialising leaves the fields not set below at zero, among them biSizeImage, which
    // BI_RGB allows to be zero.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the first row in memory: DibInfo(120, 80) gives biHeight -80.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A font of its own size per call, so that its face and glyphs are made by
// that call and not found made by an earlier one.
HFONT FontOfHeight(int height)
{
    // A negative height asks for that character height, a positive one would mean the whole cell.
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
}

TEST_F(UiTest, WindowAndDrawingCallsAnswerFailureWhenMemoryRunsOut)
{
    // Everything shared is made before any allocation is failed, so that a failure inside the loop
    // belongs to the call under test and not to its setup.
    HWND window = ShowNew("memory", 10, 10, 300, 200);
    HWND layered = ShowNew("layered", 40, 40, 120, 80, nullptr, WS_EX_LAYERED);
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    BITMAPINFO info = DibInfo(120, 80);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    SelectObject(memoryDc, dib);
    HFONT drawFont = FontOfHeight(-37);
    HFONT measureFont = FontOfHeight(-41);
    HFONT metricsFont = FontOfHeight(-43);
    // The box of the MessageBoxA case is answered in advance, as no one is there to click it. The
    // answer is driver state, so the end of the test clears it again.
    qx::driver::SetDefaultAnswer(qx::driver::kMessageBox, qx::driver::Answer{});
    // Starts at the width the window was made with, and the SetWindowPos case adds 10 per run
    // (310, 320 and so on). Each run is thus a real resize; a repeated size would leave the call
    // nothing to do.
    int width = 300;

    const MemoryCase cases[] = {
        {"CreateDIBSection",
         [&] {
             BITMAPINFO big = DibInfo(640, 480);
             // A pointer that is not null beforehand shows that a failing call really writes null:
             // the check below wants handle and pixels both null or both set.
             void* pixels = reinterpret_cast<void*>(1);
             HBITMAP made = CreateDIBSection(memoryDc, &big, DIB_RGB_COLORS, &pixels, nullptr, 0);
             EXPECT_EQ(made == nullptr, pixels == nullptr);
             return made != nullptr && DeleteObject(made);
         }},
        {"CreateCompatibleBitmap",
         [&] {
             HBITMAP made = CreateCompatibleBitmap(windowDc, 640, 480);
             return made != nullptr && DeleteObject(made);
         }},
        {"CreateCompatibleDC",
         [&] {
             HDC made = CreateCompatibleDC(windowDc);
             return made != nullptr && DeleteDC(made);
         }},
        {"CreateWindowExA",
         [&] {
             HWND made = MakeWindow("made", 20, 20, 400, 300);
             return made != nullptr && DestroyWindow(made);
         }},
        {"SetWindowPos",
         [&] {
             width += 10;
             return SetWindowPos(window, nullptr, 0, 0, width, 200, SWP_NOMOVE | SWP_NOZORDER) != FALSE;
         }},
        {"DrawTextA",
         [&] {
             SelectObject(memoryDc, drawFont);
             RECT box{0, 0, 120, 80};
             return DrawTextA(memoryDc, "Memory allocation problem...", -1, &box, DT_LEFT) != 0;
         }},
        {"GetTextExtentPoint32A",
         [&] {
             SelectObject(memoryDc, measureFont);
             SIZE size{};
             return GetTextExtentPoint32A(memoryDc, "Wq", 2, &size) != FALSE;
         }},
        {"GetTextMetricsA",
         [&] {
             SelectObject(memoryDc, metricsFont);
             TEXTMETRICA metrics{};
             return GetTextMetricsA(memoryDc, &metrics) != FALSE;
         }},
        {"BitBlt", [&] { return BitBlt(windowDc, 5, 5, 120, 80, memoryDc, 0, 0, SRCCOPY) != FALSE; }},
        {"CombineRgn and SetWindowRgn",
         [&] {
             HRGN a = CreateRectRgn(0, 0, 100, 100);
             HRGN b = CreateRectRgn(50, 50, 150, 150);
             // The null checks stand first, so CombineRgn runs only on two real regions. It
             // answers the kind of region made, and ERROR is its zero for failure.
             const bool combined = a != nullptr && b != nullptr && CombineRgn(a, a, b, RGN_XOR) != ERROR;
             DeleteObject(b);
             if (!combined) {
                 // No window was given the region on this path, so it is still the test's to
                 // delete.
                 DeleteObject(a);
                 return false;
             }
             return SetWindowRgn(window, a, FALSE) != 0;  // takes the region on success only
         }},
        {"InvalidateRect",
         [&] {
             RECT area{3, 4, 50, 60};
             return InvalidateRect(window, &area, TRUE) != FALSE;
         }},
        {"UpdateLayeredWindow",
         [&] {
             SIZE size{120, 80};
             POINT from{0, 0};
             BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
             return UpdateLayeredWindow(layered, nullptr, nullptr, &size, memoryDc, &from, 0, &blend, ULW_ALPHA) !=
                    FALSE;
         }},
        {"PostMessageA",
         [&] {
             // The queue takes room for several messages at a time.
             for (int i = 0; i < 64; ++i) {
                 if (!PostMessageA(window, WM_USER + 7, 1, 2)) {
                     return false;
                 }
             }
             return true;
         }},
        {"SetTimer", [&] { return SetTimer(window, 9, 100, nullptr) != 0; }},
        {"CreatePopupMenu and AppendMenuA",
         [&] {
             HMENU menu = CreatePopupMenu();
             const bool appended = menu != nullptr && AppendMenuA(menu, MF_STRING, 5, "Memory allocation problem");
             // The menu goes whether or not the item could be appended; only a menu that was never
             // made is left out.
             if (menu != nullptr) {
                 DestroyMenu(menu);
             }
             return appended;
         }},
        {"MessageBoxA", [&] { return MessageBoxA(window, "Memory allocation problem...", "Error!", MB_OK) != 0; }},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.call);
        int failures = 0;
        // The skip count is how many allocations pass before one fails. A call that makes three
        // each time runs four times: skips 0, 1 and 2 each fail one, and skip 3 meets no failure
        // and ends the loop.
        for (long skip = 0;; ++skip) {
            // Bounds a call whose allocations never run out. Being an ASSERT, it leaves the whole
            // test, not just this case.
            ASSERT_LT(skip, 400) << "the call keeps allocating";
            bool succeeded = false;
            bool failed = false;
            // Cleared for each run, or the code left by the run before could satisfy the check on
            // ERROR_NOT_ENOUGH_MEMORY.
            SetLastError(0);
            {
                // The inner block limits the failing to the call itself, as the checks after it
                // need memory for their own messages. Both results are therefore kept in variables
                // outside it.
                failing_allocator::AllocationFails fails(skip);
                succeeded = c.run();
                failed = fails.Failed();
            }
            if (!failed) {
                EXPECT_TRUE(succeeded) << "with memory enough";
                break;
            }
            // A call may get by without the memory it was refused and still succeed. That is
            // accepted and merely not counted.
            if (!succeeded) {
                ++failures;
                EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY)) << "allocation " << skip;
            }
        }
        // Guards against a case that proves nothing: if the call never failed, its failure answer
        // was never looked at.
        EXPECT_GT(failures, 0) << "no allocation that failed made the call fail";
    }
    qx::driver::ClearDefaultAnswer(qx::driver::kMessageBox);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
}

}  // namespace
