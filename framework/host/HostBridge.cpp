#include "framework/host/HostBridge.h"

#include <algorithm>
#include <cstring>

#include "framework/base/File.h"
#include "framework/base/ShellOpen.h"
#include "framework/host/ScriptedParams.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"

namespace {

// The largest coordinate the host's 16-bit rectangles hold.
constexpr uint32_t kMaxHostCoord = 32767;
// The largest channel count taken from the host.
constexpr intptr_t kMaxChannelCount = 0xFFFF;
// Layer lists longer than this are taken as damaged (a cycle).
constexpr int kMaxLayers = 100000;

bool IsTransparencyCase(int16_t filterCase)
{
    return filterCase >= kFilterCaseFloatingSelection && filterCase <= kFilterCaseProtectedTransparencyWithSelection;
}

bool IsEditableCase(int16_t filterCase)
{
    return filterCase >= kFilterCaseFloatingSelection && filterCase <= kFilterCaseEditableTransparencyWithSelection;
}

bool IsSelectionCase(int16_t filterCase)
{
    return filterCase == kFilterCaseFlatImageWithSelection || filterCase == kFilterCaseFloatingSelection ||
           filterCase == kFilterCaseEditableTransparencyWithSelection ||
           filterCase == kFilterCaseProtectedTransparencyWithSelection;
}

HostRect16 MakeRect16(uint32_t left, uint64_t top, uint32_t right, uint64_t bottom)
{
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
            static_cast<int16_t>(right)};
}

uint32_t MakeColorWord(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16) | 0xFF000000u;
}

// plane x black / 255, rounded: CMYK planes hold 255 for no ink.
uint8_t ApplyBlack(uint8_t plane, uint8_t black)
{
    return static_cast<uint8_t>((plane * black + 127u) / 255u);
}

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

// A pixel memory row of width bytes is addressed in bits by a signed 32-bit value.
constexpr uint32_t kMaxPortWidth = 0x0FFFFFFF;

}  // namespace

HostBridge::HostBridge() = default;

HostBridge::~HostBridge()
{
    if (m_channelPorts != nullptr && m_suiteSource != nullptr && m_suiteSource->ReleaseSuite != nullptr) {
        m_suiteSource->ReleaseSuite(kChannelPortsSuiteName, kChannelPortsSuiteVersion);
    }
    m_channelPorts = nullptr;
    m_suiteSource = nullptr;
}

void HostBridge::OnAbout() {}

void HostBridge::OnParameters()
{
    m_showDialog = 1;
}

void HostBridge::OnPrepare() {}

void HostBridge::OnStart() {}

void HostBridge::OnContinue()
{
    ClearRequestRects();
}

void HostBridge::OnFinish()
{
    ClearRequestRects();
    m_showDialog = 0;
}

void HostBridge::SetCallRecords(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    const bool about = selector == kFilterSelectorAbout;
    m_filterRecord = about ? nullptr : static_cast<FilterRecord*>(record);
    m_aboutRecord = about ? static_cast<AboutRecord*>(record) : nullptr;
    m_data = data;
    m_result = result;
}

// --- image description

bool HostBridge::ReadHostImageInfo()
{
    ClearError();
    const FilterRecord* r = m_filterRecord;
    if (r == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    ResetImageInfo();
    HostImageInfo& info = m_imageInfo;
    info.filterRect = {r->filterRect.left, r->filterRect.top, r->filterRect.right, r->filterRect.bottom};
    const int32_t filterWidth = info.filterRect.right - info.filterRect.left;
    const int32_t filterHeight = info.filterRect.bottom - info.filterRect.top;
    if (r->wholeSize.h != 0 && r->wholeSize.v != 0) {
        info.wholeWidth = r->wholeSize.h;
        info.wholeHeight = r->wholeSize.v;
        info.floatX = r->floatCoord.h;
        info.floatY = r->floatCoord.v;
        info.imageWidth = r->imageSize.h;
        info.imageHeight = r->imageSize.v;
    } else {
        info.wholeWidth = info.imageWidth = filterWidth;
        info.wholeHeight = info.imageHeight = filterHeight;
        info.floatX = info.floatY = 0;
    }

    switch (r->imageMode) {
    case kHostModeGrayScale:
        info.colorMode = kHostColorGrey;
        info.planeCount = 1;
        break;
    case kHostModeRGB:
        info.colorMode = kHostColorRgb;
        info.planeCount = 3;
        break;
    case kHostModeCMYK:
        info.colorMode = kHostColorCmyk;
        info.planeCount = 4;
        break;
    default:
        SetError(kErrorUnsupportedImage);
        return false;
    }
    info.depth = 8;
    info.hostMask = r->haveMask != 0 ? 1 : 0;

    const int16_t filterCase = r->filterCase;
    if (filterCase < kFilterCaseUnsupported || filterCase > kFilterCaseProtectedTransparencyWithSelection) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    if (filterCase == kFilterCaseUnsupported) {
        info.hasSelection = info.hostMask;
    } else {
        info.hasTransparency = IsTransparencyCase(filterCase) ? 1 : 0;
        info.transparencyEditable = IsEditableCase(filterCase) ? 1 : 0;
        info.hasSelection = IsSelectionCase(filterCase) ? 1 : 0;
        // Other hosts may report a flat case and still hand transparency.
        if (r->hostSig != kHostSig8BIM) {
            if (!info.hasTransparency && r->inTransparencyMask > 0) {
                info.hasTransparency = 1;
            }
            if (!info.transparencyEditable && r->outTransparencyMask > 0) {
                info.transparencyEditable = 1;
            }
        }
        info.planeCount = static_cast<uint8_t>(info.planeCount + info.hasTransparency);
    }

    std::memcpy(info.foregroundColor, r->foreColor, 4);
    std::memcpy(info.backgroundColor, r->backColor, 4);
    ReadResolution();
    ReadRulerUnits();
    ReadChannelNames();
    ReadIccProfile();
    const BasicSuite* basic = r->sSPBasic;
    const ReadImageDocumentDesc* document = r->documentInfo;
    if (basic != nullptr && basic->AcquireSuite != nullptr && document != nullptr && document->maxVersion >= 2 &&
        document->layersDescriptor != nullptr && AcquireChannelPorts()) {
        info.documentLayers = 1;
    }
    return true;
}

void HostBridge::ResetImageInfo()
{
    HostImageInfo& info = m_imageInfo;
    info.channelNames.Clear();
    info.colorMode = info.depth = info.planeCount = 0;
    info.transparencyEditable = info.hasTransparency = info.hostMask = info.hasSelection = 0;
    info.filterRect = HostRect();
    info.wholeWidth = info.wholeHeight = info.imageWidth = info.imageHeight = 0;
    info.floatX = info.floatY = 0;
    info.horizontalResolution = info.verticalResolution = 0.0;
    info.rulerUnits = info.channelNamesKnown = 0;
    info.channelCount = 0;
    std::memset(info.foregroundColor, 0, sizeof info.foregroundColor);
    std::memset(info.backgroundColor, 0, sizeof info.backgroundColor);
    info.iccProfile = nullptr;
    info.iccProfileSize = 0;
    info.documentLayers = 0;
}

void HostBridge::ReadResolution()
{
    HostImageInfo& info = m_imageInfo;
    info.horizontalResolution = m_filterRecord->imageHRes * (1.0 / 65536.0);
    info.verticalResolution = m_filterRecord->imageVRes * (1.0 / 65536.0);
    if (!(info.horizontalResolution > 0.0) && info.verticalResolution > 0.0) {
        info.horizontalResolution = info.verticalResolution;
    }
    if (info.horizontalResolution > 0.0 && !(info.verticalResolution > 0.0)) {
        info.verticalResolution = info.horizontalResolution;
    }
}

void HostBridge::ReadRulerUnits()
{
    const PropertyProcs* procs = m_filterRecord->propertyProcs;
    if (procs == nullptr || procs->getPropertyProc == nullptr) {
        return;
    }
    intptr_t unit = -1;
    HostHandle complex = nullptr;
    if (procs->getPropertyProc(kHostSig8BIM, kPropRulerUnits, 0, &unit, &complex) != kHostNoError) {
        return;
    }
    if (unit >= kRulerPixels && unit <= kRulerPoints) {
        m_imageInfo.rulerUnits = static_cast<uint8_t>(unit);
    } else if (unit == kRulerMillimeters) {
        m_imageInfo.rulerUnits = kRulerUnitsMm;
    }
}

void HostBridge::ReadChannelNames()
{
    const FilterRecord* r = m_filterRecord;
    if (r->supportsAbsolute == 0 || r->propertyProcs == nullptr || r->propertyProcs->getPropertyProc == nullptr) {
        return;
    }
    intptr_t count = 0;
    HostHandle complex = nullptr;
    if (r->propertyProcs->getPropertyProc(kHostSig8BIM, kPropNumberOfChannels, 0, &count, &complex) != kHostNoError ||
        count <= 0 || count > kMaxChannelCount) {
        return;
    }
    HostImageInfo& info = m_imageInfo;
    info.channelNamesKnown = 1;
    info.channelCount = static_cast<uint16_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        String name;
        if (!GetPropertyString(kPropChannelName, i, name)) {
            name.Format("Channel %d", i + 1);
        }
        info.channelNames.Append(name, i);
    }
}

void HostBridge::ReadIccProfile()
{
    const FilterRecord* r = m_filterRecord;
    const HandleProcs* procs = r->handleProcs;
    if (procs == nullptr || procs->lockProc == nullptr || procs->unlockProc == nullptr || r->canUseICCProfiles == 0 ||
        r->iCCprofileData == nullptr || r->iCCprofileSize <= 0) {
        return;
    }
    const int32_t size = r->iCCprofileSize;
    // Never copy more than the handle holds.
    if (procs->getSizeProc != nullptr && procs->getSizeProc(r->iCCprofileData) < size) {
        return;
    }
    if (m_iccBuffer.GetSize() < static_cast<uint32_t>(size) && m_iccBuffer.Allocate(static_cast<uint32_t>(size)) == nullptr) {
        return;
    }
    const void* data = procs->lockProc(r->iCCprofileData, 0);
    if (data == nullptr) {
        procs->unlockProc(r->iCCprofileData);
        return;
    }
    std::memcpy(m_iccBuffer.GetData(), data, static_cast<size_t>(size));
    procs->unlockProc(r->iCCprofileData);
    m_imageInfo.iccProfile = m_iccBuffer.GetData();
    m_imageInfo.iccProfileSize = size;
}

// --- result code and callbacks

int16_t HostBridge::GetResult() const
{
    return m_result != nullptr ? *m_result : kHostNoError;
}

void HostBridge::SetResult(int16_t code)
{
    if (m_result != nullptr) {
        *m_result = code;
    }
}

bool HostBridge::AdvanceState()
{
    SetResultOk();
    if (m_filterRecord == nullptr) {
        return false;
    }
    if (m_filterRecord->advanceState == nullptr) {
        SetResultBadParameters();
        return false;
    }
    if (m_filterRecord->advanceState() != kHostNoError) {
        SetResultCancelled();
        return false;
    }
    return true;
}

void HostBridge::ClearRequestRects()
{
    if (m_filterRecord == nullptr) {
        return;
    }
    m_filterRecord->inRect = {0, 0, 0, 0};
    m_filterRecord->outRect = {0, 0, 0, 0};
    m_filterRecord->maskRect = {0, 0, 0, 0};
}

bool HostBridge::ReportProgress(int32_t done, int32_t total)
{
    if (m_filterRecord == nullptr || m_filterRecord->progressProc == nullptr) {
        return false;
    }
    m_filterRecord->progressProc(done, total);
    return true;
}

bool HostBridge::TestAbort()
{
    if (m_filterRecord == nullptr || m_filterRecord->abortProc == nullptr) {
        return false;
    }
    return m_filterRecord->abortProc() != 0;
}

// --- band transfers

bool HostBridge::ReadPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                           uint8_t* destination, uint32_t stride)
{
    const BandKind kind = plane == kMaskPlane ? BandKind::kReadMask : BandKind::kRead;
    return TransferBands(kind, plane, left, top, right, bottom, destination, nullptr, stride, 0);
}

bool HostBridge::WritePlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                            const uint8_t* source, uint32_t stride)
{
    return TransferBands(BandKind::kWrite, plane, left, top, right, bottom, nullptr, source, stride, 0);
}

bool HostBridge::FillPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                           uint8_t value)
{
    return TransferBands(BandKind::kFill, plane, left, top, right, bottom, nullptr, nullptr, 0, value);
}

bool HostBridge::ReadAbsoluteChannel(uint32_t channel, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                     uint8_t* destination, uint32_t stride)
{
    ClearError();
    SetResultOk();
    if (m_filterRecord == nullptr || m_filterRecord->supportsAbsolute == 0 || channel > 0x7FFF) {
        SetError(kErrorBadArgument);
        return false;
    }
    m_filterRecord->wantsAbsolute = 1;
    return TransferBands(BandKind::kReadAbsolute, static_cast<uint16_t>(channel), left, top, right, bottom,
                         destination, nullptr, stride, 0);
}

bool HostBridge::TransferBands(BandKind kind, uint16_t plane, uint32_t left, uint32_t top, uint32_t right,
                               uint32_t bottom, uint8_t* destination, const uint8_t* source, uint32_t stride,
                               uint8_t value)
{
    ClearError();
    SetResultOk();
    FilterRecord* r = m_filterRecord;
    if (r == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    ClearRequestRects();
    if (r->maxSpace <= 0) {
        SetResultBadParameters();
        return false;
    }
    if (right <= left || bottom <= top) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (right > kMaxHostCoord || bottom > kMaxHostCoord ||
        (kind != BandKind::kFill && (kind == BandKind::kWrite ? source == nullptr : destination == nullptr))) {
        SetError(kErrorBadArgument);
        return false;
    }
    const uint32_t width = right - left;
    const uint32_t height = bottom - top;
    const uint32_t rowsPerBand = std::min(static_cast<uint32_t>(r->maxSpace) / width, height);
    if (rowsPerBand == 0) {
        SetError(kErrorBadArgument);
        SetResultBadParameters();
        return false;
    }
    if (kind == BandKind::kRead || kind == BandKind::kReadMask) {
        r->wantsAbsolute = 0;
    }
    for (uint32_t y = 0; y < height; y += rowsPerBand) {
        const uint32_t rows = std::min(rowsPerBand, height - y);
        const HostRect16 band = MakeRect16(left, uint64_t(top) + y, right, uint64_t(top) + y + rows);
        if (kind == BandKind::kReadMask) {
            r->maskRect = band;
        } else if (kind == BandKind::kRead || kind == BandKind::kReadAbsolute) {
            r->inLoPlane = r->inHiPlane = static_cast<int16_t>(plane);
            r->inRect = band;
        } else {
            r->outLoPlane = r->outHiPlane = static_cast<int16_t>(plane);
            r->outRect = band;
        }
        if (!AdvanceState()) {
            return false;
        }
        if (!CopyBand(kind, y, rows, width, destination, source, stride, value)) {
            SetResultBadParameters();
            return false;
        }
    }
    ClearRequestRects();
    return true;
}

bool HostBridge::CopyBand(BandKind kind, uint64_t firstRow, uint32_t rows, uint32_t width, uint8_t* destination,
                          const uint8_t* source, uint32_t stride, uint8_t value)
{
    const FilterRecord* r = m_filterRecord;
    uint8_t* hostData = nullptr;
    int32_t hostRowBytes = 0;
    if (kind == BandKind::kReadMask) {
        hostData = static_cast<uint8_t*>(r->maskData);
        hostRowBytes = r->maskRowBytes;
    } else if (kind == BandKind::kWrite || kind == BandKind::kFill) {
        hostData = static_cast<uint8_t*>(r->outData);
        hostRowBytes = r->outRowBytes;
    } else {
        hostData = static_cast<uint8_t*>(r->inData);
        hostRowBytes = r->inRowBytes;
    }
    // A host that hands back no buffer, or rows shorter than asked, gets
    // nothing written past its buffer.
    if (hostData == nullptr || hostRowBytes < 0 || static_cast<uint32_t>(hostRowBytes) < width) {
        return false;
    }
    for (uint32_t row = 0; row < rows; ++row) {
        uint8_t* hostRow = hostData + uint64_t(row) * uint64_t(hostRowBytes);
        const uint64_t offset = (firstRow + row) * uint64_t(stride);
        if (kind == BandKind::kWrite) {
            std::memcpy(hostRow, source + offset, width);
        } else if (kind == BandKind::kFill) {
            std::memset(hostRow, value, width);
        } else {
            std::memcpy(destination + offset, hostRow, width);
        }
    }
    return true;
}

// --- scripting

bool HostBridge::WriteScriptParams(const uint8_t* data, uint32_t size)
{
    const FilterRecord* r = m_filterRecord;
    if (data == nullptr || size == 0 || r == nullptr) {
        return false;
    }
    DescriptorParameters* params = r->descriptorParameters;
    const HandleProcs* handles = r->handleProcs;
    if (params == nullptr || params->writeDescriptorProcs == nullptr || params->readDescriptorProcs == nullptr ||
        handles == nullptr || handles->newProc == nullptr || handles->disposeProc == nullptr ||
        handles->lockProc == nullptr || handles->unlockProc == nullptr) {
        return false;
    }
    const WriteDescriptorProcs* write = params->writeDescriptorProcs;
    if (write->openWriteDescriptorProc == nullptr || write->closeWriteDescriptorProc == nullptr ||
        write->putStringProc == nullptr) {
        return false;
    }
    ScriptedParams encoded;
    if (!encoded.Encode(data, size)) {
        return false;
    }
    WriteDescriptorRef writer = write->openWriteDescriptorProc();
    if (writer == nullptr) {
        return false;
    }
    bool allPut = true;
    for (uint32_t i = 0; i < encoded.GetPieceCount(); ++i) {
        uint8_t piece[256];
        encoded.GetPiece(i, piece);
        allPut = write->putStringProc(writer, ScriptedParams::PieceKey(i), piece) == kHostNoError && allPut;
    }
    HostHandle written = nullptr;
    if (write->closeWriteDescriptorProc(writer, &written) != kHostNoError) {
        return false;
    }
    // A descriptor the host took only in part is not kept.
    if (!allPut) {
        handles->disposeProc(written);
        return false;
    }
    if (params->descriptor != nullptr) {
        handles->disposeProc(params->descriptor);
    }
    params->descriptor = written;
    params->recordInfo = kRecordDialogOptional;
    return true;
}

bool HostBridge::ReadScriptParams(MemoryBuffer* blob, bool& showDialog)
{
    const FilterRecord* r = m_filterRecord;
    if (blob == nullptr || r == nullptr) {
        return false;
    }
    DescriptorParameters* params = r->descriptorParameters;
    const HandleProcs* handles = r->handleProcs;
    if (params == nullptr || params->readDescriptorProcs == nullptr || params->writeDescriptorProcs == nullptr ||
        handles == nullptr || handles->newProc == nullptr || handles->disposeProc == nullptr ||
        handles->getSizeProc == nullptr || handles->lockProc == nullptr || handles->unlockProc == nullptr) {
        return false;
    }
    const ReadDescriptorProcs* read = params->readDescriptorProcs;
    if (read->openReadDescriptorProc == nullptr || read->closeReadDescriptorProc == nullptr ||
        read->getKeyProc == nullptr || read->getStringProc == nullptr) {
        return false;
    }
    uint32_t keys[ScriptedParams::kMaxPieces + 1];
    for (uint32_t i = 0; i < ScriptedParams::kMaxPieces; ++i) {
        keys[i] = ScriptedParams::PieceKey(i);
    }
    keys[ScriptedParams::kMaxPieces] = 0;
    ReadDescriptorRef reader = read->openReadDescriptorProc(params->descriptor, keys);
    if (reader == nullptr) {
        return false;
    }
    ScriptedParams decoded;
    const bool assembling = decoded.BeginAssembly();
    uint32_t key = 0;
    uint32_t type = 0;
    int32_t flags = 0;
    while (assembling && read->getKeyProc(reader, &key, &type, &flags)) {
        uint8_t text[256] = {};
        if (read->getStringProc(reader, text) == kHostNoError) {
            decoded.AddPiece(text);
        }
    }
    read->closeReadDescriptorProc(reader);
    handles->disposeProc(params->descriptor);
    params->descriptor = nullptr;
    if (!assembling || !decoded.Decode(*blob)) {
        return false;
    }
    showDialog = params->playInfo == kPlayDialogDisplay;
    return true;
}

// --- document layers

bool HostBridge::AcquireChannelPorts()
{
    if (m_channelPorts != nullptr) {
        return true;
    }
    const FilterRecord* r = m_filterRecord;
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

const ReadLayerDesc* HostBridge::GetFirstLayer() const
{
    if (m_filterRecord == nullptr || m_filterRecord->documentInfo == nullptr) {
        return nullptr;
    }
    return m_filterRecord->documentInfo->layersDescriptor;
}

bool HostBridge::FindLayer(int32_t key, ReadChannelDesc*& channels, ReadChannelDesc*& transparency) const
{
    channels = nullptr;
    transparency = nullptr;
    const ReadImageDocumentDesc* document = m_filterRecord != nullptr ? m_filterRecord->documentInfo : nullptr;
    if (document == nullptr) {
        return false;
    }
    if (key == kMergedLayerKey) {
        channels = document->mergedCompositeChannels;
        transparency = document->mergedTransparency;
        return true;
    }
    int walked = 0;
    for (const ReadLayerDesc* layer = document->layersDescriptor; layer != nullptr && walked < kMaxLayers;
         layer = layer->next, ++walked) {
        if (layer->isPixelBased != 0 && layer->sheetID == key) {
            channels = layer->compositeChannelsList;
            transparency = layer->transparency;
            return true;
        }
    }
    return false;
}

bool HostBridge::CanReadPort(ChannelReadPort port) const
{
    uint8_t canRead = 0;
    return port != nullptr && m_channelPorts->CanRead != nullptr &&
           m_channelPorts->CanRead(port, &canRead) == kSuiteNoError && canRead != 0;
}

HostRect HostBridge::GetLayerBounds(int32_t key)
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

bool HostBridge::ReadLayerPlanes(int32_t key, uint8_t* const planes[5], uint32_t width, uint32_t height,
                                 uint8_t planeCount, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!AcquireChannelPorts() || planes == nullptr || planeCount < 2 || planeCount > 5 || width == 0 ||
        height == 0 || width > kMaxPortWidth || int64_t(right) - left != int64_t(width) ||
        int64_t(bottom) - top != int64_t(height)) {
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
        std::memset(planes[k], 0, planeSize);
        HostRect32 rect = {top, left, bottom, right};
        const PixelMemoryDesc memory = PlaneMemory(planes[k], width);
        if (channel->port == nullptr ||
            m_channelPorts->ReadPixelsFromLevel(channel->port, 0, &rect, &memory) != kSuiteNoError) {
            return false;
        }
    }
    uint8_t* alpha = planes[planeCount - 1];
    if (transparency == nullptr || transparency->port == nullptr) {
        std::memset(alpha, 255, planeSize);
        return true;
    }
    std::memset(alpha, 0, planeSize);
    HostRect32 rect = {top, left, bottom, right};
    const PixelMemoryDesc memory = PlaneMemory(alpha, width);
    return m_channelPorts->ReadPixelsFromLevel(transparency->port, 0, &rect, &memory) == kSuiteNoError;
}

bool HostBridge::ReadLayerScaled(int32_t key, PlanarImage& image, int32_t left, int32_t top, int32_t right,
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
    std::memset(image.GetPixels(), 255, planeSize * 4);
    ChannelScaling scaling = {};
    scaling.sourceRect = {top, left, bottom, right};
    scaling.destinationRect = {0, 0, int32_t(image.GetHeight()), int32_t(width)};
    int read = 0;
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
    if (read == 1) {
        std::memcpy(p1, p0, planeSize);
        std::memcpy(p2, p0, planeSize);
    } else if (read == 4) {
        for (size_t i = 0; i < planeSize; ++i) {
            p0[i] = ApplyBlack(p0[i], p3[i]);
            p1[i] = ApplyBlack(p1[i], p3[i]);
            p2[i] = ApplyBlack(p2[i], p3[i]);
        }
    } else if (read != 3) {
        return false;
    }
    if (transparency == nullptr || transparency->port == nullptr) {
        std::memset(p3, 255, planeSize);
        return true;
    }
    HostRect32 written = {};
    const PixelMemoryDesc memory = PlaneMemory(p3, width);
    return m_channelPorts->ReadScaledPixels(transparency->port, &written, &scaling, &memory) == kSuiteNoError;
}

// --- colours

bool HostBridge::ConvertColor(int16_t sourceSpace, int16_t resultSpace, const int16_t in[4], int16_t out[4])
{
    if (m_filterRecord == nullptr || m_filterRecord->colorServices == nullptr) {
        return false;
    }
    ColorServicesInfo info = {};
    info.infoSize = sizeof info;
    info.selector = kColorServicesConvertColor;
    info.sourceSpace = sourceSpace;
    info.resultSpace = resultSpace;
    std::memcpy(info.colorComponents, in, sizeof info.colorComponents);
    if (m_filterRecord->colorServices(&info) != kHostNoError) {
        return false;
    }
    std::memcpy(out, info.colorComponents, sizeof info.colorComponents);
    return true;
}

bool HostBridge::FillGreyAndCmyk(HostColor* colour)
{
    if (colour == nullptr || m_filterRecord == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    const int16_t rgb[4] = {colour->red, colour->green, colour->blue, 0};
    int16_t out[4] = {};
    if (ConvertColor(kColorSpaceRGB, kColorSpaceGray, rgb, out)) {
        colour->grey = static_cast<uint8_t>(out[0]);
    } else {
        colour->grey = static_cast<uint8_t>((colour->red + colour->green + colour->blue) / 3);
    }
    if (ConvertColor(kColorSpaceRGB, kColorSpaceCMYK, rgb, out)) {
        colour->cyan = static_cast<uint8_t>(out[0]);
        colour->magenta = static_cast<uint8_t>(out[1]);
        colour->yellow = static_cast<uint8_t>(out[2]);
        colour->black = static_cast<uint8_t>(out[3]);
    } else {
        // The host's CMYK planes hold 255 for no ink: the naive separation
        // (ink = 255 - light, no black) is stored the same way.
        colour->cyan = static_cast<uint8_t>(colour->red);
        colour->magenta = static_cast<uint8_t>(colour->green);
        colour->yellow = static_cast<uint8_t>(colour->blue);
        colour->black = 255;
    }
    return true;
}

HWND HostBridge::DialogOwner() const
{
    const SkinApp* app = SkinApp::GetGlobal();
    if (app != nullptr && app->GetMainWindow() != nullptr && app->GetMainWindow()->GetHwnd() != nullptr) {
        return app->GetMainWindow()->GetHwnd();
    }
    return m_ownerWindow;
}

bool HostBridge::PickColor(uint32_t* colour)
{
    if (colour == nullptr || m_filterRecord == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    const uint8_t red = static_cast<uint8_t>(*colour);
    const uint8_t green = static_cast<uint8_t>(*colour >> 8);
    const uint8_t blue = static_cast<uint8_t>(*colour >> 16);
    if (m_filterRecord->colorServices != nullptr) {
        ColorServicesInfo info = {};
        info.infoSize = sizeof info;
        info.selector = kColorServicesChooseColor;
        info.sourceSpace = kColorSpaceRGB;
        info.resultSpace = kColorSpaceRGB;
        info.colorComponents[0] = red;
        info.colorComponents[1] = green;
        info.colorComponents[2] = blue;
        if (m_filterRecord->colorServices(&info) != kHostNoError) {
            return false;
        }
        *colour = MakeColorWord(static_cast<uint8_t>(std::clamp<int16_t>(info.colorComponents[0], 0, 255)),
                                static_cast<uint8_t>(std::clamp<int16_t>(info.colorComponents[1], 0, 255)),
                                static_cast<uint8_t>(std::clamp<int16_t>(info.colorComponents[2], 0, 255)));
        return true;
    }
    CHOOSECOLORA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = DialogOwner();
    dialog.rgbResult = RGB(red, green, blue);
    dialog.lpCustColors = m_customColors;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (!ChooseColorA(&dialog)) {
        return false;
    }
    *colour = MakeColorWord(GetRValue(dialog.rgbResult), GetGValue(dialog.rgbResult), GetBValue(dialog.rgbResult));
    return true;
}

bool HostBridge::PickCustomColor(HostColor* colour)
{
    if (colour == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    uint32_t word = MakeColorWord(colour->red, colour->green, colour->blue);
    if (!PickColor(&word)) {
        return false;
    }
    colour->red = static_cast<uint8_t>(word);
    colour->green = static_cast<uint8_t>(word >> 8);
    colour->blue = static_cast<uint8_t>(word >> 16);
    return FillGreyAndCmyk(colour);
}

bool HostBridge::ModeColorToRgb(const uint8_t modeColor[4], uint32_t& colour)
{
    if (modeColor == nullptr || m_filterRecord == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (m_filterRecord->colorServices == nullptr) {
        return false;
    }
    int16_t source = 0;
    switch (m_filterRecord->imageMode) {
    case kHostModeGrayScale:
        source = kColorSpaceGray;
        break;
    case kHostModeRGB:
        source = kColorSpaceRGB;
        break;
    case kHostModeCMYK:
        source = kColorSpaceCMYK;
        break;
    default:
        SetError(kErrorBadArgument);
        return false;
    }
    const int16_t in[4] = {modeColor[0], modeColor[1], modeColor[2], modeColor[3]};
    int16_t out[4] = {};
    if (!ConvertColor(source, kColorSpaceRGB, in, out)) {
        return false;
    }
    colour = MakeColorWord(static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]), static_cast<uint8_t>(out[2]));
    return true;
}

bool HostBridge::GetForegroundColor(uint32_t& colour)
{
    if (m_filterRecord == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    const uint8_t* mode = m_filterRecord->foreColor;
    if (m_filterRecord->imageMode == kHostModeRGB) {
        colour = MakeColorWord(mode[0], mode[1], mode[2]);
        return true;
    }
    return ModeColorToRgb(mode, colour);
}

bool HostBridge::GetBackgroundColor(uint32_t& colour)
{
    if (m_filterRecord == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    const uint8_t* mode = m_filterRecord->backColor;
    if (m_filterRecord->imageMode == kHostModeRGB) {
        colour = MakeColorWord(mode[0], mode[1], mode[2]);
        return true;
    }
    return ModeColorToRgb(mode, colour);
}

bool HostBridge::PlanesToRgb(const uint8_t* const source[4], uint8_t* const destination[3], uint32_t count)
{
    if (m_filterRecord == nullptr || source == nullptr || destination == nullptr) {
        SetError(kErrorBadArgument);
        return false;
    }
    switch (m_filterRecord->imageMode) {
    case kHostModeGrayScale:
        for (int k = 0; k < 3; ++k) {
            std::memcpy(destination[k], source[0], count);
        }
        return true;
    case kHostModeRGB:
        for (int k = 0; k < 3; ++k) {
            std::memcpy(destination[k], source[k], count);
        }
        return true;
    case kHostModeCMYK:
        for (int k = 0; k < 3; ++k) {
            for (uint32_t i = 0; i < count; ++i) {
                destination[k][i] = ApplyBlack(source[k][i], source[3][i]);
            }
        }
        return true;
    default:
        SetError(kErrorBadArgument);
        return false;
    }
}

// --- properties and files

bool HostBridge::GetPropertyString(uint32_t key, int32_t index, String& out)
{
    const FilterRecord* r = m_filterRecord;
    if (r == nullptr || r->propertyProcs == nullptr || r->propertyProcs->getPropertyProc == nullptr ||
        r->handleProcs == nullptr) {
        return false;
    }
    const HandleProcs* handles = r->handleProcs;
    if (handles->getSizeProc == nullptr || handles->lockProc == nullptr || handles->unlockProc == nullptr ||
        handles->disposeProc == nullptr) {
        return false;
    }
    intptr_t simple = 0;
    HostHandle handle = nullptr;
    if (r->propertyProcs->getPropertyProc(kHostSig8BIM, key, index, &simple, &handle) != kHostNoError ||
        handle == nullptr) {
        return false;
    }
    const int32_t size = handles->getSizeProc(handle);
    if (size <= 0) {
        out = "";
        handles->disposeProc(handle);
        return size == 0;
    }
    const char* text = static_cast<const char*>(handles->lockProc(handle, 0));
    char* copy = text != nullptr ? out.SetLength(static_cast<uint32_t>(size)) : nullptr;
    if (copy == nullptr) {
        handles->unlockProc(handle);
        handles->disposeProc(handle);
        return false;
    }
    std::memcpy(copy, text, static_cast<size_t>(size));
    handles->unlockProc(handle);
    handles->disposeProc(handle);
    return true;
}

bool HostBridge::OpenConfigStore(const char* name)
{
    ClearError();
    if (m_storeOpen) {
        CloseConfigStore();
    }
    const String path = m_pluginFolder + name;
    if (!m_configStore.Open(path, kReadWrite) && !m_configStore.Open(path, kCreate)) {
        SetError(m_configStore.GetError());
        return false;
    }
    m_storeOpen = 1;
    return true;
}

bool HostBridge::CloseConfigStore()
{
    if (!m_storeOpen) {
        return true;
    }
    m_storeOpen = 0;
    if (!m_configStore.Close()) {
        SetError(m_configStore.GetError());
        return false;
    }
    return true;
}

bool HostBridge::OpenAppSkin(SkinApp& app, const char* name)
{
    app.SetInstance(m_moduleInstance);
    if (name == nullptr) {
        return app.OpenSkinFromResource(false);
    }
    return app.OpenSkinFromFile(m_pluginFolder + name, false);
}

void HostBridge::DetectShadowSwitch(SkinApp& app)
{
    File marker;
    app.SetShadowSwitch(marker.Open(m_pluginFolder + "EnableWindowShadows.txt", kFileRead));
}

int HostBridge::RunAppModal(SkinApp& app)
{
    return app.RunOverOwner(m_moduleInstance, m_ownerWindow);
}

bool HostBridge::OpenFolderFileWithShell(const char* name)
{
    return ShellOpen(m_pluginFolder + name);
}

bool HostBridge::ReadFolderFile(MemoryBuffer& buffer, const char* name)
{
    ClearError();
    File file;
    if (!file.Open(m_pluginFolder + name, kFileRead)) {
        SetError(file.GetError());
        return false;
    }
    const int32_t length = file.GetLength();
    if (length < 0) {
        SetError(file.GetError());
        return false;
    }
    if (length == 0) {
        buffer.Free();
        return true;
    }
    if (buffer.Allocate(static_cast<uint32_t>(length)) == nullptr) {
        SetError(buffer.GetError());
        return false;
    }
    if (file.Read(buffer.GetData(), length) != length) {
        SetError(file.HasError() ? file.GetError() : uint16_t(kErrorFileRead));
        return false;
    }
    return true;
}

bool HostBridge::WriteFolderFile(const void* data, uint32_t size, const char* name)
{
    ClearError();
    File file;
    if (!file.Open(m_pluginFolder + name, kFileWrite)) {
        SetError(file.GetError());
        return false;
    }
    if (size > 0x7FFFFFFF || (size > 0 && file.Write(data, static_cast<int32_t>(size)) != static_cast<int32_t>(size)) ||
        !file.Close()) {
        SetError(file.HasError() ? file.GetError() : uint16_t(kErrorFileWrite));
        return false;
    }
    return true;
}

bool HostBridge::WriteFolderFileFromBuffer(const MemoryBuffer& buffer, const char* name)
{
    return WriteFolderFile(buffer.GetData(), buffer.GetSize(), name);
}
