/*
 * Keeps an array of 836-byte preset records in one MemoryBuffer, with m_count beside it as the
 * number of records in use. Load, append, delete and sort build a second buffer, fill it from the
 * old one and swap it in, so m_records and m_count have to change together and only after the last
 * step that can fail. ReadFile passes the file's bytes through LoadBytes, and WriteFile hands the
 * held bytes to FolderFile as they are. AppendPreset runs the whole path, read, append and write,
 * on a library of its own.
 */
#include "jigsaw-plugin/files/PresetLibrary.h"

#include <cstring>

#include "framework/base/StringArray.h"
#include "jigsaw-plugin/files/FolderFile.h"

// Points straight into the record buffer, so the pointer goes stale as soon as a call swaps or
// frees m_records.
const char* PresetLibrary::NameAt(uint32_t index) const
{
    return index < m_count ? reinterpret_cast<const char*>(RecordAt(index)) : nullptr;
}

bool PresetLibrary::GetAt(uint32_t index, ShapePreset& preset) const
{
    if (index >= m_count) {
        return false;
    }
    preset.Load(RecordAt(index));
    return true;
}

// A preset with a count of 70 is first stored with 70 in its count byte, comes back from Load as
// 64, and is stored again as 64. The second Store also writes 0 where a value was not finite.
bool PresetLibrary::SetAt(uint32_t index, const ShapePreset& preset)
{
    if (index >= m_count) {
        return false;
    }
    // Stored and read again, so the record keeps the file's rules.
    ShapePreset held;
    preset.Store(RecordAt(index));
    held.Load(RecordAt(index));
    held.Store(RecordAt(index));
    return true;
}

// Works on a decoded copy, so an index beyond the count fails in GetAt before anything is written.
bool PresetLibrary::Rename(uint32_t index, const char* name)
{
    ShapePreset preset;
    if (!GetAt(index, preset)) {
        return false;
    }
    preset.SetName(name);
    return SetAt(index, preset);
}

bool PresetLibrary::AllocateRecords(MemoryBuffer& buffer, uint64_t count)
{
    // The product is taken in 64 bits, so a large count cannot wrap to a small size. The limit of
    // 0x7FFFFFFF bytes admits at most 2,568,760 records, which also keeps the 32-bit GetByteSize
    // from overflowing.
    const uint64_t bytes = count * ShapePreset::kSize;
    if (bytes > 0x7FFFFFFF || (bytes > 0 && buffer.Allocate(uint32_t(bytes)) == nullptr)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // No records means no buffer: callers get true with nothing allocated and must not copy into
    // it.
    if (bytes == 0) {
        buffer.Free();
    }
    return true;
}

bool PresetLibrary::LoadBytes(const uint8_t* data, uint32_t size)
{
    ClearError();
    // Integer division drops a partial record: 2000 bytes give 2 records, and the last 328 bytes
    // are not read.
    const uint32_t count = data == nullptr ? 0 : size / ShapePreset::kSize;
    MemoryBuffer records;
    if (!AllocateRecords(records, count)) {
        return false;
    }
    ShapePreset preset;
    for (uint32_t i = 0; i < count; ++i) {
        // Decoding and encoding each record, instead of copying the block, brings its name, count
        // and values within ShapePreset's rules before NameAt or GetBytes exposes them.
        preset.Load(data + size_t(i) * ShapePreset::kSize);
        preset.Store(records.GetData() + size_t(i) * ShapePreset::kSize);
    }
    m_records.Swap(records);
    m_count = count;
    return true;
}

bool PresetLibrary::ReadFile(const String& folder)
{
    ClearError();
    FolderFile file(folder, kFileName);
    if (file.HasError()) {
        Clear();
        SetError(file.GetError());
        return false;
    }
    if (!file.Exists()) {
        Clear();
        return true;
    }
    MemoryBuffer bytes;
    if (!file.Read(bytes)) {
        Clear();
        SetError(file.GetError());
        return false;
    }
    // LoadBytes keeps the old records when it fails, so they are cleared here; otherwise the
    // previous library would pass for the contents of this folder.
    if (!LoadBytes(bytes.GetData(), bytes.GetSize())) {
        Clear();
        SetError(kErrorOutOfMemory);
        return false;
    }
    return true;
}

bool PresetLibrary::WriteFile(const String& folder)
{
    ClearError();
    FolderFile file(folder, kFileName);
    if (!file.Write(GetBytes(), GetByteSize())) {
        SetError(file.GetError());
        return false;
    }
    return true;
}

void PresetLibrary::Clear()
{
    m_records.Free();
    m_count = 0;
}

bool PresetLibrary::Reset(uint32_t count)
{
    ClearError();
    MemoryBuffer records;
    if (!AllocateRecords(records, count)) {
        return false;
    }
    // A record of zero bytes is a valid one: empty name, count 0.
    records.Zero();
    m_records.Swap(records);
    m_count = count;
    return true;
}

void PresetLibrary::Swap(PresetLibrary& other)
{
    m_records.Swap(other.m_records);
    std::swap(m_count, other.m_count);
}

bool PresetLibrary::Append(const ShapePreset& preset)
{
    ClearError();
    MemoryBuffer grown;
    // The sum is widened first, so adding 1 to a full 32-bit count cannot wrap to 0.
    if (!AllocateRecords(grown, uint64_t(m_count) + 1)) {
        return false;
    }
    if (m_count > 0) {
        std::memcpy(grown.GetData(), GetBytes(), GetByteSize());
    }
    m_records.Swap(grown);
    ++m_count;
    // The new last record holds no defined bytes until this call fills it. The count is raised
    // first because SetAt refuses an index at or beyond it.
    return SetAt(m_count - 1, preset);
}

bool PresetLibrary::AppendLibrary(const PresetLibrary& other)
{
    ClearError();
    if (other.m_count == 0) {
        return true;
    }
    MemoryBuffer grown;
    if (!AllocateRecords(grown, uint64_t(m_count) + other.m_count)) {
        return false;
    }
    if (m_count > 0) {
        std::memcpy(grown.GetData(), GetBytes(), GetByteSize());
    }
    // GetByteSize still gives the old size here, which is where the added records begin. Appending
    // a library to itself works too, since both copies are made before the swap: 3 records become
    // 6.
    std::memcpy(grown.GetData() + GetByteSize(), other.GetBytes(), other.GetByteSize());
    m_records.Swap(grown);
    m_count += other.m_count;
    return true;
}

bool PresetLibrary::Delete(const std::vector<uint8_t>& selected)
{
    ClearError();
    // The first pass only counts, so that the new buffer has the exact size. With flags {0, 1} and
    // three records, records 0 and 2 stay and kept is 2; the second pass must use the same test or
    // it would overrun the buffer.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        kept += (i < selected.size() && selected[i]) ? 0 : 1;
    }
    MemoryBuffer records;
    if (!AllocateRecords(records, kept)) {
        return false;
    }
    uint32_t next = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (i >= selected.size() || !selected[i]) {
            std::memcpy(records.GetData() + size_t(next++) * ShapePreset::kSize, RecordAt(i), ShapePreset::kSize);
        }
    }
    m_records.Swap(records);
    m_count = kept;
    return true;
}

bool PresetLibrary::SortByName(std::vector<uint32_t>& order)
{
    ClearError();
    order.clear();
    StringArray names;
    if (m_count > 0 && !names.Reserve(m_count)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    for (uint32_t i = 0; i < m_count; ++i) {
        // The tag carries the record's old index through the sort, which is how the loop below
        // finds the record that belongs to each sorted name.
        if (names.Append(String(NameAt(i)), int32_t(i)) < 0) {
            SetError(kErrorOutOfMemory);
            return false;
        }
    }
    MemoryBuffer sorted;
    if (!names.Sort(true) || !AllocateRecords(sorted, m_count)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    // Filled only after the last allocation of records has succeeded; on the failures above, order
    // stays empty and the records keep their places.
    order.resize(m_count);
    for (uint32_t i = 0; i < m_count; ++i) {
        const String* item = names.GetItem(i);
        const uint32_t old = uint32_t(item->GetTag());
        order[i] = old;
        std::memcpy(sorted.GetData() + size_t(i) * ShapePreset::kSize, RecordAt(old), ShapePreset::kSize);
    }
    m_records.Swap(sorted);
    return true;
}

PresetLibrary::Result PresetLibrary::AppendPreset(const String& folder, const char* name, const KnifeShape& shape)
{
    // Only a file that is not there counts as an empty library: one that
    // cannot be read is never overwritten by a library of one shape.
    PresetLibrary library;
    if (!library.ReadFile(folder)) {
        return library.GetError() == kErrorOutOfMemory ? Result::kNoMemory : Result::kCannotUpdate;
    }
    ShapePreset preset;
    preset.FromShape(name, shape);
    // Append can fail only for lack of memory, since the index it passes to SetAt is in range by
    // then.
    if (!library.Append(preset)) {
        return Result::kNoMemory;
    }
    return library.WriteFile(folder) ? Result::kOk : Result::kCannotUpdate;
}

const char* PresetLibrary::MessageFor(Result result)
{
    switch (result) {
    case Result::kOk: return nullptr;
    case Result::kNoMemory: return kNoMemoryText;
    case Result::kCannotUpdate: return kUpdateFailedText;
    }
    return nullptr;
}
