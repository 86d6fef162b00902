#pragma once
// A plug-in's parameter blob in the host's scripting descriptor, as
// ScriptedParams encodes it: written at Finish so that the host can record
// and replay the filter, read back at Start.
#include <cstdint>

class HostCall;
class MemoryBuffer;

class HostScripting {
public:
    explicit HostScripting(HostCall& call) : m_call(call) {}

    // Replaces the host's descriptor and marks the dialog optional.
    [[nodiscard]] bool WriteScriptParams(const uint8_t* data, uint32_t size);
    // Reads and disposes the host's descriptor; showDialog is whether the
    // host's play information asks for the dialog.
    [[nodiscard]] bool ReadScriptParams(MemoryBuffer* blob, bool& showDialog);

private:
    HostCall& m_call;
};
