#pragma once
#include <cstdint>

#include "curl-plugin/ui/PreviewRenderer.h"
#include "framework/imaging/PlanarImage.h"

class PreviewPage;
class ProgressSink;
struct CurlParams;
struct PageContent;

// The main window's live preview behind its preview sprite: the one geometry
// model and its renders from the page's side images, quick ones straight
// into the sprite's image and high-quality ones into a target of their own
// that replaces the picture only once it is complete, and the colours a
// colour side shows.
class LivePreview {
public:
    struct Result {
        bool updated = false;  // false when the fold could not be updated
        bool dropped = false;  // a render was running: nothing was done
        bool meshRebuilt = false;  // the page moved: the backdrop must follow
        bool rendered = false;  // the preview image holds a new picture
    };

    static constexpr uint8_t kHqFactor = 4;

    // The high-quality target, the preview's size.
    [[nodiscard]] bool CreateHqTarget(uint16_t width, uint16_t height);
    // The page at preview size; the folds are discarded.
    void SetPage(const PreviewPage& page);
    // The host's colours (0xAABBGGRR) and whether its image is grey, for the colour sides.
    void SetHostColors(uint32_t foreground, uint32_t background, bool grey);
    uint32_t SideColor(const PageContent& side) const;

    [[nodiscard]] bool SeedFold(const CurlParams& params) { return m_renderer.SeedFold(params); }
    // A quick render into the preview image, or a high-quality one that
    // reports to the sink. A request that arrives while a render runs
    // (through the messages its progress lets through) is dropped: it asks
    // the sink to stop, but the preview's sink runs to the end.
    Result Render(const CurlParams& params, PreviewPage& page, PlanarImage& preview, bool quick,
                  ProgressSink& hqProgress);

    float GetPageOffsetX() const { return m_renderer.GetPageOffsetX(); }
    float GetPageOffsetY() const { return m_renderer.GetPageOffsetY(); }
    bool IsHqShown() const { return m_hqShown; }
    uint32_t GetRenderCount() const { return m_renderCount; }
    uint32_t GetMeshBuildCount() const { return m_meshBuildCount; }

private:
    PreviewRenderer m_renderer;
    PlanarImage m_hqImage;
    bool m_busy = false;
    bool m_hqShown = false;
    uint32_t m_foreground = 0xFF000000;
    uint32_t m_background = 0xFFFFFFFF;
    bool m_grey = false;
    uint32_t m_renderCount = 0;
    uint32_t m_meshBuildCount = 0;
};
