#pragma once
// Item id lists as the stand-in makes them: one item whose bytes are a kind
// ('F' a file-system path, 'V' a virtual folder's name) and a NUL-terminated
// text, then the two zero bytes that end every list. Also the table of the
// shell's special folders.
#include <string>

#include "platform/win_shell.h"

namespace qxsys {

class ShellItems {
public:
    static constexpr const char* kMyComputer = "My Computer";

    // A list from the shell allocator; null when it has no memory.
    static LPITEMIDLIST Make(const std::string& text, bool isVirtual);
    // False for a list that the stand-in did not make.
    [[nodiscard]] static bool Read(LPCITEMIDLIST list, std::string& text, bool& isVirtual);

    // The Windows path of a special folder ("" for a virtual one); false
    // for a folder id the stand-in does not know.
    [[nodiscard]] static bool SpecialFolder(int folder, std::string& path, bool& isVirtual);
    // Makes the folder (and the folders above it) when missing.
    [[nodiscard]] static bool EnsureFolder(const std::string& windowsPath);
};

}  // namespace qxsys
