// libFuzzer target: a window skin with every kind of skinned control and a
// font, its values written by the fuzzer (images, rectangles, path slider
// points, flags), opened as a skin beside the plug-ins is (no digest check)
// and worked with the mouse, the wheel and the keyboard.
//
// Input: records of [type u8][path u8][length u16 little-endian][bytes].
// Types: 0 packed blob, 1 unpacked blob, 2 short, 3 int, 4 byte (the values
// little-endian from the bytes, missing bytes zero).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSkin.h"
#include "SkinControlsLayout.h"
#include "framework/controls/Edit.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/StandardControls.h"
#include "framework/controls/StaticText.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"

namespace {

using skin_controls::Control;
using skin_controls::Controls;
using skin_controls::Paths;

// Reads up to the shorter of length and bytes, and leaves the rest zero: the bytes 34 12 (hex)
// give 0x1234, a lone 34 gives 0x0034. bytes may be 4 at most, or the shift would exceed the
// 32-bit value.
uint32_t LittleEndian(const uint8_t* data, uint32_t length, uint32_t bytes)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes && i < length; ++i)
        value |= uint32_t(data[i]) << (8 * i);
    return value;
}

// False when a record claims more bytes than remain. Records before it are already in the skin by
// then, so the caller must drop the skin.
bool WriteSkin(FuzzSkin& skin, const uint8_t* data, size_t size)
{
    const std::vector<std::string>& paths = Paths();
    size_t at = 0;
    // A tail of one to three bytes is too short for a record header; it is ignored and does not
    // count as a cut.
    while (at + 4 <= size) {
        const uint8_t type = data[at];
        const std::string& path = paths[data[at + 1] % paths.size()];
        const uint32_t length = uint32_t(data[at + 2]) | uint32_t(data[at + 3]) << 8;
        at += 4;
        // at never exceeds size here, so the subtraction cannot wrap.
        if (length > size - at)
            return false;
        const uint8_t* value = data + at;
        // The modulo gives every type byte a meaning: 7 writes a short, as 2 does. The path index
        // above wraps in the same way.
        switch (type % 5) {
        case skin_controls::kPacked: skin.Blob(path, value, length, false); break;
        case skin_controls::kUnpacked: skin.Blob(path, value, length, true); break;
        case skin_controls::kShort: skin.Short(path, int16_t(LittleEndian(value, length, 2))); break;
        case skin_controls::kInt: skin.Int(path, int32_t(LittleEndian(value, length, 4))); break;
        default: skin.Byte(path, uint8_t(LittleEndian(value, length, 1))); break;
        }
        at += length;
    }
    return true;
}

// Gives the controls that show text or a value something to draw. The casts rely on GetType naming
// the real class. font is null when the skin's font did not load, and the controls are still fed.
void Feed(SkinWindow& window, BitmapFont* font)
{
    for (int32_t id = 0; id < window.GetControlCount(); ++id) {
        SkinControl* control = window.GetControl(id);
        if (!control)
            continue;
        switch (control->GetType()) {
        case kControlEdit: {
            auto* edit = static_cast<Edit*>(control);
            edit->SetFont(font);
            edit->SetText("12.5 wide text that scrolls", false);
            break;
        }
        case kControlListBox: {
            auto* list = static_cast<ListBox*>(control);
            list->SetFont(font);
            for (int i = 0; i < 12; ++i)
                list->AddItem(i % 2 ? "Layer\twith tab" : "Background", uint8_t(i == 3), i, false);
            list->Select(2, 5, true, false, true, true, false);
            break;
        }
        case kControlStaticText: {
            auto* text = static_cast<StaticText*>(control);
            text->SetFont(font);
            text->AddTabStop(12);
            text->SetText("Curl\tAngle\nFold 45", 2, 1, 12);
            break;
        }
        case kControlProgressBar: static_cast<ProgressBar*>(control)->SetValue(47.5); break;
        default: break;
        }
    }
}

// The mouse sweeps the window first, then each control is worked, then the keyboard follows.
// Disabling comes last, because the steps before it are meant for enabled controls.
void Work(SkinWindow& window)
{
    const int32_t width = window.GetWidth();
    const int32_t height = window.GetHeight();
    // The added 1 keeps the step above zero for windows under six pixels, where the loop would
    // otherwise never end. A height of 90 gives a step of 16 and rows 0 to 80.
    for (int32_t y = 0; y <= height; y += height / 6 + 1)
        for (int32_t x = 0; x <= width; x += width / 6 + 1) {
            (void)window.HitDragArea(int16_t(x), int16_t(y));
            qx::driver::MouseMove(x, y);
        }
    qx::driver::Pump();
    for (int32_t id = 0; id < window.GetControlCount(); ++id) {
        SkinControl* control = window.GetControl(id);
        ControlRect r;
        if (!control)
            continue;
        control->GetRect(r);
        // A control without a placed, non-empty rectangle has no centre to click.
        if (r.left == kUnsetCoord || r.right <= r.left || r.bottom <= r.top)
            continue;
        const int32_t cx = (r.left + r.right) / 2;
        const int32_t cy = (r.top + r.bottom) / 2;
        qx::driver::Click(cx, cy);
        // The drag ends beyond the right and bottom edges, so the button is released outside the
        // control.
        qx::driver::Drag(cx, cy, r.right + 3, r.bottom + 2, 3);
        qx::driver::Wheel(cx, cy, 2);
        qx::driver::Wheel(cx, cy, -5);
        qx::driver::Pump();
    }
    qx::driver::Type("7-x\b");
    qx::driver::Key(0x25 /* left */, true);
    qx::driver::Key(0x27 /* right */);
    qx::driver::Pump();
    for (int32_t id = 0; id < window.GetControlCount(); ++id)
        if (SkinControl* control = window.GetControl(id))
            control->Enable(false);
    qx::driver::Pump();
}

}  // namespace

// Builds a skin file from the input, opens it through a SkinApp and runs one window on it:
// controls are added, fed, composed, shown and worked. Any step that fails skips the rest, but
// once the global app is set, the cleanup at the end is reached on each path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The static's initialiser runs the registration once per process, however many inputs follow.
    static const bool registered = (RegisterStandardControls(), true);
    (void)registered;
    FuzzSkin skin("skin-controls-fuzz");
    // A cut input leaves here, before the driver or the global app is touched, so there is nothing
    // to undo.
    if (!skin.IsOpen() || !WriteSkin(skin, data, size) || !skin.Close())
        return 0;

    qx::driver::Reset();
    SkinApp app;
    SkinApp::SetGlobal(&app);
    if (app.OpenSkinFromFile(skin.Path(), false)) {
        SkinWindow window;
        if (window.CreateFromSkin("Fuzz", 0, 0, nullptr)) {
            const int32_t fontId = window.LoadFont("F");
            for (const Control& c : Controls())
                window.AddControl(c.name, c.type);
            // A negative id means that the font did not load, and null is passed on instead.
            Feed(window, fontId >= 0 ? window.GetFont(fontId) : nullptr);
            window.ComposeRect();
            window.Show();
            Work(window);
            window.Destroy();
        }
    }
    // app is a local, so the global pointer must be cleared before it goes out of scope.
    SkinApp::SetGlobal(nullptr);
    qx::driver::Reset();
    return 0;
}
