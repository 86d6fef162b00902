#include "framework/base/DataTransform.h"

#include <cstring>
#include <new>

DataTransform::DataTransform()
{
    CreateOutput();
}

DataTransform::~DataTransform()
{
    ReleaseOutput();
}

void DataTransform::ReleaseOutput()
{
    if (m_outputAttached == 0) {
        delete m_output;
    }
    m_output = nullptr;
    m_outputAttached = 0;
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
    m_keptText.Assign(text);
    SetInput(m_keptText.CStr(), m_keptText.GetLength());
    return !m_keptText.HasError();
}

void DataTransform::CreateOutput()
{
    ReleaseOutput();
    m_output = new (std::nothrow) MemoryBuffer();
}

MemoryBuffer* DataTransform::SetOutput(MemoryBuffer* output)
{
    ReleaseOutput();
    m_output = output;
    m_outputAttached = 1;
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
    if (!m_output->Resize(m_inputLength)) {
        return FailFromOutput();
    }
    if (m_inputLength == 0 || m_input == nullptr) {
        return false;
    }
    std::memcpy(m_output->GetData(), m_input, m_inputLength);
    return true;
}
