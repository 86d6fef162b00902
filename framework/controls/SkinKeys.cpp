/*
 * Builds the path of a control's skin folder and reads typed records below it from the control's
 * container. The short, byte and int readers share ReadKey, which reports only a memory failure on
 * the control and leaves a missing key to the caller. ReadBlob is stricter and puts a code on the
 * control for every failure.
 */
#include "framework/controls/SkinKeys.h"

#include "framework/container/ResourceContainer.h"
#include "framework/windows/ControlFactory.h"

namespace SkinKeys {

namespace {

// Runs one read of the skin; a failure for want of memory marks the control.
template <class Read>
bool ReadKey(SkinControl& control, const String& path, Read read)
{
    ResourceContainer* skin = control.GetSkin();
    if (!skin)
        return false;
    // Checked before the read, since a path that could not be built would otherwise pass for a
    // missing key.
    if (path.GetError() == kErrorOutOfMemory) {
        control.SetError(kErrorOutOfMemory);
        return false;
    }
    const bool ok = read(*skin);
    // The container's code has to be looked at before ClearError wipes it.
    if (!ok && skin->GetError() == kErrorOutOfMemory)
        control.SetError(kErrorOutOfMemory);
    skin->ClearError();
    return ok;
}

}  // namespace

String Folder(SkinControl& control)
{
    const char* folder = ControlFactory::GetSkinFolder(control.GetType());
    String path;
    // Without a folder for the control's type the result is just ">".
    if (folder)
        path.Format(folder, control.GetName());
    path += ">";
    if (path.HasError())
        control.SetError(kErrorOutOfMemory);
    return path;
}

bool ReadShort(SkinControl& control, const String& path, int16_t& out)
{
    return ReadKey(control, path, [&](ResourceContainer& skin) { return skin.GetShort(path, out); });
}

bool ReadByte(SkinControl& control, const String& path, uint8_t& out)
{
    return ReadKey(control, path, [&](ResourceContainer& skin) { return skin.GetByte(path, out); });
}

bool ReadInt(SkinControl& control, const String& path, int32_t& out)
{
    return ReadKey(control, path, [&](ResourceContainer& skin) { return skin.GetInt(path, out); });
}

bool ReadBlob(SkinControl& control, const String& path, MemoryBuffer& out)
{
    ResourceContainer* skin = control.GetSkin();
    if (!skin || path.GetError() == kErrorOutOfMemory) {
        control.SetError(skin ? uint16_t(kErrorOutOfMemory) : uint16_t(kErrorBadSkin));
        return false;
    }
    if (skin->GetBlob(path, out))
        return true;
    // Copied before the container is cleared; a container that gives no code counts as a bad skin.
    control.SetError(skin->GetError() ? skin->GetError() : uint16_t(kErrorBadSkin));
    skin->ClearError();
    return false;
}

bool ReadRect(SkinControl& control, const String& base, ControlRect& out)
{
    const char* keys[4] = {"Rect Left", "Rect Top", "Rect Right", "Rect Bottom"};
    int32_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        int16_t v = 0;
        if (!ReadShort(control, base + keys[i], v))
            return false;
        // Going through uint16_t keeps large coordinates positive: a stored -1 becomes 65535. The
        // caller's rectangle is written only after all four reads succeed.
        values[i] = int32_t(uint16_t(v));
    }
    out = ControlRect{values[0], values[1], values[2], values[3]};
    return true;
}

}  // namespace SkinKeys
