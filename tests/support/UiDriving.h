#pragma once
// Working a skinned window from a test as a user does, through the stand-in
// driver: find its controls, click, type, drag a slider, answer menus, file
// dialogs and message boxes, and read what the program showed. Positions
// come from the element locator, so any SkinWindow can be driven.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/SkinControl.h"
#include "framework/windows/SkinElementLocator.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"
#include "platform/sys_control.h"

namespace uitest {

// A name no other test process uses at the same time.
inline std::string UniqueName(const std::string& name)
{
    return name + "_" + std::to_string(::getpid());
}

inline uint32_t Rgba(int r, int g, int b, int a = 255)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// The visible top-level window of the given title, or null.
inline HWND FindVisible(const std::string& title)
{
    for (const qx::driver::WindowInfo& info : qx::driver::ListWindows())
        if (info.title == title && info.visible)
            return info.hwnd;
    return nullptr;
}

inline qx::driver::WindowInfo InfoOf(HWND hwnd)
{
    for (const qx::driver::WindowInfo& info : qx::driver::ListWindows())
        if (info.hwnd == hwnd)
            return info;
    return {};
}

// ---- Controls

// The control of that name and type; a test failure when there is none.
inline SkinControl* Find(SkinWindow& window, const char* name, uint8_t type)
{
    for (int32_t i = 0; i < window.GetControlCount(); ++i) {
        SkinControl* control = window.GetControl(i);
        if (control != nullptr && control->GetType() == type && std::string(control->GetName()) == name)
            return control;
    }
    ADD_FAILURE() << "no control " << name;
    return nullptr;
}

inline Edit* EditOf(SkinWindow& window, const char* name)
{
    return static_cast<Edit*>(Find(window, name, kControlEdit));
}

inline Slider* SliderOf(SkinWindow& window, const char* name)
{
    return static_cast<Slider*>(Find(window, name, kControlSlider));
}

inline std::string TextOf(SkinWindow& window, const char* editName)
{
    Edit* edit = EditOf(window, editName);
    return edit != nullptr ? edit->GetText().CStr() : std::string();
}

inline POINT ToScreen(SkinWindow& window, int32_t x, int32_t y)
{
    RECT rect{};
    window.GetScreenRect(rect);
    return POINT{rect.left + x, rect.top + y};
}

// The screen point at the middle of a control of that name and type.
inline POINT CentreOf(SkinWindow& window, const char* name, uint8_t type)
{
    RECT rect{};
    EXPECT_TRUE(SkinElementLocator::FindControlScreenRect(window, name, type, rect)) << "no control " << name;
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The screen point at the middle of a named element: a control, or the
// skin's rectangle of that name.
inline POINT CentreOf(SkinWindow& window, const char* element)
{
    POINT point{};
    EXPECT_TRUE(SkinElementLocator::FindScreenCentre(window, element, point)) << "no element " << element;
    return point;
}

inline void ClickControl(SkinWindow& window, const char* name, uint8_t type = kControlButton)
{
    const POINT p = CentreOf(window, name, type);
    qx::driver::Click(p.x, p.y);
}

inline void ClickElement(SkinWindow& window, const char* element, qx::driver::Button button = qx::driver::Button::Left)
{
    const POINT p = CentreOf(window, element);
    qx::driver::Click(p.x, p.y, button);
}

// Types into an edit box as a user does: a click gives it the focus and
// selects its text, typing replaces it.
inline void TypeInto(SkinWindow& window, const char* name, const std::string& text)
{
    ClickControl(window, name, kControlEdit);
    qx::driver::Type(text);
}

// The screen point of the slider's point that carries the value.
inline POINT SliderPointOnScreen(SkinWindow& window, const char* name, int32_t value)
{
    Slider* slider = SliderOf(window, name);
    if (slider == nullptr)
        return POINT{};
    const SliderPath& path = slider->GetPath();
    const int32_t index = path.IndexOfValue(value);
    const SliderPoint& point = path.GetPoint(uint16_t(index < 0 ? 0 : index));
    return ToScreen(window, point.x, point.y);
}

// Presses on the thumb, moves in steps and lets go over the value's point.
inline void DragSlider(SkinWindow& window, const char* name, int32_t value, int steps = 4)
{
    Slider* slider = SliderOf(window, name);
    if (slider == nullptr)
        return;
    const POINT from = SliderPointOnScreen(window, name, slider->GetValue());
    const POINT to = SliderPointOnScreen(window, name, value);
    qx::driver::Drag(from.x, from.y, to.x, to.y, steps);
}

// ---- System dialogs and menus

// The next popup menu is answered with the item of this text.
inline void ChooseFromMenu(const std::string& text)
{
    qx::driver::Answer answer;
    answer.text = text;
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, answer);
}

inline void CancelMenu()
{
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, qx::driver::Answer{});
}

// The next file dialog of the kind is answered with the file.
inline void AnswerFile(const char* kind, const std::filesystem::path& path)
{
    qx::driver::Answer answer;
    answer.result = 1;
    answer.text = qx_sys_windows_path(path.c_str());
    qx::driver::QueueAnswer(kind, answer);
}

inline void AnswerMessage()
{
    qx::driver::Answer ok;
    ok.result = IDOK;
    qx::driver::QueueAnswer(qx::driver::kMessageBox, ok);
}

// The items of the last menu shown: text, then "*" when ticked and "-" when
// greyed; separators as "|".
inline std::vector<std::string> LastMenu()
{
    const std::vector<qx::driver::JournalEntry> menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
    std::vector<std::string> items;
    if (menus.empty())
        return items;
    for (const qx::driver::JournalItem& item : menus.back().items) {
        if (item.separator) {
            items.push_back("|");
            continue;
        }
        items.push_back(item.text + (item.checked ? "*" : "") + (item.grayed ? "-" : ""));
    }
    return items;
}

inline std::string LastMessage()
{
    const std::vector<qx::driver::JournalEntry> boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    return boxes.empty() ? std::string() : boxes.back().Field("text");
}

// Every message box shown since the journal was cleared, as "caption: text".
inline std::vector<std::string> MessageBoxes()
{
    std::vector<std::string> texts;
    for (const qx::driver::JournalEntry& box : qx::driver::JournalOf(qx::driver::kMessageBox))
        texts.push_back(box.Field("caption") + ": " + box.Field("text"));
    return texts;
}

}  // namespace uitest
