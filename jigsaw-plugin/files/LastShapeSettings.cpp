/*
 * Keeps one knife shape as separate keys in a settings store. Save and Load share the count key
 * and build the anchor keys through AnchorKey, so a change of the key form affects both. Load
 * gives the caller either a complete stored shape or the default one, never a mixture.
 */
#include "jigsaw-plugin/files/LastShapeSettings.h"

#include <algorithm>

#include "framework/base/String.h"

namespace {

String AnchorKey(const char* axis, uint32_t index)
{
    String key;
    // Axis H and index 3 give "LastShape>H3", the folder and key form that kCountKey also uses.
    key.Format("LastShape>%s%u", axis, index);
    return key;
}

}  // namespace

bool LastShapeSettings::Save(ResourceContainer* store, const KnifeShape& shape)
{
    if (store == nullptr) {
        return false;
    }
    // An existing folder stays as it is.
    if (!store->CreateFolder(kFolder) && store->GetError() != kErrorPathExists) {
        return false;
    }
    const uint32_t count = std::min<uint32_t>(shape.count, KnifeShape::kMaxAnchors);
    if (!store->SetShort(kCountKey, int16_t(count))) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!store->SetDouble(AnchorKey("H", i), shape.points[i].h) ||
            !store->SetDouble(AnchorKey("U", i), shape.points[i].u) ||
            !store->SetDouble(AnchorKey("S", i), shape.s[i])) {
            return false;
        }
    }
    return true;
}

bool LastShapeSettings::Load(ResourceContainer* store, KnifeShape& shape)
{
    int16_t stored = 0;
    if (store == nullptr || !store->GetShort(kCountKey, stored)) {
        shape.SetDefault();
        return false;
    }
    KnifeShape read;
    // The cast to unsigned makes a negative count large: -1 becomes 65535 and is then limited to
    // 64, so the array bounds hold.
    read.count = uint8_t(std::min<uint32_t>(uint16_t(stored), KnifeShape::kMaxAnchors));
    for (uint32_t i = 0; i < read.count; ++i) {
        double h = 0.0, u = 0.0, s = 0.0;
        if (!store->GetDouble(AnchorKey("H", i), h) || !store->GetDouble(AnchorKey("U", i), u) ||
            !store->GetDouble(AnchorKey("S", i), s) || !KnifeShape::Sanitize(u, h, s)) {
            shape.SetDefault();
            return false;
        }
        read.points[i] = {h, u};
        read.s[i] = s;
        // Save does not store the selection, so each loaded anchor is marked selected here.
        read.selected[i] = 1;
    }
    shape = read;
    return true;
}
