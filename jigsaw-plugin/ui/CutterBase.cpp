/*
 * Supplies the editor's windowless defaults: construction and SetDefaultShape both pass a
 * KnifeSegment's default through LoadShape into the shape, and Open succeeds without building
 * anything.
 */
#include "jigsaw-plugin/ui/CutterBase.h"

#include <algorithm>

#include "jigsaw-plugin/engine/KnifeSegment.h"

CutterBase::CutterBase()
{
    // While this constructor runs, the virtual LoadShape resolves to this class's version, so a
    // derived override is not called here.
    SetDefaultShape();
}

CutterBase::~CutterBase() = default;

bool CutterBase::Open(SkinWindow* /*owner*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CutterBase::LoadShape(uint32_t count, const float* u, const float* h, const float* s, bool /*clone*/)
{
    shape.Load(count, u, h, s);
}

void CutterBase::CloseQuietly()
{
    if (!IsDestroyed())
        SkinWindow::Destroy();
}

void CutterBase::SetDefaultShape()
{
    KnifeSegment knife;
    knife.SetDefaultShape();
    LoadShape(knife.anchorCount, knife.u, knife.h, knife.s, false);
}

void CutterBase::TakeLayoutSettings(const KnifeLayout& layout)
{
    // Lines separate pieces, so 3 vertical lines make 4 columns.
    columns = uint16_t(layout.vLineCount + 1);
    rows = uint16_t(layout.hLineCount + 1);
    // Larger values stop at 65535 instead of wrapping around in 16 bits.
    knifeThickness = uint16_t(std::min<uint32_t>(layout.knifeThickness, 0xFFFF));
    knobSize = uint16_t(std::min<uint32_t>(layout.knobSize, 0xFFFF));
    antiAliasing = layout.antiAliasing;
}
