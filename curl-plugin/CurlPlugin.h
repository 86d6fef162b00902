#pragma once
#include <cstdint>

#include "curl-plugin/CurlParams.h"
#include "curl-plugin/HostProgress.h"
#include "curl-plugin/PageTexture.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/host/HostBridge.h"

class ProgressSink;

// Where a rendered output lies relative to the page's top-left corner.
using OutputRect = PixelRect;

// Quendle2's one global filter object: owns the parameter block, the page
// (the prepared source rectangle and its coverage) and plugin.conf; renders
// the turned sheet and writes it back into the host's layer.
class CurlPlugin : public HostBridge {
public:
    // The main window's run, supplied by the dialog: -1 when the skin or the
    // window could not be had, 0 after Cancel (the window set the result),
    // 1 after Apply (the Start then writes the sheet back). Without one, a
    // Start that asks for the dialog ends as when the window cannot be shown.
    using DialogRunner = int (*)(CurlPlugin& plugin);

    static constexpr int32_t kUnsetCoord = -32000;

    CurlPlugin();
    ~CurlPlugin() override;

    void OnAbout() override;
    void OnStart() override;
    void OnFinish() override;

    CurlParams& GetParams() { return m_params; }
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }
    const uint8_t* GetMask() const { return m_mask; }

    void SetDefaultParams() { m_params.SetDefaults(); }
    void LoadLastUsedParams();
    void SaveLastUsedParams();
    void ReadWindowPos(const String& window, const String& opener, int32_t& x, int32_t& y);
    void WriteWindowPos(const String& window, const String& opener, int32_t x, int32_t y);

    bool PrepareSource(bool buildMask);

    // The turned sheet for the parameters into output (colour planes of the
    // document's mode plus alpha) and where it lies relative to the page.
    bool Render(const CurlParams& params, PageTexture& output, ProgressSink* progress, OutputRect& rect);
    bool ApplyToHost();

    bool LoadContentFromActiveLayer(PageTexture& texture);
    bool LoadContentFromLayer(PageTexture& texture, const PageContent& side, ProgressSink* progress);
    bool LoadContentFromFile(PageTexture& texture, const PageContent& side, ProgressSink* progress);

    static void SetDialogRunner(DialogRunner runner);

private:
    int RunDialog();
    void ApplyAndReport();
    void FreeMask();
    bool NarrowToTransparency();
    bool FillMask();
    uint8_t TexturePlaneCount() const;
    bool LoadSide(const PageContent& side, PageTexture& texture, ProgressSink* parent, uint8_t from, uint8_t to);
    bool FillSideColour(const PageContent& side, PageTexture& texture);
    bool ApplyFlips(const PageContent& side, PageTexture& texture);
    bool PlaceLayer(PageTexture& texture, const PageTexture& layer, const int32_t bounds[4]);
    bool WriteOutput(PageTexture& output, const OutputRect& rect, ProgressSink& progress);
    static String PositionKey(const String& window, const String& opener, const char* edge);

    MemoryBuffer m_maskBuffer;
    uint8_t* m_mask = nullptr;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    HostProgress m_hostProgress;
    CurlParams m_params;
};
