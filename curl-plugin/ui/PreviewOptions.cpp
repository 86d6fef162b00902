/*
 * Saves and restores the preview settings as single bytes and keeps the backdrop choices
 * exclusive. Save splits each colour into three bytes and Load puts them back into the current
 * value, so the alpha byte is neither stored nor changed. Neither reports failure to the caller.
 * The Use methods change only the flags in memory; storing them takes a separate Save.
 */
#include "curl-plugin/ui/PreviewOptions.h"

#include <utility>

#include "framework/container/ResourceContainer.h"

namespace {

// The stored settings, in the order they are written.
constexpr const char* kUiFolder = "UI";
// The part before the '>' must match the folder that Save creates. Renaming a key makes Load miss
// values already stored under the old name.
constexpr const char* kKeySolid = "UI>Backdrop_Solid";
constexpr const char* kKeySolidRed = "UI>Backdrop_SolidColor_R";
constexpr const char* kKeySolidGreen = "UI>Backdrop_SolidColor_G";
constexpr const char* kKeySolidBlue = "UI>Backdrop_SolidColor_B";
constexpr const char* kKeyOpacity = "UI>Backdrop_Opacity";
constexpr const char* kKeyClipping = "UI>ShowClipping";
constexpr const char* kKeyClipRed = "UI>ClippingColor_R";
constexpr const char* kKeyClipGreen = "UI>ClippingColor_G";
constexpr const char* kKeyClipBlue = "UI>ClippingColor_B";
constexpr const char* kKeyAutoPreview = "UI>AutoPreview";

// Index 0 is red, 1 green and 2 blue: 0xFFE4E4FF yields 0xFF, 0xE4 and 0xE4.
uint8_t ColorByte(uint32_t colour, int index)
{
    return static_cast<uint8_t>(colour >> (8 * index));
}

void SetColorByte(uint32_t& colour, int index, uint8_t value)
{
    const uint32_t shift = 8u * static_cast<uint32_t>(index);
    // Clears just the one byte before setting it: index 1 with 0x80 turns 0xFFE4E4FF into
    // 0xFFE480FF.
    colour = (colour & ~(0xFFu << shift)) | (uint32_t(value) << shift);
}

uint8_t Flag(uint8_t value)
{
    // Brings any nonzero stored byte to 1, so the flags keep to 0 or 1.
    return value != 0 ? 1 : 0;
}

// Each channel is read on its own, so a missing one keeps its current value while the others still
// load.
void LoadColor(ResourceContainer& store, const char* const (&keys)[3], uint32_t& colour)
{
    uint8_t value = 0;
    for (int i = 0; i < 3; ++i)
        if (store.GetByte(String(keys[i]), value))
            SetColorByte(colour, i, value);
}

}  // namespace

void PreviewOptions::Save(ResourceContainer& store) const
{
    // The window's look is a convenience: a store that cannot take it keeps the old one.
    if (!store.CreateFolder(String(kUiFolder)) && store.GetError() != kErrorPathExists)
        return;
    const std::pair<const char*, uint8_t> values[] = {
        {kKeySolid, solidBackdrop},
        {kKeySolidRed, ColorByte(solidColor, 0)},
        {kKeySolidGreen, ColorByte(solidColor, 1)},
        {kKeySolidBlue, ColorByte(solidColor, 2)},
        {kKeyOpacity, backdropOpacity},
        {kKeyClipping, showClipping},
        {kKeyClipRed, ColorByte(clippingColor, 0)},
        {kKeyClipGreen, ColorByte(clippingColor, 1)},
        {kKeyClipBlue, ColorByte(clippingColor, 2)},
        {kKeyAutoPreview, autoPreview},
    };
    for (const auto& [key, value] : values) {
        // The first failed write ends the save; values written before it stay in the store.
        if (!store.SetByte(String(key), value))
            return;
    }
}

void PreviewOptions::Load(ResourceContainer& store)
{
    uint8_t value = 0;
    // Sets the flag directly, without clearing the layer backdrops as UseSolidBackdrop does.
    if (store.GetByte(String(kKeySolid), value))
        solidBackdrop = Flag(value);
    LoadColor(store, {kKeySolidRed, kKeySolidGreen, kKeySolidBlue}, solidColor);
    // A damaged file must not push the blend past full strength.
    if (store.GetByte(String(kKeyOpacity), value))
        SetBackdropOpacity(value);
    if (store.GetByte(String(kKeyClipping), value))
        showClipping = Flag(value);
    LoadColor(store, {kKeyClipRed, kKeyClipGreen, kKeyClipBlue}, clippingColor);
    if (store.GetByte(String(kKeyAutoPreview), value))
        autoPreview = Flag(value);
    // Missing keys are normal here, so no error from them is left for the store's next user.
    store.ClearError();
}

void PreviewOptions::UseSolidBackdrop(bool on)
{
    // Turning a backdrop off touches only its own flag, so all three may end up off.
    solidBackdrop = on ? 1 : 0;
    if (on)
        activeLayerBackdrop = documentLayerBackdrop = 0;
}

void PreviewOptions::UseActiveLayerBackdrop(bool on)
{
    activeLayerBackdrop = on ? 1 : 0;
    if (on)
        documentLayerBackdrop = solidBackdrop = 0;
}

void PreviewOptions::UseDocumentLayerBackdrop(bool on)
{
    documentLayerBackdrop = on ? 1 : 0;
    if (on)
        activeLayerBackdrop = solidBackdrop = 0;
}
