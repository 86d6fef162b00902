/*
 * Reads a plug-in's property list and answers whether the host can run it. Parse walks the list,
 * checks each property's bounds and passes those of the 8BIM vendor to TakeProperty, which fills
 * the fields. IsRunnableFilter and Accepts only look at these fields, so they are meaningful after
 * Parse has returned true; a failed Parse may leave the fields partly filled.
 */
#include "tools/filterhost/PiplInfo.h"

#include <algorithm>
#include <cstring>

#include "hostapi/PiplFormat.h"

namespace {

uint32_t ReadU32(const uint8_t* data)
{
    // Put together byte by byte, lowest first, so data needs no alignment: 4D 49 42 38 becomes
    // 0x3842494D.
    return uint32_t(data[0]) | (uint32_t(data[1]) << 8) | (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 24);
}

std::string CodeText(uint32_t code)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        // The highest byte comes first, so 0x3842494D reads "8BIM". Bytes outside printable ASCII
        // show as a question mark to keep messages readable.
        const char c = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
        text[static_cast<size_t>(i)] = c >= ' ' && c <= '~' ? c : '?';
    }
    return text;
}

bool TakePascal(const uint8_t* data, uint32_t length, std::string& out)
{
    // Length 0 is ruled out first, because length - 1 would wrap around. A count byte of 5 needs a
    // length of at least 6; spare bytes are ignored.
    if (length < 1 || data[0] > length - 1) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(data + 1), data[0]);
    return true;
}

bool TakeCString(const uint8_t* data, uint32_t length, std::string& out)
{
    // The search stops at the property's end, so text without a terminating zero is refused
    // instead of read on into the next property.
    const void* end = std::memchr(data, 0, length);
    if (end == nullptr) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(static_cast<const uint8_t*>(end) - data));
    return true;
}

const char* ModeName(int16_t mode)
{
    switch (mode) {
    case 1: return "greyscale";
    case 3: return "RGB";
    case 4: return "CMYK";
    default: return "this image mode";
    }
}

}  // namespace

bool PiplInfo::Parse(const uint8_t* data, size_t size, std::string& error)
{
    *this = PiplInfo();
    if (data == nullptr || size < kPiplHeaderSize) {
        error = "the property list is shorter than its header";
        return false;
    }
    const uint32_t version = ReadU32(data);
    const uint32_t count = ReadU32(data + 4);
    if (version != kPiplVersion) {
        error = "property list version " + std::to_string(version) + " is not supported";
        return false;
    }
    size_t position = kPiplHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        // position never exceeds size, so this subtraction cannot wrap; the checks below keep it
        // that way.
        if (size - position < kPiplPropertyHeaderSize) {
            error = "property " + std::to_string(i + 1) + " runs past the end of the list";
            return false;
        }
        const uint32_t vendor = ReadU32(data + position);
        const uint32_t key = ReadU32(data + position + 4);
        const uint32_t length = ReadU32(data + position + 12);
        position += kPiplPropertyHeaderSize;
        if (length > size - position) {
            error = "property '" + CodeText(key) + "' runs past the end of the list";
            return false;
        }
        // Properties of other vendors are stepped over, though their length must still fit the
        // list.
        if (vendor == kPiplVendor8BIM && !TakeProperty(key, data + position, length, error)) {
            return false;
        }
        // Data is padded to a multiple of four: a length of 5 advances by 8. The last property may
        // lack its padding, so the step is capped at what remains.
        const size_t padded = (static_cast<size_t>(length) + 3) & ~size_t(3);
        position += std::min(padded, size - position);
    }
    return true;
}

bool PiplInfo::TakeProperty(uint32_t key, const uint8_t* data, uint32_t length, std::string& error)
{
    bool ok = true;
    if (key == kPiplKind || key == kPiplVersionKey || key == kPiplImageModes) {
        // The length is checked before the value is read; a shorter property gives 0 and fails
        // below.
        ok = length >= 4;
        const uint32_t value = ok ? ReadU32(data) : 0;
        if (key == kPiplKind) {
            kind = value;
        } else if (key == kPiplVersionKey) {
            interfaceVersion = value;
        } else {
            modeBits = value;
            hasModes = ok;
        }
    } else if (key == kPiplName) {
        ok = TakePascal(data, length, name);
    } else if (key == kPiplCategory) {
        ok = TakePascal(data, length, category);
    } else if (key == kPiplEntryPoint) {
        ok = TakeCString(data, length, entryPoint);
    } else if (key == kPiplFilterCaseInfo) {
        ok = length >= kPiplFilterCaseCount * kPiplFilterCaseEntrySize;
        for (uint32_t i = 0; ok && i < kPiplFilterCaseCount; ++i) {
            filterCaseInput[i] = data[i * kPiplFilterCaseEntrySize];
        }
        hasFilterCases = ok;
    }
    // An unknown key leaves ok true and is passed over without an error.
    if (!ok) {
        error = "property '" + CodeText(key) + "' is damaged";
    }
    return ok;
}

bool PiplInfo::IsRunnableFilter(std::string& why) const
{
    if (kind != kPiplKindFilter) {
        why = "the module is not a filter (kind '" + CodeText(kind) + "')";
        return false;
    }
    if (entryPoint.empty()) {
        why = "the property list names no entry point";
        return false;
    }
    // Only the upper 16 bits count: 0x00040001 and 0x00040009 compare as equal, so a difference in
    // the lower half does not refuse a plug-in.
    if ((interfaceVersion >> 16) > (kPiplFilterInterfaceVersion >> 16)) {
        why = "the plug-in needs a newer filter interface";
        return false;
    }
    return true;
}

bool PiplInfo::Accepts(int16_t imageMode, int16_t filterCase, std::string& why) const
{
    // A list without the modes property accepts every mode. The range test comes first to keep the
    // shift within 32 bits. With modeBits 0x0A, mode 3 tests bit 8 and passes, while mode 4 tests
    // 16 and is refused.
    if (hasModes && (imageMode < 0 || imageMode > 31 || (modeBits & (1u << imageMode)) == 0)) {
        why = std::string("the plug-in does not filter ") + ModeName(imageMode) + " documents";
        return false;
    }
    // Cases count from 1 and entries from 0, so case 4 looks at entry 3. A case outside 1 to 7 has
    // no entry and is not refused here.
    if (hasFilterCases && filterCase >= 1 && filterCase <= 7 &&
        filterCaseInput[filterCase - 1] == kPiplHandlingCantFilter) {
        why = "the plug-in does not filter case " + std::to_string(filterCase);
        return false;
    }
    return true;
}
