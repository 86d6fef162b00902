// COM of the Windows stand-in: the apartment, the task allocator, the shell
// link class and the ANSI/wide conversions.
#include "platform/win_com.h"

#include <cstring>
#include <string>

#include "platform/CodePages.h"
#include "platform/ComApartment.h"
#include "platform/ShellAllocator.h"
#include "platform/ShellLink.h"
#include "platform/SysSwitches.h"

using namespace qxsys;

// Serves the part of COM that the shell link needs, together with conversions between byte text
// and UTF-16. CoInitialize has to come before CoCreateInstance, which checks the apartment, the
// class and aggregation in turn and then lets a new ShellLink answer for the requested interface.
// Each conversion builds its whole result in a temporary string first and then reports its length
// or copies it, so a buffer that is too small receives nothing. UTF-8 has its own decoder and
// encoder here, while the two single-byte pages go through the code page tables one character at a
// time.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace qxsys {

ComApartment& ComApartment::Instance()
{
    // Allocated once and not freed, so CoUninitialize still works from code that runs during exit.
    static ComApartment& apartment = *new ComApartment;
    return apartment;
}

}  // namespace qxsys

namespace {

char16_t WidenByte(UINT codePage, unsigned char c)
{
    // Anything but CP_OEMCP counts as ANSI here; callers have already refused unknown pages and
    // handled UTF-8 themselves.
    return codePage == CP_OEMCP ? qxsys::OemToUnicode(c) : qxsys::AnsiToUnicode(c);
}

// The byte of a UTF-16 unit in the code page, or -1.
int NarrowUnit(UINT codePage, char16_t unit)
{
    return codePage == CP_OEMCP ? qxsys::UnicodeToOem(unit) : qxsys::UnicodeToAnsi(unit);
}

// Malformed input does not stop the decoding: the bad part becomes U+FFFD and reading goes on
// behind it.
std::u16string DecodeUtf8(const std::string& bytes)
{
    std::u16string out;
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        uint32_t code = 0xFFFD;
        // The lead byte's top bits give the number of bytes that follow: 110 means 1, 1110 means
        // 2, 11110 means 3. The 9 marks a byte that cannot start a sequence.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (extra == 0) {
            code = c;
        } else if (extra <= 3 && i + extra < bytes.size()) {
            // Keeps the lead byte's payload bits, to which each following byte adds six. For C3 A9
            // the mask is 1F, leaving 3, and 3 << 6 | 29 gives E9, the letter é.
            code = c & (0x3F >> extra);
            for (size_t k = 1; k <= extra; ++k) {
                const auto next = static_cast<unsigned char>(bytes[i + k]);
                if ((next & 0xC0) != 0x80) {
                    code = 0xFFFD;
                    // Only the valid bytes before the bad one are skipped with the lead; the bad
                    // one is decoded afresh. E2 82 41 gives U+FFFD and then "A".
                    extra = k - 1;
                    break;
                }
                code = code << 6 | (next & 0x3F);
            }
        } else {
            // A stray byte or a sequence cut off by the end of the text uses up one byte, so the
            // next one gets its own try.
            extra = 0;
        }
        i += extra + 1;
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // UTF-16 needs two units above U+FFFF. U+1F600 leaves F600, whose upper ten bits give
            // D83D and lower ten DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            // Three following bytes can express values beyond U+10FFFF, the end of Unicode; those
            // are replaced as well.
            out += static_cast<char16_t>(code > 0x10FFFF ? 0xFFFD : code);
        }
    }
    return out;
}

std::string EncodeUtf8(const std::u16string& wide)
{
    std::string out;
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t code = wide[i];
        // Joins a high and a low surrogate into one code point and steps over the second unit:
        // D83D DE00 becomes 1F600, which then takes four bytes.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (wide[++i] - 0xDC00);
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

bool KnownCodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_UTF8;
}

}  // namespace

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

HRESULT CoInitialize(LPVOID)
{
    // S_FALSE, given when Enter returns false, is a success code as well, so FAILED does not catch
    // it and the call still needs its own CoUninitialize.
    return ComApartment::Instance().Enter() ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    ComApartment::Instance().Leave();
}

HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!ComApartment::Instance().Entered())
        return CO_E_NOTINITIALIZED;
    // The context must include the in-process bit; CLSCTX_ALL does. A link class switched off by a
    // test looks like one that is not registered.
    if (classId != CLSID_ShellLink || !(context & CLSCTX_INPROC_SERVER) ||
        SysSwitches::Instance().IsMissing("IShellLinkA"))
        return REGDB_E_CLASSNOTREG;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    ShellLink* link = ShellLink::Create();
    if (!link)
        return E_OUTOFMEMORY;
    // A successful query gives the caller its own reference, and the Release below drops the one
    // from creation. If the interface is unknown, that Release disposes of the object.
    HRESULT result = link->QueryInterface(iid, object);
    static_cast<IShellLinkA*>(link)->Release();
    return result;
}

LPVOID CoTaskMemAlloc(SIZE_T size)
{
    return ShellAllocator::Instance().Alloc(size);
}

void CoTaskMemFree(LPVOID block)
{
    ShellAllocator::Instance().Free(block);
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR wide, int wideLength)
{
    if (!text || length < -1 || wideLength < 0 || !KnownCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating zero is converted and counted, so "abc" yields 4. An explicit length
    // converts exactly that many bytes and adds no zero.
    const size_t count = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    const std::string bytes(text, count);
    std::u16string out;
    if (codePage == CP_UTF8) {
        out = DecodeUtf8(bytes);
    } else {
        for (char c : bytes)
            out += WidenByte(codePage, static_cast<unsigned char>(c));
    }
    // A target length of 0 asks for the size needed, so it is answered before the target pointer
    // is checked.
    if (wideLength == 0)
        return static_cast<int>(out.size());
    if (!wide || out.size() > static_cast<size_t>(wideLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(wide, out.data(), out.size() * sizeof(WCHAR));
    return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR text, int length, LPCSTR defaultChar,
                        BOOL* usedDefault)
{
    if (!wide || wideLength < -1 || length < 0 || !KnownCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t count = 0;
    // As in the other direction, -1 includes the terminating zero in the result and its length.
    if (wideLength == -1) {
        while (wide[count] != 0)
            ++count;
        ++count;
    } else {
        count = static_cast<size_t>(wideLength);
    }
    const std::u16string units(wide, count);
    std::string out;
    bool defaulted = false;
    if (codePage == CP_UTF8) {
        out = EncodeUtf8(units);
    } else {
        // Only the first byte of defaultChar is used; '?' stands in when none is given.
        const char replacement = defaultChar ? defaultChar[0] : '?';
        for (char16_t unit : units) {
            const int byte = NarrowUnit(codePage, unit);
            // Stays true once any unit had no byte in the page. The UTF-8 branch never sets it.
            defaulted = defaulted || byte < 0;
            out += byte < 0 ? replacement : static_cast<char>(byte);
        }
    }
    // Filled in before the size checks, so a mere size query or a failure for lack of room reports
    // it too.
    if (usedDefault)
        *usedDefault = defaulted ? TRUE : FALSE;
    if (length == 0)
        return static_cast<int>(out.size());
    if (!text || out.size() > static_cast<size_t>(length)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(text, out.data(), out.size());
    return static_cast<int>(out.size());
}

BOOL CharToOemBuffA(LPCSTR source, LPSTR target, DWORD length)
{
    if (!source || !target)
        return FALSE;
    // The text is converted into a separate string before target is written, so both pointers may
    // name one buffer. Each byte becomes one byte, and a terminating zero is carried over only if
    // length counts it.
    const std::string oem = AnsiToOem(std::string(source, length));
    std::memcpy(target, oem.data(), length);
    return TRUE;
}

BOOL OemToCharBuffA(LPCSTR source, LPSTR target, DWORD length)
{
    if (!source || !target)
        return FALSE;
    // Works like CharToOemBuffA in the other direction, with the same handling of length.
    const std::string ansi = OemToAnsi(std::string(source, length));
    std::memcpy(target, ansi.data(), length);
    return TRUE;
}
