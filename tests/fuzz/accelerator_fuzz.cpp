// libFuzzer target: the skin's accelerator table ("UIResources>Accelerators")
// read from a skin file opened without its digest check, every key looked
// up, and every record read and written again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSkin.h"
#include "framework/windows/AcceleratorRecord.h"
#include "framework/windows/SkinApp.h"
#include "platform/driver.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A record read, written and read again keeps its fields and its name.
void CheckRecord(const uint8_t* bytes)
{
    const AcceleratorRecord first = AcceleratorRecord::Read(bytes);
    Check(std::memchr(first.name, 0, AcceleratorRecord::kNameSize) != nullptr);
    uint8_t written[AcceleratorRecord::kSize];
    first.Write(written);
    const AcceleratorRecord second = AcceleratorRecord::Read(written);
    Check(first.ctrl == second.ctrl && first.alt == second.alt && first.shift == second.shift &&
          first.key == second.key && first.command == second.command && std::strcmp(first.name, second.name) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    for (size_t at = 0; at + AcceleratorRecord::kSize <= size; at += AcceleratorRecord::kSize)
        CheckRecord(data + at);

    // The first byte stores the table unpacked when odd, which the reader must refuse.
    const bool raw = size > 0 && (data[0] & 1) != 0;
    FuzzSkin skin("accelerator-fuzz");
    if (!skin.IsOpen() || !skin.Blob("UIResources>Accelerators", data, uint32_t(size), raw) || !skin.Close())
        return 0;
    qx::driver::Reset();
    SkinApp app;
    if (!app.OpenSkinFromFile(skin.Path(), false))
        return 0;
    if (!raw)
        Check(app.GetAcceleratorCount() == size / AcceleratorRecord::kSize);
    for (int key = 0; key < 256; ++key)
        for (int modifiers = 0; modifiers < 8; ++modifiers)
            app.FindAccelerator(uint8_t(key), modifiers & 1, modifiers & 2, modifiers & 4);
    app.CloseSkin();
    Check(app.GetAcceleratorCount() == 0);
    return 0;
}
