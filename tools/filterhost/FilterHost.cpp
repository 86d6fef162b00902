#include "tools/filterhost/FilterHost.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tools/filterhost/HostColorMath.h"

struct HostDescriptorWriter {
    ScriptDescriptor descriptor;
};

struct HostDescriptorReader {
    ScriptDescriptor descriptor;
    size_t next = 0;
    const DescriptorItem* current = nullptr;
};

namespace {

FilterHost* g_current = nullptr;
int64_t g_suitesAcquired = 0;
int64_t g_suitesReleased = 0;

// The number of Continue calls after which the host gives up on a plug-in
// that keeps asking for data.
constexpr int64_t kMaxContinueCalls = 10'000'000;

bool RectIsEmpty(const HostRect16& rect)
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

int32_t RectWidth(const HostRect16& rect)
{
    return int32_t(rect.right) - rect.left;
}

int32_t RectHeight(const HostRect16& rect)
{
    return int32_t(rect.bottom) - rect.top;
}

uint8_t ClampComponent(int16_t value)
{
    return static_cast<uint8_t>(std::clamp<int16_t>(value, 0, 255));
}

// --- callbacks: the interface has no context, they go to the current host.

uint8_t TestAbortCallback()
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnTestAbort() : 0;
}

void ProgressCallback(int32_t done, int32_t total)
{
    if (FilterHost* host = FilterHost::Current()) {
        host->OnProgress(done, total);
    }
}

int16_t AdvanceStateCallback()
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnAdvanceState() : kHostBadParameters;
}

HostHandle NewHandleCallback(int32_t size)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->Handles().New(size) : nullptr;
}

void DisposeHandleCallback(HostHandle handle)
{
    if (FilterHost* host = FilterHost::Current()) {
        host->Handles().Dispose(handle);
    }
}

int32_t GetHandleSizeCallback(HostHandle handle)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->Handles().Size(handle) : -1;
}

int16_t SetHandleSizeCallback(HostHandle handle, int32_t size)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr && host->Handles().SetSize(handle, size) ? kHostNoError : kHostMemoryFull;
}

void* LockHandleCallback(HostHandle handle, uint8_t)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->Handles().Lock(handle) : nullptr;
}

void UnlockHandleCallback(HostHandle handle)
{
    if (FilterHost* host = FilterHost::Current()) {
        host->Handles().Unlock(handle);
    }
}

int16_t GetPropertyCallback(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple, HostHandle* complex)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnGetProperty(signature, key, index, simple, complex) : kHostPropertyUndefined;
}

int16_t SetPropertyCallback(uint32_t, uint32_t, int32_t, intptr_t, HostHandle)
{
    return kHostPropertyUndefined;
}

int16_t ColorServicesCallback(ColorServicesInfo* info)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnColorServices(info) : kHostBadParameters;
}

WriteDescriptorRef OpenWriteDescriptorCallback()
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnOpenWriteDescriptor() : nullptr;
}

int16_t CloseWriteDescriptorCallback(WriteDescriptorRef writer, HostHandle* newDescriptor)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnCloseWriteDescriptor(writer, newDescriptor) : kHostBadParameters;
}

int16_t PutStringCallback(WriteDescriptorRef writer, uint32_t key, const uint8_t* text)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnPutString(writer, key, text) : kHostBadParameters;
}

ReadDescriptorRef OpenReadDescriptorCallback(HostHandle descriptor, const uint32_t* keys)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnOpenReadDescriptor(descriptor, keys) : nullptr;
}

int16_t CloseReadDescriptorCallback(ReadDescriptorRef reader)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnCloseReadDescriptor(reader) : kHostBadParameters;
}

uint8_t GetKeyCallback(ReadDescriptorRef reader, uint32_t* key, uint32_t* type, int32_t* flags)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnGetKey(reader, key, type, flags) : 0;
}

int16_t GetStringCallback(ReadDescriptorRef reader, uint8_t* text)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnGetString(reader, text) : kHostBadParameters;
}

SuiteError AcquireSuiteCallback(const char* name, int32_t version, const void** suite)
{
    if (suite == nullptr) {
        return kSuiteBadParameter;
    }
    *suite = nullptr;
    FilterHost* host = FilterHost::Current();
    if (host == nullptr || !host->ChannelPortsOffered() || name == nullptr ||
        std::strcmp(name, kChannelPortsSuiteName) != 0 || version != kChannelPortsSuiteVersion) {
        return kSuiteNotFound;
    }
    *suite = ChannelPortsServer::Suite();
    ++g_suitesAcquired;
    return kSuiteNoError;
}

// Works without a current host: plug-ins release their suites when they
// are unloaded.
SuiteError ReleaseSuiteCallback(const char* name, int32_t version)
{
    if (name == nullptr || std::strcmp(name, kChannelPortsSuiteName) != 0 || version != kChannelPortsSuiteVersion) {
        return kSuiteNotFound;
    }
    ++g_suitesReleased;
    return kSuiteNoError;
}

HandleProcs g_handleProcs = {1,
                             6,
                             NewHandleCallback,
                             DisposeHandleCallback,
                             GetHandleSizeCallback,
                             SetHandleSizeCallback,
                             LockHandleCallback,
                             UnlockHandleCallback};
PropertyProcs g_propertyProcs = {1, 2, GetPropertyCallback, SetPropertyCallback};
WriteDescriptorProcs g_writeProcs = {1, 3, OpenWriteDescriptorCallback, CloseWriteDescriptorCallback,
                                     PutStringCallback};
ReadDescriptorProcs g_readProcs = {1, 4, OpenReadDescriptorCallback, CloseReadDescriptorCallback, GetKeyCallback,
                                   GetStringCallback};
BasicSuite g_basicSuite = {AcquireSuiteCallback, ReleaseSuiteCallback};

}  // namespace

FilterHost::FilterHost() = default;

FilterHost::~FilterHost()
{
    if (m_inSession) {
        EndSession(false);
    }
    if (g_current == this) {
        g_current = nullptr;
    }
}

FilterHost* FilterHost::Current()
{
    return g_current;
}

int64_t FilterHost::SuitesAcquired()
{
    return g_suitesAcquired;
}

int64_t FilterHost::SuitesReleased()
{
    return g_suitesReleased;
}

int16_t FilterHost::Refuse(const std::string& why, int16_t code)
{
    m_error = why;
    return code;
}

// --- the run

int16_t FilterHost::RunAbout()
{
    m_about = {};
    m_about.platformData = &m_platform;
    m_about.sSPBasic = settings.basicSuite ? &g_basicSuite : nullptr;
    return Call(kFilterSelectorAbout);
}

int16_t FilterHost::RunFilter()
{
    if (!BeginSession()) {
        return kHostBadParameters;
    }
    int16_t result = kHostNoError;
    if (settings.parameters) {
        result = Call(kFilterSelectorParameters);
    }
    if (result == kHostNoError) {
        result = Call(kFilterSelectorPrepare);
    }
    if (result == kHostNoError) {
        result = Call(kFilterSelectorStart);
    }
    for (int64_t count = 0; result == kHostNoError && RequestsPending(); ++count) {
        if (count == kMaxContinueCalls) {
            result = Refuse("the plug-in keeps asking for data", kHostBadParameters);
            break;
        }
        if (!ServePendingRequests(result)) {
            break;
        }
        result = Call(kFilterSelectorContinue);
    }
    // A host skips Finish after a failed Start or Continue.
    if (result == kHostNoError) {
        result = Call(kFilterSelectorFinish);
    }
    if (!EndSession(result == kHostNoError) && result == kHostNoError) {
        result = kHostBadParameters;
    }
    return result;
}

int16_t FilterHost::Call(int16_t selector)
{
    if (m_entry == nullptr) {
        return Refuse("no plug-in entry point", kHostBadParameters);
    }
    if (selector != kFilterSelectorAbout && !m_inSession) {
        return Refuse("a filter selector outside a session", kHostBadParameters);
    }
    int16_t result = kHostNoError;
    FilterHost* previous = g_current;
    g_current = this;
    void* record = selector == kFilterSelectorAbout ? static_cast<void*>(&m_about) : static_cast<void*>(&m_record);
    m_entry(selector, record, &m_data, &result);
    g_current = previous;
    m_calls.push_back({selector, result});
    if (selector != kFilterSelectorAbout) {
        FlushOutput();
    }
    return result;
}

bool FilterHost::BeginSession()
{
    if (m_inSession) {
        EndSession(false);
    }
    m_error.clear();
    m_calls.clear();
    m_progress.clear();
    m_requests.clear();
    m_picks.clear();
    m_abortCalls = 0;
    m_advanceCalls = 0;
    m_protectedWrites = 0;
    m_leakedHandles = 0;
    if (!PrepareSource()) {
        return false;
    }
    if (settings.channelPorts && !m_ports.Build(document)) {
        m_error = "cannot describe the document's layers";
        return false;
    }
    m_inSession = true;
    FillRecord();
    FillDescriptorParameters();
    if (!LoadScriptDescriptor()) {
        EndSession(false);
        return false;
    }
    return true;
}

bool FilterHost::PrepareSource()
{
    if (document.target.IsEmpty()) {
        m_error = "the host has no document";
        return false;
    }
    const int16_t filterCase = settings.filterCase;
    const bool caseTransparency = filterCase >= kFilterCaseFloatingSelection &&
                                  filterCase <= kFilterCaseProtectedTransparencyWithSelection;
    const bool caseEditable = filterCase >= kFilterCaseFloatingSelection &&
                              filterCase <= kFilterCaseEditableTransparencyWithSelection;
    const bool caseSelection = filterCase == kFilterCaseFlatImageWithSelection ||
                               filterCase == kFilterCaseFloatingSelection ||
                               filterCase == kFilterCaseEditableTransparencyWithSelection ||
                               filterCase == kFilterCaseProtectedTransparencyWithSelection ||
                               (filterCase == kFilterCaseUnsupported && !document.selection.empty());
    const bool otherHost = settings.hostSig != kHostSig8BIM;
    m_alphaServed = caseTransparency || (otherHost && settings.inTransparencyMask > 0);
    m_alphaEditable = caseEditable || (otherHost && m_alphaServed && settings.outTransparencyMask > 0);
    m_maskServed = caseSelection;

    m_source = document.target;
    if (!m_alphaServed && m_source.HasAlpha()) {
        const uint8_t white[3] = {255, 255, 255};
        uint8_t mode[4];
        RgbToModeColor(m_source.Mode(), white, mode);
        m_source.Flatten(mode);
    }
    if (m_alphaServed) {
        m_source.AddAlpha(255);
    }
    m_mask.clear();
    if (m_maskServed) {
        m_mask = document.selection.empty() ? std::vector<uint8_t>(m_source.PixelCount(), 255) : document.selection;
        if (m_mask.size() != m_source.PixelCount()) {
            m_error = "the selection does not match the layer's size";
            return false;
        }
    }
    m_dest = m_source;
    return true;
}

void FilterHost::FillRecord()
{
    FilterRecord& r = m_record;
    r = {};
    r.abortProc = TestAbortCallback;
    r.progressProc = ProgressCallback;
    r.advanceState = AdvanceStateCallback;
    r.platformData = &m_platform;

    const int32_t width = m_source.Width();
    const int32_t height = m_source.Height();
    r.imageSize = {static_cast<int16_t>(height), static_cast<int16_t>(width)};
    r.planes = static_cast<int16_t>(m_source.PlaneCount());
    int32_t left = 0, top = 0, right = width, bottom = height;
    if (m_maskServed) {
        // The filter rectangle bounds the selection.
        int32_t minX = width, minY = height, maxX = -1, maxY = -1;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (m_mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        if (maxX >= 0) {
            left = minX;
            top = minY;
            right = maxX + 1;
            bottom = maxY + 1;
        }
    }
    r.filterRect = {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                    static_cast<int16_t>(right)};
    if (settings.reportWholeSize) {
        r.wholeSize = {static_cast<int16_t>(document.DocumentHeight()), static_cast<int16_t>(document.DocumentWidth())};
        r.floatCoord = {static_cast<int16_t>(document.TargetTop()), static_cast<int16_t>(document.TargetLeft())};
    }
    r.isFloating = settings.filterCase == kFilterCaseFloatingSelection ? 1 : 0;
    r.haveMask = m_maskServed ? 1 : 0;

    RgbToModeColor(document.Mode(), document.foregroundRgb, r.foreColor);
    RgbToModeColor(document.Mode(), document.backgroundRgb, r.backColor);
    r.hostSig = settings.hostSig;
    r.imageMode = settings.reportedImageMode >= 0 ? settings.reportedImageMode : document.Mode();
    r.imageHRes = static_cast<HostFixed>(document.horizontalDpi * 65536.0);
    r.imageVRes = static_cast<HostFixed>(document.verticalDpi * 65536.0);
    r.filterCase = settings.filterCase;
    r.depth = 8;
    r.inTransparencyMask =
        settings.inTransparencyMask >= 0 ? settings.inTransparencyMask : static_cast<int16_t>(m_alphaServed ? 1 : 0);
    r.outTransparencyMask = settings.outTransparencyMask >= 0 ? settings.outTransparencyMask
                                                              : static_cast<int16_t>(m_alphaEditable ? 1 : 0);
    r.maxSpace = settings.maxSpace;
    r.bufferSpace = settings.maxSpace;
    r.supportsAbsolute = settings.supportsAbsolute ? 1 : 0;

    r.handleProcs = settings.handleProcs ? &g_handleProcs : nullptr;
    r.propertyProcs = settings.propertyProcs ? &g_propertyProcs : nullptr;
    r.colorServices = settings.colorServices ? ColorServicesCallback : nullptr;
    r.sSPBasic = settings.basicSuite ? &g_basicSuite : nullptr;
    r.documentInfo = settings.channelPorts ? m_ports.DocumentInfo() : nullptr;

    r.canUseICCProfiles = settings.canUseIccProfiles ? 1 : 0;
    if (!document.iccProfile.empty()) {
        m_iccHandle = m_handles.NewFromBytes(document.iccProfile.data(), document.iccProfile.size());
        r.iCCprofileData = m_iccHandle;
        r.iCCprofileSize = static_cast<int32_t>(document.iccProfile.size());
    }
}

void FilterHost::FillDescriptorParameters()
{
    m_descriptor = {};
    m_record.descriptorParameters = nullptr;
    if (!settings.descriptorProcs) {
        return;
    }
    m_descriptor.descriptorParametersVersion = 0;
    m_descriptor.playInfo = settings.playInfo;
    m_descriptor.recordInfo = kRecordDialogOptional;
    m_descriptor.writeDescriptorProcs = &g_writeProcs;
    m_descriptor.readDescriptorProcs = &g_readProcs;
    m_record.descriptorParameters = &m_descriptor;
}

bool FilterHost::LoadScriptDescriptor()
{
    if (!settings.descriptorProcs || settings.scriptFile.empty() ||
        !std::filesystem::exists(settings.scriptFile)) {
        return true;
    }
    ScriptDescriptor stored;
    if (!stored.Load(settings.scriptFile, m_error)) {
        return false;
    }
    const std::vector<uint8_t> bytes = stored.Serialize();
    m_descriptor.descriptor = m_handles.NewFromBytes(bytes.data(), bytes.size());
    return true;
}

bool FilterHost::SaveScriptDescriptor()
{
    if (!settings.descriptorProcs || settings.scriptFile.empty()) {
        return true;
    }
    ScriptDescriptor returned;
    std::vector<uint8_t> bytes;
    if (m_descriptor.descriptor != nullptr && m_handles.Bytes(m_descriptor.descriptor, bytes)) {
        returned.Parse(bytes);
    }
    returned.recordInfo = m_descriptor.recordInfo;
    return returned.Save(settings.scriptFile, m_error);
}

bool FilterHost::EndSession(bool success)
{
    if (!m_inSession) {
        return false;
    }
    FlushOutput();
    bool saved = true;
    if (success) {
        ApplyOutput();
        saved = SaveScriptDescriptor();
    }
    m_handles.Dispose(m_descriptor.descriptor);
    m_descriptor.descriptor = nullptr;
    m_handles.Dispose(m_iccHandle);
    m_iccHandle = nullptr;
    m_leakedHandles = m_handles.LiveCount();
    m_handles.Clear();
    m_writers.clear();
    m_readers.clear();
    ClearBuffers();
    m_pending = {};
    m_inSession = false;
    return saved;
}

void FilterHost::ApplyOutput()
{
    if (m_maskServed) {
        for (int k = 0; k < m_dest.PlaneCount(); ++k) {
            const uint8_t* source = m_source.Plane(k);
            uint8_t* dest = m_dest.Plane(k);
            for (size_t i = 0; i < m_dest.PixelCount(); ++i) {
                const int delta = int(dest[i]) - int(source[i]);
                dest[i] = static_cast<uint8_t>(source[i] + (delta * int(m_mask[i]) + (delta >= 0 ? 127 : -127)) / 255);
            }
        }
    }
    document.target = m_dest;
}

// --- serving data

bool FilterHost::RequestsPending() const
{
    return !RectIsEmpty(m_record.inRect) || !RectIsEmpty(m_record.outRect) || !RectIsEmpty(m_record.maskRect);
}

bool FilterHost::ServePendingRequests(int16_t& error)
{
    error = ServeRequests();
    return error == kHostNoError;
}

int16_t FilterHost::OnAdvanceState()
{
    ++m_advanceCalls;
    if (!m_inSession) {
        return kHostBadParameters;
    }
    if (settings.advanceFailAfter > 0 && m_advanceCalls >= settings.advanceFailAfter) {
        FlushOutput();
        ClearBuffers();
        return kHostUserCanceled;
    }
    return ServeRequests();
}

int16_t FilterHost::ServeRequests()
{
    FlushOutput();
    ClearBuffers();
    int16_t result = ServeInput();
    if (result == kHostNoError) {
        result = ServeOutput();
    }
    if (result == kHostNoError) {
        result = ServeMask();
    }
    return result;
}

void FilterHost::ClearBuffers()
{
    m_record.inData = nullptr;
    m_record.outData = nullptr;
    m_record.maskData = nullptr;
    m_inBuffer.clear();
    m_outBuffer.clear();
    m_maskBuffer.clear();
}

bool FilterHost::CheckRect(const HostRect16& rect, int32_t width, int32_t height) const
{
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height;
}

bool FilterHost::CheckPlanes(int16_t lo, int16_t hi, bool absolute) const
{
    const int count = absolute ? document.DocumentChannelCount() : m_source.PlaneCount();
    return lo >= 0 && lo <= hi && hi < count;
}

int32_t FilterHost::RowBytesFor(int32_t width, int planes) const
{
    const int32_t bytes = width * planes;
    if (settings.bufferFault == BufferFault::kShortRows) {
        return std::max(1, bytes - 1);
    }
    return bytes + std::max(0, settings.rowPadding);
}

const uint8_t* FilterHost::AbsoluteChannel(int index) const
{
    if (index < m_source.ColorPlanes()) {
        return m_source.Plane(index);
    }
    const size_t extra = static_cast<size_t>(index - m_source.ColorPlanes());
    if (extra >= document.extraChannels.size() ||
        document.extraChannels[extra].plane.size() != m_source.PixelCount()) {
        return nullptr;
    }
    return document.extraChannels[extra].plane.data();
}

int16_t FilterHost::ServeInput()
{
    const HostRect16 rect = m_record.inRect;
    if (RectIsEmpty(rect)) {
        return kHostNoError;
    }
    const bool absolute = m_record.wantsAbsolute != 0 && m_record.supportsAbsolute != 0;
    const int16_t lo = m_record.inLoPlane;
    const int16_t hi = m_record.inHiPlane;
    m_requests.push_back({BandRequest::kInput, rect, lo, hi, absolute});
    if (!CheckRect(rect, m_source.Width(), m_source.Height()) || !CheckPlanes(lo, hi, absolute)) {
        return Refuse("input request outside the layer or its planes", kHostBadParameters);
    }
    const int planes = hi - lo + 1;
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    if (int64_t(width) * height * planes > settings.maxSpace) {
        return Refuse("input request larger than maxSpace", kHostMemoryFull);
    }
    if (settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, planes);
    const int32_t copyBytes = std::min(rowBytes, width * planes);
    m_inBuffer.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    for (int p = 0; p < planes; ++p) {
        const uint8_t* plane = absolute ? AbsoluteChannel(lo + p) : m_source.Plane(lo + p);
        if (plane == nullptr) {
            return Refuse("absolute channel without data", kHostBadParameters);
        }
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = plane + static_cast<size_t>(rect.top + y) * static_cast<size_t>(m_source.Width());
            uint8_t* out = m_inBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
            if (planes == 1) {
                std::memcpy(out, row + rect.left, static_cast<size_t>(copyBytes));
                continue;
            }
            for (int32_t x = 0; x * planes + p < copyBytes; ++x) {
                out[x * planes + p] = row[rect.left + x];
            }
        }
    }
    m_record.inData = m_inBuffer.data();
    m_record.inRowBytes = rowBytes;
    return kHostNoError;
}

int16_t FilterHost::ServeOutput()
{
    const HostRect16 rect = m_record.outRect;
    if (RectIsEmpty(rect)) {
        return kHostNoError;
    }
    const int16_t lo = m_record.outLoPlane;
    const int16_t hi = m_record.outHiPlane;
    m_requests.push_back({BandRequest::kOutput, rect, lo, hi, false});
    if (!CheckRect(rect, m_dest.Width(), m_dest.Height()) || !CheckPlanes(lo, hi, false)) {
        return Refuse("output request outside the layer or its planes", kHostBadParameters);
    }
    const int planes = hi - lo + 1;
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    if (int64_t(width) * height * planes > settings.maxSpace) {
        return Refuse("output request larger than maxSpace", kHostMemoryFull);
    }
    if (m_source.HasAlpha() && !m_alphaEditable && hi >= m_source.ColorPlanes()) {
        ++m_protectedWrites;
    }
    if (settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, planes);
    m_outBuffer.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    for (int p = 0; p < planes && settings.bufferFault == BufferFault::kNone; ++p) {
        const uint8_t* plane = m_dest.Plane(lo + p);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = plane + static_cast<size_t>(rect.top + y) * static_cast<size_t>(m_dest.Width());
            uint8_t* out = m_outBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
            if (planes == 1) {
                std::memcpy(out, row + rect.left, static_cast<size_t>(width));
                continue;
            }
            for (int32_t x = 0; x < width; ++x) {
                out[x * planes + p] = row[rect.left + x];
            }
        }
    }
    m_record.outData = m_outBuffer.data();
    m_record.outRowBytes = rowBytes;
    m_pending = {true, rect, lo, hi, rowBytes};
    return kHostNoError;
}

int16_t FilterHost::ServeMask()
{
    const HostRect16 rect = m_record.maskRect;
    if (RectIsEmpty(rect)) {
        return kHostNoError;
    }
    m_requests.push_back({BandRequest::kMask, rect, 0, 0, false});
    if (!CheckRect(rect, m_source.Width(), m_source.Height())) {
        return Refuse("mask request outside the layer", kHostBadParameters);
    }
    const int32_t width = RectWidth(rect);
    const int32_t height = RectHeight(rect);
    if (int64_t(width) * height > settings.maxSpace) {
        return Refuse("mask request larger than maxSpace", kHostMemoryFull);
    }
    if (!m_maskServed || settings.bufferFault == BufferFault::kNullData) {
        return kHostNoError;
    }
    const int32_t rowBytes = RowBytesFor(width, 1);
    const int32_t copyBytes = std::min(rowBytes, width);
    m_maskBuffer.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = m_mask.data() + static_cast<size_t>(rect.top + y) * static_cast<size_t>(m_source.Width());
        std::copy(row + rect.left, row + rect.left + copyBytes,
                  m_maskBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(rowBytes));
    }
    m_record.maskData = m_maskBuffer.data();
    m_record.maskRowBytes = rowBytes;
    return kHostNoError;
}

void FilterHost::FlushOutput()
{
    if (!m_pending.active || m_outBuffer.empty() || settings.bufferFault != BufferFault::kNone) {
        m_pending = {};
        return;
    }
    const PendingOutput out = m_pending;
    m_pending = {};
    const int planes = out.hiPlane - out.loPlane + 1;
    for (int p = 0; p < planes; ++p) {
        const int plane = out.loPlane + p;
        if (plane >= m_dest.ColorPlanes() && !m_alphaEditable) {
            continue;
        }
        uint8_t* dest = m_dest.Plane(plane);
        for (int32_t y = 0; y < RectHeight(out.rect); ++y) {
            const uint8_t* row = m_outBuffer.data() + static_cast<size_t>(y) * static_cast<size_t>(out.rowBytes);
            uint8_t* target = dest + static_cast<size_t>(out.rect.top + y) * static_cast<size_t>(m_dest.Width());
            if (planes == 1) {
                std::memcpy(target + out.rect.left, row, static_cast<size_t>(RectWidth(out.rect)));
                continue;
            }
            for (int32_t x = 0; x < RectWidth(out.rect); ++x) {
                target[out.rect.left + x] = row[x * planes + p];
            }
        }
    }
}

// --- callbacks

uint8_t FilterHost::OnTestAbort()
{
    ++m_abortCalls;
    return settings.abortAfter > 0 && m_abortCalls >= settings.abortAfter ? 1 : 0;
}

void FilterHost::OnProgress(int32_t done, int32_t total)
{
    m_progress.push_back({done, total});
}

int16_t FilterHost::OnColorServices(ColorServicesInfo* info)
{
    if (info == nullptr) {
        return kHostBadParameters;
    }
    uint8_t rgb[3] = {0, 0, 0};
    uint8_t mode[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        mode[k] = ClampComponent(info->colorComponents[k]);
    }
    switch (info->sourceSpace) {
    case kColorSpaceRGB:
        std::copy(mode, mode + 3, rgb);
        break;
    case kColorSpaceGray:
        rgb[0] = rgb[1] = rgb[2] = mode[0];
        break;
    case kColorSpaceCMYK:
        CmykToRgb(mode, rgb);
        break;
    default:
        return kHostBadParameters;
    }
    if (info->selector == kColorServicesChooseColor) {
        PickRequest request{rgb[0], rgb[1], rgb[2], {}};
        if (info->pickerPrompt != nullptr) {
            request.prompt.assign(reinterpret_cast<const char*>(info->pickerPrompt + 1), info->pickerPrompt[0]);
        }
        m_picks.push_back(request);
        if (settings.pickAnswers.empty()) {
            return kHostUserCanceled;
        }
        const ColorPickAnswer answer = settings.pickAnswers.front();
        settings.pickAnswers.pop_front();
        if (answer.cancel) {
            return kHostUserCanceled;
        }
        rgb[0] = answer.red;
        rgb[1] = answer.green;
        rgb[2] = answer.blue;
    } else if (info->selector != kColorServicesConvertColor) {
        return kHostBadParameters;
    } else if (settings.colorConversionFails) {
        return kHostBadParameters;
    }
    uint8_t out[4] = {0, 0, 0, 0};
    switch (info->resultSpace) {
    case kColorSpaceRGB:
        std::copy(rgb, rgb + 3, out);
        break;
    case kColorSpaceGray:
        out[0] = RgbToGrey(rgb[0], rgb[1], rgb[2]);
        break;
    case kColorSpaceCMYK:
        RgbToCmyk(rgb[0], rgb[1], rgb[2], out);
        break;
    default:
        return kHostBadParameters;
    }
    for (int k = 0; k < 4; ++k) {
        info->colorComponents[k] = out[k];
    }
    return kHostNoError;
}

int16_t FilterHost::OnGetProperty(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple,
                                  HostHandle* complex)
{
    if (signature != kHostSig8BIM) {
        return kHostPropertyUndefined;
    }
    if (key == kPropRulerUnits && settings.rulerProperty && simple != nullptr) {
        *simple = settings.rulerUnit;
        return kHostNoError;
    }
    const std::vector<ChannelNameSpec> names = document.ReportedChannelNames();
    if (key == kPropNumberOfChannels && settings.channelCountProperty && simple != nullptr) {
        *simple = static_cast<intptr_t>(names.size());
        return kHostNoError;
    }
    if (key == kPropChannelName && complex != nullptr && index >= 0 && static_cast<size_t>(index) < names.size() &&
        names[static_cast<size_t>(index)].deliverable) {
        const std::string& name = names[static_cast<size_t>(index)].name;
        *complex = m_handles.NewFromBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
        return *complex != nullptr ? kHostNoError : kHostMemoryFull;
    }
    return kHostPropertyUndefined;
}

HostDescriptorWriter* FilterHost::FindWriter(WriteDescriptorRef writer) const
{
    for (const auto& owned : m_writers) {
        if (owned.get() == writer) {
            return owned.get();
        }
    }
    return nullptr;
}

HostDescriptorReader* FilterHost::FindReader(ReadDescriptorRef reader) const
{
    for (const auto& owned : m_readers) {
        if (owned.get() == reader) {
            return owned.get();
        }
    }
    return nullptr;
}

WriteDescriptorRef FilterHost::OnOpenWriteDescriptor()
{
    m_writers.push_back(std::make_unique<HostDescriptorWriter>());
    return m_writers.back().get();
}

int16_t FilterHost::OnCloseWriteDescriptor(WriteDescriptorRef writer, HostHandle* newDescriptor)
{
    HostDescriptorWriter* found = FindWriter(writer);
    if (found == nullptr || newDescriptor == nullptr) {
        return kHostBadParameters;
    }
    const std::vector<uint8_t> bytes = found->descriptor.Serialize();
    *newDescriptor = m_handles.NewFromBytes(bytes.data(), bytes.size());
    std::erase_if(m_writers, [found](const auto& owned) { return owned.get() == found; });
    return *newDescriptor != nullptr ? kHostNoError : kHostMemoryFull;
}

int16_t FilterHost::OnPutString(WriteDescriptorRef writer, uint32_t key, const uint8_t* text)
{
    HostDescriptorWriter* found = FindWriter(writer);
    if (found == nullptr || text == nullptr) {
        return kHostBadParameters;
    }
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeText;
    item.value.assign(text + 1, text + 1 + text[0]);
    found->descriptor.items.push_back(std::move(item));
    return kHostNoError;
}

ReadDescriptorRef FilterHost::OnOpenReadDescriptor(HostHandle descriptor, const uint32_t*)
{
    std::vector<uint8_t> bytes;
    if (descriptor == nullptr || !m_handles.Bytes(descriptor, bytes)) {
        return nullptr;
    }
    auto reader = std::make_unique<HostDescriptorReader>();
    if (!reader->descriptor.Parse(bytes)) {
        return nullptr;
    }
    m_readers.push_back(std::move(reader));
    return m_readers.back().get();
}

int16_t FilterHost::OnCloseReadDescriptor(ReadDescriptorRef reader)
{
    HostDescriptorReader* found = FindReader(reader);
    if (found == nullptr) {
        return kHostBadParameters;
    }
    std::erase_if(m_readers, [found](const auto& owned) { return owned.get() == found; });
    return kHostNoError;
}

uint8_t FilterHost::OnGetKey(ReadDescriptorRef reader, uint32_t* key, uint32_t* type, int32_t* flags)
{
    HostDescriptorReader* found = FindReader(reader);
    if (found == nullptr || found->next >= found->descriptor.items.size()) {
        return 0;
    }
    found->current = &found->descriptor.items[found->next++];
    if (key != nullptr) {
        *key = found->current->key;
    }
    if (type != nullptr) {
        *type = found->current->type;
    }
    if (flags != nullptr) {
        *flags = 0;
    }
    return 1;
}

int16_t FilterHost::OnGetString(ReadDescriptorRef reader, uint8_t* text)
{
    HostDescriptorReader* found = FindReader(reader);
    if (found == nullptr || text == nullptr || found->current == nullptr ||
        found->current->type != kDescTypeText) {
        return kHostBadParameters;
    }
    const std::vector<uint8_t>& value = found->current->value;
    const size_t length = std::min<size_t>(value.size(), 255);
    text[0] = static_cast<uint8_t>(length);
    std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(length), text + 1);
    return kHostNoError;
}
