#pragma once
// The document a host serves to a filter: the layer being filtered, its
// selection, its place in the document (floating or not), the other layers
// of the document, extra channels, colours, resolution and ICC profile.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/filterhost/HostImage.h"

// Another layer of the document, placed at left, top in document
// coordinates. Layers that hold no pixels (adjustments, groups) are listed
// but cannot be read.
struct DocumentLayer {
    std::string name;
    int32_t sheetId = 0;
    int32_t left = 0;
    int32_t top = 0;
    bool pixelBased = true;
    HostImage image;
};

// A saved channel of the document beyond the colour channels (one plane of
// the document's size).
struct ExtraChannel {
    std::string name;
    std::vector<uint8_t> plane;
};

// The name a channel reports; the host fails to deliver it when
// deliverable is false.
struct ChannelNameSpec {
    std::string name;
    bool deliverable = true;
};

class HostDocument {
public:
    // The layer being filtered and its name and sheet id in the layer list.
    HostImage target;
    std::string targetName = "Layer 1";
    int32_t targetSheetId = 1;

    // Selection over the target layer (width x height bytes), empty when
    // there is none.
    std::vector<uint8_t> selection;

    // A floating target lies at floatLeft, floatTop of a document of
    // wholeWidth x wholeHeight; otherwise the target is the document.
    bool floating = false;
    int32_t floatLeft = 0;
    int32_t floatTop = 0;
    int32_t wholeWidth = 0;
    int32_t wholeHeight = 0;

    // Other layers, bottom to top; the target lies above the first
    // targetIndex of them.
    std::vector<DocumentLayer> layers;
    size_t targetIndex = 0;

    std::vector<ExtraChannel> extraChannels;
    // Empty: the mode's own channel names, then the extra channels' names.
    std::vector<ChannelNameSpec> channelNames;

    std::vector<uint8_t> iccProfile;
    uint8_t foregroundRgb[3] = {0, 0, 0};
    uint8_t backgroundRgb[3] = {255, 255, 255};
    double horizontalDpi = 72.0;
    double verticalDpi = 72.0;

    int16_t Mode() const { return target.Mode(); }
    int32_t DocumentWidth() const { return floating ? wholeWidth : target.Width(); }
    int32_t DocumentHeight() const { return floating ? wholeHeight : target.Height(); }
    int32_t TargetLeft() const { return floating ? floatLeft : 0; }
    int32_t TargetTop() const { return floating ? floatTop : 0; }

    // A rectangular selection (left, top, right, bottom, exclusive) over
    // the target; false when it does not meet the layer.
    [[nodiscard]] bool SelectRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // The selection's bounding box over non-zero bytes; the whole layer
    // without a selection. False when the selection is empty.
    [[nodiscard]] bool SelectionBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    // Names of the document's channels as the host reports them.
    std::vector<ChannelNameSpec> ReportedChannelNames() const;
    int DocumentChannelCount() const;

    // Composites the layers (target included, at its place) into the
    // merged image of the document's size, with its transparency.
    [[nodiscard]] bool BuildMerged(HostImage& merged) const;
    // Whether the merged image is the target with its transparency plane:
    // no other layer holds pixels, the target covers the document at 0, 0
    // and none of its pixels is fully transparent.
    bool MergedIsTarget() const;
};
