#pragma once

#include "framework/container/ResourceContainer.h"
#include "jigsaw-plugin/files/KnifeShape.h"

// The shape the Cutter last cut with, kept in plugin.conf under
// "LastShape": "NodesCount" (i16) and "H%d", "U%d", "S%d" (doubles) for
// every anchor. Keys of anchors beyond a shorter shape stay in the file.
class LastShapeSettings {
public:
    static constexpr const char* kFolder = "LastShape";
    static constexpr const char* kCountKey = "LastShape>NodesCount";

    // False without a settings store; failures of the single keys are not
    // reported.
    [[nodiscard]] static bool Save(ResourceContainer* store, const KnifeShape& shape);
    // The stored shape with every anchor selected, or the default shape
    // (false) when there is no store or a key is missing, of another type
    // or holds a value that is not finite. U, H and S are clamped to their
    // ranges.
    [[nodiscard]] static bool Load(ResourceContainer* store, KnifeShape& shape);
};
