#pragma once
// The system's one file format for structured data: a tree of named, typed
// records in a file or a memory image, addressed by paths joined with '>'
// ("Windows Positions>Main>Left"). Opening builds a sorted table of every
// live path with its record's offset; reads go by path.
//
// Every length, count and offset read from the file is checked against the
// file's end, so a damaged container fails with a code (113 for damage)
// instead of reading past its end. Edits go straight to the file; Close
// writes the digest when anything changed.
#include <cstdint>
#include <memory>

#include "framework/base/BaseObject.h"
#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ContainerFormat.h"
#include "framework/container/ContainerRecord.h"
#include "framework/container/PathTable.h"

class ResourceContainer : public BaseObject {
public:
    ResourceContainer() = default;
    ~ResourceContainer() override;

    ResourceContainer(const ResourceContainer&) = delete;
    ResourceContainer& operator=(const ResourceContainer&) = delete;

    // Opening and checking.
    [[nodiscard]] bool Open(const String& path, uint16_t mode);
    // Over a File the caller opened and keeps owning.
    [[nodiscard]] bool OpenFromFileObject(File* file, uint16_t mode);
    // Read-only over an image that must stay valid until Close; plain form only.
    [[nodiscard]] bool OpenFromMemory(const void* data, uint32_t size);
    [[nodiscard]] bool VerifyDigest(const void* data, uint32_t size);
    [[nodiscard]] bool VerifyFile(const String& path);
    // Checks the file from its current position to its end.
    [[nodiscard]] bool VerifyFileObject(File* file);
    // With `indexed` it accepts both start magics and tells which; without,
    // only the plain one.
    [[nodiscard]] static bool CheckMagic(const uint8_t* bytes, uint8_t* indexed);
    [[nodiscard]] bool Close();

    // Reading by path.
    uint8_t GetType(const String& path);
    uint8_t GetValue(const String& path, void* out);
    [[nodiscard]] bool GetByte(const String& path, uint8_t& out);
    [[nodiscard]] bool GetShort(const String& path, int16_t& out);
    [[nodiscard]] bool GetInt(const String& path, int32_t& out);
    [[nodiscard]] bool GetDouble(const String& path, double& out);
    [[nodiscard]] bool GetString(const String& path, String& out);
    [[nodiscard]] bool GetBlob(const String& path, MemoryBuffer& out);
    static void SplitPath(const String& path, String& name, String& parent);

    // Editing.
    [[nodiscard]] bool InitializeEmpty();
    [[nodiscard]] bool CreateFolder(const String& path);
    [[nodiscard]] bool SetValue(const String& path, const ContainerValue& value);
    [[nodiscard]] bool SetByte(const String& path, uint8_t value);
    [[nodiscard]] bool SetShort(const String& path, int16_t value);
    [[nodiscard]] bool SetInt(const String& path, int32_t value);
    [[nodiscard]] bool SetDouble(const String& path, double value);
    [[nodiscard]] bool SetString(const String& path, const String& text);
    [[nodiscard]] bool SetBlob(const String& path, const void* data, uint32_t length);
    [[nodiscard]] bool DeletePath(const String& path);

    // The open container as a whole (tools, tests).
    bool IsOpen() const { return m_file != nullptr || m_image != nullptr; }
    bool IsIndexed() const { return m_indexed != 0; }
    uint32_t GetRecordCount() const { return m_recordCount; }
    uint32_t GetFileLength() const { return m_fileLength; }
    uint32_t GetPathCount() const { return m_paths.GetCount(); }
    // The path at `index` in table order and its record's offset.
    [[nodiscard]] bool GetPathAt(uint32_t index, String& path, uint32_t& offset) const;

private:
    struct Located {
        uint32_t offset = 0;
        ContainerRecord record;
    };

    // Over the file, owned by the container when `owned` holds it.
    [[nodiscard]] bool OpenOver(File* file, std::unique_ptr<File> owned, uint16_t mode);
    [[nodiscard]] bool LoadOpened();
    void Forget();
    // Close; when that fails, let the file go without its digest.
    void CloseOrRelease();
    bool Fail(uint16_t code);

    // Reads exactly `count` bytes at `offset` of the file or image; fails
    // with 113 outside the container's records, else with the file's code.
    [[nodiscard]] bool ReadAt(uint64_t offset, void* out, uint32_t count, uint64_t limit);
    [[nodiscard]] bool ReadRecord(uint32_t offset, ContainerRecord& record);
    // Finds a live record by path: false with 114 when there is none.
    [[nodiscard]] bool Locate(const String& path, Located& found);
    // The record's value bytes: for strings and blobs the stored length and
    // where the data starts, checked against the record's end.
    [[nodiscard]] bool ValueSpan(const Located& found, uint64_t& dataOffset, uint32_t& length);

    [[nodiscard]] bool WalkRecords();
    [[nodiscard]] bool LoadPathIndex();

    [[nodiscard]] bool CheckWritable();
    [[nodiscard]] bool WriteAt(uint32_t offset, const void* data, uint32_t count);
    [[nodiscard]] bool AppendRecord(const String& path, const ContainerValue& value);
    [[nodiscard]] bool OverwriteValue(const String& path, const Located& found, const ContainerValue& value);
    [[nodiscard]] bool WriteDigest();

    const uint8_t* m_image = nullptr;
    uint32_t m_imageSize = 0;
    File* m_file = nullptr;
    // The file when the container opened it itself; null over a caller's file.
    std::unique_ptr<File> m_ownedFile;
    PathTable m_paths;
    uint16_t m_mode = 0;
    uint32_t m_recordCount = 0;
    uint32_t m_lastId = 0;
    uint8_t m_modified = 0;
    uint32_t m_fileLength = 0;
    uint8_t m_indexed = 0;
    // Where the records end: the end magic, or the index in the indexed form.
    uint64_t m_recordsEnd = 0;
};
