/*
 * Answers questions about the run through the virtual Filter() alone, so without a filter object
 * they give null, zero or false.
 */
#include "jigsaw-plugin/ui/MainFrame.h"

#include "jigsaw-plugin/filter/JigsawFilter.h"

JigsawEngine* MainFrame::Engine() const
{
    return Filter() != nullptr ? &Filter()->GetEngine() : nullptr;
}

HostImageInfo* MainFrame::ImageInfo() const
{
    return Filter() != nullptr ? Filter()->GetImageInfo() : nullptr;
}

uint32_t MainFrame::PieceCount() const
{
    return Engine() != nullptr ? Engine()->GetPieceCount() : 0;
}

bool MainFrame::IsRgbDocument() const
{
    const HostImageInfo* info = ImageInfo();
    // Missing image info counts as not RGB.
    return info != nullptr && info->colorMode == kHostColorRgb;
}
