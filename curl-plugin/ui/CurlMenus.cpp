/*
 * Builds the window's popup menus afresh at each opening, from the state passed in, so ticks and
 * disabled items need no upkeep between openings. Each Show method creates a menu, adds its items
 * with their command values and tracks it at a fixed place or, for the preview, at a given point.
 * Nothing here carries out a command: the choice reaches the window as a command value. The one
 * state kept between calls is the side of the content menu, which the window needs to interpret
 * that menu's commands. If a menu cannot be created, the method returns without showing anything.
 */
#include "curl-plugin/ui/CurlMenus.h"

#include "curl-plugin/CurlParams.h"
#include "curl-plugin/ui/CurlMenuCommand.h"
#include "curl-plugin/ui/PreviewOptions.h"
#include "framework/windows/PopupMenu.h"

namespace {

// Where the menus open, in window coordinates: under their buttons.
constexpr int32_t kMainMenuX = 502;
constexpr int32_t kAdjustMenuX = 568;
constexpr int32_t kTitleMenuY = 35;
constexpr int32_t kQualityMenuX = 591;
constexpr int32_t kQualityMenuY = 491;
constexpr int32_t kFrontMenuX = 138;
constexpr int32_t kBackMenuX = 414;
constexpr int32_t kContentMenuY = 583;
constexpr int32_t kOptionsMenuX = 115;
constexpr int32_t kOptionsMenuY = 422;

// One row serves two menus: shortText for the quality menu, longText for the main menu, where the
// items stand among unrelated ones. The command is what a choice sends; the quality is what the
// current setting is compared with for the tick.
struct QualityItem {
    const char* shortText;
    const char* longText;
    uint16_t command;
    uint8_t quality;
};

// In the order the main menu lists them; the quality menu puts Auto first too.
constexpr QualityItem kQualities[] = {
    {"Auto", "Render Quality - AUTO", kCommandQualityAuto, kQualityAuto},
    {"Draft", "Render Quality - DRAFT", kCommandQualityDraft, kQualityDraft},
    {"Low", "Render Quality - LOW", kCommandQualityLow, kQualityLow},
    {"Normal", "Render Quality - NORMAL", kCommandQualityNormal, kQualityNormal},
    {"High", "Render Quality - HIGH", kCommandQualityHigh, kQualityHigh},
};

// Keeps the common case short: an item is neither ticked nor disabled unless the caller says so.
// The methods below ignore the result, so an item that could not be added does not stop the rest
// of the menu.
bool Item(PopupMenu& menu, const char* text, uint16_t command, bool ticked = false, bool disabled = false)
{
    return menu.AddItem(text, command, ticked, disabled, nullptr);
}

}  // namespace

void CurlMenus::ShowMain(uint8_t quality)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    Item(menu, "Reset Settings to Last Used", kCommandResetLastUsed);
    Item(menu, "Reset Settings to Defaults", kCommandResetDefaults);
    (void)menu.AddSeparator();
    (void)menu.AddItemWithShortcut("Save Settings...", kCommandSaveSettings, false, false, true, false, false, "S");
    (void)menu.AddItemWithShortcut("Load Settings...", kCommandLoadSettings, false, false, true, false, false, "L");
    (void)menu.AddSeparator();
    (void)menu.AddItemWithShortcut("Export Render Result as PSD...", kCommandExportPsd, false, false, true, true, false,
                                   "S");
    (void)menu.AddSeparator();
    // The tick follows the quality passed in, so at most one row is ticked as long as the rows'
    // quality values differ. A value found in no row leaves all of them unticked.
    for (const QualityItem& item : kQualities)
        Item(menu, item.longText, item.command, quality == item.quality);
    (void)menu.AddSeparator();
    Item(menu, "Apply", kCommandApply);
    Item(menu, "Cancel", kCommandCancel);
    (void)menu.Track(&m_window, kMainMenuX, kTitleMenuY, true);
}

void CurlMenus::ShowAdjust(const CurlParams& p)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    Item(menu, "Quendle Mode", kCommandCurlMode, p.curlMode == kCurlModeCurl);
    Item(menu, "Page Fold Mode", kCommandFoldMode, p.curlMode == kCurlModeFold);
    (void)menu.AddSeparator();
    // The two directions are compared with exactly 1 and 0, so any other stored value would tick
    // neither.
    Item(menu, "Curl or Fold Page Upward", kCommandUpward, p.upward == 1);
    Item(menu, "Curl or Fold Page Downward", kCommandDownward, p.upward == 0);
    (void)menu.AddSeparator();
    Item(menu, "Swap Sides Content", kCommandSwapSides);
    Item(menu, "Copy Front Side Content to Back Side", kCommandCopyFrontToBack);
    Item(menu, "Copy Back Side Content to Front Side", kCommandCopyBackToFront);
    (void)menu.AddSeparator();
    Item(menu, "Flip Horizontal Both Sides", kCommandFlipBothHorizontal);
    Item(menu, "Flip Vertical Both Sides", kCommandFlipBothVertical);
    (void)menu.Track(&m_window, kAdjustMenuX, kTitleMenuY, true);
}

void CurlMenus::ShowQuality(uint8_t quality)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    for (const QualityItem& item : kQualities) {
        Item(menu, item.shortText, item.command, quality == item.quality);
        // Auto is the first row, so the separator sets it apart from the four fixed qualities
        // below it.
        if (item.quality == kQualityAuto)
            (void)menu.AddSeparator();
    }
    (void)menu.Track(&m_window, kQualityMenuX, kQualityMenuY, true);
}

void CurlMenus::ShowContent(bool front, const PageContent& side, bool documentLayers)
{
    // Stored before the menu is created, because the commands of this menu carry no side and the
    // window asks IsContentFront for it. Opening the menu for the other side replaces the value.
    m_contentFront = front;
    PopupMenu menu;
    if (!menu.Create())
        return;
    const uint8_t k = side.kind;
    // A plain colour looks the same when flipped, so for such a side both flip items are disabled
    // and shown unticked. The stored flips are not changed: with flipHorizontal at 1, the tick is
    // hidden while a colour is chosen and returns once the kind is no colour.
    const bool colour = side.IsColor();
    Item(menu, "From Active Layer", kCommandActiveLayer, k == kContentActiveLayer);
    (void)menu.AddSeparator();
    Item(menu, "Foreground Color", kCommandForegroundColor, k == kContentForeground);
    Item(menu, "Background Color", kCommandBackgroundColor, k == kContentBackground);
    Item(menu, "Custom Color...", kCommandCustomColor, k == kContentCustomColor);
    (void)menu.AddSeparator();
    Item(menu, "From File - Tile...", kCommandFileTile, k == kContentFileTile);
    Item(menu, "From File - Resize To Fit...", kCommandFileResize, k == kContentFileResize);
    (void)menu.AddSeparator();
    // The group brings its own closing separator, so that leaving it out does not put two
    // separators next to each other.
    if (documentLayers) {
        Item(menu, "From Document Layer...", kCommandLayerInPlace, k == kContentLayerInPlace);
        Item(menu, "From Document Layer - Trim by Transparency and Tile...", kCommandLayerTile, k == kContentLayerTile);
        Item(menu, "From Document Layer - Trim by Transparency and Resize to Fit...", kCommandLayerResize,
             k == kContentLayerResize);
        (void)menu.AddSeparator();
    }
    Item(menu, "Flip Horizontal", kCommandFlipHorizontal, side.flipHorizontal != 0 && !colour, colour);
    Item(menu, "Flip Vertical", kCommandFlipVertical, side.flipVertical != 0 && !colour, colour);
    (void)menu.Track(&m_window, front ? kFrontMenuX : kBackMenuX, kContentMenuY, true);
}

void CurlMenus::ShowPreview(int32_t x, int32_t y, const PreviewOptions& options, bool documentLayers)
{
    PopupMenu menu;
    if (!menu.Create())
        return;
    Item(menu, "Real-Time Preview", kCommandRealTimePreview, options.autoPreview != 0);
    (void)menu.AddSeparator();
    (void)menu.AddItemWithShortcut("Show Clipping Zone", kCommandShowClipping, options.showClipping != 0, false, true,
                                   false, false, "H");
    Item(menu, "Choose Cliping Zone Color...", kCommandClippingColor);
    (void)menu.AddSeparator();
    // Each backdrop tick reads its own option. This menu does not make them exclude one another;
    // that is up to the code that sets the options.
    Item(menu, "Use Solid Color as Backdrop", kCommandSolidBackdrop, options.solidBackdrop != 0);
    Item(menu, "Choose Solid Color for Backdrop...", kCommandSolidColor);
    (void)menu.AddSeparator();
    Item(menu, "Use Active Layer as Backdrop", kCommandActiveLayerBackdrop, options.activeLayerBackdrop != 0);
    // Here the separator comes before the group, as nothing follows it; without document layers
    // the menu ends at the active layer item.
    if (documentLayers) {
        (void)menu.AddSeparator();
        Item(menu, "Use Document Layer as Backdrop", kCommandDocumentLayerBackdrop, options.documentLayerBackdrop != 0);
        Item(menu, "Choose Document Layer for Backdrop...", kCommandChooseBackdropLayer);
    }
    // Both coordinates must hold the marker. If only one does, the point is used as given.
    if (x == kAtOptionsButton && y == kAtOptionsButton) {
        x = kOptionsMenuX;
        y = kOptionsMenuY;
    }
    (void)menu.Track(&m_window, x, y, true);
}
