/*
 * Collects the batch in memory, one command per line, and writes it to disk in one go. Quoted only
 * counts the paths that do not fit, and Write does not look at that count, so a caller checks
 * HoldsAll first. Files must be added before their folders, since rmdir takes only empty ones, and
 * Finish comes last.
 */
#include "setup/tobrin/RemoverBatch.h"

#include "framework/base/ErrorCode.h"
#include "framework/base/File.h"
#include "platform/win32.h"
#include "setup/InstallPaths.h"

std::string RemoverBatch::BatchPath(const String& path)
{
    std::string oem(path.CStr(), path.GetLength());
    if (!oem.empty())
        CharToOemBuffA(oem.data(), oem.data(), DWORD(oem.size()));
    // In a batch file "%%" is one percent sign; a lone one would start a variable.
    std::string out;
    for (char c : oem) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

std::string RemoverBatch::Quoted(const String& path)
{
    if (!InstallPaths::FitsBatch(path))
        ++m_unheld;
    return "\"" + BatchPath(path) + "\"";
}

void RemoverBatch::AddFile(const String& path, bool waitForIt)
{
    const std::string quoted = Quoted(path);
    if (!waitForIt) {
        Line("del " + quoted);
        return;
    }
    ++m_waits;
    // Labels must differ within a batch: the first awaited file gets "Repeat" and "Removed", the
    // second "Repeat2" and "Removed2".
    const std::string suffix = m_waits > 1 ? std::to_string(m_waits) : std::string();
    Line("set QXTRIES=");
    Line(":Repeat" + suffix);
    Line("del " + quoted);
    Line("if not exist " + quoted + " goto Removed" + suffix);
    // The variable's length is the counter: each failed try adds a dot, and at 200 dots the
    // comparison below no longer jumps back.
    Line("set QXTRIES=%QXTRIES%.");
    Line("if not \"%QXTRIES%\"==\"" + std::string(kMaxTries, '.') + "\" goto Repeat" + suffix);
    Line(":Removed" + suffix);
}

void RemoverBatch::AddFolder(const String& folder)
{
    Line("rmdir " + Quoted(InstallPaths::WithoutTrailingBackslash(folder)));
}

void RemoverBatch::Finish(const String& batchPath)
{
    Line("del " + Quoted(batchPath));
}

bool RemoverBatch::Write(const String& path)
{
    ClearError();
    // Deleting also fails when there was no file, so only a file that is still there counts as an
    // error.
    if (!DeleteFileA(path.CStr()) && GetFileAttributesA(path.CStr()) != INVALID_FILE_ATTRIBUTES) {
        SetError(kErrorFileAccess);
        return false;
    }
    File file;
    if (!file.Open(path, kFileWrite)) {
        SetError(file.GetError() ? file.GetError() : uint16_t(kErrorFileOpen));
        return false;
    }
    const int32_t size = int32_t(m_text.size());
    const bool written = file.Write(m_text.data(), size) == size && file.Flush();
    // Closed in its own statement so that it also happens after a failed write, before the file is
    // deleted below.
    const bool closed = file.Close();
    if (written && closed)
        return true;
    SetError(file.GetError() ? file.GetError() : uint16_t(kErrorFileWrite));
    // A batch cut short must not run later by accident.
    DeleteFileA(path.CStr());
    return false;
}
