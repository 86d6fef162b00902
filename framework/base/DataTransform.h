#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"

// Turns an input byte block (not copied: it must stay valid until Process
// has run) into an output buffer, owned or attached by the caller.
class DataTransform : public BaseObject {
public:
    DataTransform();
    ~DataTransform() override;

    DataTransform(const DataTransform&) = delete;
    DataTransform& operator=(const DataTransform&) = delete;

    [[nodiscard]] virtual bool Process();
    // False when the text cannot be copied (out of memory).
    [[nodiscard]] virtual bool SetInputString(const String& text);
    virtual void SetInputBuffer(const MemoryBuffer& buffer);
    virtual void SetInput(const void* data, uint32_t length);
    virtual void CreateOutput();
    // Borrowed: the transform never deletes an attached buffer.
    virtual MemoryBuffer* SetOutput(MemoryBuffer* output);

    // Deletes an owned output (an attached one stays its owner's); there is
    // no output afterwards until CreateOutput or SetOutput.
    void ReleaseOutput();

    MemoryBuffer* GetOutput() const { return m_output; }
    const uint8_t* GetInput() const { return m_input; }
    uint32_t GetInputLength() const { return m_inputLength; }
    bool IsBusy() const { return m_busy; }

protected:
    // Creates an owned output when there is none; false (17) when that fails.
    [[nodiscard]] bool EnsureOutput();
    // Copies the output's code into this transform and returns false.
    bool FailFromOutput();
    void SetBusy(bool busy) { m_busy = busy; }

private:
    const uint8_t* m_input = nullptr;
    uint32_t m_inputLength = 0;
    String m_keptText;
    // The output: the owned buffer, an attached one, or none.
    std::unique_ptr<MemoryBuffer> m_ownedOutput;
    MemoryBuffer* m_output = nullptr;
    bool m_busy = false;
};
