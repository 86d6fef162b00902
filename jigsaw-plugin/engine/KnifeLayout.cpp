#include "jigsaw-plugin/engine/KnifeLayout.h"

bool KnifeLayout::SetCounts(uint16_t verticalLines, uint16_t horizontalLines)
{
    if (verticalLines > kMaxLines || horizontalLines > kMaxLines) {
        return false;
    }
    vLineCount = verticalLines;
    hLineCount = horizontalLines;
    knots.assign(KnotCount(vLineCount, hLineCount), GridNode{});
    vSegments.resize(VerticalCount(vLineCount, hLineCount));
    hSegments.resize(HorizontalCount(vLineCount, hLineCount));
    for (KnifeSegment& knife : vSegments) {
        knife.Reset();
    }
    for (KnifeSegment& knife : hSegments) {
        knife.Reset();
    }
    return true;
}

void KnifeLayout::SpaceEvenly(float* positions, uint16_t count)
{
    const float gap = 1.0f / float(count + 1);
    float position = 0.0f;
    for (uint16_t i = 0; i < count; ++i) {
        position += gap;
        positions[i] = position;
    }
}
