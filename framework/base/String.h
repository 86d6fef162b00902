#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"

// 8-bit NUL-terminated text with an integer tag that travels with copies.
// Only the ASCII letters fold case. Compare answers +1 when this text sorts
// first (the reverse of strcmp); sorted lists rely on that sign.
class String : public BaseObject {
public:
    String();
    String(const char* text);  // NOLINT: implicit, texts are passed where Strings are expected
    String(const char* text, uint32_t length);
    String(const String& other);
    ~String() override = default;

    String& operator=(const String& other) { return Assign(other); }
    String& operator=(const char* text) { return AssignText(text); }

    String& Assign(const String& other);
    String& AssignText(const char* text);

    uint32_t GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    const char* CStr() const;
    MemoryBuffer& GetStorage() { return m_storage; }
    uint32_t GetCapacity() const { return m_storage.GetSize(); }
    char CharAt(uint32_t index) const;

    int32_t GetTag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }

    // The text becomes n spaces; the caller writes up to n characters.
    char* SetLength(uint32_t n);

    char* Append(const String& other, uint32_t minimumGrowth);
    char* AppendText(const char* text);
    char* AppendChar(char c);
    String& operator+=(const String& other);
    String& operator+=(const char* text);

    char* ToUpper();
    char* TrimLeft();
    char* TrimRight();
    char* Trim();
    char* Reverse();
    char* Insert(uint32_t position, const String& other);
    char* InsertChar(uint32_t position, char c);
    char* Erase(uint32_t position, uint32_t count);

    String Left(uint32_t n);
    String Right(uint32_t n);
    String Mid(uint32_t position, uint32_t n, bool fromLeft);

    int8_t Compare(const String& other);
    int8_t CompareText(const char* text);
    int8_t CompareChar(char c);
    int8_t CompareNoCase(const String& other);
    int8_t CompareTextNoCase(const char* text) const;
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator==(const String& other) const;
    bool operator!=(const String& other) const { return !(*this == other); }

    // Result counts from start. Backward searches run on the reversed text:
    // for one character the result is how many characters follow its last
    // occurrence (at or before length - 1 - start).
    int32_t Find(const String& pattern, int32_t start, bool forward) const;
    int32_t FindChar(char c, int32_t start, bool forward) const;
    int32_t FindText(const char* text, int32_t start, bool forward) const;

    char* Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    static char HexDigit(uint8_t value);
    char* HexEncode(const void* bytes, uint32_t count);
    char* HexEncodeBuffer(const MemoryBuffer& buffer, uint32_t count);

private:
    char* Data() const { return reinterpret_cast<char*>(m_storage.GetData()); }
    // Failure (out of memory) leaves its code in the string, where callers look.
    bool Store(const char* text, uint64_t length, uint32_t capacity);
    [[nodiscard]] bool EnsureCapacity(uint64_t needed, uint32_t minimumGrowth);
    int32_t FindBytes(const char* pattern, uint32_t patternLength, int32_t start, bool forward) const;
    String Extract(uint32_t start, uint32_t count);
    static int8_t CompareBytes(const char* a, uint32_t aLength, const char* b, uint32_t bLength, bool foldCase);

    int32_t m_tag = 0;
    MemoryBuffer m_storage;
    uint32_t m_length = 0;
};

String operator+(const char* left, const String& right);
String operator+(const String& left, const char* right);
String operator+(const String& left, const String& right);
String operator+(const String& left, char right);
