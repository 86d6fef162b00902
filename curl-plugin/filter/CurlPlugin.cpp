/*
 * Carries one filter run from stored settings to pixels written back to the host. LoadStartParams
 * fills m_params, then PrepareSource fixes the page rectangle, its size in m_pageWidth and
 * m_pageHeight, and an optional coverage mask. ApplyToHost needs both done first: it calls Render,
 * which builds the curl mesh, loads the two page sides through LoadSheet and draws them into an
 * output texture, and then WriteOutput copies the overlapping part to the layer. The rectangle in
 * the host image info is shared state: narrowing shrinks it, and the later reads and the final
 * placement depend on it. OnFinish records the parameters and releases the mask.
 */
#include "curl-plugin/filter/CurlPlugin.h"

#include <algorithm>
#include <cstring>

#include "curl-plugin/ContentImage.h"
#include "curl-plugin/engine/CurlModel.h"
#include "curl-plugin/engine/MeshRenderRequest.h"
#include "framework/base/Arith.h"
#include "framework/base/SubProgress.h"
#include "framework/base/ThreadPool.h"
#include "framework/container/ResourceContainer.h"
#include "framework/imaging/ImageResampler.h"
#include "framework/imaging/OpaqueBounds.h"
#include "framework/windows/SkinApp.h"
#include "hostapi/FilterRecord.h"
#include "platform/win32.h"

namespace {

// The part before '>' is the folder named by kParamsFolder, which SaveLastUsedParams creates
// before it stores the block, so the two constants must change together.
constexpr const char* kParamsKey = "Values>AllCurlParams";
constexpr const char* kParamsFolder = "Values";
// Stored window positions are clamped to this square on reading.
constexpr int32_t kPositionLimit = 10000;
// Applies to the box found by NarrowToTransparency; a box wider or higher than this makes the
// narrowing fail and leaves the rectangle as it was.
constexpr int32_t kMaxNarrowedExtent = 30000;
constexpr const char* kNoMemoryMessage = "Memory allocation problem...";

}  // namespace

CurlPlugin::CurlPlugin()
{
    SetWindowPositionLimits({-kPositionLimit, kPositionLimit, -kPositionLimit, kPositionLimit});
    SetDefaultParams();
}

CurlPlugin::~CurlPlugin() = default;

void CurlPlugin::FreeMask()
{
    // m_mask points into m_maskBuffer, so the pointer is cleared together with the memory. A null
    // m_mask tells LoadContentFromActiveLayer to read the coverage itself.
    m_maskBuffer.Free();
    m_mask = nullptr;
}

void CurlPlugin::OnAbout()
{
    // The About window comes with the dialog; without it nothing can be shown.
    SetResultCancelled();
}

// Tells whether the error was a lack of memory, and shows the message at most once until
// LoadStartParams clears the flag. The result is true for a repeated memory error too, even though
// nothing is shown again.
bool CurlPlugin::ReportNoMemory(uint16_t error)
{
    if (error != kErrorOutOfMemory)
        return false;
    if (!m_noMemoryShown)
        SkinApp::ShowError(kNoMemoryMessage, nullptr);
    m_noMemoryShown = true;
    return true;
}

// Settings are layered: defaults, then the last-used block, then the script's block. The script's
// wish for a dialog counts only if its block was both read and accepted; otherwise the stored flag
// decides. That flag is fetched into showDialog before it is reset below, or the request would be
// lost.
bool CurlPlugin::LoadStartParams()
{
    m_noMemoryShown = false;
    LoadLastUsedParams();
    bool showDialog = GetShowDialog();
    MemoryBuffer scripted;
    bool scriptedDialog = false;
    if (ReadScriptParams(&scripted, scriptedDialog) && m_params.Load(scripted.GetData(), scripted.GetSize()))
        showDialog = scriptedDialog;
    // Read once: a host that skips Finish after a failed Start must not
    // leave the next run asking for the dialog.
    SetShowDialog(false);
    return showDialog;
}

void CurlPlugin::OnFinish()
{
    uint8_t block[CurlParams::kStoredSize];
    m_params.Store(block);
    // Finish has no one to tell: a host that refuses the block records the
    // action without it, and a store that cannot close starts the next run
    // from the defaults.
    (void)WriteScriptParams(block, CurlParams::kStoredSize);
    HostBridge::OnFinish();
    (void)CloseConfigStore();
    FreeMask();
}

// The defaults go in first, so a missing store, a missing blob or a refused block still leaves
// usable parameters.
void CurlPlugin::LoadLastUsedParams()
{
    SetDefaultParams();
    ResourceContainer* store = GetConfigStore();
    if (store == nullptr)
        return;
    MemoryBuffer blob;
    if (store->GetBlob(kParamsKey, blob))
        (void)m_params.Load(blob.GetData(), blob.GetSize());  // a refused block leaves the defaults
}

// Creating a folder that is already there fails with kErrorPathExists, which is the normal case
// after the first save and so counts as success. With any other folder error the block is not
// written.
void CurlPlugin::SaveLastUsedParams()
{
    ResourceContainer* store = GetConfigStore();
    if (store == nullptr)
        return;
    uint8_t block[CurlParams::kStoredSize];
    m_params.Store(block);
    // The last-used values are a convenience: a store that cannot take them keeps the old ones.
    if (store->CreateFolder(kParamsFolder) || store->GetError() == kErrorPathExists)
        (void)store->SetBlob(kParamsKey, block, CurlParams::kStoredSize);
}

// Shrinks the filter rectangle in the image info to the bounds of the opaque pixels, found by
// reading the transparency plane into a temporary buffer of one byte per pixel. The rectangle is
// changed only after every check has passed, so a failure leaves it whole.
bool CurlPlugin::NarrowToTransparency()
{
    HostImageInfo* info = GetImageInfo();
    const int32_t width = info->filterRect.right - info->filterRect.left;
    const int32_t height = info->filterRect.bottom - info->filterRect.top;
    // Negative extents count as 0 and end as a bad argument. The product is taken in 64 bits
    // because the buffer size is 32-bit: 70000 by 70000 gives 4900000000, which is over UINT32_MAX
    // and is reported as out of memory instead of wrapping.
    const uint64_t size = static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
    MemoryBuffer plane;
    if (size == 0 || size > UINT32_MAX || plane.Allocate(static_cast<uint32_t>(size)) == nullptr) {
        SetError(size == 0 ? kErrorBadArgument : kErrorOutOfMemory);
        return false;
    }
    // With transparency present, it is the last of the planes counted in planeCount, so four
    // planes put it at index 3.
    const uint8_t alpha = static_cast<uint8_t>(info->planeCount - 1);
    if (!ReadPlane(alpha, info->filterRect.left, info->filterRect.top, info->filterRect.right, info->filterRect.bottom,
                   plane.GetData(), static_cast<uint32_t>(width)))
        return false;
    PixelRect box;
    if (!FindOpaqueBounds(plane.GetData(), width, height, box))
        return false;
    if (box.Width() > kMaxNarrowedExtent || box.Height() > kMaxNarrowedExtent)
        return false;
    // The box is relative to the old corner, so that corner is copied before it is overwritten.
    // With left 100 and a box from 20 to 300 the result is 120 to 400; adding to the changed left
    // would give 420 on the right.
    const int32_t left = info->filterRect.left;
    const int32_t top = info->filterRect.top;
    info->filterRect.left = left + box.left;
    info->filterRect.top = top + box.top;
    info->filterRect.right = left + box.right;
    info->filterRect.bottom = top + box.bottom;
    return true;
}

// A page that cannot be had for want of memory says so; the Start then
// ends with -128 as for any other failure.
bool CurlPlugin::PrepareSource(bool buildMask)
{
    if (PrepareSourceOnce(buildMask))
        return true;
    ReportNoMemory(GetError());
    return false;
}

bool CurlPlugin::PrepareSourceOnce(bool buildMask)
{
    // Freed before anything can fail, so a failed call cannot leave a mask of an earlier page size
    // behind.
    FreeMask();
    HostImageInfo* info = GetImageInfo();
    // Narrowing is for a layer with transparency and neither a host mask nor a selection;
    // otherwise the page keeps the rectangle the host gave. It has to come before the page size is
    // taken, since it changes the rectangle the size is computed from.
    if (!info->hostMask && info->hasTransparency && !info->hasSelection && !NarrowToTransparency())
        return false;
    m_pageWidth = info->filterRect.right - info->filterRect.left;
    m_pageHeight = info->filterRect.bottom - info->filterRect.top;
    if (m_pageWidth <= 0 || m_pageHeight <= 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    // Without a mask the preparation ends here, and the active layer's coverage is read later,
    // straight into the texture's alpha plane.
    if (!buildMask)
        return true;
    return FillMask();
}

// Builds the page mask, one byte per page pixel with rows of m_pageWidth bytes. m_mask is set only
// after the coverage has been read completely, so a half-filled buffer is not taken for a mask.
bool CurlPlugin::FillMask()
{
    const uint64_t size = static_cast<uint64_t>(m_pageWidth) * static_cast<uint64_t>(m_pageHeight);
    if (size > UINT32_MAX || m_maskBuffer.Allocate(static_cast<uint32_t>(size)) == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!ReadCoverage(m_maskBuffer.GetData()))
        return false;
    m_mask = m_maskBuffer.GetData();
    return true;
}

// Fills mask with how much of each page pixel takes part: the layer's transparency, the host mask,
// their product if both exist, or 255 throughout if neither does. The buffer must hold m_pageWidth
// times m_pageHeight bytes, so the page size has to be set beforehand.
bool CurlPlugin::ReadCoverage(uint8_t* mask)
{
    const HostImageInfo* info = GetImageInfo();
    const uint64_t size = static_cast<uint64_t>(m_pageWidth) * static_cast<uint64_t>(m_pageHeight);
    const auto& r = info->filterRect;
    const uint32_t stride = static_cast<uint32_t>(m_pageWidth);
    if (info->hasTransparency) {
        if (!ReadPlane(static_cast<uint8_t>(info->planeCount - 1), r.left, r.top, r.right, r.bottom, mask, stride))
            return false;
    } else if (info->hostMask) {
        return ReadPlane(kMaskPlane, r.left, r.top, r.right, r.bottom, mask, stride);
    } else {
        std::memset(mask, 255, size);
    }
    if (info->hasTransparency && info->hostMask) {
        // The transparency is already in mask, so the host mask needs a second buffer for the
        // multiplication.
        MemoryBuffer selection;
        if (selection.Allocate(static_cast<uint32_t>(size)) == nullptr) {
            SetError(kErrorOutOfMemory);
            return false;
        }
        if (!ReadPlane(kMaskPlane, r.left, r.top, r.right, r.bottom, selection.GetData(), stride))
            return false;
        const uint8_t* s = selection.GetData();
        // The product is scaled back to a byte and rounded down: 200 and 128 give 25600 / 255 =
        // 100, while 255 in one leaves the other unchanged.
        for (uint64_t i = 0; i < size; ++i)
            mask[i] = static_cast<uint8_t>(mask[i] * s[i] / 255);
    }
    return true;
}

// ---- Page content ---------------------------------------------------------

uint8_t CurlPlugin::TexturePlaneCount() const
{
    const HostImageInfo* info = const_cast<CurlPlugin*>(this)->GetImageInfo();
    // Textures carry an alpha plane even if the layer has none. Three colour planes without
    // transparency give 4, and three colours plus transparency, already counted as 4 planes, stay
    // at 4.
    return static_cast<uint8_t>(info->planeCount + (info->hasTransparency ? 0 : 1));
}

bool CurlPlugin::LoadContentFromActiveLayer(PageTexture& texture)
{
    const HostImageInfo* info = GetImageInfo();
    const auto& r = info->filterRect;
    // The planes are read directly into the texture with its width as the stride, and the mask is
    // copied by the texture's plane size, so a texture of another size than the page is refused
    // before anything is written.
    if (r.right - r.left != texture.GetWidth() || r.bottom - r.top != texture.GetHeight())
        return false;
    const uint8_t colourPlanes = static_cast<uint8_t>(texture.GetPlaneCount() - 1);
    if (info->colorMode > kHostColorCmyk) {
        SetResultBadParameters();
        return false;
    }
    for (uint8_t k = 0; k < colourPlanes; ++k) {
        if (!ReadPlane(k, r.left, r.top, r.right, r.bottom, texture.GetPlane(k),
                       static_cast<uint32_t>(texture.GetWidth())))
            return false;
    }
    uint8_t* alpha = texture.GetPlane(texture.GetAlphaIndex());
    // A prepared mask is the stored result of ReadCoverage for this page, so copying it saves
    // reading the same planes from the host again.
    if (m_mask == nullptr)
        return ReadCoverage(alpha);
    std::memcpy(alpha, m_mask, texture.GetPlaneSize());
    return true;
}

void CurlPlugin::SideColour(const PageContent& side, uint8_t alphaIndex, uint8_t values[PageTexture::kMaxPlanes])
{
    const HostImageInfo* info = GetImageInfo();
    std::memset(values, 0, PageTexture::kMaxPlanes);
    if (side.kind == kContentForeground || side.kind == kContentBackground) {
        const uint8_t* colour = side.kind == kContentForeground ? info->foregroundColor : info->backgroundColor;
        // Four bytes are copied whatever the colour mode. In grey, where the alpha index is 1,
        // this also fills the alpha entry with a colour byte, which is why the 255 is stored last.
        std::memcpy(values, colour, 4);
    } else if (info->colorMode == kHostColorGrey) {
        values[0] = side.color.grey;
    } else if (info->colorMode == kHostColorRgb) {
        values[0] = side.color.red;
        values[1] = side.color.green;
        values[2] = side.color.blue;
    } else {
        values[0] = side.color.cyan;
        values[1] = side.color.magenta;
        values[2] = side.color.yellow;
        values[3] = side.color.black;
    }
    values[alphaIndex] = 255;
}

bool CurlPlugin::ApplyFlips(const PageContent& side, PageTexture& texture)
{
    if (side.flipHorizontal == 1)
        texture.FlipHorizontal();
    if (side.flipVertical == 1 && !texture.FlipVertical()) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

// Fills a whole texture for one side of the page, with its progress mapped to the part of the
// parent's range from from to to. Flips are applied after loading, so they act on the page as
// placed, not on the source image.
bool CurlPlugin::LoadSide(const PageContent& side, PageTexture& texture, ProgressSink* parent, uint8_t from, uint8_t to)
{
    SubProgress progress(parent, from, to);
    // The SubProgress exists even without a parent, so its address is passed on only when there is
    // one; the loaders and Report take null to mean that no progress is wanted.
    ProgressSink* sink = parent != nullptr ? &progress : nullptr;
    switch (side.kind) {
    case kContentForeground:
    case kContentBackground:
    case kContentCustomColor: {
        uint8_t values[PageTexture::kMaxPlanes];
        // A single colour looks the same after a flip, so this branch skips ApplyFlips.
        SideColour(side, texture.GetAlphaIndex(), values);
        texture.Fill(values);
        return true;
    }
    case kContentActiveLayer: return LoadContentFromActiveLayer(texture) && ApplyFlips(side, texture);
    case kContentFileTile:
    case kContentFileResize: return LoadContentFromFile(texture, side, sink) && ApplyFlips(side, texture);
    case kContentLayerInPlace:
    case kContentLayerTile:
    case kContentLayerResize: return LoadContentFromLayer(texture, side, sink) && ApplyFlips(side, texture);
    default:
        // Loaded blocks are validated, so no other kind reaches here.
        SetError(kErrorBadArgument);
        return false;
    }
}

namespace {

// Passes the percentage on and then asks whether to continue. False means cancelled, and callers
// give up at once; without a sink the work simply continues.
bool Report(ProgressSink* sink, uint8_t percent)
{
    if (sink == nullptr)
        return true;
    sink->OnProgress(percent, sink->GetUserValue());
    return !sink->IsCancelled();
}

// Tiles or resizes count planes of a source area onto a whole texture.
bool PlaceByResampler(const uint8_t* const sourcePlanes[PageTexture::kMaxPlanes], int32_t sourceStride, int32_t width,
                      int32_t height, PageTexture& texture, uint8_t count, bool tile, ProgressSink* sink)
{
    // The resampler takes 16-bit sizes, so larger ones must be refused before the casts below:
    // 65536 would turn into 0.
    if (width > UINT16_MAX || height > UINT16_MAX || texture.GetWidth() > UINT16_MAX ||
        texture.GetHeight() > UINT16_MAX)
        return false;
    uint8_t* source[PageTexture::kMaxPlanes] = {};
    uint8_t* destination[PageTexture::kMaxPlanes] = {};
    for (uint8_t i = 0; i < count; ++i) {
        source[i] = const_cast<uint8_t*>(sourcePlanes[i]);
        destination[i] = texture.GetPlane(i);
    }
    ImageResampler resampler;
    resampler.SetProgressSink(sink);
    if (!resampler.SetSource(source, sourceStride, count, 0, static_cast<uint16_t>(width),
                             static_cast<uint16_t>(height)) ||
        !resampler.SetDestination(destination, texture.GetWidth(), count, 0, static_cast<uint16_t>(texture.GetWidth()),
                                  static_cast<uint16_t>(texture.GetHeight())))
        return false;
    return tile ? resampler.Tile() : resampler.ResampleArea(false);
}

}  // namespace

void CurlPlugin::PlaceLayer(PageTexture& texture, const PageTexture& layer, const PixelRect& bounds)
{
    // The page's top-left corner and the layer's bounds are both taken in
    // document coordinates: the filtered layer starts at the floating
    // offset and the page at the (narrowed) filter rectangle inside it.
    const HostImageInfo* info = GetImageInfo();
    // k and m are the page's corner measured from the layer's corner. A page at 50 and a layer at
    // 80 give k = -30; with a page 100 wide and a layer 40 wide, layer columns 0 to 40 are copied
    // to page columns 30 to 70. The 64-bit type keeps the sums of coordinates from overflowing.
    const int64_t k = static_cast<int64_t>(info->floatX) + info->filterRect.left - bounds.left;
    const int64_t m = static_cast<int64_t>(info->floatY) + info->filterRect.top - bounds.top;
    // Cleared first because the copy below covers just the overlap. Page pixels outside the layer
    // stay transparent, whatever their colour planes hold, and a layer that misses the page
    // altogether gives a transparent side.
    texture.FillPlane(texture.GetAlphaIndex(), 0);
    const int64_t x0 = std::max<int64_t>(k, 0);
    const int64_t x1 = std::min<int64_t>(k + texture.GetWidth(), layer.GetWidth());
    const int64_t y0 = std::max<int64_t>(m, 0);
    const int64_t y1 = std::min<int64_t>(m + texture.GetHeight(), layer.GetHeight());
    if (x0 >= x1 || y0 >= y1)
        return;
    for (uint8_t i = 0; i < texture.GetPlaneCount(); ++i) {
        for (int64_t y = y0; y < y1; ++y) {
            const uint8_t* from = layer.GetPlane(i) + y * layer.GetWidth() + x0;
            uint8_t* to = texture.GetPlane(i) + (y - m) * texture.GetWidth() + (x0 - k);
            std::memcpy(to, from, static_cast<size_t>(x1 - x0));
        }
    }
}

// Reads the chosen layer at its own size into a temporary texture and then places it on the page.
// The temporary has the same plane count as the page texture, so plane numbers, alpha included,
// match in both.
bool CurlPlugin::LoadContentFromLayer(PageTexture& texture, const PageContent& side, ProgressSink* progress)
{
    Report(progress, 0);
    const HostRect layerRect = GetLayerBounds(side.layerKey);
    const PixelRect bounds{layerRect.left, layerRect.top, layerRect.right, layerRect.bottom};
    if (bounds.IsUnset())
        return false;
    const int32_t width = bounds.Width();
    const int32_t height = bounds.Height();
    PageTexture layer;
    if (width <= 0 || height <= 0)
        return false;
    if (!layer.Allocate(width, height, texture.GetPlaneCount())) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!Report(progress, 10))
        return false;
    uint8_t* planes[PageTexture::kMaxPlanes];
    layer.GetPlanes(planes);
    if (!ReadLayerPlanes(side.layerKey, planes, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                         layer.GetPlaneCount(), bounds.left, bounds.top, bounds.right, bounds.bottom))
        return false;
    PixelRect box;
    // A layer without opaque pixels is no failure: the side becomes fully transparent and the
    // render goes on.
    if (!FindOpaqueBounds(layer.GetPlane(layer.GetAlphaIndex()), width, height, box)) {
        texture.FillPlane(texture.GetAlphaIndex(), 0);
        return Report(progress, 100);
    }
    if (!Report(progress, 50))
        return false;
    // In place keeps the layer at its document position and uses its full bounds. Tiling and
    // resizing below use the opaque box alone, so that empty margins are neither repeated nor
    // scaled.
    if (side.kind == kContentLayerInPlace) {
        PlaceLayer(texture, layer, bounds);
        return Report(progress, 100);
    }
    const uint8_t* area[PageTexture::kMaxPlanes] = {};
    // The pointers start at the box's corner while the stride stays the full layer width. For a
    // layer 200 wide and a box at column 10, row 5, that is an offset of 5 * 200 + 10 = 1010
    // bytes.
    for (uint8_t i = 0; i < layer.GetPlaneCount(); ++i)
        area[i] = layer.GetPlane(i) + static_cast<uint64_t>(box.top) * width + box.left;
    SubProgress rest(progress, 50, 100);
    return PlaceByResampler(area, width, box.Width(), box.Height(), texture, texture.GetPlaneCount(),
                            side.kind == kContentLayerTile, progress != nullptr ? &rest : nullptr);
}

bool CurlPlugin::LoadContentFromFile(PageTexture& texture, const PageContent& side, ProgressSink* progress)
{
    SubProgress reading(progress, 0, 50);
    ContentImage image;
    if (!image.Load(side.path, progress != nullptr ? &reading : nullptr)) {
        if (image.GetMessage() != nullptr)
            SkinApp::ShowMessage(image.GetMessage(), image.GetCaption(), nullptr);
        return false;
    }
    // The texture count includes alpha and the file's colour count does not, so a file with three
    // colour planes fits a texture of four. Files are not converted between colour modes; a
    // mismatch is shown to the user and ends the load.
    if (image.GetColorPlanes() + 1 != texture.GetPlaneCount()) {
        SkinApp::ShowMessage(ContentImage::kColorModeMismatch, "Warning!", nullptr);
        return false;
    }
    // Alpha goes through the resampler only if the file has it, as the plane after the colours.
    // Otherwise the texture's alpha plane is left out here and filled with 255 once the colours
    // are placed.
    const uint8_t count = static_cast<uint8_t>(image.GetColorPlanes() + (image.HasAlpha() ? 1 : 0));
    const uint8_t* planes[PageTexture::kMaxPlanes] = {};
    for (uint8_t i = 0; i < image.GetColorPlanes(); ++i)
        planes[i] = image.GetPlane(i);
    if (image.HasAlpha())
        planes[image.GetColorPlanes()] = image.GetAlpha();
    SubProgress placing(progress, 50, 100);
    if (!PlaceByResampler(planes, image.GetWidth(), image.GetWidth(), image.GetHeight(), texture, count,
                          side.kind == kContentFileTile, progress != nullptr ? &placing : nullptr))
        return false;
    if (!image.HasAlpha())
        texture.FillPlane(texture.GetAlphaIndex(), 255);
    return Report(progress, 100);
}

// ---- Final render and write-back -------------------------------------------

namespace {

bool IsColourKind(uint8_t kind)
{
    return kind == kContentForeground || kind == kContentBackground || kind == kContentCustomColor;
}

// The alpha plane times opacity / 100, below 100.
void ScaleAlpha(uint8_t* alpha, uint64_t count, uint8_t opacity)
{
    if (opacity >= 100)
        return;
    // The result is rounded down: 255 at an opacity of 50 becomes 127.
    for (uint64_t p = 0; p < count; ++p)
        alpha[p] = static_cast<uint8_t>(alpha[p] * opacity / 100u);
}

}  // namespace

// Prepares both sides for drawing, with n planes per full texture, alpha last. Each side ends as a
// solid colour or a texture, or the back borrows the front's texture. sheet.alpha points into one
// of the sheet's own textures, so the sheet must live until the mesh has been drawn.
bool CurlPlugin::LoadSheet(const CurlParams& params, uint8_t n, ProgressSink* progress, Sheet& sheet)
{
    const PageContent& f = params.frontContent;
    const PageContent& b = params.backContent;
    // A colour side that the other does not show through is the same at
    // every texel: it is drawn from its colour and needs no texture. The
    // active layer on both sides with the same flips is one texture (its
    // show-through mix with itself changes nothing).
    const bool mixed = params.ShowThroughWeight() < 100;
    sheet.frontSolid = !mixed && IsColourKind(f.kind);
    sheet.backSolid = !mixed && IsColourKind(b.kind);
    sheet.backIsFront = f.kind == kContentActiveLayer && b.kind == kContentActiveLayer &&
                        f.flipHorizontal == b.flipHorizontal && f.flipVertical == b.flipVertical;
    if (sheet.frontSolid)
        SideColour(f, static_cast<uint8_t>(n - 1), sheet.frontColour);
    if (sheet.backSolid)
        SideColour(b, static_cast<uint8_t>(n - 1), sheet.backColour);
    // With both sides one colour, the sheet's alpha still needs a plane.
    const uint8_t frontPlanes = sheet.frontSolid ? (sheet.backSolid ? 1 : 0) : n;
    // A textured front takes n planes. A solid front takes none if the back is textured, since the
    // back's alpha then serves the sheet, and one plane if both sides are solid.
    if (frontPlanes > 0 && !sheet.front.Allocate(m_pageWidth, m_pageHeight, frontPlanes)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!Report(progress, 12))
        return false;
    if (!sheet.backSolid && !sheet.backIsFront && !sheet.back.Allocate(m_pageWidth, m_pageHeight, n)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!Report(progress, 14))
        return false;

    if (!sheet.frontSolid && !LoadSide(f, sheet.front, progress, 15, 25))
        return false;
    if (!Report(progress, 25))
        return false;
    // The front already carries its own flips, so the copy is flipped only along the axes where
    // the two sides differ: a flipped front and an unflipped back flip the copy once more, which
    // restores it. The copy must be made before show-through and opacity are applied to the front
    // below.
    if (b.kind == kContentActiveLayer && f.kind == kContentActiveLayer && !sheet.backIsFront) {
        // The layer is read once; the back is the front with its own flips.
        if (!sheet.back.CopyFrom(sheet.front)) {
            SetError(sheet.back.GetError());
            return false;
        }
        if (b.flipHorizontal != f.flipHorizontal)
            sheet.back.FlipHorizontal();
        if (b.flipVertical != f.flipVertical && !sheet.back.FlipVertical()) {
            SetError(kErrorOutOfMemory);
            return false;
        }
    } else if (!sheet.backSolid && !sheet.backIsFront && !LoadSide(b, sheet.back, progress, 25, 35)) {
        return false;
    }
    if (!Report(progress, 35))
        return false;

    // The sheet's alpha: min(front, back) times the opacity; a colour side's is 255.
    const uint64_t texels = static_cast<uint64_t>(m_pageWidth) * static_cast<uint64_t>(m_pageHeight);
    if (sheet.frontSolid && sheet.backSolid) {
        sheet.front.FillPlane(0, 255);
        sheet.alpha = sheet.front.GetPlane(0);
        ScaleAlpha(sheet.alpha, texels, params.opacity);
    } else if (sheet.frontSolid) {
        // The solid side's alpha is 255, so the minimum of the two is the other side's alpha and
        // needs no combining. The same holds in the next branch, where a shared texture is also
        // its own minimum.
        sheet.alpha = sheet.back.GetPlane(sheet.back.GetAlphaIndex());
        ScaleAlpha(sheet.alpha, texels, params.opacity);
    } else if (sheet.backSolid || sheet.backIsFront) {
        sheet.alpha = sheet.front.GetPlane(sheet.front.GetAlphaIndex());
        ScaleAlpha(sheet.alpha, texels, params.opacity);
    } else {
        // Two separate textures need the real minimum. CombineAlpha is given the opacity as well,
        // so ScaleAlpha must not follow, and the result is taken from the front's alpha plane.
        PageTexture::MixShowThrough(sheet.front, sheet.back, params.ShowThroughWeight());
        PageTexture::CombineAlpha(sheet.front, sheet.back, params.opacity);
        sheet.alpha = sheet.front.GetPlane(sheet.front.GetAlphaIndex());
    }
    return Report(progress, 40);
}

// Draws the curled page into output, which it allocates itself, and returns in rect where that
// output lies relative to the page's top-left corner. The mesh comes first because its bounds
// decide the output size; the page size must already be set by PrepareSource.
bool CurlPlugin::Render(const CurlParams& params, PageTexture& output, ProgressSink* progress, OutputRect& rect)
{
    ClearError();
    if (!Report(progress, 0))
        return false;
    CurlModel model;
    model.SetPageRect(0, 0, m_pageWidth, m_pageHeight);
    if (!Report(progress, 1))
        return false;
    const CurlFold fold = params.GetFold();
    if (!model.AddFold(fold.level, fold.angle, fold.radius, fold.obliquity, fold.curveAngle, fold.torsionComplement,
                       fold.noArcLimit) ||
        !Report(progress, 2) || !model.BuildMesh() || !Report(progress, 5)) {
        SetError(model.GetError());
        return false;
    }

    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    model.GetBounds(minX, minY, maxX, maxY);
    // The comparisons are written negated so that a NaN extent is refused along with one too large
    // for int32_t; a plain test for "too large" would let NaN through to the conversion.
    if (model.GetVertexCount() == 0 || !(maxX - minX + 6 < INT32_MAX) || !(maxY - minY + 6 < INT32_MAX))
        return false;
    // A border of about three pixels is kept on each side. For x from -10.5 to 100.2, w is 116 and
    // ox is 13, so after the translation the mesh runs from 2.5 to 113.2 inside the output.
    const int32_t w = TruncToInt(maxX - minX + 6);
    const int32_t h = TruncToInt(maxY - minY + 6);
    const int32_t ox = TruncToInt(-minX + 3);
    const int32_t oy = TruncToInt(-minY + 3);
    model.Translate(static_cast<float>(ox), static_cast<float>(oy), 0.0f);
    if (!Report(progress, 6))
        return false;

    const uint8_t n = TexturePlaneCount();
    if (!output.Allocate(w, h, n)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!Report(progress, 9) || !Report(progress, 10))
        return false;
    Sheet sheet;
    if (!LoadSheet(params, n, progress, sheet))
        return false;

    MeshRenderRequest request;
    request.shading = params.shading;
    // The factor depends on the output's plane size as well as the quality, so it can be chosen
    // only after the output has been allocated.
    request.factor = CurlParams::SupersamplingFactor(params.quality, output.GetPlaneSize());
    request.channels = n;
    // The loop stops before the alpha plane, which travels separately as outputAlpha and
    // textureAlpha. Solid sides get no plane pointers and are drawn from the colours held in
    // sheet.
    for (uint8_t i = 0; i + 1 < n; ++i) {
        request.output[i] = output.GetPlane(i);
        if (!sheet.frontSolid)
            request.front.planes[i] = sheet.front.GetPlane(i);
        if (!sheet.backSolid)
            request.back.planes[i] = sheet.backIsFront ? sheet.front.GetPlane(i) : sheet.back.GetPlane(i);
    }
    request.front.solid = sheet.frontSolid ? 1 : 0;
    request.front.solidColor = sheet.frontColour;
    request.back.solid = sheet.backSolid ? 1 : 0;
    request.back.solidColor = sheet.backColour;
    request.outputAlpha = output.GetPlane(output.GetAlphaIndex());
    request.outputStride = w;
    request.outputWidth = w;
    request.outputHeight = h;
    request.textureAlpha = sheet.alpha;
    request.textureStride = m_pageWidth;
    request.textureWidth = m_pageWidth;
    request.textureHeight = m_pageHeight;
    SubProgress meshProgress(progress, 40, 100);
    model.SetProgressSink(progress != nullptr ? &meshProgress : nullptr);
    const bool rendered = model.Render(request);
    // meshProgress is a local that is destroyed before the model, so the model must not keep its
    // address.
    model.SetProgressSink(nullptr);
    if (!rendered) {
        SetError(model.GetError());
        return false;
    }
    // Undoes the translation, giving the output's place in page coordinates: w = 116 and ox = 13
    // give -13 to 103. WriteOutput adds the page's own position.
    rect.left = -ox;
    rect.top = -oy;
    rect.right = w - ox;
    rect.bottom = h - oy;
    return Report(progress, 100);
}

bool CurlPlugin::ApplyToHost()
{
    m_hostProgress.SetUserValue(this);
    // Rendering takes the first 70 percent of the host's progress. WriteOutput computes its share
    // from 70 to 100 itself, so it is given m_hostProgress and not this mapped sink, which would
    // scale the values a second time.
    SubProgress renderProgress(&m_hostProgress, 0, 70);
    PageTexture output;
    OutputRect rect;
    if (!Render(m_params, output, &renderProgress, rect)) {
        ReportNoMemory(GetError());
        return false;
    }
    renderProgress.SetRange(70, 100);
    renderProgress.OnProgress(0, nullptr);
    return WriteOutput(output, rect, m_hostProgress);
}

namespace {

// Each byte c of the plane's area with alpha a becomes (c a + (255 - a) bg) /
// 255; bands of rows go to the workers.
void Flatten(ThreadPool& pool, uint8_t* plane, const uint8_t* alpha, int32_t stride, const PixelRect& area, uint8_t bg)
{
    constexpr int32_t kBandRows = 64;
    // Rounded up so that a last short band is included: 130 rows make three bands of 64, 64 and 2.
    // Bands share no rows, so workers do not write to the same bytes.
    const int64_t bands = (area.Height() + kBandRows - 1) / kBandRows;
    pool.RunAll(bands, [&](int64_t band, int32_t) {
        const int32_t top = area.top + static_cast<int32_t>(band) * kBandRows;
        const int32_t bottom = std::min(top + kBandRows, area.bottom);
        for (int32_t y = top; y < bottom; ++y) {
            const uint64_t row = static_cast<uint64_t>(y) * static_cast<uint64_t>(stride);
            for (int32_t x = area.left; x < area.right; ++x) {
                const unsigned a = alpha[row + x];
                // With c = 200, a = 128 and bg = 100 this is (25600 + 12700) / 255 = 150. Alpha
                // 255 keeps the byte and alpha 0 gives the background.
                plane[row + x] = static_cast<uint8_t>((plane[row + x] * a + (255 - a) * bg) / 255);
            }
        }
    });
}

}  // namespace

// Places the output on the host's layer, clipped to the layer's area. If transparency can be
// edited, colours and alpha are written as they are; otherwise the colours are blended with the
// background first, which changes output's planes in place.
bool CurlPlugin::WriteOutput(PageTexture& output, const OutputRect& rect, ProgressSink& progress)
{
    const HostImageInfo* info = GetImageInfo();
    const FilterRecord* record = GetFilterRecord();
    if (record == nullptr)
        return false;
    // Taken from the filter record, which NarrowToTransparency does not touch, because the sheet
    // may reach beyond the narrowed page and the whole area has to be filled.
    const int32_t hostLeft = record->filterRect.left;
    const int32_t hostTop = record->filterRect.top;
    const int32_t hostRight = record->filterRect.right;
    const int32_t hostBottom = record->filterRect.bottom;
    // The output in the host's coordinates, and the part of it on the layer.
    const int64_t outLeft = static_cast<int64_t>(rect.left) + info->filterRect.left;
    const int64_t outTop = static_cast<int64_t>(rect.top) + info->filterRect.top;
    const int64_t left = std::max<int64_t>(outLeft, hostLeft);
    const int64_t top = std::max<int64_t>(outTop, hostTop);
    const int64_t right = std::min<int64_t>(outLeft + output.GetWidth(), hostRight);
    const int64_t bottom = std::min<int64_t>(outTop + output.GetHeight(), hostBottom);
    const bool meets = left < right && top < bottom;
    // Skips the output's rows above and columns left of the visible part. An output starting 5
    // columns left of the layer and 2 rows above it, 116 wide, begins at 2 * 116 + 5 = 237.
    const uint64_t offset = meets ? static_cast<uint64_t>(top - outTop) * output.GetWidth() + (left - outLeft) : 0;
    const uint32_t stride = static_cast<uint32_t>(output.GetWidth());
    const uint8_t n = output.GetPlaneCount();

    float counter = 1.0f;
    auto step = [&](float by) {
        // The counter runs from 1 to about 100 and is mapped onto 70 to 100. With n = 4 in the
        // flattening branch there are nine steps of 11, so the first gives 12 and reports 70 + 360
        // / 100 = 73.
        counter += by;
        progress.OnProgress(static_cast<uint8_t>(70 + 30 * FloatToInt(counter) / 100), progress.GetUserValue());
    };
    auto write = [&](uint8_t k, const uint8_t* plane) {
        // A sheet that misses the layer leaves it filled, nothing to write.
        return !meets ||
               WritePlane(k, static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right),
                          static_cast<uint32_t>(bottom), plane + offset, stride);
    };

    if (info->transparencyEditable) {
        const float by = 99.0f / n;
        for (uint8_t k = 0; k < n; ++k) {
            // Clearing alpha over the whole area removes the old layer content outside the sheet,
            // so the colour planes need no fill. It must come before the write of the same plane,
            // which puts the sheet's alpha back in.
            if (k == n - 1 && !FillPlane(k, hostLeft, hostTop, hostRight, hostBottom, 0))
                return false;
            if (!write(k, output.GetPlane(k)))
                return false;
            step(by);
        }
    } else {
        const float by = 99.0f / (3 * n - 3);
        const uint8_t* alpha = output.GetPlane(output.GetAlphaIndex());
        // A small layer is flattened before threads would start.
        constexpr int64_t kThreadedPixels = int64_t{1} << 18;
        // The limit is 262144 visible pixels, reached by an area of 512 by 512.
        ThreadPool pool(meets && (right - left) * (bottom - top) >= kThreadedPixels ? 0 : 1);
        for (uint8_t k = 0; k + 1 < n; ++k) {
            const uint8_t bg = info->backgroundColor[k];
            uint8_t* plane = output.GetPlane(k);
            if (meets) {
                // Flatten indexes the output's own planes, so the visible part is turned back from
                // host to output coordinates; pixels that will not be written are not blended.
                const PixelRect area{static_cast<int32_t>(left - outLeft), static_cast<int32_t>(top - outTop),
                                     static_cast<int32_t>(right - outLeft), static_cast<int32_t>(bottom - outTop)};
                Flatten(pool, plane, alpha, output.GetWidth(), area, bg);
            }
            step(by);
            // The fill covers the whole layer area, so it has to precede the write or it would
            // erase the sheet. If the sheet misses the layer, this fill is the plane's whole
            // result.
            if (!FillPlane(k, hostLeft, hostTop, hostRight, hostBottom, bg))
                return false;
            step(by);
            if (!write(k, plane))
                return false;
            step(by);
        }
    }
    // The steps add fractions and cut to whole percentages, so the end is reported explicitly.
    progress.OnProgress(100, progress.GetUserValue());
    return true;
}
