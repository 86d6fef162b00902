#pragma once
#include "jigsaw-plugin/files/KnifeShape.h"

// Where the Presets Manager sends a shape: the Cutter that opened it.
class ShapeTarget {
public:
    virtual ~ShapeTarget() = default;
    // clone: the shape goes to the Cutter as a new clone of its knives.
    virtual void LoadShape(const KnifeShape& shape, bool clone) = 0;
};
