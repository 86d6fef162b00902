/*
 * Implements a counted, NUL-terminated byte string on top of a MemoryBuffer. Construction and text
 * assignment go through Store, which makes a new block; SetLength and Append go through
 * EnsureCapacity, which grows the present one. m_length leaves out the terminator, so a block must
 * hold at least m_length + 1 bytes. A failed allocation puts its error code in the string.
 * Ordering runs through CompareBytes and searching through FindBytes, both working on explicit
 * lengths.
 */
#include "framework/base/String.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {
constexpr uint32_t kMinimumCapacity = 20;
// One below the 32-bit maximum, so that length + 1 for the terminator cannot wrap to 0.
constexpr uint32_t kMaxLength = UINT32_MAX - 1;

// Folding goes to upper case, which decides the order against the characters between 'Z' and 'a':
// without case, '_' (95) sorts after 'b', folded to 66.
uint8_t FoldCase(uint8_t c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
}

uint32_t TextLength(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const size_t length = std::strlen(text);
    return length > kMaxLength ? kMaxLength : static_cast<uint32_t>(length);
}
}  // namespace

String::String()
{
    Store("", 0, kMinimumCapacity);
}

String::String(const char* text)
{
    const uint32_t length = TextLength(text);
    Store(text, length, std::max<uint32_t>(length + 1, kMinimumCapacity));
}

String::String(const char* text, uint32_t length)
{
    if (text == nullptr) {
        length = 0;
    }
    length = std::min(length, kMaxLength);
    Store(text, length, std::max<uint32_t>(length + 1, kMinimumCapacity));
}

String::String(const String& other) : BaseObject()
{
    Assign(other);
}

bool String::Store(const char* text, uint64_t length, uint32_t capacity)
{
    ClearError();
    // The length drops to 0 before the old block is released, so a failure leaves a consistent
    // empty string. The zero-filled block supplies the terminator, as only the characters are
    // copied. The text must not lie in the old block.
    m_length = 0;
    if (m_storage.AllocateZeroed(capacity) == nullptr) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (length != 0) {
        std::memcpy(Data(), text, length);
    }
    m_length = static_cast<uint32_t>(length);
    return true;
}

String& String::Assign(const String& other)
{
    // Allocate would release the very block that is to be copied.
    if (&other == this) {
        ClearError();
        return *this;
    }
    m_tag = other.m_tag;
    if (other.m_storage.IsEmpty()) {
        Store("", 0, kMinimumCapacity);
        return *this;
    }
    ClearError();
    m_length = 0;
    // The copy takes over the whole block, spare capacity included, and the terminator comes with
    // it.
    if (m_storage.Allocate(other.m_storage.GetSize()) == nullptr) {
        SetError(kErrorOutOfMemory);
        return *this;
    }
    std::memcpy(m_storage.GetData(), other.m_storage.GetData(), other.m_storage.GetSize());
    m_length = other.m_length;
    return *this;
}

String& String::AssignText(const char* text)
{
    const uint32_t length = TextLength(text);
    // Text inside this string's own block would be gone once Store releases that block, so it is
    // copied out first.
    if (text != nullptr && text >= CStr() && text < CStr() + GetCapacity()) {
        String copy(text, length);
        return AssignText(copy.CStr());
    }
    Store(text, length, std::max<uint32_t>(length + 1, kMinimumCapacity));
    return *this;
}

const char* String::CStr() const
{
    // There is no block after a failed allocation; readers then see an empty text instead of null.
    return m_storage.GetData() != nullptr ? Data() : "";
}

char String::CharAt(uint32_t index) const
{
    return index < m_length ? Data()[index] : 0;
}

bool String::EnsureCapacity(uint64_t needed, uint32_t minimumGrowth)
{
    const uint32_t capacity = m_storage.GetSize();
    if (needed <= capacity) {
        return true;
    }
    // Grows by at least kMinimumCapacity: with capacity 20 and 25 needed, the block becomes 40,
    // not 25. The sum is kept in 64 bits so that it can be checked before narrowing.
    const uint64_t growth = std::max<uint64_t>({minimumGrowth, needed - capacity, kMinimumCapacity});
    if (capacity + growth > UINT32_MAX || !m_storage.Resize(static_cast<uint32_t>(capacity + growth))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

char* String::SetLength(uint32_t n)
{
    if (!EnsureCapacity(static_cast<uint64_t>(n) + 1, 0)) {
        return nullptr;
    }
    // Fills the whole block, so the former text is lost even when the new length is greater.
    std::memset(Data(), ' ', m_storage.GetSize());
    Data()[n] = 0;
    m_length = n;
    return Data();
}

char* String::Append(const String& other, uint32_t minimumGrowth)
{
    const uint32_t otherLength = other.m_length;
    if (!EnsureCapacity(static_cast<uint64_t>(m_length) + otherLength + 1, minimumGrowth)) {
        return nullptr;
    }
    // The other may be this string: its characters are read after the growth.
    std::memmove(Data() + m_length, other.CStr(), otherLength);
    m_length += otherLength;
    // The length leaves the terminator out of the move, and appending a string to itself
    // overwrites the old one.
    Data()[m_length] = 0;
    return Data();
}

char* String::AppendText(const char* text)
{
    // The temporary keeps the characters alive if text points into this string and the growth
    // moves the block.
    String temporary(text);
    if (temporary.HasError()) {
        SetError(temporary.GetError());
        return nullptr;
    }
    return Append(temporary, 0);
}

char* String::AppendChar(char c)
{
    const char text[2] = {c, 0};
    return AppendText(text);
}

String& String::operator+=(const String& other)
{
    Append(other, 0);
    return *this;
}

String& String::operator+=(const char* text)
{
    AppendText(text);
    return *this;
}

String operator+(const char* left, const String& right)
{
    String result(left);
    result += right;
    return result;
}

String operator+(const String& left, const char* right)
{
    // The copy brings the tag of left into the result; the overload that starts from a C string
    // begins with tag 0.
    String result(left);
    result += right;
    return result;
}

String operator+(const String& left, const String& right)
{
    String result(left);
    result += right;
    return result;
}

String operator+(const String& left, char right)
{
    String result(left);
    result.AppendChar(right);
    return result;
}

char* String::ToUpper()
{
    ClearError();
    char* text = Data();
    for (uint32_t i = 0; i < m_length; ++i) {
        text[i] = static_cast<char>(FoldCase(static_cast<uint8_t>(text[i])));
    }
    return text;
}

char* String::TrimLeft()
{
    ClearError();
    uint32_t skip = 0;
    while (skip < m_length && Data()[skip] == ' ') {
        ++skip;
    }
    if (skip != 0) {
        // The extra byte moves the terminator along with the remaining characters.
        std::memmove(Data(), Data() + skip, m_length - skip + 1);
        m_length -= skip;
    }
    return Data();
}

char* String::TrimRight()
{
    ClearError();
    while (m_length != 0 && Data()[m_length - 1] == ' ') {
        --m_length;
    }
    if (m_storage.GetData() != nullptr) {
        Data()[m_length] = 0;
    }
    return Data();
}

char* String::Trim()
{
    TrimLeft();
    return TrimRight();
}

char* String::Reverse()
{
    std::reverse(Data(), Data() + m_length);
    return Data();
}

char* String::Insert(uint32_t position, const String& other)
{
    // A position past the end is allowed, and the gap keeps the spaces written by SetLength:
    // inserting "X" at 4 into "ab" gives length 4 + 1 = 5 and "ab  X". Building the result in a
    // temporary also lets other be this string.
    const uint64_t newLength = static_cast<uint64_t>(std::max(m_length, position)) + other.m_length;
    if (newLength > kMaxLength) {
        SetError(kErrorOutOfMemory);
        return nullptr;
    }
    String temporary;
    char* text = temporary.SetLength(static_cast<uint32_t>(newLength));
    if (text == nullptr) {
        SetError(temporary.GetError());
        return nullptr;
    }
    const uint32_t head = std::min(m_length, position);
    std::memcpy(text, CStr(), head);
    std::memcpy(text + position, other.CStr(), other.m_length);
    std::memcpy(text + position + other.m_length, CStr() + head, m_length - head);
    // Assign copies the tag of the temporary too, so this string's own tag is put back afterwards.
    const int32_t tag = m_tag;
    Assign(temporary);
    m_tag = tag;
    return HasError() ? nullptr : Data();
}

char* String::InsertChar(uint32_t position, char c)
{
    const char text[2] = {c, 0};
    return Insert(position, String(text));
}

char* String::Erase(uint32_t position, uint32_t count)
{
    if (count == 0 || position >= m_length) {
        return Data();
    }
    // Comparing with the remaining length avoids an overflow of position + count. Erasing 2 at 1
    // from "abcdef" moves 6 - 1 - 2 + 1 = 4 bytes, "def" and its terminator, and leaves "adef".
    const uint32_t removed = std::min(count, m_length - position);
    std::memmove(Data() + position, Data() + position + removed, m_length - position - removed + 1);
    m_length -= removed;
    return Data();
}

String String::Extract(uint32_t start, uint32_t count)
{
    // The callers keep start + count within the length. The result has tag 0, and a failure is
    // recorded in this string as well, since the caller gets an ordinary empty one.
    String result(CStr() + start, count);
    if (result.HasError()) {
        SetError(result.GetError());
        return String();
    }
    return result;
}

String String::Left(uint32_t n)
{
    return Extract(0, std::min(n, m_length));
}

String String::Right(uint32_t n)
{
    const uint32_t count = std::min(n, m_length);
    return Extract(m_length - count, count);
}

String String::Mid(uint32_t position, uint32_t n, bool fromLeft)
{
    if (position >= m_length || n == 0) {
        return Extract(0, 0);
    }
    const uint32_t count = std::min(n, m_length - position);
    // From the right, position counts the characters skipped at the end: Mid(1, 2, false) of
    // "abcdef" starts at 6 - 1 - 2 = 3 and gives "de".
    const uint32_t start = fromLeft ? position : m_length - position - count;
    return Extract(start, count);
}

int8_t String::CompareBytes(const char* a, uint32_t aLength, const char* b, uint32_t bLength, bool foldCase)
{
    const uint32_t n = std::min(aLength, bLength);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t x = static_cast<uint8_t>(a[i]);
        uint8_t y = static_cast<uint8_t>(b[i]);
        if (foldCase) {
            x = FoldCase(x);
            y = FoldCase(y);
        }
        if (x != y) {
            // Bytes compare unsigned, so those above 127 sort after ASCII. When one text is a
            // prefix of the other, the shorter sorts first: "ab" against "abc" gives 1.
            return x < y ? 1 : -1;
        }
    }
    if (aLength == bLength) {
        return 0;
    }
    return aLength < bLength ? 1 : -1;
}

int8_t String::Compare(const String& other)
{
    ClearError();
    return CompareBytes(CStr(), m_length, other.CStr(), other.m_length, false);
}

int8_t String::CompareText(const char* text)
{
    ClearError();
    return CompareBytes(CStr(), m_length, text != nullptr ? text : "", TextLength(text), false);
}

int8_t String::CompareChar(char c)
{
    const char text[2] = {c, 0};
    return CompareText(text);
}

int8_t String::CompareNoCase(const String& other)
{
    ClearError();
    return CompareBytes(CStr(), m_length, other.CStr(), other.m_length, true);
}

int8_t String::CompareTextNoCase(const char* text) const
{
    return CompareBytes(CStr(), m_length, text != nullptr ? text : "", TextLength(text), true);
}

bool String::operator==(const char* text) const
{
    return CompareBytes(CStr(), m_length, text != nullptr ? text : "", TextLength(text), false) == 0;
}

bool String::operator==(const String& other) const
{
    // Equal lengths are checked first so that memcmp stays within both texts.
    return m_length == other.m_length && std::memcmp(CStr(), other.CStr(), m_length) == 0;
}

int32_t String::FindBytes(const char* pattern, uint32_t patternLength, int32_t start, bool forward) const
{
    // An empty text ends here too, so even an empty pattern is not found in it; elsewhere an empty
    // pattern matches at 0.
    if (start < 0 || static_cast<uint32_t>(start) >= m_length) {
        return -1;
    }
    const std::string_view text(CStr(), m_length);
    const std::string_view needle(pattern, patternLength);
    const uint32_t from = static_cast<uint32_t>(start);
    if (forward) {
        const size_t at = text.find(needle, from);
        return at == std::string_view::npos ? -1 : static_cast<int32_t>(at - from);
    }
    // In the reversed text a match at or after `from` is, in the original,
    // an occurrence ending at or before length - from.
    const uint32_t limit = m_length - from;
    // Keeps the unsigned subtraction below from wrapping.
    if (patternLength > limit) {
        return -1;
    }
    const size_t at = text.rfind(needle, limit - patternLength);
    if (at == std::string_view::npos) {
        return -1;
    }
    // Counts the characters between the end of the match and the limit: for '.' in "a.b.c" from 0,
    // the match is at 3 and the result is 5 - (3 + 1) = 1.
    return static_cast<int32_t>(limit - (at + patternLength));
}

int32_t String::Find(const String& pattern, int32_t start, bool forward) const
{
    return FindBytes(pattern.CStr(), pattern.m_length, start, forward);
}

int32_t String::FindChar(char c, int32_t start, bool forward) const
{
    // The character 0 makes an empty pattern.
    return FindBytes(&c, c == 0 ? 0 : 1, start, forward);
}

int32_t String::FindText(const char* text, int32_t start, bool forward) const
{
    return FindBytes(text != nullptr ? text : "", TextLength(text), start, forward);
}

char* String::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so the writing pass needs one of its own.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        SetError(kErrorBadArgument);
        return nullptr;
    }
    // SetLength overwrites the old text before the second pass, so the arguments must not point
    // into this string.
    char* text = SetLength(static_cast<uint32_t>(length));
    if (text != nullptr) {
        std::vsnprintf(text, static_cast<size_t>(length) + 1, format, args);
    }
    va_end(args);
    return text;
}

char String::HexDigit(uint8_t value)
{
    if (value < 10) {
        return static_cast<char>('0' + value);
    }
    if (value < 16) {
        return static_cast<char>('A' + value - 10);
    }
    return '0';
}

char* String::HexEncode(const void* bytes, uint32_t count)
{
    // Doubled in 64 bits so that a large count is refused rather than wrapped.
    const uint64_t length = static_cast<uint64_t>(count) * 2;
    if (length > kMaxLength) {
        SetError(kErrorOutOfMemory);
        return nullptr;
    }
    char* text = SetLength(static_cast<uint32_t>(length));
    if (text == nullptr) {
        return nullptr;
    }
    const auto* source = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < count; ++i) {
        // The high half comes first: 0x3F becomes "3F".
        text[i * 2] = HexDigit(source[i] >> 4);
        text[i * 2 + 1] = HexDigit(source[i] & 0x0F);
    }
    return text;
}

char* String::HexEncodeBuffer(const MemoryBuffer& buffer, uint32_t count)
{
    // A count of 0, or one beyond the buffer, means the whole buffer.
    if (count == 0 || count > buffer.GetSize()) {
        count = buffer.GetSize();
    }
    return HexEncode(buffer.GetData(), count);
}
