#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// The text of a PostScript or Illustrator file as it is built. Numbers are
// written as the C "%f" conversion writes them in the C locale (six
// decimals, a point as decimal separator), whatever the process locale.
// The storage grows geometrically, by at least 100,000 characters at a
// time, so that a layout of many knives is not copied again for every
// line. A failure (no memory, a number that is not finite) sticks until
// Clear.
class PostScriptText : public BaseObject {
public:
    static constexpr uint32_t kMinimumGrowth = 100000;
    static constexpr uint32_t kMaxLength = 0x7FFFFFFE;

    PostScriptText() = default;
    ~PostScriptText() override = default;
    PostScriptText(const PostScriptText&) = delete;
    PostScriptText& operator=(const PostScriptText&) = delete;

    // Empty and good again; the storage is kept.
    void Clear();
    void Append(const char* text);
    void Append(const char* text, uint32_t length);
    // "%f" of the value in the C locale.
    void AppendNumber(double value);
    // The values as "%f", separated by single spaces, then the suffix.
    void AppendNumbers(const double* values, uint32_t count, const char* suffix);

    bool IsGood() const { return !m_failed; }
    const char* GetData() const { return reinterpret_cast<const char*>(m_storage.GetData()); }
    uint32_t GetLength() const { return m_length; }
    uint32_t GetCapacity() const { return m_storage.GetSize(); }

private:
    // Room for `more` characters past the end; false (and failed) when the
    // storage cannot grow.
    [[nodiscard]] bool MakeRoom(uint64_t more);

    MemoryBuffer m_storage;
    uint32_t m_length = 0;
    bool m_failed = false;
};
