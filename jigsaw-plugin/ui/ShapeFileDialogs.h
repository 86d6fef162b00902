#pragma once
#include "jigsaw-plugin/files/KnifeShape.h"

class SkinWindow;

// The Cutter's knife shapes in and out through the file dialogs: the shape
// files (.vxsh, the older 1.2 form read too) and the shape as an EPS or
// Illustrator drawing. A file that cannot be read or written is told over
// the owner; false then, and when the dialog is cancelled.
class ShapeFileDialogs {
public:
    [[nodiscard]] static bool Save(SkinWindow* owner, const KnifeShape& shape);
    [[nodiscard]] static bool SaveDrawing(SkinWindow* owner, const KnifeShape& shape, bool illustrator);
    [[nodiscard]] static bool Load(SkinWindow* owner, KnifeShape& shape);
};
