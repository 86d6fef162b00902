// System metrics, the work area and the monitors of the virtual screen.
#include <algorithm>
#include <climits>

#include "platform/UiDesktop.h"
#include "platform/win32.h"

namespace {

using qxui::Desk;

RECT VirtualScreen()
{
    const auto& monitors = Desk().monitors;
    RECT r = monitors.front().rect;
    for (const auto& m : monitors) {
        r.left = std::min(r.left, m.rect.left);
        r.top = std::min(r.top, m.rect.top);
        r.right = std::max(r.right, m.rect.right);
        r.bottom = std::max(r.bottom, m.rect.bottom);
    }
    return r;
}

// Monitor handles are their index + 1 shifted into pointer space.
HMONITOR MonitorHandle(size_t index)
{
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x7E000000 + index * 4 + 4));
}

long long DistanceSquared(const RECT& a, const RECT& b)
{
    long long dx = 0;
    long long dy = 0;
    if (a.right <= b.left)
        dx = b.left - a.right + 1;
    else if (b.right <= a.left)
        dx = a.left - b.right + 1;
    if (a.bottom <= b.top)
        dy = b.top - a.bottom + 1;
    else if (b.bottom <= a.top)
        dy = a.top - b.bottom + 1;
    return dx * dx + dy * dy;
}

long long Overlap(const RECT& a, const RECT& b)
{
    long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

int GetSystemMetrics(int index)
{
    const RECT& primary = Desk().monitors.front().rect;
    const RECT& work = Desk().monitors.front().work;
    RECT v = VirtualScreen();
    switch (index) {
    case SM_CXSCREEN: return primary.right - primary.left;
    case SM_CYSCREEN: return primary.bottom - primary.top;
    case SM_CXVSCROLL: return 16;
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXFULLSCREEN: return work.right - work.left;
    case SM_CYFULLSCREEN: return work.bottom - work.top - 18;
    case SM_SWAPBUTTON: return 0;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_XVIRTUALSCREEN: return v.left;
    case SM_YVIRTUALSCREEN: return v.top;
    case SM_CXVIRTUALSCREEN: return v.right - v.left;
    case SM_CYVIRTUALSCREEN: return v.bottom - v.top;
    case SM_CMONITORS: return static_cast<int>(Desk().monitors.size());
    default: return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT)
{
    if (action == SPI_GETWORKAREA && data != nullptr) {
        *static_cast<RECT*>(data) = Desk().monitors.front().work;
        return TRUE;
    }
    return FALSE;
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags)
{
    if (rect == nullptr) {
        return nullptr;
    }
    const auto& monitors = Desk().monitors;
    size_t best = 0;
    long long bestOverlap = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        long long overlap = Overlap(*rect, monitors[i].rect);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    if (bestOverlap > 0) {
        return MonitorHandle(best);
    }
    if (flags == MONITOR_DEFAULTTONULL) {
        return nullptr;
    }
    if (flags == MONITOR_DEFAULTTOPRIMARY) {
        return MonitorHandle(0);
    }
    long long bestDistance = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        long long distance = DistanceSquared(*rect, monitors[i].rect);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return MonitorHandle(best);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    RECT r{point.x, point.y, point.x + 1, point.y + 1};
    return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    RECT r;
    if (!GetWindowRect(hwnd, &r)) {
        return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
    }
    if (r.right <= r.left)
        r.right = r.left + 1;
    if (r.bottom <= r.top)
        r.bottom = r.top + 1;
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info)
{
    const auto& monitors = Desk().monitors;
    uintptr_t value = reinterpret_cast<uintptr_t>(monitor);
    if (info == nullptr || info->cbSize < sizeof(MONITORINFO) || value < 0x7E000004) {
        return FALSE;
    }
    size_t index = (value - 0x7E000004) / 4;
    if (index >= monitors.size()) {
        return FALSE;
    }
    info->rcMonitor = monitors[index].rect;
    info->rcWork = monitors[index].work;
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
