#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/windows/SkinControl.h"

class ResourceContainer;

// Reading the small records of a control's skin folder; the container's
// error is cleared afterwards, a missing key being the caller's decision.
namespace SkinKeys {

// The control's skin folder with a trailing '>', e.g. "UIResources>Buttons>Main_Apply>".
String Folder(const SkinControl& control);

// "Rect Left", "Rect Top", "Rect Right", "Rect Bottom" below `base` (which
// ends in '>'), each a 16-bit record taken as unsigned.
[[nodiscard]] bool ReadRect(ResourceContainer* skin, const String& base, ControlRect& out);
[[nodiscard]] bool ReadShort(ResourceContainer* skin, const String& path, int16_t& out);
[[nodiscard]] bool ReadByte(ResourceContainer* skin, const String& path, uint8_t& out);
[[nodiscard]] bool ReadInt(ResourceContainer* skin, const String& path, int32_t& out);

}  // namespace SkinKeys
