/*
 * Holds a borrowed input range and an output pointer, and by default copies the one into the
 * other. The methods work through m_output; m_ownedOutput is set only for a buffer made here, so
 * resetting it never deletes an attached one.
 */
#include "framework/base/DataTransform.h"

#include <cstring>
#include <new>

DataTransform::DataTransform()
{
    // A virtual call in a constructor reaches this class's version, even when a derived class
    // overrides it.
    CreateOutput();
}

DataTransform::~DataTransform() = default;

void DataTransform::ReleaseOutput()
{
    m_ownedOutput.reset();
    m_output = nullptr;
}

void DataTransform::SetInput(const void* data, uint32_t length)
{
    m_input = static_cast<const uint8_t*>(data);
    m_inputLength = length;
}

void DataTransform::SetInputBuffer(const MemoryBuffer& buffer)
{
    SetInput(buffer.GetData(), buffer.GetSize());
}

bool DataTransform::SetInputString(const String& text)
{
    // The input is only a pointer, so the text is kept in a member and the caller's string may go
    // away before Process runs.
    m_keptText.Assign(text);
    SetInput(m_keptText.CStr(), m_keptText.GetLength());
    return !m_keptText.HasError();
}

void DataTransform::CreateOutput()
{
    ReleaseOutput();
    m_ownedOutput.reset(new (std::nothrow) MemoryBuffer());
    m_output = m_ownedOutput.get();
}

MemoryBuffer* DataTransform::SetOutput(MemoryBuffer* output)
{
    ReleaseOutput();
    m_output = output;
    return output;
}

bool DataTransform::EnsureOutput()
{
    if (m_output == nullptr) {
        CreateOutput();
    }
    if (m_output == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

bool DataTransform::FailFromOutput()
{
    SetError(m_output->GetError());
    return false;
}

bool DataTransform::Process()
{
    if (m_output == nullptr) {
        return false;
    }
    // Resizing comes before the input check: an input of length 0 empties the output and then
    // returns false with no error set here.
    if (!m_output->Resize(m_inputLength)) {
        return FailFromOutput();
    }
    if (m_inputLength == 0 || m_input == nullptr) {
        return false;
    }
    std::memcpy(m_output->GetData(), m_input, m_inputLength);
    return true;
}
