#pragma once
#include <cstdint>

#include "curl-plugin/ui/BackdropLayers.h"
#include "curl-plugin/ui/CurlMenus.h"
#include "curl-plugin/ui/CurlStatusLine.h"
#include "curl-plugin/ui/LivePreview.h"
#include "curl-plugin/ui/ParamControls.h"
#include "curl-plugin/ui/PreviewBackdrop.h"
#include "curl-plugin/ui/PreviewOptions.h"
#include "curl-plugin/ui/PreviewPage.h"
#include "curl-plugin/ui/SkinSprite.h"
#include "curl-plugin/ui/ThumbnailSprites.h"
#include "framework/host/PluginFilter.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/windows/SkinWindow.h"

class BitmapFont;
class Button;
class CheckBox;
class CurlPlugin;
class File;
class RadioButton;
class StaticImage;
class StaticText;
struct CurlParams;
struct HostImageInfo;
struct PageContent;

// Quendle2's dialog, the skin window "Main": sliders, edit boxes, buttons and
// menus edit the filter object's parameter block in place, a live preview
// shows the turned sheet over a backdrop, and Apply or Cancel closes it.
// This class is the face: its handlers and commands. The state and logic of
// each concern live in parts it holds: ParamControls (the sliders and boxes),
// PreviewPage and LivePreview (the page, its side images and the renders),
// ThumbnailSprites, PreviewOptions, BackdropLayers and PreviewBackdrop (what
// lies behind the sheet), CurlMenus and CurlStatusLine. Its sources are split
// the same way: CurlMainWindow (construction, closing, status line),
// ...Params, ...Preview, ...Backdrop, ...Sides, ...Commands and ...Files.
class CurlMainWindow : public SkinWindow {
public:
    // Window timer of the status line's fade.
    static constexpr uint16_t kMainStatusFadeTimer = 2;
    static constexpr uint32_t kFadePeriod = 30;

    CurlMainWindow();
    ~CurlMainWindow() override;

    // The dialog of a Start: the window over the host's window at its saved
    // place until Apply or Cancel.
    static PluginFilter::DialogOutcome RunDialog(CurlPlugin& plugin);

    // The filter object whose parameters the window edits; set before creation.
    void SetPlugin(CurlPlugin* plugin) { m_plugin = plugin; }
    CurlPlugin* GetPlugin() const { return m_plugin; }
    // Whether the window was closed by Apply.
    bool IsApplied() const { return m_applied != 0; }

    void Destroy() override;
    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnTimer(uint16_t id) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnContextMenu(int16_t x, int16_t y, uint8_t flags) override;
    bool OnHoverControl(int32_t id) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;
    void ClearFocusedControl(int32_t id) override;

    // Stored interface settings (plugin.conf, folder "UI"), About, the status line.
    void SaveUiSettings();
    void LoadUiSettings();
    void ShowAbout();
    void SetStatusText(const char* text);
    // A progress line on the status line at once.
    void ShowProgressText(const char* text, uint8_t percent);

    // Parameter controls.
    void SetAngle(float angle, bool interim);
    void SetLevel(float level, bool interim);
    void SetRadius(int32_t pixels, bool interim);
    void SetBackdropOpacity(uint32_t value, bool interim);
    double RadiusToPercent(double pixels) const;
    bool RefreshControls();

    // The preview: its source, the sides' content, thumbnails and renders.
    [[nodiscard]] bool ReadSourceImage();
    [[nodiscard]] bool PreparePreviewSource();
    [[nodiscard]] bool LayoutThumbnails();
    void BuildPreviewContent();
    [[nodiscard]] bool LoadFileContent(bool front, bool tile, bool quiet);
    [[nodiscard]] bool LoadLayerContent(bool front, bool place, bool tile, int32_t key);
    void DrawLevelPreview(double angle, double level, int32_t width, int32_t height, bool redraw);
    [[nodiscard]] bool SeedFold();
    bool RenderPreview(bool quick, bool redraw);

    // The preview's options and the backdrop.
    void ShowPreviewMenu(int32_t x, int32_t y);
    [[nodiscard]] bool BuildLayerBackdrop();
    [[nodiscard]] bool ChooseBackdropLayer(bool force);
    void ComposeBackdrop(bool redraw);

    // The sides of the page.
    void ShowContentMenu(bool front);
    void SetSideFlip(bool front, bool horizontal, uint8_t value);
    void SwapSides();
    void CopySide(bool frontToBack);
    void LoadSideImage(bool front, bool tile);
    void ChooseSideLayer(bool front, bool place, bool tile);

    // Commands.
    void ResetToDefaults();
    void ResetToLastUsed();
    void UpdateQualityLabel();

    // Settings files and the PSD export.
    void SaveSettings();
    [[nodiscard]] static bool WriteSettingsFile(File& file, void* user);
    void LoadSettings();
    void ExportPsd();
    [[nodiscard]] static bool ExportPsdRender(File& file, void* user);

    // What tests and the owner look at.
    const CurlStatusLine& GetStatusLine() const { return m_status; }
    bool IsReady() const { return m_ready != 0; }
    const PreviewOptions& GetOptions() const { return m_options; }
    const LivePreview& GetLivePreview() const { return m_preview; }

    // The controls, by kind, in the order the window creates them.
    enum ButtonSlot : uint8_t {
        kButtonHelp,
        kButtonCloseX,
        kButtonCancel,
        kButtonApply,
        kButtonReset,
        kButtonDefaults,
        kButtonDefineBS,
        kButtonDefineFS,
        kButtonSwap,
        kButtonPreview,
        kButtonMnMain,
        kButtonMnAdjust,
        kButtonMnQuality,
        kButtonOptions,
        kButtonExport,
        kButtonCount,
    };
    enum CheckSlot : uint8_t {
        kCheckFlipVB,
        kCheckFlipVF,
        kCheckFlipHB,
        kCheckFlipHF,
        kCheckCount
    };
    enum RadioSlot : uint8_t {
        kRadioCurl,
        kRadioFold,
        kRadioUp,
        kRadioDown,
        kRadioCount
    };

private:
    CurlParams& Params() const;
    HostImageInfo& Info() const;
    Button* ButtonAt(ButtonSlot slot) const;
    RadioButton* RadioAt(RadioSlot slot) const;
    CheckBox* CheckAt(CheckSlot slot) const;

    // Construction.
    [[nodiscard]] bool CreateControls(BitmapFont* editFont, BitmapFont* statusFont, BitmapFont* displayFont);
    [[nodiscard]] bool CreateSprites();
    void TakeHostColors();
    void Close(bool apply);
    // Composes and paints a part of the window at once.
    void Repaint(const PixelRect& rect);

    // Parameter controls.
    void ApplyParam(const ParamControls::Change& change, bool interim);
    void RenderAfterChange(bool interim);
    void RebuildContentWhenReady();
    void OnSliderNotify(int32_t id, int32_t value, bool interim);
    void OnEditNotify(int32_t id, const char* text);
    void CommitEdit(int32_t id);
    void ApplyCurlMode();

    // The preview.
    void BuildSides();
    void UpdateFlipControls();
    void ShowNoContent(bool show);

    // The preview's options and the backdrop.
    bool OnBackdropCommand(uint16_t command);
    void RecomposeBackdrop();
    void UpdateBackdropOpacityControl();
    void ToggleActiveLayerBackdrop();
    void ToggleDocumentLayerBackdrop();
    void ChooseNewBackdropLayer();
    PreviewBackdrop::Scene BackdropScene() const;

    // The sides of the page.
    PageContent& Side(bool front) const;
    bool OnSideCommand(uint16_t command);
    void SetSideKind(bool front, uint8_t kind);
    void PickSideColor(bool front);
    void ToggleBothFlips(bool horizontal);
    void RebuildAndRender();
    [[nodiscard]] bool RunLayersWindow(int32_t& key);

    // Commands.
    bool OnButton(int32_t id);
    void OnRadio(int32_t id);
    void OnCheck(int32_t id);
    void OnMenuCommand(uint16_t command);
    void ShowHelpFile();
    void SetQuality(uint8_t quality);
    void RefreshAfterNewParams();

    CurlPlugin* m_plugin = nullptr;
    HostImageInfo* m_info = nullptr;

    ControlRef<Button> m_buttons[kButtonCount];
    ControlRef<CheckBox> m_checks[kCheckCount];
    ControlRef<RadioButton> m_radios[kRadioCount];
    ControlRef<StaticText> m_quality;
    ParamControls m_params{*this};
    ControlRef<StaticImage> m_noContent;

    ThumbnailSprites m_thumbnails{*this};
    // The preview sprite's image is the rendered sheet.
    SkinSprite m_previewArea;
    PreviewPage m_page;
    PlanarImage m_fullSourceImage;
    LivePreview m_preview;

    uint8_t m_applied = 0;
    uint8_t m_ready = 0;
    PreviewOptions m_options;
    BackdropLayers m_layers;
    PreviewBackdrop m_backdrop;
    CurlStatusLine m_status{*this};
    CurlMenus m_menus{*this};
};
