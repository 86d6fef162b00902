#pragma once
// The two 8-bit code pages of the stand-in: ANSI is Windows-1252 (what the
// programs' texts and file names are written in) and OEM is code page 850
// (what the command interpreter reads batch files in, as on a Western
// European system).
#include <string>

namespace qxsys {

// The UTF-16 unit of a byte, and the byte of a unit or -1 when the code
// page has none.
char16_t AnsiToUnicode(unsigned char c);
int UnicodeToAnsi(char16_t unit);
char16_t OemToUnicode(unsigned char c);
int UnicodeToOem(char16_t unit);

// Byte for byte; a character the other page lacks becomes '?'.
std::string AnsiToOem(const std::string& text);
std::string OemToAnsi(const std::string& text);

}  // namespace qxsys
