/*
 * Copies what the host's filter record says about the image into m_info, so that later code works
 * from plain fields. Read clears the old description, takes the sizes, settles mode and filter
 * case, and then gathers the optional parts. An optional part the host cannot supply keeps its
 * cleared value and does not fail Read; a null record or an unsupported mode or case does. The
 * profile pointer in m_info points into m_iccBuffer, so it belongs to this reader and is good only
 * until the next Read.
 */
#include "framework/host/HostImageInfoReader.h"

#include <cstring>

#include "framework/base/ErrorCode.h"
#include "framework/host/DocumentLayers.h"
#include "framework/host/HostCall.h"

namespace {

// The largest channel count taken from the host.
constexpr intptr_t kMaxChannelCount = 0xFFFF;
// Resolutions arrive as 16.16 fixed point: 72 pixels per inch comes as 4718592, and 4718592 /
// 65536 = 72.0.
constexpr double kFixedOne = 65536.0;

// The range tests rely on the host's numbering: flat cases 1 and 2, floating selection 3, editable
// transparency 4 and 5, protected transparency 6 and 7. Cases 3 to 7 therefore have transparency.
bool IsTransparencyCase(int16_t filterCase)
{
    return filterCase >= kFilterCaseFloatingSelection && filterCase <= kFilterCaseProtectedTransparencyWithSelection;
}

// Stops before the protected cases, so 3 to 5 pass. Case 6 has transparency that cannot be edited.
bool IsEditableCase(int16_t filterCase)
{
    return filterCase >= kFilterCaseFloatingSelection && filterCase <= kFilterCaseEditableTransparencyWithSelection;
}

// The cases with a selection (2, 3, 5 and 7) do not form a range, so they are tested one by one.
bool IsSelectionCase(int16_t filterCase)
{
    return filterCase == kFilterCaseFlatImageWithSelection || filterCase == kFilterCaseFloatingSelection ||
           filterCase == kFilterCaseEditableTransparencyWithSelection ||
           filterCase == kFilterCaseProtectedTransparencyWithSelection;
}

}  // namespace

// With a null record m_info still holds the previous image, because the check comes before Reset.
// With an unsupported image it holds the new sizes and perhaps part of the mode, so callers must
// not use it after false.
bool HostImageInfoReader::Read()
{
    m_call.Errors().ClearError();
    const FilterRecord* r = m_call.Filter();
    if (r == nullptr) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    // Must come first: the optional steps return early without touching their fields, which would
    // otherwise keep the last image's values.
    Reset();
    ReadSizes(*r);
    if (!ReadModeAndCase(*r)) {
        m_call.Errors().SetError(kErrorUnsupportedImage);
        return false;
    }
    std::memcpy(m_info.foregroundColor, r->foreColor, 4);
    std::memcpy(m_info.backgroundColor, r->backColor, 4);
    // These four steps fetch the record again through m_call without a null test of their own;
    // they depend on the check at the top of Read.
    ReadResolution();
    ReadRulerUnits();
    ReadChannelNames();
    ReadIccProfile();
    const BasicSuite* basic = r->sSPBasic;
    const ReadImageDocumentDesc* document = r->documentInfo;
    // The version is tested before layersDescriptor is looked at, and the channel ports are
    // acquired last, once the other conditions hold.
    if (basic != nullptr && basic->AcquireSuite != nullptr && document != nullptr && document->maxVersion >= 2 &&
        document->layersDescriptor != nullptr && m_layers.AcquireChannelPorts()) {
        m_info.documentLayers = 1;
    }
    return true;
}

// A host that leaves either whole dimension at zero is taken to give no document sizes, and the
// filter rectangle stands for the whole image. A rectangle from 10 to 110 across then gives width
// 100 at float position 0.
void HostImageInfoReader::ReadSizes(const FilterRecord& r)
{
    HostImageInfo& info = m_info;
    info.filterRect = {r.filterRect.left, r.filterRect.top, r.filterRect.right, r.filterRect.bottom};
    if (r.wholeSize.h != 0 && r.wholeSize.v != 0) {
        info.wholeWidth = r.wholeSize.h;
        info.wholeHeight = r.wholeSize.v;
        info.floatX = r.floatCoord.h;
        info.floatY = r.floatCoord.v;
        info.imageWidth = r.imageSize.h;
        info.imageHeight = r.imageSize.v;
    } else {
        info.wholeWidth = info.imageWidth = info.filterRect.right - info.filterRect.left;
        info.wholeHeight = info.imageHeight = info.filterRect.bottom - info.filterRect.top;
        info.floatX = info.floatY = 0;
    }
}

bool HostImageInfoReader::ReadModeAndCase(const FilterRecord& r)
{
    HostImageInfo& info = m_info;
    switch (r.imageMode) {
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
    default: return false;
    }
    info.depth = 8;
    info.hostMask = r.haveMask != 0 ? 1 : 0;

    const int16_t filterCase = r.filterCase;
    // Refuses numbers outside the known cases, so the range tests below see known ones.
    if (filterCase < kFilterCaseUnsupported || filterCase > kFilterCaseProtectedTransparencyWithSelection)
        return false;
    // This case tells nothing about transparency or selection. The mask flag stands in for the
    // selection, and planeCount stays at the colour planes alone.
    if (filterCase == kFilterCaseUnsupported) {
        info.hasSelection = info.hostMask;
        return true;
    }
    info.hasTransparency = IsTransparencyCase(filterCase) ? 1 : 0;
    info.transparencyEditable = IsEditableCase(filterCase) ? 1 : 0;
    info.hasSelection = IsSelectionCase(filterCase) ? 1 : 0;
    // Other hosts may report a flat case and still hand transparency.
    if (r.hostSig != kHostSig8BIM) {
        // The flags are raised here, not lowered. A flat RGB case with one input transparency
        // plane becomes hasTransparency 1, which is why the plane count is completed afterwards.
        if (!info.hasTransparency && r.inTransparencyMask > 0)
            info.hasTransparency = 1;
        if (!info.transparencyEditable && r.outTransparencyMask > 0)
            info.transparencyEditable = 1;
    }
    // RGB with transparency gives 3 + 1 = 4, the same count as CMYK without it, so planeCount has
    // to be read together with colorMode.
    info.planeCount = static_cast<uint8_t>(info.planeCount + info.hasTransparency);
    return true;
}

// Drops the profile pointer but keeps the memory of m_iccBuffer for the next profile.
void HostImageInfoReader::Reset()
{
    HostImageInfo& info = m_info;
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

void HostImageInfoReader::ReadResolution()
{
    HostImageInfo& info = m_info;
    info.horizontalResolution = m_call.Filter()->imageHRes / kFixedOne;
    info.verticalResolution = m_call.Filter()->imageVRes / kFixedOne;
    // An axis without a positive value borrows the other: 0 and 300 become 300 and 300. When
    // neither is positive both stay as they are, so users of the values must expect zero.
    if (!(info.horizontalResolution > 0.0) && info.verticalResolution > 0.0) {
        info.horizontalResolution = info.verticalResolution;
    }
    if (info.horizontalResolution > 0.0 && !(info.verticalResolution > 0.0)) {
        info.verticalResolution = info.horizontalResolution;
    }
}

void HostImageInfoReader::ReadRulerUnits()
{
    const PropertyProcs* procs = m_call.Filter()->propertyProcs;
    if (procs == nullptr || procs->getPropertyProc == nullptr) {
        return;
    }
    intptr_t unit = -1;
    HostHandle complex = nullptr;
    if (procs->getPropertyProc(kHostSig8BIM, kPropRulerUnits, 0, &unit, &complex) != kHostNoError) {
        return;
    }
    // Numbers from pixels to points are stored unchanged, so the host's constants and
    // HostRulerUnits must agree over that range. Millimetres lie outside it and are mapped.
    // Another unit, such as percent, leaves the 0 of Reset, which means pixels.
    if (unit >= kHostRulerPixels && unit <= kHostRulerPoints) {
        m_info.rulerUnits = static_cast<uint8_t>(unit);
    } else if (unit == kHostRulerMillimeters) {
        m_info.rulerUnits = kRulerUnitsMm;
    }
}

void HostImageInfoReader::ReadChannelNames()
{
    const FilterRecord* r = m_call.Filter();
    if (r->supportsAbsolute == 0 || r->propertyProcs == nullptr || r->propertyProcs->getPropertyProc == nullptr) {
        return;
    }
    intptr_t count = 0;
    HostHandle complex = nullptr;
    // The upper limit keeps the count within the 16 bits of channelCount. On failure
    // channelNamesKnown stays 0.
    if (r->propertyProcs->getPropertyProc(kHostSig8BIM, kPropNumberOfChannels, 0, &count, &complex) != kHostNoError ||
        count <= 0 || count > kMaxChannelCount) {
        return;
    }
    HostImageInfo& info = m_info;
    // Says that the count is known, not that each name came from the host.
    info.channelNamesKnown = 1;
    info.channelCount = static_cast<uint16_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        String name;
        // An unreadable name gets a number counted from 1, so index 3 becomes "Channel 4". The
        // list thus keeps an entry for each index.
        if (!GetPropertyString(kPropChannelName, i, name)) {
            name.Format("Channel %d", i + 1);
        }
        info.channelNames.Append(name, i);
    }
}

void HostImageInfoReader::ReadIccProfile()
{
    const FilterRecord* r = m_call.Filter();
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
    // The buffer is replaced when too small and otherwise reused: a 500-byte profile after a
    // 3000-byte one stays in the larger buffer. The valid length is iccProfileSize, not the
    // buffer's size.
    if (m_iccBuffer.GetSize() < static_cast<uint32_t>(size) &&
        m_iccBuffer.Allocate(static_cast<uint32_t>(size)) == nullptr) {
        return;
    }
    const void* data = procs->lockProc(r->iCCprofileData, 0);
    if (data == nullptr) {
        procs->unlockProc(r->iCCprofileData);
        return;
    }
    std::memcpy(m_iccBuffer.GetData(), data, static_cast<size_t>(size));
    procs->unlockProc(r->iCCprofileData);
    // Set after the copy, so each earlier return leaves a null pointer and size 0.
    m_info.iccProfile = m_iccBuffer.GetData();
    m_info.iccProfileSize = size;
}

// The handle the host returns is ours to free, so each path after it is obtained disposes it. The
// record is tested here because this method can also be called outside Read.
bool HostImageInfoReader::GetPropertyString(uint32_t key, int32_t index, String& out)
{
    const FilterRecord* r = m_call.Filter();
    if (r == nullptr || r->propertyProcs == nullptr || r->propertyProcs->getPropertyProc == nullptr ||
        r->handleProcs == nullptr) {
        return false;
    }
    const HandleProcs* handles = r->handleProcs;
    // Tested before the property is requested, since a handle obtained without these procedures
    // could not be read or freed.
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
    // Size 0 is a valid empty text and succeeds; a negative size is an error, though out is
    // emptied then too.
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
