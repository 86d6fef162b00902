/*
 * Finds a layer, or the merged composite, in the host's document description and reads its pixels
 * through the channel ports suite. The reading methods first call AcquireChannelPorts, then
 * FindLayer for the channel list and the transparency, and then have the host write into planes
 * described by PlaneMemory. ReadLayerPlanes keeps the channels as they are at full size, while
 * ReadLayerScaled brings one, three or four channels to three colour planes and alpha. A read that
 * fails midway may leave the caller's planes partly overwritten.
 */
#include "framework/host/DocumentLayers.h"

#include <cstring>

#include "framework/host/HostCall.h"
#include "framework/host/HostColors.h"
#include "framework/imaging/PlanarImage.h"

namespace {

// Layer lists longer than this are taken as damaged (a cycle).
constexpr int kMaxLayers = 100000;
// A pixel memory row of width bytes is addressed in bits by a signed 32-bit value.
constexpr uint32_t kMaxPortWidth = 0x0FFFFFFF;

// Describes a tightly packed 8-bit plane: pixels are 8 bits apart and rows follow without padding,
// so a width of 100 gives rowBits 800. At kMaxPortWidth the product is 0x7FFFFFF8, which still
// fits the signed field.
PixelMemoryDesc PlaneMemory(uint8_t* plane, uint32_t width)
{
    PixelMemoryDesc memory = {};
    memory.data = plane;
    memory.rowBits = static_cast<int32_t>(width * 8);
    memory.colBits = 8;
    memory.bitOffset = 0;
    memory.depth = 8;
    return memory;
}

}  // namespace

DocumentLayers::~DocumentLayers()
{
    // Both pointers are set together once the suite has been acquired, so an object that never got
    // it releases nothing.
    if (m_channelPorts != nullptr && m_suiteSource != nullptr && m_suiteSource->ReleaseSuite != nullptr)
        m_suiteSource->ReleaseSuite(kChannelPortsSuiteName, kChannelPortsSuiteVersion);
    m_channelPorts = nullptr;
    m_suiteSource = nullptr;
}

bool DocumentLayers::AcquireChannelPorts()
{
    if (m_channelPorts != nullptr) {
        return true;
    }
    const FilterRecord* r = m_call.Filter();
    // The document description is asked for as well, though the suite comes from sSPBasic, because
    // layers are looked up in it.
    if (r == nullptr || r->documentInfo == nullptr || r->sSPBasic == nullptr || r->sSPBasic->AcquireSuite == nullptr) {
        return false;
    }
    const void* suite = nullptr;
    if (r->sSPBasic->AcquireSuite(kChannelPortsSuiteName, kChannelPortsSuiteVersion, &suite) != kSuiteNoError ||
        suite == nullptr) {
        return false;
    }
    m_channelPorts = static_cast<const ChannelPortsSuite2*>(suite);
    m_suiteSource = r->sSPBasic;
    return true;
}

const ReadLayerDesc* DocumentLayers::GetFirstLayer() const
{
    if (m_call.Filter() == nullptr || m_call.Filter()->documentInfo == nullptr) {
        return nullptr;
    }
    return m_call.Filter()->documentInfo->layersDescriptor;
}

// True means that the key was matched, not that there are channels: either pointer may still be
// null, so callers check channels themselves. Both are cleared first, so a failed search hands
// back no old pointers.
bool DocumentLayers::FindLayer(int32_t key, ReadChannelDesc*& channels, ReadChannelDesc*& transparency) const
{
    channels = nullptr;
    transparency = nullptr;
    const ReadImageDocumentDesc* document = m_call.Filter() != nullptr ? m_call.Filter()->documentInfo : nullptr;
    if (document == nullptr) {
        return false;
    }
    if (key == kMergedLayerKey) {
        channels = document->mergedCompositeChannels;
        transparency = document->mergedTransparency;
        return true;
    }
    // The count ends the walk even if the list loops back on itself; the key then counts as not
    // found.
    int walked = 0;
    for (const ReadLayerDesc* layer = document->layersDescriptor; layer != nullptr && walked < kMaxLayers;
         layer = layer->next, ++walked) {
        // A layer without pixels is passed over even when its identifier matches.
        if (layer->isPixelBased != 0 && layer->sheetID == key) {
            channels = layer->compositeChannelsList;
            transparency = layer->transparency;
            return true;
        }
    }
    return false;
}

// Uses m_channelPorts without a check, so AcquireChannelPorts must have succeeded before. Both the
// call's status and the flag it fills in have to agree.
bool DocumentLayers::CanReadPort(ChannelReadPort port) const
{
    uint8_t canRead = 0;
    return port != nullptr && m_channelPorts->CanRead != nullptr &&
           m_channelPorts->CanRead(port, &canRead) == kSuiteNoError && canRead != 0;
}

HostRect DocumentLayers::GetLayerBounds(int32_t key)
{
    HostRect unset;
    unset.left = unset.top = unset.right = unset.bottom = kUnsetCoord;
    ReadChannelDesc* channels = nullptr;
    ReadChannelDesc* transparency = nullptr;
    if (!AcquireChannelPorts() || !FindLayer(key, channels, transparency) || channels == nullptr) {
        return unset;
    }
    const HostRect32& bounds = channels->bounds;
    HostRect rect;
    rect.left = bounds.left;
    rect.top = bounds.top;
    rect.right = bounds.right;
    rect.bottom = bounds.bottom;
    return rect;
}

bool DocumentLayers::ReadLayerPlanes(int32_t key, uint8_t* const planes[5], uint32_t width, uint32_t height,
                                     uint8_t planeCount, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The differences are taken in 64 bits because coordinates may be negative: from -2000000000
    // to 2000000000 would overflow 32 bits. Matching them to a nonzero width and height also rules
    // out empty and reversed rectangles.
    if (!AcquireChannelPorts() || planes == nullptr || planeCount < 2 || planeCount > 5 || width == 0 || height == 0 ||
        width > kMaxPortWidth || int64_t(right) - left != int64_t(width) || int64_t(bottom) - top != int64_t(height)) {
        return false;
    }
    ReadChannelDesc* channels = nullptr;
    ReadChannelDesc* transparency = nullptr;
    if (!FindLayer(key, channels, transparency) || channels == nullptr || !CanReadPort(channels->port) ||
        m_channelPorts->ReadPixelsFromLevel == nullptr) {
        return false;
    }
    // The caller's planes are colour planes plus one: check before writing.
    uint8_t colorChannels = 0;
    // Counting stops at 4, so further channels are ignored. Three colour channels call for a
    // planeCount of 4, a single one for 2.
    for (const ReadChannelDesc* c = channels; c != nullptr && colorChannels < 4; c = c->next) {
        ++colorChannels;
    }
    if (colorChannels + 1 != planeCount) {
        return false;
    }
    for (uint8_t k = 0; k < planeCount; ++k) {
        if (planes[k] == nullptr) {
            return false;
        }
    }
    const uint64_t planeSize = uint64_t(width) * height;
    const ReadChannelDesc* channel = channels;
    for (uint8_t k = 0; k < colorChannels; ++k, channel = channel->next) {
        // Pixels that the host leaves untouched read as 0 instead of what the buffer held before.
        std::memset(planes[k], 0, planeSize);
        // The host's order is top, left, bottom, right, unlike this method's parameters. The
        // rectangle is built anew for each channel, so a change made to it by the call could not
        // reach the next one.
        HostRect32 rect = {top, left, bottom, right};
        const PixelMemoryDesc memory = PlaneMemory(planes[k], width);
        if (channel->port == nullptr ||
            m_channelPorts->ReadPixelsFromLevel(channel->port, 0, &rect, &memory) != kSuiteNoError) {
            return false;
        }
    }
    uint8_t* alpha = planes[planeCount - 1];
    // A layer without transparency data counts as fully opaque.
    if (transparency == nullptr || transparency->port == nullptr) {
        std::memset(alpha, 255, planeSize);
        return true;
    }
    std::memset(alpha, 0, planeSize);
    HostRect32 rect = {top, left, bottom, right};
    const PixelMemoryDesc memory = PlaneMemory(alpha, width);
    return m_channelPorts->ReadPixelsFromLevel(transparency->port, 0, &rect, &memory) == kSuiteNoError;
}

bool DocumentLayers::ReadLayerScaled(int32_t key, PlanarImage& image, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom)
{
    if (!AcquireChannelPorts() || image.GetWidth() == 0 || image.GetHeight() == 0 || image.GetPlaneCount() != 4 ||
        m_channelPorts->ReadScaledPixels == nullptr) {
        return false;
    }
    ReadChannelDesc* channels = nullptr;
    ReadChannelDesc* transparency = nullptr;
    if (!FindLayer(key, channels, transparency) || channels == nullptr || !CanReadPort(channels->port)) {
        return false;
    }
    const uint32_t width = image.GetWidth();
    const size_t planeSize = image.GetPlaneSize();
    // One call sets four planes, which relies on their lying one after another from GetPixels().
    std::memset(image.GetPixels(), 255, planeSize * 4);
    ChannelScaling scaling = {};
    // The source rectangle is mapped onto the whole image, so the picture is stretched when the
    // proportions differ: 200 x 100 into 50 x 50 shrinks by 4 across and by 2 down.
    scaling.sourceRect = {top, left, bottom, right};
    scaling.destinationRect = {0, 0, int32_t(image.GetHeight()), int32_t(width)};
    int read = 0;
    // A fourth channel lands in plane 3, which serves as its temporary place until the alpha is
    // written there.
    for (const ReadChannelDesc* channel = channels; channel != nullptr && read < 4; channel = channel->next, ++read) {
        HostRect32 written = {};
        const PixelMemoryDesc memory = PlaneMemory(image.GetPlane(read), width);
        if (channel->port == nullptr ||
            m_channelPorts->ReadScaledPixels(channel->port, &written, &scaling, &memory) != kSuiteNoError) {
            return false;
        }
    }
    uint8_t* p0 = image.GetPlane(0);
    uint8_t* p1 = image.GetPlane(1);
    uint8_t* p2 = image.GetPlane(2);
    uint8_t* p3 = image.GetPlane(3);
    // A single channel is repeated in the other two colour planes, which gives a grey picture.
    if (read == 1) {
        std::memcpy(p1, p0, planeSize);
        std::memcpy(p2, p0, planeSize);
    } else if (read == 4) {
        // Works the fourth channel into the three colours. This must come before plane 3 receives
        // the transparency below, which overwrites that channel.
        for (size_t i = 0; i < planeSize; ++i) {
            p0[i] = HostColors::ApplyBlack(p0[i], p3[i]);
            p1[i] = HostColors::ApplyBlack(p1[i], p3[i]);
            p2[i] = HostColors::ApplyBlack(p2[i], p3[i]);
        }
    } else if (read != 3) {
        return false;
    }
    // The fill is needed even though the image began at 255, since plane 3 may hold the fourth
    // channel by now.
    if (transparency == nullptr || transparency->port == nullptr) {
        std::memset(p3, 255, planeSize);
        return true;
    }
    HostRect32 written = {};
    const PixelMemoryDesc memory = PlaneMemory(p3, width);
    return m_channelPorts->ReadScaledPixels(transparency->port, &written, &scaling, &memory) == kSuiteNoError;
}
