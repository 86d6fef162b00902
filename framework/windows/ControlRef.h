#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/windows/SkinControl.h"

// A window's typed hold on one of its controls: the control and its id (its
// index in the window's list) in one object, in place of an id kept beside a
// cast pointer. A ref binds only to a control of its class T or of a class
// derived from it; anything else leaves it unbound. An unbound ref gives
// null and matches no id. Refs do not own: the window owns its controls, and
// a ref is not used after the window destroyed them.
//
// In a window:
//
//     ControlRef<Button> m_ok;
//     ControlRef<ListBox> m_list;
//
//     // OnCreate: the control table makes the controls in order and binds
//     // the refs; a control the skin lacks, or a kind that is not the ref's
//     // class, fails the table.
//     const ControlEntry controls[] = {
//         {"Layers_Ok", kControlButton, m_ok},
//         {"Layers_List", kControlListBox, m_list},
//     };
//     if (!AddControls(controls))
//         return false;
//     m_list->SetFont(GetFont(m_listFont));
//
//     // OnControlNotify: which control spoke.
//     if (m_ok.Is(id)) ...
//
//     // A control made another way, or a sibling found by id.
//     m_view.Bind(GetControl(AddControlObject(&view)));
class ControlRefBase {
public:
    // Whether a control is of the ref's class.
    using KindCheck = bool (*)(SkinControl* control);

    // The control's index in its window, -1 when unbound.
    int32_t Id() const { return m_id; }
    bool IsBound() const { return m_control != nullptr; }
    explicit operator bool() const { return IsBound(); }
    // Whether a notified id is this ref's control.
    bool Is(int32_t id) const { return m_control != nullptr && id == m_id; }
    void Reset()
    {
        m_control = nullptr;
        m_id = -1;
    }

protected:
    ControlRefBase() = default;
    // Binds the control when it passes the check; otherwise the ref is unbound.
    bool BindChecked(SkinControl* control, KindCheck check)
    {
        Reset();
        if (control == nullptr || !check(control))
            return false;
        m_control = control;
        m_id = control->GetId();
        return true;
    }

    SkinControl* m_control = nullptr;
    int32_t m_id = -1;

    // The window's control table binds refs of any class through the check it was given.
    friend class SkinWindow;
};

template <class T>
class ControlRef : public ControlRefBase {
public:
    static bool IsKindOf(SkinControl* control) { return dynamic_cast<T*>(control) != nullptr; }

    // Binds a control made another way; false, and unbound, when it is null or not a T.
    bool Bind(SkinControl* control) { return BindChecked(control, &IsKindOf); }

    T* Get() const { return static_cast<T*>(m_control); }
    T* operator->() const { return Get(); }
};

// The index of the ref in `refs` that is the notified control, or -1.
template <class T, size_t N>
int FindControlRef(const ControlRef<T> (&refs)[N], int32_t id)
{
    for (size_t i = 0; i < N; ++i)
        if (refs[i].Is(id))
            return int(i);
    return -1;
}
