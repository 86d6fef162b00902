#include "jigsaw-plugin/ui/CutterBase.h"

#include <algorithm>

#include "jigsaw-plugin/engine/KnifeSegment.h"

CutterBase::CutterBase()
{
    SetDefaultShape();
}

CutterBase::~CutterBase() = default;

bool CutterBase::Open(SkinWindow* /*owner*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CutterBase::LoadShape(uint32_t count, const float* u, const float* h, const float* s, bool /*clone*/)
{
    shape.count = std::min(count, kMaxAnchors);
    for (uint32_t i = 0; i < shape.count; ++i) {
        shape.u[i] = u[i];
        shape.h[i] = h[i];
        shape.s[i] = s[i];
        shape.selected[i] = 1;
    }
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
