#include "tools/filterhost/HostDocument.h"

#include <algorithm>

#include "framework/imaging/OpaqueBounds.h"

namespace {

const char* const kGreyNames[] = {"Gray"};
const char* const kRgbNames[] = {"Red", "Green", "Blue"};
const char* const kCmykNames[] = {"Cyan", "Magenta", "Yellow", "Black"};

// Source-over of one layer onto the merged planes, in the mode's bytes.
void CompositeLayer(HostImage& merged, const HostImage& layer, int32_t left, int32_t top)
{
    const int colorPlanes = merged.ColorPlanes();
    uint8_t* mergedAlpha = merged.Alpha();
    for (int32_t y = std::max(0, -top); y < layer.Height() && y + top < merged.Height(); ++y) {
        for (int32_t x = std::max(0, -left); x < layer.Width() && x + left < merged.Width(); ++x) {
            const size_t src = static_cast<size_t>(y) * static_cast<size_t>(layer.Width()) + static_cast<size_t>(x);
            const size_t dst =
                static_cast<size_t>(y + top) * static_cast<size_t>(merged.Width()) + static_cast<size_t>(x + left);
            const unsigned a = layer.HasAlpha() ? layer.Alpha()[src] : 255u;
            const unsigned b = mergedAlpha[dst];
            const unsigned outAlpha = a + b * (255u - a) / 255u;
            if (outAlpha == 0) {
                continue;
            }
            for (int k = 0; k < colorPlanes; ++k) {
                const unsigned over = layer.Plane(k)[src] * a;
                const unsigned under = merged.Plane(k)[dst] * b * (255u - a) / 255u;
                merged.Plane(k)[dst] = static_cast<uint8_t>((over + under + outAlpha / 2) / outAlpha);
            }
            mergedAlpha[dst] = static_cast<uint8_t>(outAlpha);
        }
    }
}

}  // namespace

bool HostDocument::SelectRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.Width());
    bottom = std::min(bottom, target.Height());
    if (left >= right || top >= bottom) {
        return false;
    }
    selection.assign(target.PixelCount(), 0);
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* row = selection.data() + static_cast<size_t>(y) * static_cast<size_t>(target.Width());
        std::fill(row + left, row + right, 255);
    }
    return true;
}

bool HostDocument::SelectionBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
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
    for (const ExtraChannel& channel : extraChannels) {
        names.push_back({channel.name, true});
    }
    return names;
}

int HostDocument::DocumentChannelCount() const
{
    return target.ColorPlanes() + static_cast<int>(extraChannels.size());
}

bool HostDocument::BuildMerged(HostImage& merged) const
{
    if (!merged.Create(Mode(), DocumentWidth(), DocumentHeight(), true)) {
        return false;
    }
    std::fill(merged.Alpha(), merged.Alpha() + merged.PixelCount(), 0);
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
