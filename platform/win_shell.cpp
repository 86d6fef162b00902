#include "platform/win_shell.h"

#include <cstring>
#include <string>

#include "platform/driver.h"
#include "platform/win_system.h"

namespace {

std::string TextOf(LPCSTR text)
{
    return text ? std::string(text) : std::string();
}

// "http://...", "mailto:..." and the like are handed to the browser, not looked up as files.
bool IsAddress(const std::string& target)
{
    const size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = target[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand)
{
    const std::string target = TextOf(file);
    qx::driver::JournalEntry entry;
    entry.kind = "ShellExecute";
    entry.Set("owner", std::to_string(reinterpret_cast<uintptr_t>(owner)));
    entry.Set("verb", TextOf(verb));
    entry.Set("file", target);
    entry.Set("parameters", TextOf(parameters));
    entry.Set("directory", TextOf(directory));
    entry.Set("show", std::to_string(showCommand));
    qx::driver::Record(entry);

    const bool found =
        !target.empty() && (IsAddress(target) || GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES);
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(found ? 42 : SE_ERR_FNF));
}
