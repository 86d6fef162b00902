/*
 * Moves the preferences between the object's fields and a resource container. Two tables pair each
 * key's path with a pointer to the field it fills, one for single bytes and one for colours, and
 * both Read and Write walk them. A new preference of either kind therefore needs a field and one
 * table row.
 */
#include "jigsaw-plugin/files/JigsawPreferences.h"

#include "framework/base/ByteOrder.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"
#include "jigsaw-plugin/engine/OpacityPercent.h"

namespace {

constexpr uint32_t kColourSize = 4;
constexpr int32_t kMinPercent = 10;
constexpr int32_t kMaxPercent = 50;
constexpr uint8_t kMinOpacity = 25;
constexpr uint8_t kMaxOpacity = 127;

// The pointer to member is applied to the object at hand, so one constant table serves every
// instance.
struct ByteKey {
    const char* path;
    uint8_t JigsawPreferences::*value;
};
struct ColourKey {
    const char* path;
    uint32_t JigsawPreferences::*value;
};

const ByteKey kByteKeys[] = {
    {"Preferences>OnLoadZoom", &JigsawPreferences::fitOnLoad},
    {"Preferences>DelKnifeOpacity", &JigsawPreferences::delKnifeOpacity},
    {"Preferences>AlphaSolid", &JigsawPreferences::alphaSolid},
    {"Preferences>ExtAlphaSolid", &JigsawPreferences::extAlphaSolid},
};
const ColourKey kColourKeys[] = {
    {"Preferences>AlphaColor1", &JigsawPreferences::alphaColor1},
    {"Preferences>AlphaColor2", &JigsawPreferences::alphaColor2},
    {"Preferences>AlphaColorSolid", &JigsawPreferences::alphaColorSolid},
    {"Preferences>ExtAlphaColor1", &JigsawPreferences::extAlphaColor1},
    {"Preferences>ExtAlphaColor2", &JigsawPreferences::extAlphaColor2},
    {"Preferences>ExtAlphaColorSolid", &JigsawPreferences::extAlphaColorSolid},
};

}  // namespace

void JigsawPreferences::Read(ResourceContainer& store)
{
    for (const ByteKey& key : kByteKeys) {
        uint8_t value = 0;
        // The value goes through a local, so a failed lookup cannot disturb the field's default.
        if (store.GetByte(String(key.path), value))
            this->*key.value = value;
    }
    for (const ColourKey& key : kColourKeys) {
        MemoryBuffer blob;
        if (store.GetBlob(String(key.path), blob) && blob.GetSize() == kColourSize)
            this->*key.value = LoadLittleEndian32(blob.GetData());
    }
}

bool JigsawPreferences::Write(ResourceContainer& store) const
{
    (void)store.CreateFolder(String(kFolder));  // may be there already; the writes below report a refusing store
    // In the loops below the store call stands left of "&& ok", so one failed key does not keep
    // the later ones from being written.
    bool ok = true;
    for (const ByteKey& key : kByteKeys)
        ok = store.SetByte(String(key.path), this->*key.value) && ok;
    for (const ColourKey& key : kColourKeys) {
        uint8_t bytes[kColourSize];
        // Fixed byte order, whatever the processor: 0xFFC0C0C0 is stored as C0 C0 C0 FF.
        StoreLittleEndian32(bytes, this->*key.value);
        ok = store.SetBlob(String(key.path), bytes, kColourSize) && ok;
    }
    return ok;
}

// Only 10 to 49 reach the conversion; negative input falls under the lower limit.
uint8_t JigsawPreferences::PercentToOpacity(int32_t percent)
{
    if (percent < kMinPercent)
        return kMinOpacity;
    if (percent >= kMaxPercent)
        return kMaxOpacity;
    return uint8_t(OpacityPercent::ToByte(percent));
}
