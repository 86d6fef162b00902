#include "framework/controls/SkinKeys.h"

#include "framework/container/ResourceContainer.h"
#include "framework/windows/ControlFactory.h"

namespace SkinKeys {

String Folder(const SkinControl& control)
{
    const char* folder = ControlFactory::GetSkinFolder(control.GetType());
    String path;
    if (folder)
        path.Format(folder, control.GetName());
    return path + ">";
}

bool ReadShort(ResourceContainer* skin, const String& path, int16_t& out)
{
    if (!skin)
        return false;
    const bool ok = skin->GetShort(path, out);
    skin->ClearError();
    return ok;
}

bool ReadByte(ResourceContainer* skin, const String& path, uint8_t& out)
{
    if (!skin)
        return false;
    const bool ok = skin->GetByte(path, out);
    skin->ClearError();
    return ok;
}

bool ReadInt(ResourceContainer* skin, const String& path, int32_t& out)
{
    if (!skin)
        return false;
    const bool ok = skin->GetInt(path, out);
    skin->ClearError();
    return ok;
}

bool ReadRect(ResourceContainer* skin, const String& base, ControlRect& out)
{
    const char* keys[4] = {"Rect Left", "Rect Top", "Rect Right", "Rect Bottom"};
    int32_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        int16_t v = 0;
        if (!ReadShort(skin, base + keys[i], v))
            return false;
        values[i] = int32_t(uint16_t(v));
    }
    out = ControlRect{values[0], values[1], values[2], values[3]};
    return true;
}

}  // namespace SkinKeys
