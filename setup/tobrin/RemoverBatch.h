#pragma once
// QXRemover.bat: the batch file that removes the installed files after the
// uninstaller has exited (its own file is locked while it runs), then the
// folders the setup made, last made first, then itself. Lines end in CR
// LF; paths are quoted, with '%' doubled and in the OEM code page, as the
// command processor reads them.
#include <cstdint>
#include <string>

#include "framework/base/BaseObject.h"
#include "framework/base/String.h"

class RemoverBatch : public BaseObject {
public:
    static constexpr const char* kFileName = "QXRemover.bat";
    // How often a file that is waited for is tried before the batch goes on.
    static constexpr int kMaxTries = 200;

    // A file to delete. With `waitForIt` the deletion is repeated, at most
    // kMaxTries times, until the file is gone: the uninstaller's own file,
    // free only once it has exited.
    void AddFile(const String& path, bool waitForIt);
    // A folder to remove when it is empty (a trailing backslash is dropped).
    void AddFolder(const String& folder);
    // The last line: the batch deletes itself.
    void Finish(const String& batchPath);

    const std::string& GetText() const { return m_text; }
    // Deletes a file left at `path` before (a stale or planted batch must
    // never run), writes the text and closes it; false with the file's
    // error when any step fails, and then no file is left behind.
    bool Write(const String& path);

    // A path as the command processor reads it between quotes.
    static std::string BatchPath(const String& path);
    // Every path added so far fits the batch (InstallPaths::FitsBatch).
    bool HoldsAll() const { return m_unheld == 0; }

private:
    void Line(const std::string& line) { m_text += line + "\r\n"; }
    std::string Quoted(const String& path);

    std::string m_text;
    int m_waits = 0;
    int m_unheld = 0;
};
