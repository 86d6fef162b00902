#pragma once
// A host of the filter plug-in interface, in-process: it serves a document
// to a plug-in's entry point through the filter record and its callbacks,
// calls the selectors in a host's order, and keeps what the plug-in wrote.
//
// The interface's callbacks carry no context, so one host at a time is the
// current one: the host that is inside a selector call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/ThreadPool.h"
#include "hostapi/FilterRecord.h"
#include "tools/filterhost/ChannelPortsServer.h"
#include "tools/filterhost/HandleTable.h"
#include "tools/filterhost/HostDocument.h"
#include "tools/filterhost/HostSettings.h"
#include "tools/filterhost/PlaneMemory.h"
#include "tools/filterhost/ScriptDescriptor.h"

struct SelectorCall {
    int16_t selector = 0;
    int16_t result = 0;
    double milliseconds = 0;
};

struct ProgressReport {
    int32_t done = 0;
    int32_t total = 0;
};

// One request the host served in advanceState.
struct BandRequest {
    enum Kind {
        kInput,
        kOutput,
        kMask
    } kind = kInput;
    HostRect16 rect = {};
    int16_t loPlane = 0;
    int16_t hiPlane = 0;
    bool absolute = false;
};

// A colour the plug-in asked the host's picker for.
struct PickRequest {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    std::string prompt;
};

class FilterHost {
public:
    FilterHost();
    ~FilterHost();
    FilterHost(const FilterHost&) = delete;
    FilterHost& operator=(const FilterHost&) = delete;

    HostSettings settings;
    HostDocument document;

    // The entry point the selectors go to (a loaded module's PluginMain or
    // a function of the calling program).
    void SetEntry(PluginEntryProc entry) { m_entry = entry; }
    void SetHostWindow(HWND window) { m_platform.hwnd = window; }

    // About, through the about record.
    int16_t RunAbout();
    // Parameters (when settings.parameters), Prepare, Start, Continue while
    // the plug-in asks for data, Finish; then the output is applied to the
    // document. Returns the first non-zero result, else 0. A run the host
    // itself cannot do returns kHostBadParameters with LastError set.
    int16_t RunFilter();

    // Step by step: a session serves one run of selectors.
    [[nodiscard]] bool BeginSession();
    int16_t Call(int16_t selector);
    [[nodiscard]] bool InSession() const { return m_inSession; }
    // Serves the pending requests as the host does between Start and
    // Continue; false when a request is wrong (result in `error`).
    [[nodiscard]] bool ServePendingRequests(int16_t& error);
    [[nodiscard]] bool RequestsPending() const;
    // Writes the output back into the document (success) and keeps the
    // scripting descriptor; then releases the session.
    [[nodiscard]] bool EndSession(bool success);

    FilterRecord& Record() { return m_record; }
    DescriptorParameters& Descriptor() { return m_descriptor; }
    HandleTable& Handles() { return m_handles; }
    const std::string& LastError() const { return m_error; }

    const std::vector<SelectorCall>& Calls() const { return m_calls; }
    const std::vector<ProgressReport>& Progress() const { return m_progress; }
    const std::vector<BandRequest>& Requests() const { return m_requests; }
    const std::vector<PickRequest>& Picks() const { return m_picks; }
    int64_t AbortCalls() const { return m_abortCalls; }
    int64_t AdvanceCalls() const { return m_advanceCalls; }
    // Writes to a protected transparency plane, which the host ignores.
    int64_t ProtectedWrites() const { return m_protectedWrites; }
    // The layer as served to the plug-in (after flattening or adding
    // transparency by the filter case).
    const HostImage& Source() const { return m_source; }

    static FilterHost* Current();

    // Callback bodies, called through the current host.
    uint8_t OnTestAbort();
    void OnProgress(int32_t done, int32_t total);
    int16_t OnAdvanceState();
    int16_t OnColorServices(ColorServicesInfo* info);
    int16_t OnGetProperty(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple, HostHandle* complex);
    [[nodiscard]] bool ChannelPortsOffered() const { return settings.channelPorts && m_inSession; }
    WriteDescriptorRef OnOpenWriteDescriptor();
    int16_t OnCloseWriteDescriptor(WriteDescriptorRef writer, HostHandle* newDescriptor);
    int16_t OnPutString(WriteDescriptorRef writer, uint32_t key, const uint8_t* text);
    ReadDescriptorRef OnOpenReadDescriptor(HostHandle descriptor, const uint32_t* keys);
    int16_t OnCloseReadDescriptor(ReadDescriptorRef reader);
    uint8_t OnGetKey(ReadDescriptorRef reader, uint32_t* key, uint32_t* type, int32_t* flags);
    int16_t OnGetString(ReadDescriptorRef reader, uint8_t* text);

    // ChannelPorts releases over the life of the process. A plug-in
    // releases the suite when it is unloaded, which may be after its host is
    // gone, so the count does not belong to one host.
    static int64_t SuitesReleased();

private:
    // A buffer handed to the plug-in: grown as requests need and never
    // cleared, since every byte is written before it is served.
    struct BandBuffer {
        PlaneMemory::Block bytes;
        size_t capacity = 0;

        // Null without memory.
        uint8_t* Reserve(size_t size)
        {
            if (size > capacity) {
                bytes.reset();
                capacity = 0;
                bytes.reset(PlaneMemory::Allocate(size));
                if (bytes == nullptr) {
                    return nullptr;
                }
                capacity = size;
            }
            return bytes.get();
        }
        void Release()
        {
            bytes.reset();
            capacity = 0;
        }
    };

    struct PendingOutput {
        bool active = false;
        HostRect16 rect = {};
        int16_t loPlane = 0;
        int16_t hiPlane = 0;
        int32_t rowBytes = 0;
    };

    // The basic suite the host offers (one table for every host).
    static BasicSuite* BasicSuiteTable();
    [[nodiscard]] bool PrepareSource();
    // The target as other readers see it: with its transparency plane.
    [[nodiscard]] bool ShownTarget(HostImage& shown) const;
    void FillRecord();
    void FillDescriptorParameters();
    [[nodiscard]] bool LoadScriptDescriptor();
    [[nodiscard]] bool SaveScriptDescriptor();
    int16_t ServeRequests();
    int16_t ServeInput();
    int16_t ServeOutput();
    int16_t ServeMask();
    [[nodiscard]] bool CheckRect(const HostRect16& rect, int32_t width, int32_t height) const;
    [[nodiscard]] bool CheckPlanes(int16_t lo, int16_t hi, bool absolute) const;
    int32_t RowBytesFor(int32_t width, int planes) const;
    int16_t Refuse(const std::string& why, int16_t code);
    HostDescriptorWriter* FindWriter(WriteDescriptorRef writer) const;
    HostDescriptorReader* FindReader(ReadDescriptorRef reader) const;
    // Stores the plug-in's last output band in the layer; false when no
    // memory is left for that (the run then fails).
    [[nodiscard]] bool FlushOutput();
    // The output plane made the session's own for writing, null without
    // memory. A plane still shared with the source is replaced by an unset
    // one whose rows stay borrowed from the source until written or settled.
    uint8_t* OutputPlane(int plane);
    // Keeps why, answers kHostMemoryFull.
    int16_t OutOfMemory(const char* what);
    void Record(const BandRequest& request);
    // Copies the borrowed rows among top..bottom - 1 of a plane from the
    // source, so that the output plane holds them.
    void SettleRows(int plane, int32_t top, int32_t bottom);
    // Rows top..bottom - 1 of an output plane hold its pixels now.
    void RowsWritten(int plane, int32_t top, int32_t bottom);
    void ApplyOutput();
    void ClearBuffers();
    const uint8_t* AbsoluteChannel(int index) const;

    PluginEntryProc m_entry = nullptr;
    intptr_t m_data = 0;
    bool m_inSession = false;
    std::string m_error;

    FilterRecord m_record = {};
    AboutRecord m_about = {};
    PlatformData m_platform = {};
    DescriptorParameters m_descriptor = {};
    HandleTable m_handles;
    ChannelPortsServer m_ports;
    HostHandle m_iccHandle = nullptr;
    std::vector<std::unique_ptr<HostDescriptorWriter>> m_writers;
    std::vector<std::unique_ptr<HostDescriptorReader>> m_readers;

    HostImage m_source;
    HostImage m_dest;
    // For each output plane, 1 for a row that holds the layer's pixels in
    // the source alone; empty for a plane that holds all of its rows. A
    // plane the plug-in writes in whole rows is never copied from the source.
    std::vector<std::vector<uint8_t>> m_borrowedRows;
    std::vector<uint8_t> m_mask;
    bool m_alphaServed = false;
    bool m_alphaEditable = false;
    bool m_maskServed = false;
    // An output band could not be stored: the session cannot succeed.
    bool m_storeFailed = false;

    BandBuffer m_inBuffer;
    BandBuffer m_outBuffer;
    BandBuffer m_maskBuffer;
    PendingOutput m_pending;
    // Workers for the session's band copies, kept from request to request.
    std::unique_ptr<ThreadPool> m_bandPool;

    std::vector<SelectorCall> m_calls;
    std::vector<ProgressReport> m_progress;
    std::vector<BandRequest> m_requests;
    std::vector<PickRequest> m_picks;
    int64_t m_abortCalls = 0;
    int64_t m_advanceCalls = 0;
    int64_t m_protectedWrites = 0;
};
