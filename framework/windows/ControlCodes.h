#pragma once
#include <cstdint>

// The kind of a control: the type handed to SkinWindow::AddControl and sent
// with every notification.
enum ControlType : uint8_t {
    kControlNone = 0,
    kControlSlider = 1,
    kControlStaticImage = 2,
    kControlStaticText = 3,
    kControlProgressBar = 4,
    kControlButton = 5,
    kControlRadioButton = 6,
    kControlCheckBox = 7,
    kControlEdit = 8,
    kControlScrollBar = 9,
    kControlListBox = 10,
    kControlImageView = 11,
    kControlRuler = 12,
    kControlMenu = 255,  // marks a popup-menu choice, not a control
};

// What a control (or a menu, or an accelerator) reports to its window.
enum NotifyCode : uint16_t {
    kNotifyValueChanged = 256,
    kNotifyValueChanging = 261,
    kNotifyClicked = 272,
    kNotifyTextChanged = 288,
    kNotifyMenuCommand = 304,
    kNotifyZoomChanged = 320,
    kNotifyCursorPixel = 321,
    kNotifyViewRedrawn = 322,
    kNotifyViewScrolling = 323,
    kNotifyMouseMove = 336,
    kNotifyAccelerator = 336,
    kNotifyMouseDown = 337,
    kNotifyMouseUp = 338,
    kNotifyMouseWheel = 339,
    kNotifySelectionChanged = 352,
};

// The visual state a control draws, one skin image per state: buttons,
// sliders, scroll bars and list boxes draw normal, highlighted, pressed (an
// edit or a list box: focused) and disabled, buttons also pressed with the
// mouse outside; static texts and images only normal and disabled.
enum VisualState : uint8_t {
    kStateNormal = 1,
    kStateHighlighted = 2,
    kStatePressed = 4,
    kStateFocused = 4,
    kStateDisabled = 8,
    kStatePressedOut = 16,
};

// Control timer numbers; the window runs them as system timer
// kControlTimerBase + 10000 x number + control index.
enum ControlTimer : uint16_t {
    kTimerHoverCheck = 1,
    kTimerRepeatDelay = 2,
    kTimerRepeat = 3,
};
constexpr uint16_t kControlTimerBase = 32000;
