#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/windows/SkinControl.h"

// Reading the small records of a control's skin folder; the container's
// error is cleared afterwards, a missing key being the caller's decision.
// A key or folder whose path memory could not be found for is no missing
// one: the control's code becomes kErrorOutOfMemory.
namespace SkinKeys {

// The control's skin folder with a trailing '>', e.g. "UIResources>Buttons>Main_Apply>".
String Folder(SkinControl& control);

// "Rect Left", "Rect Top", "Rect Right", "Rect Bottom" below `base` (which
// ends in '>'), each a 16-bit record taken as unsigned.
[[nodiscard]] bool ReadRect(SkinControl& control, const String& base, ControlRect& out);
[[nodiscard]] bool ReadShort(SkinControl& control, const String& path, int16_t& out);
[[nodiscard]] bool ReadByte(SkinControl& control, const String& path, uint8_t& out);
[[nodiscard]] bool ReadInt(SkinControl& control, const String& path, int32_t& out);
// A plain blob of the folder; the container's code when it cannot be read.
[[nodiscard]] bool ReadBlob(SkinControl& control, const String& path, MemoryBuffer& out);

}  // namespace SkinKeys
