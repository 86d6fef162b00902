/*
 * Reads the setup's options from one text by finding labels and cutting out a fixed number of
 * characters behind each. Parse changes only what it finds a label for. Values from an earlier
 * text therefore stay unless Reset runs first.
 */
#include "setup/pellick/SetupDefaults.h"

namespace {

// Where a label starts in the text, or -1.
int32_t Position(const String& text, const char* label)
{
    return text.FindText(label, 0, true);
}

String Slice(const String& text, int32_t at, uint32_t count)
{
    if (at < 0 || uint32_t(at) >= text.GetLength())
        return String();
    String copy(text);
    return copy.Mid(uint32_t(at), count, true);
}

}  // namespace

void SetupDefaults::Reset()
{
    *this = SetupDefaults{};
}

uint8_t SetupDefaults::HostCodeOf(const String& name)
{
    String code(name);
    if (code.CompareNoCase("PS") == 0)
        return kHostPhotoshop;
    if (code.CompareNoCase("PE") == 0)
        return kHostElements;
    if (code.CompareNoCase("JP") == 0)
        return kHostJasc;
    return 0;
}

void SetupDefaults::Parse(const String& text)
{
    const int32_t path = Position(text, "Path:");
    if (path >= 0) {
        // "Path:" is 5 characters long. Once the label is there, any value but PL or PF selects
        // drive C, even an empty one.
        String value = Slice(text, path + 5, 2);
        pathMode = value.CompareNoCase("PL") == 0   ? kPathPlugins
                   : value.CompareNoCase("PF") == 0 ? kPathProgramFiles
                                                    : kPathDriveC;
    }
    const int32_t icons = Position(text, "AddIcons:");
    if (icons >= 0)
        addIcons = Slice(text, icons + 9, 3).CompareNoCase("YES") == 0 ? 1 : 0;
    const int32_t hosts = Position(text, "HostPriority:");
    if (hosts < 0)
        return;
    // p is the character before each code: the label's colon, then the commas.
    int32_t p = hosts + 12;
    // With "HostPriority:JP,PS" at 0, p is 12, JP is read at 13, p moves to the comma at 15 and PS
    // is read at 16. An unknown code leaves its slot as it was.
    for (int k = 0; k < 3; ++k) {
        const uint8_t code = HostCodeOf(Slice(text, p + 1, 2));
        if (code)
            hostPriority[k] = code;
        p += 3;
        if (text.CharAt(uint32_t(p)) != ',')
            break;
    }
}
