/*
 * Carries a parameter blob through the host's descriptor as numbered text pieces. Both directions
 * first check for the callbacks they use, so that nothing is opened that could not be finished.
 * Writing encodes the blob, puts each piece under its own key and swaps the closed descriptor in
 * for the old one. Reading collects the pieces, releases the host's descriptor and then decodes
 * the assembled block.
 */
#include "framework/host/HostScripting.h"

#include "framework/base/MemoryBuffer.h"
#include "framework/host/HostCall.h"
#include "framework/host/ScriptedParams.h"

namespace {

// The descriptor parameters when the host offers all a write needs.
DescriptorParameters* WritableDescriptor(const FilterRecord* r)
{
    DescriptorParameters* params = r != nullptr ? r->descriptorParameters : nullptr;
    const HandleProcs* handles = r != nullptr ? r->handleProcs : nullptr;
    if (params == nullptr || params->writeDescriptorProcs == nullptr || params->readDescriptorProcs == nullptr ||
        handles == nullptr || handles->newProc == nullptr || handles->disposeProc == nullptr ||
        handles->lockProc == nullptr || handles->unlockProc == nullptr)
        return nullptr;
    const WriteDescriptorProcs* write = params->writeDescriptorProcs;
    if (write->openWriteDescriptorProc == nullptr || write->closeWriteDescriptorProc == nullptr ||
        write->putStringProc == nullptr)
        return nullptr;
    return params;
}

// The descriptor parameters when the host offers all a read needs.
DescriptorParameters* ReadableDescriptor(const FilterRecord* r)
{
    DescriptorParameters* params = r != nullptr ? r->descriptorParameters : nullptr;
    const HandleProcs* handles = r != nullptr ? r->handleProcs : nullptr;
    if (params == nullptr || params->readDescriptorProcs == nullptr || params->writeDescriptorProcs == nullptr ||
        handles == nullptr || handles->newProc == nullptr || handles->disposeProc == nullptr ||
        handles->getSizeProc == nullptr || handles->lockProc == nullptr || handles->unlockProc == nullptr)
        return nullptr;
    const ReadDescriptorProcs* read = params->readDescriptorProcs;
    if (read->openReadDescriptorProc == nullptr || read->closeReadDescriptorProc == nullptr ||
        read->getKeyProc == nullptr || read->getStringProc == nullptr)
        return nullptr;
    return params;
}

}  // namespace

bool HostScripting::WriteScriptParams(const uint8_t* data, uint32_t size)
{
    const FilterRecord* r = m_call.Filter();
    DescriptorParameters* params = WritableDescriptor(r);
    ScriptedParams encoded;
    // Encoding comes before the writer is opened, so a blob that cannot be encoded leaves the
    // host's descriptor untouched.
    if (data == nullptr || size == 0 || params == nullptr || !encoded.Encode(data, size))
        return false;
    const WriteDescriptorProcs* write = params->writeDescriptorProcs;
    WriteDescriptorRef writer = write->openWriteDescriptorProc();
    if (writer == nullptr)
        return false;
    bool allPut = true;
    for (uint32_t i = 0; i < encoded.GetPieceCount(); ++i) {
        uint8_t piece[256];
        encoded.GetPiece(i, piece);
        // The call stands left of the && so that later pieces are still put after one fails;
        // allPut stays false from then on.
        allPut = write->putStringProc(writer, ScriptedParams::PieceKey(i), piece) == kHostNoError && allPut;
    }
    HostHandle written = nullptr;
    // The writer is closed even after a failed piece, because closing ends it and yields the
    // handle that must then be disposed.
    if (write->closeWriteDescriptorProc(writer, &written) != kHostNoError)
        return false;
    // A descriptor the host took only in part is not kept.
    if (!allPut) {
        r->handleProcs->disposeProc(written);
        return false;
    }
    // The old descriptor is freed once its replacement is complete, so a failed write leaves the
    // earlier parameters in place.
    if (params->descriptor != nullptr)
        r->handleProcs->disposeProc(params->descriptor);
    params->descriptor = written;
    params->recordInfo = kRecordDialogOptional;
    return true;
}

// If the reader cannot be opened, the descriptor stays with the host. Once it is opened, the
// descriptor is consumed, even when decoding fails. showDialog is set on success alone.
bool HostScripting::ReadScriptParams(MemoryBuffer* blob, bool& showDialog)
{
    const FilterRecord* r = m_call.Filter();
    DescriptorParameters* params = ReadableDescriptor(r);
    if (blob == nullptr || params == nullptr)
        return false;
    const ReadDescriptorProcs* read = params->readDescriptorProcs;
    uint32_t keys[ScriptedParams::kMaxPieces + 1];
    for (uint32_t i = 0; i < ScriptedParams::kMaxPieces; ++i)
        keys[i] = ScriptedParams::PieceKey(i);
    // The extra slot holds the zero that ends the key list for the host.
    keys[ScriptedParams::kMaxPieces] = 0;
    ReadDescriptorRef reader = read->openReadDescriptorProc(params->descriptor, keys);
    if (reader == nullptr)
        return false;
    ScriptedParams decoded;
    const bool assembling = decoded.BeginAssembly();
    uint32_t key = 0;
    uint32_t type = 0;
    int32_t flags = 0;
    // When assembly could not begin, no key is read, but the reader is still closed and the
    // descriptor disposed below.
    while (assembling && read->getKeyProc(reader, &key, &type, &flags)) {
        uint8_t text[256] = {};
        // A piece that names no slot is skipped; the assembled block is checked whole.
        if (read->getStringProc(reader, text) == kHostNoError)
            (void)decoded.AddPiece(text);
    }
    read->closeReadDescriptorProc(reader);
    // Disposed after the reader that uses it is closed. The pointer is then cleared, or
    // WriteScriptParams would dispose the same handle again.
    r->handleProcs->disposeProc(params->descriptor);
    params->descriptor = nullptr;
    if (!assembling || !decoded.Decode(*blob))
        return false;
    showDialog = params->playInfo == kPlayDialogDisplay;
    return true;
}
