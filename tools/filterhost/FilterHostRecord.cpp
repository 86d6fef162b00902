/*
 * Connects a plug-in to whichever host is current. The plain callback functions look up
 * FilterHost::Current() on each call and pass the work to that host's handle table or On...
 * methods; without a host they do nothing or return a refusal. Static tables group these functions
 * and are shared by all hosts, so they carry no state of one run. FillRecord resets the whole
 * record, then fills it from the source image, document and settings, leaving out what the
 * settings turn off. FillDescriptorParameters has to follow it, because the reset would wipe the
 * pointer it stores.
 */
#include "tools/filterhost/FilterHost.h"

#include <cstring>
#include <new>

#include "framework/imaging/OpaqueBounds.h"
#include "tools/filterhost/HostColorMath.h"

// The filter record and the callback tables handed to the plug-in.

namespace {

int64_t g_suitesReleased = 0;

// --- callbacks: the interface has no context, they go to the current host.

// A callback is the border between the plug-in's frames and the host's. The
// host's pixels and buffers are checked allocations; what is left, a short
// text or record in a standard container that finds no memory, is answered
// here as the interface answers a lack of memory, never passed on through
// the plug-in.
template <typename Result, typename Body>
Result AtBorder(Result outOfMemory, Body&& body) noexcept
{
    // Only bad_alloc is turned into a result. The function is noexcept, so a different exception
    // from the body ends the process instead of unwinding through the plug-in.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return outOfMemory;
    }
}

// Without a current host the answer is 0, the same as "carry on".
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
    return AtBorder<int16_t>(kHostMemoryFull, [&]() -> int16_t {
        FilterHost* host = FilterHost::Current();
        return host != nullptr ? host->OnAdvanceState() : kHostBadParameters;
    });
}

// No AtBorder is needed here: HandleTable::New allocates with nothrow and the Try helpers, and
// reports failure as null.
HostHandle NewHandleCallback(int32_t size)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->Handles().New(size) : nullptr;
}

void DisposeHandleCallback(HostHandle handle)
{
    if (FilterHost* host = FilterHost::Current()) {
        (void)host->Handles().Dispose(handle);  // the table counts bad calls; the callback has no result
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
    // SetSize gives one false for a bad handle, a bad size, a locked block and a lack of memory,
    // so the plug-in sees kHostMemoryFull for all of them, and for a missing host too.
    return host != nullptr && host->Handles().SetSize(handle, size) ? kHostNoError : kHostMemoryFull;
}

// The second argument is ignored; a lock has the same effect whatever the plug-in passes there.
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
    return AtBorder<int16_t>(kHostMemoryFull, [&]() -> int16_t {
        FilterHost* host = FilterHost::Current();
        // A missing host looks to the plug-in like a property that is not known, not like a bad
        // call.
        return host != nullptr ? host->OnGetProperty(signature, key, index, simple, complex) : kHostPropertyUndefined;
    });
}

// Properties are read-only for plug-ins: every attempt to set one gets the same refusal, with or
// without a host.
int16_t SetPropertyCallback(uint32_t, uint32_t, int32_t, intptr_t, HostHandle)
{
    return kHostPropertyUndefined;
}

int16_t ColorServicesCallback(ColorServicesInfo* info)
{
    return AtBorder<int16_t>(kHostMemoryFull, [&]() -> int16_t {
        FilterHost* host = FilterHost::Current();
        return host != nullptr ? host->OnColorServices(info) : kHostBadParameters;
    });
}

WriteDescriptorRef OpenWriteDescriptorCallback()
{
    return AtBorder<WriteDescriptorRef>(nullptr, [&]() -> WriteDescriptorRef {
        FilterHost* host = FilterHost::Current();
        return host != nullptr ? host->OnOpenWriteDescriptor() : nullptr;
    });
}

int16_t CloseWriteDescriptorCallback(WriteDescriptorRef writer, HostHandle* newDescriptor)
{
    return AtBorder<int16_t>(kHostMemoryFull, [&]() -> int16_t {
        FilterHost* host = FilterHost::Current();
        return host != nullptr ? host->OnCloseWriteDescriptor(writer, newDescriptor) : kHostBadParameters;
    });
}

int16_t PutStringCallback(WriteDescriptorRef writer, uint32_t key, const uint8_t* text)
{
    return AtBorder<int16_t>(kHostMemoryFull, [&]() -> int16_t {
        FilterHost* host = FilterHost::Current();
        return host != nullptr ? host->OnPutString(writer, key, text) : kHostBadParameters;
    });
}

ReadDescriptorRef OpenReadDescriptorCallback(HostHandle descriptor, const uint32_t* keys)
{
    return AtBorder<ReadDescriptorRef>(nullptr, [&]() -> ReadDescriptorRef {
        FilterHost* host = FilterHost::Current();
        return host != nullptr ? host->OnOpenReadDescriptor(descriptor, keys) : nullptr;
    });
}

int16_t CloseReadDescriptorCallback(ReadDescriptorRef reader)
{
    return AtBorder<int16_t>(kHostMemoryFull, [&]() -> int16_t {
        FilterHost* host = FilterHost::Current();
        return host != nullptr ? host->OnCloseReadDescriptor(reader) : kHostBadParameters;
    });
}

uint8_t GetKeyCallback(ReadDescriptorRef reader, uint32_t* key, uint32_t* type, int32_t* flags)
{
    FilterHost* host = FilterHost::Current();
    return host != nullptr ? host->OnGetKey(reader, key, type, flags) : 0;
}

int16_t GetStringCallback(ReadDescriptorRef reader, uint8_t* text)
{
    return AtBorder<int16_t>(kHostMemoryFull, [&]() -> int16_t {
        FilterHost* host = FilterHost::Current();
        return host != nullptr ? host->OnGetString(reader, text) : kHostBadParameters;
    });
}

SuiteError AcquireSuiteCallback(const char* name, int32_t version, const void** suite)
{
    // The result pointer is checked first because it is cleared next. After that, a refused caller
    // finds null in it rather than an old value.
    if (suite == nullptr) {
        return kSuiteBadParameter;
    }
    *suite = nullptr;
    FilterHost* host = FilterHost::Current();
    // The null test on name has to come before strcmp. The version must match exactly; a higher or
    // lower one is refused just like an unknown name.
    if (host == nullptr || !host->ChannelPortsOffered() || name == nullptr ||
        std::strcmp(name, kChannelPortsSuiteName) != 0 || version != kChannelPortsSuiteVersion) {
        return kSuiteNotFound;
    }
    *suite = ChannelPortsServer::Suite();
    return kSuiteNoError;
}

// Works without a current host: plug-ins release their suites when they
// are unloaded.
SuiteError ReleaseSuiteCallback(const char* name, int32_t version)
{
    if (name == nullptr || std::strcmp(name, kChannelPortsSuiteName) != 0 || version != kChannelPortsSuiteVersion) {
        return kSuiteNotFound;
    }
    // Counts each release that names the suite correctly, without pairing it with an acquire. The
    // total runs over the whole process, not over one host.
    ++g_suitesReleased;
    return kSuiteNoError;
}

// The tables are filled by position, so the order must follow the struct's fields. In the four
// proc tables the second number equals the count of callbacks after it (6, 2, 3 and 4); keep the
// two in step when a callback is added.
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
ReadDescriptorProcs g_readProcs = {
    1, 4, OpenReadDescriptorCallback, CloseReadDescriptorCallback, GetKeyCallback, GetStringCallback};
BasicSuite g_basicSuite = {AcquireSuiteCallback, ReleaseSuiteCallback};
}  // namespace

// Hands out the table even when settings.basicSuite is off; that setting decides only whether the
// record points to it.
BasicSuite* FilterHost::BasicSuiteTable()
{
    return &g_basicSuite;
}

int64_t FilterHost::SuitesReleased()
{
    return g_suitesReleased;
}

void FilterHost::FillRecord()
{
    FilterRecord& r = m_record;
    // Clears whatever an earlier fill left. The optional parts below rely on this, since several
    // of them write nothing when they are turned off.
    r = {};
    r.abortProc = TestAbortCallback;
    r.progressProc = ProgressCallback;
    r.advanceState = AdvanceStateCallback;
    // The record keeps the address of a member, so the host must stay in place for as long as the
    // plug-in uses the record.
    r.platformData = &m_platform;

    const int32_t width = m_source.Width();
    const int32_t height = m_source.Height();
    // Points are stored vertical first: an image 300 wide and 200 high gives {200, 300}.
    r.imageSize = {static_cast<int16_t>(height), static_cast<int16_t>(width)};
    r.planes = static_cast<int16_t>(m_source.PlaneCount());
    // Starts from the whole image, which also stays in force when a mask is served but no bounds
    // are found in it.
    int32_t left = 0, top = 0, right = width, bottom = height;
    PixelRect selected;
    // The filter rectangle bounds the selection.
    if (m_maskServed && FindOpaqueBounds(m_mask.data(), width, height, selected)) {
        left = selected.left;
        top = selected.top;
        right = selected.right;
        bottom = selected.bottom;
    }
    // Rectangles go top, left, bottom, right. A selection from x 10 to 110 and y 20 to 70 becomes
    // {20, 10, 70, 110}.
    r.filterRect = {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                    static_cast<int16_t>(right)};
    // When this is off, wholeSize and floatCoord keep the values of the reset.
    if (settings.reportWholeSize) {
        r.wholeSize = {static_cast<int16_t>(document.DocumentHeight()), static_cast<int16_t>(document.DocumentWidth())};
        r.floatCoord = {static_cast<int16_t>(document.TargetTop()), static_cast<int16_t>(document.TargetLeft())};
    }
    r.isFloating = settings.filterCase == kFilterCaseFloatingSelection ? 1 : 0;
    r.haveMask = m_maskServed ? 1 : 0;

    // The record's colours are in the document's mode, not in RGB: pure red in a grey document
    // arrives as 76, 0, 0, 0.
    RgbToModeColor(document.Mode(), document.foregroundRgb, r.foreColor);
    RgbToModeColor(document.Mode(), document.backgroundRgb, r.backColor);
    r.hostSig = settings.hostSig;
    // A negative setting means the document's real mode; zero or more is reported in its place,
    // while the colours above still follow the real mode.
    r.imageMode = settings.reportedImageMode >= 0 ? settings.reportedImageMode : document.Mode();
    // Fixed point with 16 fraction bits: 72.0 dpi becomes 72 x 65536 = 4718592.
    r.imageHRes = static_cast<HostFixed>(document.horizontalDpi * 65536.0);
    r.imageVRes = static_cast<HostFixed>(document.verticalDpi * 65536.0);
    r.filterCase = settings.filterCase;
    r.depth = 8;
    // As with the mode, a negative setting means "derive it": 1 or 0 from whether alpha is served
    // here, and from whether it is editable in the next field. Zero or more overrides that.
    r.inTransparencyMask =
        settings.inTransparencyMask >= 0 ? settings.inTransparencyMask : static_cast<int16_t>(m_alphaServed ? 1 : 0);
    r.outTransparencyMask = settings.outTransparencyMask >= 0 ? settings.outTransparencyMask
                                                              : static_cast<int16_t>(m_alphaEditable ? 1 : 0);
    r.maxSpace = settings.maxSpace;
    r.bufferSpace = settings.maxSpace;
    r.supportsAbsolute = settings.supportsAbsolute ? 1 : 0;

    // A group that is turned off is a null pointer in the record, which is how the plug-in learns
    // that the host lacks it.
    r.handleProcs = settings.handleProcs ? &g_handleProcs : nullptr;
    r.propertyProcs = settings.propertyProcs ? &g_propertyProcs : nullptr;
    r.colorServices = settings.colorServices ? ColorServicesCallback : nullptr;
    r.sSPBasic = settings.basicSuite ? &g_basicSuite : nullptr;
    r.documentInfo = settings.channelPorts ? m_ports.DocumentInfo() : nullptr;

    r.canUseICCProfiles = settings.canUseIccProfiles ? 1 : 0;
    if (!document.iccProfile.empty()) {
        // The profile is copied into a block owned by the handle table, so what the plug-in does
        // to the handle does not reach the document.
        m_iccHandle = m_handles.NewFromBytes(document.iccProfile.data(), document.iccProfile.size());
        r.iCCprofileData = m_iccHandle;
        r.iCCprofileSize = static_cast<int32_t>(document.iccProfile.size());
    }
}

void FilterHost::FillDescriptorParameters()
{
    m_descriptor = {};
    m_record.descriptorParameters = nullptr;
    // Both the block and the pointer were reset above, so a host without descriptor procs leaves
    // nothing from an earlier run behind.
    if (!settings.descriptorProcs) {
        return;
    }
    m_descriptor.descriptorParametersVersion = 0;
    m_descriptor.playInfo = settings.playInfo;
    m_descriptor.recordInfo = kRecordDialogOptional;
    m_descriptor.writeDescriptorProcs = &g_writeProcs;
    m_descriptor.readDescriptorProcs = &g_readProcs;
    // Set last, once the block is complete. The pointer leads into this host object, as
    // platformData does.
    m_record.descriptorParameters = &m_descriptor;
}
