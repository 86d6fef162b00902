#include "framework/windows/SkinElementLocator.h"

#include "framework/windows/SkinWindow.h"

bool SkinElementLocator::FindClientRect(SkinWindow& window, const char* name, RECT& rect)
{
    if (!name)
        return false;
    if (SkinControl* control = window.GetControl(window.FindControl(name))) {
        ControlRect r;
        control->GetRect(r);
        if (r.left != kUnsetCoord && r.right > r.left && r.bottom > r.top) {
            rect = RECT{r.left, r.top, r.right, r.bottom};
            return true;
        }
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!window.GetSkinRect(name, left, top, right, bottom))
        return false;
    rect = RECT{left, top, right, bottom};
    return true;
}

bool SkinElementLocator::FindScreenRect(SkinWindow& window, const char* name, RECT& rect)
{
    RECT frame{};
    if (!window.GetScreenRect(frame) || !FindClientRect(window, name, rect))
        return false;
    rect.left += frame.left;
    rect.right += frame.left;
    rect.top += frame.top;
    rect.bottom += frame.top;
    return true;
}

bool SkinElementLocator::FindScreenCentre(SkinWindow& window, const char* name, POINT& point)
{
    RECT rect{};
    if (!FindScreenRect(window, name, rect))
        return false;
    point = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return true;
}

LRESULT SkinElementLocator::AnswerLocateMessage(SkinWindow& window, WPARAM wParam, LPARAM lParam)
{
    const char* name = reinterpret_cast<const char*>(wParam);
    RECT* rect = reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr)
        return 0;
    return FindScreenRect(window, name, *rect) ? 1 : 0;
}
