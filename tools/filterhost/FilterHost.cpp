/*
 * Runs a plug-in's entry point over one document in a session that works on copies of the layer.
 * RunFilter takes the whole path: BeginSession builds m_source and m_dest, Call sends the
 * selectors, ServePendingRequests answers data requests between them, and EndSession applies or
 * drops the result. A caller may take the same steps itself, but selectors other than About need
 * an open session. After each of those, Call stores the band the plug-in was given to write. The
 * document's target stays as it was until ApplyOutput moves m_dest into it.
 */
#include "tools/filterhost/FilterHost.h"

#include <chrono>

#include <filesystem>
#include <utility>

#include "framework/base/TryGrow.h"
#include "tools/filterhost/HostColorMath.h"
#include "tools/filterhost/RowBands.h"

// Sessions: the selectors in a host's order around the document served.

namespace {

// Set only while Call is inside the entry point; null means that no selector is running.
FilterHost* g_current = nullptr;

// The number of Continue calls after which the host gives up on a plug-in
// that keeps asking for data.
constexpr int64_t kMaxContinueCalls = 10'000'000;

}  // namespace

FilterHost::FilterHost() = default;

FilterHost::~FilterHost()
{
    // An abandoned session writes nothing, so there is no failure to keep.
    if (m_inSession) {
        (void)EndSession(false);
    }
    if (g_current == this) {
        g_current = nullptr;
    }
}

FilterHost* FilterHost::Current()
{
    return g_current;
}

int16_t FilterHost::Refuse(const std::string& why, int16_t code)
{
    m_error = why;
    return code;
}

int16_t FilterHost::RunAbout()
{
    // About needs no session: Call lets this one selector through without m_inSession and gives it
    // this record instead of m_record.
    m_about = {};
    m_about.platformData = &m_platform;
    m_about.sSPBasic = settings.basicSuite ? BasicSuiteTable() : nullptr;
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
    // The plug-in ends the loop by leaving all three request rectangles empty. The count is tested
    // before serving, so exactly kMaxContinueCalls Continue calls can go out before a further
    // request is refused. A request that cannot be served leaves its code in result, which also
    // skips Finish.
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
    // Call drops FlushOutput's answer, so a band lost after a selector that itself returned 0
    // shows up only in this flag.
    if (result == kHostNoError && m_storeFailed) {
        result = kHostMemoryFull;
    }
    // EndSession stands first so that it runs after a failure too; the second test keeps an
    // earlier error from being replaced.
    if (!EndSession(result == kHostNoError) && result == kHostNoError) {
        result = m_storeFailed ? kHostMemoryFull : kHostBadParameters;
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
    // Kept and put back afterwards, so that a call on another host made from inside a callback
    // returns to the outer host.
    FilterHost* previous = g_current;
    g_current = this;
    void* record = selector == kFilterSelectorAbout ? static_cast<void*>(&m_about) : static_cast<void*>(&m_record);
    const auto started = std::chrono::steady_clock::now();
    // The result starts at 0, so a plug-in that never writes it counts as successful. m_data goes
    // by address, so what the plug-in stores there is handed back at the next selector.
    m_entry(selector, record, &m_data, &result);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    g_current = previous;
    (void)TryPushBack(m_calls, SelectorCall{selector, result, took.count()});
    // A band that cannot be stored fails the session (m_storeFailed).
    if (selector != kFilterSelectorAbout) {
        (void)FlushOutput();
    }
    return result;
}

bool FilterHost::BeginSession()
{
    // An abandoned session writes nothing, so there is no failure to keep.
    if (m_inSession) {
        (void)EndSession(false);
    }
    // The reports are cleared here and not in EndSession, so they can still be read after the run
    // they describe.
    m_error.clear();
    m_calls.clear();
    m_progress.clear();
    m_requests.clear();
    m_picks.clear();
    m_abortCalls = 0;
    m_advanceCalls = 0;
    m_protectedWrites = 0;
    m_storeFailed = false;
    // This comes before ShownTarget, which depends on the m_alphaServed chosen in it.
    if (!PrepareSource()) {
        return false;
    }
    HostImage shown;
    if (settings.channelPorts && (!ShownTarget(shown) || !m_ports.Build(document, shown))) {
        m_error = "cannot describe the document's layers";
        return false;
    }
    // Set before the descriptor is loaded, because EndSession releases nothing unless a session is
    // open.
    m_inSession = true;
    FillRecord();
    FillDescriptorParameters();
    if (!LoadScriptDescriptor()) {
        (void)EndSession(false);  // the load's message is the one kept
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
    // The range tests rely on the numeric order of the filter cases. The protected cases lie past
    // the end of the editable range, so the plug-in is served their transparency but its changes
    // to that plane are not kept.
    const int16_t filterCase = settings.filterCase;
    const bool caseTransparency =
        filterCase >= kFilterCaseFloatingSelection && filterCase <= kFilterCaseProtectedTransparencyWithSelection;
    const bool caseEditable =
        filterCase >= kFilterCaseFloatingSelection && filterCase <= kFilterCaseEditableTransparencyWithSelection;
    const bool caseSelection = filterCase == kFilterCaseFlatImageWithSelection ||
                               filterCase == kFilterCaseFloatingSelection ||
                               filterCase == kFilterCaseEditableTransparencyWithSelection ||
                               filterCase == kFilterCaseProtectedTransparencyWithSelection ||
                               (filterCase == kFilterCaseUnsupported && !document.selection.empty());
    // The transparency settings count only for a host signature other than 8BIM; otherwise the
    // filter case alone decides.
    const bool otherHost = settings.hostSig != kHostSig8BIM;
    m_alphaServed = caseTransparency || (otherHost && settings.inTransparencyMask > 0);
    m_alphaEditable = caseEditable || (otherHost && m_alphaServed && settings.outTransparencyMask > 0);
    m_maskServed = caseSelection;

    // Copies share the target's planes: only a flattened plane, an added
    // transparency plane and the planes the plug-in writes take memory.
    m_source = document.target;
    bool served = true;
    if (!m_alphaServed && m_source.HasAlpha()) {
        const uint8_t white[3] = {255, 255, 255};
        uint8_t mode[4];
        RgbToModeColor(m_source.Mode(), white, mode);
        served = m_source.Flatten(mode);
    }
    if (m_alphaServed) {
        served = m_source.AddAlpha(255);
    }
    m_mask.clear();
    if (served && m_maskServed) {
        const std::vector<uint8_t>& selection = document.selection;
        if (!selection.empty() && selection.size() != m_source.PixelCount()) {
            m_error = "the selection does not match the layer's size";
            return false;
        }
        served = TryResize(m_mask, m_source.PixelCount());
        // A case with a selection but no stored mask is served as fully selected.
        if (served && selection.empty()) {
            std::fill(m_mask.begin(), m_mask.end(), uint8_t(255));
        } else if (served) {
            std::copy(selection.begin(), selection.end(), m_mask.begin());
        }
    }
    // m_dest starts by sharing every plane with m_source, which is how OutputPlane and ApplyOutput
    // later recognise an unwritten plane. Each plane also starts with an empty list of borrowed
    // rows.
    m_dest = m_source;
    m_borrowedRows.clear();
    if (!served || !TryResize(m_borrowedRows, size_t(m_dest.PlaneCount()))) {
        (void)OutOfMemory("the layer it serves");
        return false;
    }
    return true;
}

bool FilterHost::ShownTarget(HostImage& shown) const
{
    // When no transparency is served, m_source may already be flattened, so the original target is
    // shown instead.
    shown = m_alphaServed ? m_source : document.target;
    return shown.AddAlpha(255);
}

bool FilterHost::LoadScriptDescriptor()
{
    // A script file that does not exist yet is no error: the session begins without a stored
    // descriptor.
    if (!settings.descriptorProcs || settings.scriptFile.empty() || !std::filesystem::exists(settings.scriptFile)) {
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
    // If the plug-in left no descriptor, this stays empty and is saved with just the recordInfo.
    ScriptDescriptor returned;
    std::vector<uint8_t> bytes;
    if (m_descriptor.descriptor != nullptr && m_handles.Bytes(m_descriptor.descriptor, bytes) &&
        !returned.Parse(bytes)) {
        m_error = "the descriptor the plug-in returned cannot be read";
        return false;
    }
    returned.recordInfo = m_descriptor.recordInfo;
    return returned.Save(settings.scriptFile, m_error);
}

bool FilterHost::EndSession(bool success)
{
    if (!m_inSession) {
        return false;
    }
    // A band served after the last selector can still be pending, and it must reach m_dest before
    // ApplyOutput gives that image away.
    bool saved = FlushOutput() && !m_storeFailed;
    if (success && saved) {
        ApplyOutput();
        saved = SaveScriptDescriptor();
    }
    // Both are the host's own handles (or none): a refusal would be the plug-in's
    // double dispose, which the table already counts.
    (void)m_handles.Dispose(m_descriptor.descriptor);
    m_descriptor.descriptor = nullptr;
    (void)m_handles.Dispose(m_iccHandle);
    m_iccHandle = nullptr;
    m_handles.Clear();
    m_writers.clear();
    m_readers.clear();
    // The record's pointers are nulled before the buffers they point into are released.
    ClearBuffers();
    m_inBuffer.Release();
    m_outBuffer.Release();
    m_maskBuffer.Release();
    m_bandPool.reset();
    m_pending = {};
    m_borrowedRows.clear();
    m_inSession = false;
    return saved;
}

void FilterHost::ApplyOutput()
{
    // Rows nobody wrote are still unset in a plane of the session's own, so they are filled from
    // the source before the blend reads them and the document takes the plane.
    for (int k = 0; k < m_dest.PlaneCount(); ++k) {
        SettleRows(k, 0, m_dest.Height());
    }
    for (int k = 0; m_maskServed && k < m_dest.PlaneCount(); ++k) {
        if (m_dest.SharesPlane(k, m_source, k)) {
            continue;  // not written
        }
        const uint8_t* source = std::as_const(m_source).Plane(k);
        uint8_t* dest = m_dest.Plane(k);  // written, so the session's own
        const uint8_t* mask = m_mask.data();
        const size_t width = size_t(m_dest.Width());
        RowBands::Run(m_bandPool, m_dest.Height(), width * 2, [&](int32_t top, int32_t bottom) {
            for (size_t i = size_t(top) * width; i < size_t(bottom) * width; ++i) {
                const int delta = int(dest[i]) - int(source[i]);
                // The division truncates toward zero, so the offset takes the sign of delta to
                // round both directions alike. With source 100, written value 200 and mask 128,
                // (12800 + 127) / 255 is 50 and the pixel becomes 150; a written value of 0 gives
                // 50. Mask 255 keeps the written value and mask 0 the source.
                dest[i] = static_cast<uint8_t>(source[i] + (delta * int(mask[i]) + (delta >= 0 ? 127 : -127)) / 255);
            }
        });
    }
    document.target = std::move(m_dest);
    m_dest = HostImage();
}
