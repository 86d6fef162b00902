#pragma once
#include <cstdint>

#include "curl-plugin/CurlParams.h"
#include "curl-plugin/PageTexture.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "framework/base/String.h"
#include "framework/host/HostProgress.h"
#include "framework/host/PluginFilter.h"

class ProgressSink;

// Where a rendered output lies relative to the page's top-left corner.
using OutputRect = PixelRect;

// Quendle2's one global filter object: owns the parameter block, the page
// (the prepared source rectangle and its coverage) and plugin.conf; renders
// the turned sheet and writes it back into the host's layer. The module
// gives it its windows (the About call and the dialog of a Start).
class CurlPlugin : public PluginFilter {
public:
    CurlPlugin();
    ~CurlPlugin() override;

    void OnAbout() override;
    void OnFinish() override;

    CurlParams& GetParams() { return m_params; }
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }
    const uint8_t* GetMask() const { return m_mask; }

    void SetDefaultParams() { m_params.SetDefaults(); }
    void LoadLastUsedParams();
    void SaveLastUsedParams();

    [[nodiscard]] bool PrepareSource(bool buildMask) override;

    // The turned sheet for the parameters into output (colour planes of the
    // document's mode plus alpha) and where it lies relative to the page.
    [[nodiscard]] bool Render(const CurlParams& params, PageTexture& output, ProgressSink* progress, OutputRect& rect);
    [[nodiscard]] bool ApplyToHost();

    // When the filter object's error says that memory ran out: shows
    // "Memory allocation problem..." (once in a Start) and answers true.
    bool ReportNoMemory(uint16_t error);

    [[nodiscard]] bool LoadContentFromActiveLayer(PageTexture& texture);
    [[nodiscard]] bool LoadContentFromLayer(PageTexture& texture, const PageContent& side, ProgressSink* progress);
    [[nodiscard]] bool LoadContentFromFile(PageTexture& texture, const PageContent& side, ProgressSink* progress);
    // A side's texture: the document's colour planes and one alpha plane.
    uint8_t TexturePlaneCount() const;

protected:
    // Last-used parameters, then the host's scripted ones; whether the
    // dialog is shown (the scripting's play information, else Parameters).
    [[nodiscard]] bool LoadStartParams() override;
    [[nodiscard]] bool ApplyAfterDialog() override { return ApplyToHost(); }
    [[nodiscard]] bool ApplyRepeat() override { return ApplyToHost(); }
    // Without the dialog nothing but the render reads the coverage: it goes
    // straight into the texture that takes it.
    [[nodiscard]] bool PrepareRepeat() override { return PrepareSource(false); }
    void EndStart() override { FreeMask(); }

private:
    void FreeMask();
    [[nodiscard]] bool PrepareSourceOnce(bool buildMask);
    [[nodiscard]] bool NarrowToTransparency();
    [[nodiscard]] bool FillMask();
    // The page's coverage (the layer's transparency times the selection)
    // into a plane of the page's size.
    [[nodiscard]] bool ReadCoverage(uint8_t* mask);
    [[nodiscard]] bool LoadSide(const PageContent& side, PageTexture& texture, ProgressSink* parent, uint8_t from,
                                uint8_t to);
    // The bytes a colour side has on every plane (alpha 255).
    void SideColour(const PageContent& side, uint8_t alphaIndex, uint8_t values[PageTexture::kMaxPlanes]);
    // What the sheet is drawn from.
    struct Sheet {
        PageTexture front;  // the front's planes, or only the alpha when both sides are colours
        PageTexture back;  // empty for a colour back, and when it is the front
        bool frontSolid = false;
        bool backSolid = false;
        bool backIsFront = false;
        uint8_t frontColour[PageTexture::kMaxPlanes] = {};
        uint8_t backColour[PageTexture::kMaxPlanes] = {};
        uint8_t* alpha = nullptr;  // the sheet's alpha: min(front, back) times the opacity
    };
    // Both sides' textures or colours and the sheet's alpha, reporting 12 to 40.
    [[nodiscard]] bool LoadSheet(const CurlParams& params, uint8_t n, ProgressSink* progress, Sheet& sheet);
    [[nodiscard]] bool ApplyFlips(const PageContent& side, PageTexture& texture);
    void PlaceLayer(PageTexture& texture, const PageTexture& layer, const PixelRect& bounds);
    [[nodiscard]] bool WriteOutput(PageTexture& output, const OutputRect& rect, ProgressSink& progress);

    MemoryBuffer m_maskBuffer;
    uint8_t* m_mask = nullptr;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    HostProgress m_hostProgress;
    CurlParams m_params;
    bool m_noMemoryShown = false;
};
