/*
 * Describes an image document as linked lists of layers and channels, and answers pixel reads on
 * those channels. Build copies the target, obtains the merged image, then creates one descriptor
 * and one port per channel and chains the descriptors through their next pointers. A port handed
 * to a reader is a HostChannelPort pointer in opaque form, which lets the suite functions be
 * static and work without a server object. Descriptors, ports and kept names belong to the server
 * and last until the next Build or its destruction. Channels have a single level, 0, of 8-bit
 * pixels.
 */
#include "tools/filterhost/ChannelPortsServer.h"

#include <algorithm>

namespace {

const char* const kPlaneNames[4][4] = {
    {"Gray", "", "", ""}, {"Red", "Green", "Blue", ""}, {"Cyan", "Magenta", "Yellow", "Black"}, {"", "", "", ""}};

// Modes 1, 3 and 4 pick the grey, RGB and CMYK rows, and other modes the row of empty names: mode
// 3 with plane 2 gives "Blue". The plane is not checked and must lie in 0 to 3.
const char* PlaneName(int16_t mode, int plane)
{
    const int row = mode == 1 ? 0 : (mode == 3 ? 1 : (mode == 4 ? 2 : 3));
    return kPlaneNames[row][plane];
}

// Undoes the cast made in AddChannel. Nothing here can tell a foreign or outdated pointer from a
// real one, so a port must come from the current description.
HostChannelPort* PortOf(ChannelReadPort port)
{
    return reinterpret_cast<HostChannelPort*>(port);
}

// The pixel memory must address whole bytes of 8-bit pixels.
bool ValidMemory(const PixelMemoryDesc* memory)
{
    // Whole-byte offsets and strides make the division by 8 in PixelAt exact. A column step of 0
    // is refused, while a row step of 0 passes.
    return memory != nullptr && memory->data != nullptr && memory->depth == 8 && memory->colBits > 0 &&
           memory->colBits % 8 == 0 && memory->rowBits >= 0 && memory->rowBits % 8 == 0 && memory->bitOffset >= 0 &&
           memory->bitOffset % 8 == 0;
}

// Adds up in bits, then turns to bytes: with bitOffset 8, rowBits 800 and colBits 24, column 2 of
// row 1 is bit 8 + 800 + 48 = 856, byte 107. The descriptor holds no size that is checked here, so
// the caller's memory must cover the pixels it asks for.
uint8_t* PixelAt(const PixelMemoryDesc* memory, int64_t column, int64_t row)
{
    const int64_t bit = memory->bitOffset + row * memory->rowBits + column * memory->colBits;
    return static_cast<uint8_t*>(memory->data) + bit / 8;
}

// The answer of one level matches the other functions, which refuse a level other than 0.
SuiteError CountLevels(ChannelReadPort port, int32_t* count)
{
    if (port == nullptr || count == nullptr) {
        return kSuiteBadParameter;
    }
    *count = 1;
    return kSuiteNoError;
}

SuiteError GetDepth(ChannelReadPort port, int32_t level, int32_t* depth)
{
    if (port == nullptr || depth == nullptr || level != 0) {
        return kSuiteBadParameter;
    }
    *depth = 8;
    return kSuiteNoError;
}

// Bounds are in document coordinates, ordered top, left, bottom, right, with bottom and right one
// past the last pixel.
SuiteError GetDataBounds(ChannelReadPort port, int32_t level, HostRect32* bounds)
{
    const HostChannelPort* p = PortOf(port);
    if (p == nullptr || bounds == nullptr || level != 0) {
        return kSuiteBadParameter;
    }
    *bounds = {p->top, p->left, p->top + p->height, p->left + p->width};
    return kSuiteNoError;
}

SuiteError CanRead(ChannelReadPort port, uint8_t* canRead)
{
    if (port == nullptr || canRead == nullptr) {
        return kSuiteBadParameter;
    }
    *canRead = 1;
    return kSuiteNoError;
}

// The average of the source pixels under one destination pixel; pixels
// outside the channel count as 0.
uint8_t SampleBox(const HostChannelPort* p, int64_t x0, int64_t x1, int64_t y0, int64_t y1)
{
    uint64_t sum = 0;
    // Counts the whole box, also the part outside the channel, so edges fade towards 0: a 2 x 2
    // box with two pixels of 200 inside gives (400 + 2) / 4 = 100. The box must not be empty, or
    // the division below would be by zero; ReadScaled makes it at least one pixel each way.
    const uint64_t count = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
    for (int64_t y = std::max<int64_t>(y0, p->top); y < std::min<int64_t>(y1, p->top + p->height); ++y) {
        const uint8_t* row = p->data + (y - p->top) * p->width;
        for (int64_t x = std::max<int64_t>(x0, p->left); x < std::min<int64_t>(x1, p->left + p->width); ++x) {
            sum += row[x - p->left];
        }
    }
    return static_cast<uint8_t>((sum + count / 2) / count);
}

}  // namespace

SuiteError ChannelPortsServer::ReadPixels(ChannelReadPort port, int32_t level, HostRect32* rect,
                                          const PixelMemoryDesc* destination)
{
    const HostChannelPort* p = PortOf(port);
    if (p == nullptr || rect == nullptr || level != 0 || !ValidMemory(destination)) {
        return kSuiteBadParameter;
    }
    // The request is kept because *rect is overwritten with the area really read, while
    // destination positions count from the corner that was asked for.
    const HostRect32 asked = *rect;
    const int64_t left = std::max<int64_t>(asked.left, p->left);
    const int64_t top = std::max<int64_t>(asked.top, p->top);
    const int64_t right = std::min<int64_t>(asked.right, int64_t(p->left) + p->width);
    const int64_t bottom = std::min<int64_t>(asked.bottom, int64_t(p->top) + p->height);
    // A request that misses the channel is no error: it succeeds with an empty rectangle at the
    // asked corner and leaves the destination untouched.
    if (left >= right || top >= bottom) {
        *rect = {asked.top, asked.left, asked.top, asked.left};
        return kSuiteNoError;
    }
    // Only the overlap is written. With asked.left = -2 and a channel starting at 0, source column
    // 0 lands in destination column 2, and columns 0 and 1 keep what they held.
    for (int64_t y = top; y < bottom; ++y) {
        const uint8_t* source = p->data + (y - p->top) * p->width;
        for (int64_t x = left; x < right; ++x) {
            *PixelAt(destination, x - asked.left, y - asked.top) = source[x - p->left];
        }
    }
    *rect = {int32_t(top), int32_t(left), int32_t(bottom), int32_t(right)};
    return kSuiteNoError;
}

SuiteError ChannelPortsServer::ReadScaled(ChannelReadPort port, HostRect32* readRect, const ChannelScaling* scaling,
                                          const PixelMemoryDesc* destination)
{
    const HostChannelPort* p = PortOf(port);
    if (p == nullptr || scaling == nullptr || !ValidMemory(destination)) {
        return kSuiteBadParameter;
    }
    const HostRect32& src = scaling->sourceRect;
    const HostRect32& dst = scaling->destinationRect;
    const int64_t srcWidth = int64_t(src.right) - src.left;
    const int64_t srcHeight = int64_t(src.bottom) - src.top;
    const int64_t dstWidth = int64_t(dst.right) - dst.left;
    const int64_t dstHeight = int64_t(dst.bottom) - dst.top;
    if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) {
        return kSuiteBadParameter;
    }
    for (int64_t dy = 0; dy < dstHeight; ++dy) {
        // Each destination row takes the source rows between two scaled edges: 10 rows onto 4 give
        // 0-2, 2-5, 5-7 and 7-10, without gap or overlap. When enlarging, both edges can coincide,
        // and the max widens the box to one row, which repeats source pixels. Columns work the
        // same way. Unlike ReadPixels, the destination is addressed by the coordinates of
        // destinationRect, not from its corner.
        const int64_t y0 = src.top + dy * srcHeight / dstHeight;
        const int64_t y1 = std::max(y0 + 1, src.top + (dy + 1) * srcHeight / dstHeight);
        for (int64_t dx = 0; dx < dstWidth; ++dx) {
            const int64_t x0 = src.left + dx * srcWidth / dstWidth;
            const int64_t x1 = std::max(x0 + 1, src.left + (dx + 1) * srcWidth / dstWidth);
            *PixelAt(destination, dst.left + dx, dst.top + dy) = SampleBox(p, x0, x1, y0, y1);
        }
    }
    if (readRect != nullptr) {
        *readRect = dst;
    }
    return kSuiteNoError;
}

const ChannelPortsSuite2* ChannelPortsServer::Suite()
{
    // The entries are matched to the structure by position, so their order must follow its fields.
    // The table is static, and the returned pointer stays valid for the whole run.
    static const ChannelPortsSuite2 suite = {
        CountLevels, GetDepth, GetDataBounds, CanRead, ChannelPortsServer::ReadPixels, ChannelPortsServer::ReadScaled};
    return &suite;
}

const char* ChannelPortsServer::KeepName(const std::string& name)
{
    // Adding at the end of a deque does not move the strings already in it, so pointers handed out
    // earlier stay valid; in a vector, growth could move them.
    m_names.push_back(name);
    return m_names.back().c_str();
}

ReadChannelDesc* ChannelPortsServer::AddChannel(const HostImage& image, int plane, int32_t left, int32_t top,
                                                const char* name)
{
    auto port = std::make_unique<HostChannelPort>();
    port->data = image.Plane(plane);
    port->width = image.Width();
    port->height = image.Height();
    port->left = left;
    port->top = top;
    auto channel = std::make_unique<ReadChannelDesc>();
    *channel = {};
    channel->minVersion = 0;
    channel->maxVersion = 1;
    channel->port = reinterpret_cast<ChannelReadPort>(port.get());
    channel->bounds = {top, left, top + image.Height(), left + image.Width()};
    channel->depth = 8;
    channel->name = name;
    // The vectors own the objects through unique_ptr, so their growth moves only the owners and
    // the raw pointers in ports and next links hold.
    m_ports.push_back(std::move(port));
    m_channels.push_back(std::move(channel));
    return m_channels.back().get();
}

// Chains the colour planes in plane order and returns the head, or null for an image without
// colour planes. The last next stays null from the clearing in AddChannel.
ReadChannelDesc* ChannelPortsServer::AddColorChannels(const HostImage& image, int32_t left, int32_t top)
{
    ReadChannelDesc* first = nullptr;
    ReadChannelDesc* last = nullptr;
    for (int k = 0; k < image.ColorPlanes(); ++k) {
        ReadChannelDesc* channel = AddChannel(image, k, left, top, PlaneName(image.Mode(), k));
        if (last == nullptr) {
            first = channel;
        } else {
            last->next = channel;
        }
        last = channel;
    }
    return first;
}

ReadLayerDesc* ChannelPortsServer::AddLayer(const HostImage& image, const std::string& name, int32_t sheetId,
                                            bool pixelBased, int32_t left, int32_t top)
{
    auto layer = std::make_unique<ReadLayerDesc>();
    *layer = {};
    layer->minVersion = 0;
    layer->maxVersion = 1;
    layer->name = KeepName(name);
    layer->sheetID = sheetId;
    layer->isPixelBased = pixelBased ? 1 : 0;
    // A layer without pixels keeps null channel lists. The alpha plane, where there is one,
    // follows the colour planes, hence the index ColorPlanes().
    if (pixelBased && !image.IsEmpty()) {
        layer->compositeChannelsList = AddColorChannels(image, left, top);
        if (image.HasAlpha()) {
            layer->transparency = AddChannel(image, image.ColorPlanes(), left, top, "Transparency");
        }
    }
    m_layers.push_back(std::move(layer));
    return m_layers.back().get();
}

bool ChannelPortsServer::Build(const HostDocument& document, const HostImage& shownTarget)
{
    // Cleared first, so that a Build that fails leaves DocumentInfo returning null instead of a
    // half-made description. Clearing the lists ends the life of pointers handed out before.
    m_built = false;
    m_ports.clear();
    m_channels.clear();
    m_layers.clear();
    m_names.clear();
    m_target = shownTarget;
    if (document.MergedIsTarget()) {
        m_merged = m_target;
    } else if (!document.BuildMerged(m_merged)) {
        return false;
    }

    // The reset also drops the layer list of an earlier Build, whose descriptors were just freed.
    m_document = {};
    m_document.minVersion = 0;
    m_document.maxVersion = 2;
    m_document.imageMode = document.Mode();
    m_document.depth = 8;
    m_document.bounds = {0, 0, document.DocumentHeight(), document.DocumentWidth()};
    // Resolutions are 16.16 fixed point: 72 dots per inch becomes 72 * 65536 = 4718592.
    m_document.hResolution = static_cast<HostFixed>(document.horizontalDpi * 65536.0);
    m_document.vResolution = static_cast<HostFixed>(document.verticalDpi * 65536.0);
    m_document.mergedCompositeChannels = AddColorChannels(m_merged, 0, 0);
    m_document.mergedTransparency = AddChannel(m_merged, m_merged.ColorPlanes(), 0, 0, "Transparency");

    ReadLayerDesc* last = nullptr;
    auto link = [&](ReadLayerDesc* layer) {
        if (last == nullptr) {
            m_document.layersDescriptor = layer;
        } else {
            last->next = layer;
        }
        last = layer;
    };
    // Runs one step past the last layer so that the target can lie on top: with two layers,
    // targetIndex 0 gives target, 0, 1 and targetIndex 2 gives 0, 1, target. The index must not
    // exceed the layer count, or no step would match it.
    for (size_t i = 0; i <= document.layers.size(); ++i) {
        if (i == document.targetIndex) {
            link(AddLayer(m_target, document.targetName, document.targetSheetId, true, document.TargetLeft(),
                          document.TargetTop()));
        }
        if (i < document.layers.size()) {
            const DocumentLayer& layer = document.layers[i];
            link(AddLayer(layer.image, layer.name, layer.sheetId, layer.pixelBased, layer.left, layer.top));
        }
    }
    m_built = true;
    return true;
}
