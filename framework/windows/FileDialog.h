#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/base/StringArray.h"
#include "platform/win32.h"

class SkinWindow;

// The system's open and save dialogs with a list of filters. Saving writes
// the chosen file through a writer function.
class FileDialog : public BaseObject {
public:
    typedef bool (*Writer)(File& file, void* userData);
    static constexpr uint32_t kFilterBufferSize = 1000;
    static constexpr uint32_t kPathBufferSize = 260;

    FileDialog();
    ~FileDialog() override = default;
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // The file type code is for platforms whose files carry one; unused here.
    void AddFilter(const String& description, StringArray& extensions, uint32_t fileType = 0);
    // A filter of one extension.
    void AddSingleFilter(const char* description, const char* extension, uint32_t fileType = 0);
    void SetInitialDirectory(const String& subFolder);
    void SetFileName(const String& name) { m_fileName.Assign(name); }
    void SetTitle(const String& title) { m_title.Assign(title); }
    [[nodiscard]] bool RunSave(Writer writer, void* userData, SkinWindow* owner, uint32_t fileType = 0,
                               uint32_t creator = 0);
    [[nodiscard]] bool RunOpen(SkinWindow* owner);
    const String& GetResultPath() const { return m_resultPath; }
    [[nodiscard]] bool OpenResult(File& file, int mode);

    const uint8_t* GetFilterBytes() const { return m_filters.GetData(); }
    uint32_t GetFilterBytesUsed() const { return m_filterUsed; }
    const String& GetDefaultExtension() const { return m_defaultExtension; }

private:
    [[nodiscard]] bool Run(bool save, SkinWindow* owner);
    [[nodiscard]] bool ReplaceWith(const String& written);

    OPENFILENAMEA m_record;
    MemoryBuffer m_filters;
    uint32_t m_filterUsed = 0;
    String m_initialDirectory;
    String m_fileName;
    String m_title;
    String m_resultPath;
    String m_defaultExtension;
};
