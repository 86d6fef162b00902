#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "jigsaw-plugin/files/KnifeShape.h"
#include "jigsaw-plugin/files/ShapePreset.h"

// The presets library: the knife shapes of ckss.data in the plug-in
// folder, a flat array of 836-byte ShapePreset records with nothing before
// or after them (a trailing partial record is ignored; a missing or empty
// file is an empty library). The records are held as the file stores them,
// each read through ShapePreset's rules. Every change that can run out of
// memory works on a copy, so a failure leaves the library as it was (error
// 17). ckss.data is replaced through a temporary file, so a failed write
// keeps the old library on disk.
class PresetLibrary : public BaseObject {
public:
    static constexpr const char* kFileName = "ckss.data";
    static constexpr const char* kMessageCaption = "Error!";
    static constexpr const char* kNoMemoryText = "Memory allocation problem...";
    static constexpr const char* kUpdateFailedText = "Cannot update presets file...";

    enum class Result {
        kOk,
        kNoMemory,
        kCannotUpdate
    };

    PresetLibrary() = default;
    ~PresetLibrary() override = default;
    PresetLibrary(const PresetLibrary&) = delete;
    PresetLibrary& operator=(const PresetLibrary&) = delete;

    uint32_t GetCount() const { return m_count; }
    // The record's name (NUL-terminated within its 64 bytes), or null
    // beyond the count.
    const char* NameAt(uint32_t index) const;
    [[nodiscard]] bool GetAt(uint32_t index, ShapePreset& preset) const;
    [[nodiscard]] bool SetAt(uint32_t index, const ShapePreset& preset);
    // The first 63 characters of the name; an empty name is kept.
    [[nodiscard]] bool Rename(uint32_t index, const char* name);
    // The records as ckss.data stores them.
    const uint8_t* GetBytes() const { return m_records.GetData(); }
    uint32_t GetByteSize() const { return m_count * ShapePreset::kSize; }

    // Takes the records of a ckss.data image.
    [[nodiscard]] bool LoadBytes(const uint8_t* data, uint32_t size);
    // Reads ckss.data from the plug-in folder (ending in a backslash). A
    // missing file gives an empty library; a file that exists but cannot
    // be read empties the library and answers false with its error.
    [[nodiscard]] bool ReadFile(const String& folder);
    // Replaces ckss.data with the library; false with the error, the old
    // file kept.
    [[nodiscard]] bool WriteFile(const String& folder);

    void Clear();
    // `count` records, every one without name or anchors.
    [[nodiscard]] bool Reset(uint32_t count);
    void Swap(PresetLibrary& other);
    [[nodiscard]] bool Append(const ShapePreset& preset);
    // The other library's records after these.
    [[nodiscard]] bool AppendLibrary(const PresetLibrary& other);
    // Removes the records whose flag is set (records without a flag stay).
    [[nodiscard]] bool Delete(const std::vector<uint8_t>& selected);
    // Sorts by name: unsigned bytes, case-sensitive, a name that begins
    // another first, by the exchange sort (equal names keep whatever order
    // it gives). order[i] is the old index of the record now at i.
    [[nodiscard]] bool SortByName(std::vector<uint32_t>& order);

    // The Cutter's "Add to presets...": appends the shape under the name to
    // ckss.data in the folder without touching any open library.
    static Result AppendPreset(const String& folder, const char* name, const KnifeShape& shape);
    // The message the user sees, or null.
    static const char* MessageFor(Result result);

private:
    uint8_t* RecordAt(uint32_t index) const { return m_records.GetData() + size_t(index) * ShapePreset::kSize; }
    // Room for `count` records in a new buffer, or false with error 17.
    [[nodiscard]] bool AllocateRecords(MemoryBuffer& buffer, uint64_t count);

    MemoryBuffer m_records;
    uint32_t m_count = 0;
};
