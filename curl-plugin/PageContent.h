#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/host/HostColor.h"

// What one side of the sheet shows. Values are stored in settings files, so
// they never change.
enum ContentKind : uint8_t {
    kContentForeground = 1,  // the host's foreground colour
    kContentBackground = 2,  // the host's background colour
    kContentCustomColor = 3,  // the colour of the record
    kContentActiveLayer = 4,  // the layer being filtered
    kContentFileTile = 5,  // an image file, tiled
    kContentFileResize = 6,  // an image file, resized to fit
    kContentLayerInPlace = 7,  // a document layer where it lies
    kContentLayerTile = 8,  // a document layer trimmed by its transparency, tiled
    kContentLayerResize = 9,  // the same, resized to fit
};

// One side of the sheet, 272 bytes when stored.
struct PageContent {
    static constexpr size_t kStoredSize = 272;
    static constexpr size_t kPathSize = 256;
    static constexpr int32_t kMergedDocument = -1;

    uint8_t kind = 0;
    uint8_t flipHorizontal = 0;
    uint8_t flipVertical = 0;
    HostColor color{};
    char path[kPathSize] = {};
    int32_t layerKey = 0;

    bool IsColor() const
    {
        return kind == kContentForeground || kind == kContentBackground || kind == kContentCustomColor;
    }
    bool IsFile() const { return kind == kContentFileTile || kind == kContentFileResize; }

    // Field by field, little-endian; the padding byte is written as 0.
    void Store(uint8_t* out) const;
    // Reads a stored side as it is; the path always ends with a NUL.
    void Load(const uint8_t* in);
};
