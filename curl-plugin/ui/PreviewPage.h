#pragma once
#include <cstdint>

#include "curl-plugin/PageContent.h"
#include "framework/base/BaseObject.h"
#include "framework/imaging/PlanarImage.h"

// The page at preview scale and what each side of the sheet shows there:
// the scaled source, the two side images (content, flips, then the paper's
// show-through; the front's alpha becomes the sheet's), and the loaded file
// or layer content of each side, kept apart so that a side can be rebuilt
// without loading again.
class PreviewPage : public BaseObject {
public:
    PreviewPage();

    // Nearest integer, exact halves toward zero (2.5 gives 2, -2.5 gives -2).
    // The page size in the preview: the diagonal fits the preview height less
    // 6; never enlarged, each side at least 1.
    static void ComputeSize(int32_t sourceWidth, int32_t sourceHeight, int32_t previewHeight, int32_t& width,
                            int32_t& height);

    // Creates the page-sized images; false (error 1 or 17) when they cannot be had.
    [[nodiscard]] bool Create(int32_t sourceWidth, int32_t sourceHeight, int32_t previewHeight);
    // The full-size source (RGBA, alpha = the source mask) scaled into the page.
    [[nodiscard]] bool SetSource(PlanarImage& fullSource);

    int32_t GetSourceWidth() const { return m_sourceWidth; }
    int32_t GetSourceHeight() const { return m_sourceHeight; }
    int32_t GetWidth() const { return m_source.GetWidth(); }
    int32_t GetHeight() const { return m_source.GetHeight(); }

    PlanarImage& GetSource() { return m_source; }
    PlanarImage& GetSide(bool front) { return front ? m_frontSide : m_backSide; }
    PlanarImage& GetContent(bool front) { return front ? *m_frontContent : *m_backContent; }
    bool IsChanged(bool front) const { return (front ? m_frontChanged : m_backChanged) != 0; }
    void SetChanged(bool front, bool changed) { (front ? m_frontChanged : m_backChanged) = changed ? 1 : 0; }
    void SetAllChanged() { m_frontChanged = m_backChanged = 1; }

    // Step one of a side: its colour, the scaled source or its loaded content,
    // flipped as the side asks. colour: the side's colour for kinds 1-3.
    void BuildSide(bool front, const PageContent& side, uint32_t colour);
    // The paper mix of the two sides and the sheet alpha into the front;
    // true when any pixel of min(front, back) alpha is above 0.
    [[nodiscard]] bool MixSides(uint8_t cOpacity, uint8_t opacity);

    // The sides' loaded content and changed flags trade places.
    void SwapContent();
    // The source side's loaded content and changed flag go to the other side.
    void CopyContent(bool frontToBack);

private:
    static void ApplyFlips(PlanarImage& image, const PageContent& side);

    int32_t m_sourceWidth = 0;
    int32_t m_sourceHeight = 0;
    PlanarImage m_source;
    PlanarImage m_frontSide;
    PlanarImage m_backSide;
    PlanarImage m_contentA;
    PlanarImage m_contentB;
    PlanarImage* m_frontContent;
    PlanarImage* m_backContent;
    uint8_t m_frontChanged = 1;
    uint8_t m_backChanged = 1;
};
