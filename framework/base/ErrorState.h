#pragma once
#include <cstdint>

#include "framework/base/ErrorCode.h"

// Root of every framework class: one 16-bit error code, 0 for none.
// Operations return success or failure and leave the reason here.
class ErrorState {
public:
    ErrorState() = default;
    virtual ~ErrorState() = default;

    uint16_t SetError(uint16_t code)
    {
        m_error = code;
        return code;
    }
    uint16_t GetError() const { return m_error; }
    void ClearError() { m_error = 0; }
    bool HasError() const { return m_error != 0; }

private:
    uint16_t m_error = 0;
};
