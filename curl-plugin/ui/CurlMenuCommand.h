#pragma once
#include <cstdint>

#include "framework/host/HelpMenu.h"

// The values the main window's popup menus give their items; the keyboard
// accelerators are re-sent as the same values. Stored in no file.
enum CurlMenuCommand : uint16_t {
    kCommandAbout = HelpMenu::kAbout,
    kCommandHelp = HelpMenu::kHelp,

    // Content of the side the content menu was opened for.
    kCommandForegroundColor = 16,
    kCommandBackgroundColor = 17,
    kCommandCustomColor = 18,
    kCommandFileTile = 19,
    kCommandFileResize = 20,
    kCommandActiveLayer = 21,
    kCommandFlipHorizontal = 22,
    kCommandFlipVertical = 23,
    kCommandLayerInPlace = 24,
    kCommandLayerTile = 25,
    kCommandLayerResize = 26,

    // The preview's backdrop.
    kCommandShowClipping = 32,
    kCommandClippingColor = 33,
    kCommandActiveLayerBackdrop = 34,
    kCommandDocumentLayerBackdrop = 35,
    kCommandChooseBackdropLayer = 36,
    kCommandSolidBackdrop = 37,
    kCommandSolidColor = 38,
    kCommandRealTimePreview = 39,

    kCommandQualityDraft = 48,
    kCommandQualityLow = 49,
    kCommandQualityNormal = 50,
    kCommandQualityHigh = 51,
    kCommandQualityAuto = 52,

    kCommandSaveSettings = 64,
    kCommandLoadSettings = 65,
    kCommandExportPsd = 66,
    kCommandResetLastUsed = 67,
    kCommandResetDefaults = 68,
    kCommandCancel = 69,
    kCommandApply = 70,

    kCommandCurlMode = 80,
    kCommandFoldMode = 81,
    kCommandUpward = 82,
    kCommandDownward = 83,
    kCommandSwapSides = 84,
    kCommandCopyFrontToBack = 85,
    kCommandCopyBackToFront = 86,
    kCommandFlipBothHorizontal = 87,
    kCommandFlipBothVertical = 88,
};
