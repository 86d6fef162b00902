/*
 * Works out what the document looks like to a filter: its selection, its channel names and the
 * merged picture of its layers. The selection is in the target's own coordinates, while layers and
 * the merged image use document coordinates, with TargetLeft and TargetTop linking the two.
 * BuildMerged draws the layers and the target from bottom to top through CompositeLayer, and
 * MergedIsTarget detects when the target's own planes would already give that result.
 */
#include "tools/filterhost/HostDocument.h"

#include <algorithm>
#include <cstring>

#include "framework/imaging/OpaqueBounds.h"
#include "tools/filterhost/RowBands.h"

namespace {

const char* const kGreyNames[] = {"Gray"};
const char* const kRgbNames[] = {"Red", "Green", "Blue"};
const char* const kCmykNames[] = {"Cyan", "Magenta", "Yellow", "Black"};

// Source-over of one layer onto the merged planes, in the mode's bytes, in
// bands of the merged image's rows.
void CompositeLayer(HostImage& merged, const HostImage& layer, int32_t left, int32_t top)
{
    const int colorPlanes = merged.ColorPlanes();
    // The ranges are in layer coordinates, cut to what falls on the merged image. A layer 100 wide
    // at left -30 over an image 50 wide gives x from 30 to 80, which lands on columns 0 to 49.
    const int32_t firstX = std::max(0, -left);
    const int32_t endX = std::min(layer.Width(), merged.Width() - left);
    const int32_t firstY = std::max(0, -top);
    const int32_t endY = std::min(layer.Height(), merged.Height() - top);
    if (firstX >= endX || firstY >= endY) {
        return;
    }
    uint8_t* to[4] = {};
    const uint8_t* from[4] = {};
    // Both images are read with the merged image's plane count, so a layer has to be in the same
    // mode.
    for (int k = 0; k < colorPlanes; ++k) {
        to[k] = merged.Plane(k);
        from[k] = layer.Plane(k);
    }
    uint8_t* mergedAlpha = merged.Alpha();
    const uint8_t* layerAlpha = layer.Alpha();
    const size_t layerWidth = size_t(layer.Width());
    const size_t mergedWidth = size_t(merged.Width());
    // A band writes only its own rows of the merged planes and otherwise just reads shared values,
    // so the bands do not depend on each other.
    RowBands::Run(endY - firstY, mergedWidth * size_t(colorPlanes + 1), [&](int32_t bandTop, int32_t bandBottom) {
        for (int32_t y = firstY + bandTop; y < firstY + bandBottom; ++y) {
            const size_t srcRow = size_t(y) * layerWidth;
            // A negative left wraps around in size_t, but adding x, which is at least -left, wraps
            // it back: left -30 and x 30 give column 0.
            const size_t dstRow = size_t(y + top) * mergedWidth + size_t(left);
            for (int32_t x = firstX; x < endX; ++x) {
                const size_t src = srcRow + size_t(x);
                const size_t dst = dstRow + size_t(x);
                // A layer without an alpha plane counts as fully opaque.
                const unsigned a = layerAlpha != nullptr ? layerAlpha[src] : 255u;
                if (a == 0) {
                    continue;  // leaves the pixel as it is
                }
                if (a == 255) {
                    for (int k = 0; k < colorPlanes; ++k) {
                        to[k][dst] = from[k][src];
                    }
                    mergedAlpha[dst] = 255;
                    continue;
                }
                const unsigned b = mergedAlpha[dst];
                // The new layer covers first and the old alpha fills part of the rest: a = 128
                // over b = 255 gives 128 + 127 = 255.
                const unsigned outAlpha = a + b * (255u - a) / 255u;
                if (outAlpha == 0) {
                    continue;
                }
                for (int k = 0; k < colorPlanes; ++k) {
                    const unsigned over = from[k][src] * a;
                    const unsigned under = to[k][dst] * b * (255u - a) / 255u;
                    to[k][dst] = static_cast<uint8_t>((over + under + outAlpha / 2) / outAlpha);
                }
                mergedAlpha[dst] = static_cast<uint8_t>(outAlpha);
            }
        }
    });
}

}  // namespace

bool HostDocument::SelectRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Cut to the layer: on a 100 x 80 target, -10, 70, 20, 90 becomes 0, 70, 20, 80. If nothing is
    // left, the earlier selection stays as it was.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.Width());
    bottom = std::min(bottom, target.Height());
    if (left >= right || top >= bottom) {
        return false;
    }
    // Clears every byte first, so a new rectangle replaces the old selection rather than adding to
    // it.
    selection.assign(target.PixelCount(), 0);
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* row = selection.data() + static_cast<size_t>(y) * static_cast<size_t>(target.Width());
        std::fill(row + left, row + right, 255);
    }
    return true;
}

bool HostDocument::SelectionBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    // Set before the selection is looked at, so the outputs hold the whole layer even when the
    // result is false.
    left = 0;
    top = 0;
    right = target.Width();
    bottom = target.Height();
    if (selection.empty()) {
        return true;
    }
    PixelRect box;
    if (!FindOpaqueBounds(selection.data(), target.Width(), target.Height(), box)) {
        return false;
    }
    left = box.left;
    top = box.top;
    right = box.right;
    bottom = box.bottom;
    return true;
}

std::vector<ChannelNameSpec> HostDocument::ReportedChannelNames() const
{
    // An explicit list replaces the derived one completely; extra channels are not appended to it.
    if (!channelNames.empty()) {
        return channelNames;
    }
    std::vector<ChannelNameSpec> names;
    const char* const* modeNames = kRgbNames;
    if (Mode() == 1) {
        modeNames = kGreyNames;
    } else if (Mode() == 4) {
        modeNames = kCmykNames;
    }
    for (int k = 0; k < target.ColorPlanes(); ++k) {
        names.push_back({modeNames[k], true});
    }
    // Extra channels follow the colour planes, so in an RGB document the first one has index 3.
    for (const ExtraChannel& channel : extraChannels) {
        names.push_back({channel.name, true});
    }
    return names;
}

int HostDocument::DocumentChannelCount() const
{
    // Counts real planes and ignores channelNames, so an explicit name list does not change it.
    return target.ColorPlanes() + static_cast<int>(extraChannels.size());
}

bool HostDocument::MergedIsTarget() const
{
    // The cheap geometry tests come first; the scan over all alpha bytes runs only if they and the
    // layer test pass.
    if (TargetLeft() != 0 || TargetTop() != 0 || DocumentWidth() != target.Width() ||
        DocumentHeight() != target.Height()) {
        return false;
    }
    for (const DocumentLayer& layer : layers) {
        if (layer.pixelBased && !layer.image.IsEmpty()) {
            return false;
        }
    }
    // Fully transparent pixels of the merged image are white.
    const uint8_t* alpha = target.Alpha();
    // Looks for a single zero byte. Partly transparent pixels pass, since only alpha 0 rules the
    // target out.
    return alpha == nullptr || std::memchr(alpha, 0, target.PixelCount()) == nullptr;
}

bool HostDocument::BuildMerged(HostImage& merged) const
{
    // Alpha starts at 0 everywhere, so the lowest layer covers nothing but empty space, and areas
    // no layer reaches stay transparent.
    if (!merged.Create(Mode(), DocumentWidth(), DocumentHeight(), false) || !merged.AddAlpha(0)) {
        return false;
    }
    // Runs one step past the last layer so that a target above all of them is still drawn. With
    // two layers and targetIndex 1 the order is layer 0, target, layer 1. A targetIndex above the
    // layer count would leave the target out.
    for (size_t i = 0; i <= layers.size(); ++i) {
        if (i == targetIndex) {
            CompositeLayer(merged, target, TargetLeft(), TargetTop());
        }
        if (i < layers.size() && layers[i].pixelBased && !layers[i].image.IsEmpty()) {
            CompositeLayer(merged, layers[i].image, layers[i].left, layers[i].top);
        }
    }
    return true;
}
