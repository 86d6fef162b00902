// libFuzzer target: skin images of a window, a button and a static image,
// read from a skin the way the plug-ins read one lying beside them (no
// digest check), then hit-tested and drawn.
//
// Input: records of [slot u8][length u16 little-endian][decoded image bytes].
// The slot's low four bits pick the image's path; bit 7 stores the bytes
// unpacked, which the reader must refuse.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSkin.h"
#include "framework/controls/SkinImageSlot.h"
#include "framework/controls/StandardControls.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/ControlCodes.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinControl.h"
#include "framework/windows/SkinImageBlob.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"

namespace {

const char* const kPaths[] = {
    "UIResources>Windows>Fuzz>Background",
    "UIResources>Windows>Fuzz>Caption_Active",
    "UIResources>Windows>Fuzz>Caption_Inactive",
    "UIResources>Windows>Fuzz>Drag_Area",
    "UIResources>Buttons>B>Normal",
    "UIResources>Buttons>B>Highlighted",
    "UIResources>Buttons>B>Pressed",
    "UIResources>Buttons>B>Disabled",
    "UIResources>Buttons>B>Data",
    "UIResources>Static Images>S>Normal",
    "UIResources>Static Images>S>Disabled",
};
constexpr size_t kPathCount = sizeof kPaths / sizeof kPaths[0];

// Hands the skin's records to the container; false when the input is cut.
bool WriteSkin(FuzzSkin& skin, const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t slot = data[at];
        const uint32_t length = uint32_t(data[at + 1]) | uint32_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at)
            return false;
        skin.Blob(kPaths[(slot & 0x0F) % kPathCount], data + at, length, (slot & 0x80) != 0);
        at += length;
    }
    return true;
}

// Every image alone, through the control's reader, as masks and pictures.
void ReadImages(ResourceContainer& container)
{
    SkinControl control;
    (void)control.Create(nullptr, 0, String("probe"), &container);
    for (const char* path : kPaths) {
        for (uint32_t planes : {1u, 4u}) {
            SkinImageSlot slot;
            if (!slot.Load(control, String(path), "", planes))
                continue;
            const ControlRect& r = slot.GetRect();
            for (int32_t y : {r.top - 1, r.top, (r.top + r.bottom) / 2, r.bottom - 1, r.bottom})
                for (int32_t x : {r.left - 1, r.left, (r.left + r.right) / 2, r.right - 1, r.right})
                    (void)slot.MaskHit(x, y);
            for (uint32_t p = 0; p < planes; ++p)
                if (const uint8_t* plane = slot.GetPlane(p))
                    (void)*(volatile const uint8_t*)(plane + size_t(slot.GetWidth()) * slot.GetHeight() - 1);
            if (planes == 4 && slot.GetWidth() <= 512 && slot.GetHeight() <= 512) {
                Sprite sprite;
                ControlRect area = r;
                area.left -= 3;
                area.top -= 2;
                if (sprite.CreateRect(area.left, area.top, area.right + 1, area.bottom, kRgba))
                    slot.DrawInto(sprite, area);
            }
        }
    }
}

// The window and its controls, with the mouse moved and clicked over them.
void RunWindow()
{
    SkinWindow window;
    if (!window.CreateFromSkin("Fuzz", 0, 0, nullptr))
        return;
    window.AddControl("B", kControlButton);
    window.AddControl("S", kControlStaticImage);
    window.ComposeRect();
    window.Show();
    const int32_t width = window.GetWidth();
    const int32_t height = window.GetHeight();
    for (int32_t y = 0; y <= height; y += height / 5 + 1) {
        for (int32_t x = 0; x <= width; x += width / 5 + 1) {
            (void)window.HitDragArea(int16_t(x), int16_t(y));
            for (int32_t id = 0; id < window.GetControlCount(); ++id)
                if (SkinControl* control = window.GetControl(id))
                    control->HitTest(int16_t(x), int16_t(y));
            qx::driver::MouseMove(x, y);
        }
    }
    qx::driver::Pump();
    qx::driver::Click(width / 2, height / 2);
    qx::driver::Pump();
    window.Destroy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static const bool registered = (RegisterStandardControls(), true);
    (void)registered;
    FuzzSkin skin("skin-image-fuzz");
    if (!skin.IsOpen() || !WriteSkin(skin, data, size) || !skin.Close())
        return 0;

    qx::driver::Reset();
    SkinApp app;
    SkinApp::SetGlobal(&app);
    if (app.OpenSkinFromFile(skin.Path(), false)) {
        ReadImages(*app.GetSkinContainer());
        RunWindow();
    }
    SkinApp::SetGlobal(nullptr);
    return 0;
}
