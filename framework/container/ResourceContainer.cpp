/*
 * Reads and edits a container of typed records addressed by paths such as "A>B", over a file or a
 * read-only memory image. Opening checks the magics and fills m_paths, either by walking the
 * records or from the stored index; a lookup then goes through Locate to an offset and reads the
 * record head afresh with ReadAt. Edits append at the end, overwrite in place or mark records
 * deleted, and go through WriteAt, which sets m_modified. Close uses that flag to recompute the
 * digest, so after an edit the digest in the file matches again only once Close has run.
 */
#include "framework/container/ResourceContainer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "framework/base/BlobCodec.h"
#include "framework/base/ByteOrder.h"
#include "framework/base/Md5Digest.h"

namespace {

using namespace ContainerFormat;

// Bounds for what a damaged file may make the reader build.
constexpr uint64_t kMaxPathLength = 65535;
// Nested folders make paths grow much faster than the file: 1000 one-letter folders inside each
// other take 16,000 bytes of records, but their paths add up to 1 + 3 + ... + 1999 = 1,000,000
// bytes.
constexpr uint64_t kMaxTotalPathBytes = 64ull << 20;
constexpr uint32_t kMaxIndexRawSize = 64u << 20;
constexpr uint32_t kDigestChunk = 1u << 16;
// Files are addressed with 32-bit signed offsets.
constexpr uint64_t kMaxFileLength = 0x7FFFFFFF;

// Creating also needs read access, because WriteDigest reads the file back before it is closed.
uint8_t FileModeFor(uint16_t mode)
{
    switch (mode) {
    case kReadOnly: return kFileRead;
    case kCreate: return kFileWriteUpdate;
    default: return kFileReadUpdate;
    }
}

uint16_t NormalMode(uint16_t mode)
{
    return (mode == kReadOnly || mode == kCreate) ? mode : uint16_t{kReadWrite};
}

// Where a record's children are: (parent id, record index), sorted by id.
struct ChildLink {
    int32_t parentId;
    uint32_t record;
};

// Deleted records are kept in this list too, so that a record's place in it equals its number in
// the file and ChildLink can refer to it.
struct WalkedRecord {
    uint32_t offset;
    uint8_t type;
    int32_t id;
    std::string name;
};

std::string JoinPath(const std::string& parent, const std::string& name)
{
    return parent.empty() ? name : parent + ">" + name;
}

}  // namespace

ResourceContainer::~ResourceContainer()
{
    CloseOrRelease();
}

// For callers that cannot stop on a failed Close: the destructor and the open methods. Close fails
// in two states: with everything still held when the digest could not be written, or with all of
// it already forgotten when closing the file failed. In the second, m_ownedFile is null and Forget
// changes nothing.
void ResourceContainer::CloseOrRelease()
{
    if (Close())
        return;
    // The digest could not be written; the file is let go all the same.
    if (m_ownedFile)
        (void)m_ownedFile->Close();
    Forget();
}

bool ResourceContainer::Fail(uint16_t code)
{
    SetError(code);
    return false;
}

void ResourceContainer::Forget()
{
    m_image = nullptr;
    m_imageSize = 0;
    m_file = nullptr;
    m_ownedFile.reset();
    m_paths.Clear();
    m_mode = 0;
    m_recordCount = 0;
    m_lastId = 0;
    m_modified = 0;
    m_fileLength = 0;
    m_indexed = 0;
    m_recordsEnd = 0;
}

// With a null indexed only the plain magic passes. OpenFromMemory uses this to refuse indexed
// images, while LoadOpened takes both forms and learns which one it has.
bool ResourceContainer::CheckMagic(const uint8_t* bytes, uint8_t* indexed)
{
    if (std::memcmp(bytes, kPlainMagic, kMagicSize) == 0) {
        if (indexed)
            *indexed = 0;
        return true;
    }
    if (indexed && std::memcmp(bytes, kIndexedMagic, kMagicSize) == 0) {
        *indexed = 1;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- opening

bool ResourceContainer::Open(const String& path, uint16_t mode)
{
    // The container held so far is closed first, digest included. Its error is then cleared, so
    // that a failure there is not taken for one of this open.
    CloseOrRelease();
    ClearError();
    std::unique_ptr<File> file(new (std::nothrow) File);
    if (!file)
        return Fail(kErrorOutOfMemory);
    mode = NormalMode(mode);
    if (!file->Open(path, FileModeFor(mode))) {
        SetError(file->GetError());
        return false;
    }
    File* opened = file.get();
    return OpenOver(opened, std::move(file), mode);
}

// The caller keeps ownership of the File object, and a failed open does not close it. After a
// successful one, Close closes it.
bool ResourceContainer::OpenFromFileObject(File* file, uint16_t mode)
{
    CloseOrRelease();
    ClearError();
    if (!file)
        return Fail(kErrorBadArgument);
    return OpenOver(file, nullptr, NormalMode(mode));
}

bool ResourceContainer::OpenOver(File* file, std::unique_ptr<File> owned, uint16_t mode)
{
    // The members are set before anything is read, since InitializeEmpty and LoadOpened work
    // through them. An empty file becomes an empty container, except in read-only mode, where
    // InitializeEmpty refuses with kErrorBadArgument.
    m_file = file;
    m_ownedFile = std::move(owned);
    m_mode = mode;
    int32_t length = file->GetLength();
    bool ok = false;
    if (length < 0)
        SetError(file->GetError());
    else if (length == 0)
        ok = InitializeEmpty();
    else {
        m_fileLength = static_cast<uint32_t>(length);
        ok = LoadOpened();
    }
    if (!ok) {
        uint16_t code = GetError();
        // The open's own failure is the one reported; the file was only read.
        if (m_ownedFile)
            (void)m_ownedFile->Close();
        Forget();
        SetError(code);
    }
    return ok;
}

bool ResourceContainer::OpenFromMemory(const void* data, uint32_t size)
{
    CloseOrRelease();
    ClearError();
    m_mode = kReadOnly;
    // The image is used in place, not copied, so the caller must keep it alive and unchanged until
    // Close or the next open.
    m_image = static_cast<const uint8_t*>(data);
    m_imageSize = size;
    m_fileLength = size;
    bool ok = data != nullptr && size >= kEmptySize && CheckMagic(m_image, nullptr) &&
              std::memcmp(m_image + size - kMagicSize, kPlainMagic, kMagicSize) == 0;
    if (!ok) {
        Forget();
        return Fail(kErrorNotContainer);
    }
    ok = LoadOpened();
    if (!ok) {
        uint16_t code = GetError();
        Forget();
        SetError(code);
    }
    return ok;
}

bool ResourceContainer::LoadOpened()
{
    if (m_fileLength < kEmptySize)
        return Fail(kErrorNotContainer);
    uint8_t head[kHeaderSize];
    uint8_t tail[kMagicSize];
    if (!ReadAt(0, head, kHeaderSize, m_fileLength) ||
        !ReadAt(m_fileLength - kMagicSize, tail, kMagicSize, m_fileLength))
        return false;
    if (!CheckMagic(head, &m_indexed) || std::memcmp(tail, kPlainMagic, kMagicSize) != 0)
        return Fail(kErrorNotContainer);
    // The count is bounded before Reserve, so that a damaged header cannot demand a huge table. A
    // file of 100 bytes can hold at most (100 - 40) / 15 = 4 records.
    m_recordCount = LoadBigEndian32(head + kCountOffset);
    m_lastId = LoadBigEndian32(head + kCountOffset + 4);
    // Every record takes at least its 15-byte head.
    if (m_recordCount > (m_fileLength - kEmptySize) / ContainerRecord::kHeadSize)
        return Fail(kErrorNotContainer);
    m_paths.Clear();
    if (!m_paths.Reserve(m_recordCount))
        return Fail(kErrorOutOfMemory);
    if (m_indexed)
        return LoadPathIndex();
    m_recordsEnd = m_fileLength - kMagicSize;
    if (!WalkRecords())
        return false;
    return m_paths.Sort() || Fail(kErrorOutOfMemory);
}

// Lists every live record under its full path. One pass reads the record
// heads; the tree is then expanded from the top level, each folder record
// once, so that a folder that is its own parent or ids used twice cannot
// make it loop. A file that would list more paths than it has records is
// damaged.
bool ResourceContainer::WalkRecords()
{
    std::vector<WalkedRecord> records;
    std::vector<ChildLink> links;
    try {
        records.reserve(m_recordCount);
        // Kept in 64 bits for the sums. Narrowing it is exact, since ReadRecord accepts a record
        // only if it ends at or before m_recordsEnd, a 32-bit value.
        uint64_t offset = kHeaderSize;
        for (uint32_t i = 0; i < m_recordCount; ++i) {
            ContainerRecord record;
            if (!ReadRecord(static_cast<uint32_t>(offset), record))
                return false;
            std::string name(record.nameLength, '\0');
            if (!ReadAt(record.NameOffset(static_cast<uint32_t>(offset)), name.data(), record.nameLength, m_recordsEnd))
                return false;
            records.push_back(WalkedRecord{static_cast<uint32_t>(offset), record.type, static_cast<int32_t>(record.id),
                                           std::move(name)});
            if (record.type != kDeleted)
                links.push_back(ChildLink{record.parentId, i});
            // A header that lags behind its records would hand out ids in use,
            // and a new folder would take in another folder's children.
            m_lastId = std::max(m_lastId, record.id);
            offset = record.End(static_cast<uint32_t>(offset));
        }
        // The records run up to the end magic: bytes the count leaves out
        // would be walked as records once a new one is appended behind them.
        if (offset != m_recordsEnd)
            return Fail(kErrorNotContainer);
        // Sorting by parent puts siblings side by side, where lower_bound finds the first; being
        // stable, it keeps them in file order. Take folder A (id 1, parent -1) and record B (id 2,
        // parent 1): the links are (-1, 0) and (1, 1), the first round lists "A" and queues (1,
        // "A"), the second lists "A>B".
        std::stable_sort(links.begin(), links.end(),
                         [](const ChildLink& a, const ChildLink& b) { return a.parentId < b.parentId; });

        std::vector<uint8_t> expanded(records.size(), 0);
        std::vector<std::pair<int32_t, std::string>> pending{{-1, std::string()}};
        uint64_t pathBytes = 0;
        while (!pending.empty()) {
            auto [parentId, parentPath] = std::move(pending.back());
            pending.pop_back();
            auto first = std::lower_bound(links.begin(), links.end(), parentId,
                                          [](const ChildLink& link, int32_t id) { return link.parentId < id; });
            for (auto link = first; link != links.end() && link->parentId == parentId; ++link) {
                const WalkedRecord& child = records[link->record];
                std::string path = JoinPath(parentPath, child.name);
                pathBytes += path.size();
                // Checked before the path is added. A folder id used twice lists its children
                // twice, which can push the table past the record count and ends the walk here.
                if (m_paths.GetCount() >= m_recordCount || path.size() > kMaxPathLength ||
                    pathBytes > kMaxTotalPathBytes)
                    return Fail(kErrorNotContainer);
                if (child.type == kFolder && !expanded[link->record]) {
                    expanded[link->record] = 1;
                    pending.emplace_back(child.id, path);
                }
                if (!m_paths.Append(std::move(path), child.offset))
                    return Fail(kErrorOutOfMemory);
            }
        }
    } catch (const std::bad_alloc&) {
        return Fail(kErrorOutOfMemory);
    }
    return true;
}

// The indexed form keeps a compressed, sorted list of (path, offset) between
// the records and the end magic; it replaces the walk.
bool ResourceContainer::LoadPathIndex()
{
    // The file must hold the header and the trailer before the room between
    // them is measured, or the subtraction wraps and any length passes.
    if (m_fileLength < uint64_t{kHeaderSize} + kIndexTrailerSize)
        return Fail(kErrorNotContainer);
    uint8_t lengthBytes[4];
    if (!ReadAt(m_fileLength - kIndexTrailerSize, lengthBytes, 4, m_fileLength))
        return false;
    uint32_t indexLength = LoadBigEndian32(lengthBytes);
    if (indexLength == 0 || indexLength > m_fileLength - kIndexTrailerSize - kHeaderSize)
        return Fail(kErrorNotContainer);
    // Counted back from the end: in a file of 200 bytes with an index of 50, it starts at 200 - 12
    // - 50 = 138. The records must end there, which later reads check through m_recordsEnd.
    uint32_t indexStart = m_fileLength - kIndexTrailerSize - indexLength;
    m_recordsEnd = indexStart;

    MemoryBuffer packed;
    if (!packed.Allocate(indexLength))
        return Fail(packed.GetError());
    if (!ReadAt(indexStart, packed.GetData(), indexLength, m_fileLength))
        return false;
    BlobCodec codec;
    MemoryBuffer raw;
    codec.SetMode(kBlobDecompress);
    codec.SetRawSizeLimit(kMaxIndexRawSize);
    codec.SetInputBuffer(packed);
    codec.SetOutput(&raw);
    if (!codec.Process())
        return Fail(codec.GetError() == kErrorOutOfMemory ? kErrorOutOfMemory : kErrorNotContainer);

    const uint8_t* data = raw.GetData();
    uint64_t size = raw.GetSize();
    uint64_t position = 0;
    try {
        // An entry is a 2-byte length, the path and a 4-byte offset. Each part is checked against
        // the bytes left before it is read, and the ull suffix keeps the sum in 64 bits.
        while (position < size) {
            if (size - position < 2)
                return Fail(kErrorNotContainer);
            uint32_t pathLength = LoadBigEndian16(data + position);
            position += 2;
            if (pathLength > kMaxIndexPath || size - position < pathLength + 4ull)
                return Fail(kErrorNotContainer);
            std::string path(reinterpret_cast<const char*>(data + position), pathLength);
            uint32_t offset = LoadBigEndian32(data + position + pathLength);
            position += pathLength + 4ull;
            // Only the head is checked to lie among the records here; ReadRecord checks the rest
            // when the path is looked up. The index may list fewer paths than the header counts,
            // since deleted records stay in that count.
            if (offset < kHeaderSize || offset + uint64_t{ContainerRecord::kHeadSize} > indexStart ||
                m_paths.GetCount() >= m_recordCount)
                return Fail(kErrorNotContainer);
            if (!m_paths.Append(std::move(path), offset))
                return Fail(kErrorOutOfMemory);
        }
    } catch (const std::bad_alloc&) {
        return Fail(kErrorOutOfMemory);
    }
    // Lookups are binary searches: an index out of order is put in order.
    return m_paths.IsSorted() || m_paths.Sort() || Fail(kErrorOutOfMemory);
}

bool ResourceContainer::VerifyDigest(const void* data, uint32_t size)
{
    ClearError();
    if (!data || size <= kCountOffset)
        return Fail(kErrorNotContainer);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint8_t digest[Md5Digest::kDigestSize];
    Md5Digest::Compute(bytes + kCountOffset, size - kCountOffset, digest);
    if (std::memcmp(digest, bytes + kDigestOffset, kDigestSize) != 0)
        return Fail(kErrorDigestMismatch);
    return true;
}

bool ResourceContainer::VerifyFile(const String& path)
{
    ClearError();
    File file;
    if (!file.Open(path, kFileRead))
        return Fail(file.GetError());
    return VerifyFileObject(&file);
}

// Checks from the file's current position to its end, so a container may lie behind other data.
// Nothing left to read counts as a match. The reads move the position, and it is not put back.
bool ResourceContainer::VerifyFileObject(File* file)
{
    ClearError();
    if (!file)
        return Fail(kErrorBadArgument);
    int32_t start = file->Tell();
    int32_t length = file->GetLength();
    if (start < 0 || length < 0)
        return Fail(file->GetError());
    uint64_t size = length > start ? static_cast<uint64_t>(length - start) : 0;
    if (size == 0)
        return true;
    if (size <= kCountOffset)
        return Fail(kErrorNotContainer);
    MemoryBuffer chunk;
    if (!chunk.Allocate(kDigestChunk))
        return Fail(chunk.GetError());
    uint8_t head[kCountOffset];
    if (file->Read(head, kCountOffset) != static_cast<int32_t>(kCountOffset))
        return Fail(file->HasError() ? file->GetError() : uint16_t{kErrorFileRead});
    Md5Digest md5;
    // The first 24 bytes, magic and digest, are outside the hash. Of 70,000 bytes, 69,976 are
    // hashed: one chunk of 65,536 and one of 4,440.
    for (uint64_t left = size - kCountOffset; left > 0;) {
        int32_t want = static_cast<int32_t>(std::min<uint64_t>(left, kDigestChunk));
        if (file->Read(chunk.GetData(), want) != want)
            return Fail(file->HasError() ? file->GetError() : uint16_t{kErrorFileRead});
        md5.Update(chunk.GetData(), static_cast<size_t>(want));
        left -= static_cast<uint64_t>(want);
    }
    uint8_t digest[Md5Digest::kDigestSize];
    md5.Finish(digest);
    if (std::memcmp(digest, head + kDigestOffset, kDigestSize) != 0)
        return Fail(kErrorDigestMismatch);
    return true;
}

// ---------------------------------------------------------------- reading

bool ResourceContainer::ReadAt(uint64_t offset, void* out, uint32_t count, uint64_t limit)
{
    // Written as a subtraction so that nothing can wrap: once offset is known not to exceed limit,
    // limit - offset is the exact room left.
    if (offset > limit || count > limit - offset)
        return Fail(kErrorNotContainer);
    if (count == 0)
        return true;
    if (m_image) {
        std::memcpy(out, m_image + offset, count);
        return true;
    }
    if (!m_file)
        return Fail(kErrorBadArgument);
    if (m_file->Seek(static_cast<int32_t>(offset)) < 0)
        return Fail(m_file->GetError());
    if (m_file->Read(out, static_cast<int32_t>(count)) != static_cast<int32_t>(count))
        return Fail(m_file->HasError() ? m_file->GetError() : uint16_t{kErrorFileRead});
    return true;
}

bool ResourceContainer::ReadRecord(uint32_t offset, ContainerRecord& record)
{
    uint8_t head[ContainerRecord::kHeadSize];
    if (!ReadAt(offset, head, sizeof head, m_recordsEnd))
        return false;
    record = ContainerRecord::Decode(head);
    return record.FitsBefore(offset, m_recordsEnd) || Fail(kErrorNotContainer);
}

// The table holds offsets only. The head is read again on each lookup, so found.record shows the
// file as it is now and must not be kept across an edit.
bool ResourceContainer::Locate(const String& path, Located& found)
{
    int32_t index = m_paths.Find(path);
    if (index < 0)
        return Fail(kErrorPathNotFound);
    found.offset = m_paths.GetOffset(static_cast<uint32_t>(index));
    return ReadRecord(found.offset, found.record);
}

// Finds where the value's own bytes start and how many there are. A string "Hi" named "N" at
// offset 32 has its name at 47, its length field (3) at 48, its text at 52 and its end at 32 + 4 +
// 19 = 55, which leaves exactly the 3 bytes claimed.
bool ResourceContainer::ValueSpan(const Located& found, uint64_t& dataOffset, uint32_t& length)
{
    int32_t fixed = ContainerRecord::FixedValueSize(found.record.type);
    if (fixed < 0)
        return Fail(kErrorWrongType);
    uint64_t valueOffset = found.record.ValueOffset(found.offset);
    uint64_t end = found.record.End(found.offset);
    if (valueOffset + static_cast<uint64_t>(fixed) > end)
        return Fail(kErrorNotContainer);
    dataOffset = valueOffset;
    length = static_cast<uint32_t>(fixed);
    if (found.record.type != kString && found.record.type != kBlob)
        return true;
    uint8_t lengthBytes[4];
    if (!ReadAt(valueOffset, lengthBytes, 4, end))
        return false;
    // More room than the length needs is accepted, since OverwriteValue leaves spare bytes behind
    // a shorter value.
    length = LoadBigEndian32(lengthBytes);
    dataOffset = valueOffset + 4;
    // A string holds at least its NUL.
    if (length > end - dataOffset || (found.record.type == kString && length == 0))
        return Fail(kErrorNotContainer);
    return true;
}

uint8_t ResourceContainer::GetType(const String& path)
{
    Located found;
    return Locate(path, found) ? found.record.type : uint8_t{kNoRecord};
}

// With a null out only the type is answered. A missing path and a failed read both give kNoRecord,
// and the error code tells them apart.
uint8_t ResourceContainer::GetValue(const String& path, void* out)
{
    Located found;
    if (!Locate(path, found))
        return kNoRecord;
    uint8_t type = found.record.type;
    if (!ContainerRecord::IsValueType(type) || !out)
        return type;
    if (type == kFolder) {
        *static_cast<uint8_t*>(out) = 0;
        return type;
    }
    uint64_t dataOffset = 0;
    uint32_t length = 0;
    if (!ValueSpan(found, dataOffset, length))
        return kNoRecord;
    if (type == kString || type == kBlob) {
        // For strings and blobs, out points to a pointer the caller has set. If that is null, the
        // 4-byte length is written in its place; otherwise the data is copied to where it points,
        // which must have room for that length. A caller therefore asks twice: first for the
        // length, then for the bytes.
        void* slot = nullptr;
        std::memcpy(&slot, out, sizeof slot);
        if (!slot) {
            std::memcpy(out, &length, sizeof length);
            return type;
        }
        if (!ReadAt(dataOffset, slot, length, m_recordsEnd))
            return kNoRecord;
        if (type == kString)
            static_cast<char*>(slot)[length - 1] = '\0';
        return type;
    }
    uint8_t bytes[8];
    if (!ReadAt(dataOffset, bytes, length, m_recordsEnd))
        return kNoRecord;
    switch (type) {
    case kByte: *static_cast<uint8_t*>(out) = bytes[0]; break;
    case kShort: {
        int16_t value = static_cast<int16_t>(LoadBigEndian16(bytes));
        std::memcpy(out, &value, sizeof value);
        break;
    }
    case kInt: {
        int32_t value = static_cast<int32_t>(LoadBigEndian32(bytes));
        std::memcpy(out, &value, sizeof value);
        break;
    }
    default: {
        double value = LoadBigEndianDouble(bytes);
        std::memcpy(out, &value, sizeof value);
        break;
    }
    }
    return type;
}

namespace {

// Reads a fixed-size value of one type through GetValue: false with 114 for
// a missing path, 118 for another type, the read's code for damage.
template <typename T>
bool GetTyped(ResourceContainer& container, const String& path, uint8_t type, T& out)
{
    // Cleared first, so that an error after GetType can only come from the lookup; a mismatch
    // without an error is the wrong type.
    container.ClearError();
    if (container.GetType(path) != type) {
        if (!container.HasError())
            container.SetError(kErrorWrongType);
        return false;
    }
    // Read into a local so that out keeps its old value on failure.
    T value{};
    if (container.GetValue(path, &value) != type)
        return false;
    out = value;
    return true;
}

}  // namespace

bool ResourceContainer::GetByte(const String& path, uint8_t& out)
{
    return GetTyped(*this, path, kByte, out);
}

bool ResourceContainer::GetShort(const String& path, int16_t& out)
{
    return GetTyped(*this, path, kShort, out);
}

bool ResourceContainer::GetInt(const String& path, int32_t& out)
{
    return GetTyped(*this, path, kInt, out);
}

bool ResourceContainer::GetDouble(const String& path, double& out)
{
    return GetTyped(*this, path, kDouble, out);
}

bool ResourceContainer::GetString(const String& path, String& out)
{
    ClearError();
    Located found;
    if (!Locate(path, found))
        return false;
    if (found.record.type != kString)
        return Fail(kErrorWrongType);
    uint64_t dataOffset = 0;
    uint32_t length = 0;
    if (!ValueSpan(found, dataOffset, length))
        return false;
    MemoryBuffer bytes;
    if (!bytes.Allocate(length))
        return Fail(bytes.GetError());
    if (!ReadAt(dataOffset, bytes.GetData(), length, m_recordsEnd))
        return false;
    // The stored length counts the NUL, which is left off here. Building a separate String first
    // keeps out untouched when an earlier step or this one fails.
    String text(reinterpret_cast<const char*>(bytes.GetData()), length - 1);
    if (text.HasError())
        return Fail(text.GetError());
    out.Assign(text);
    return true;
}

bool ResourceContainer::GetBlob(const String& path, MemoryBuffer& out)
{
    ClearError();
    Located found;
    if (!Locate(path, found))
        return false;
    if (found.record.type != kBlob)
        return Fail(kErrorWrongType);
    uint64_t dataOffset = 0;
    uint32_t length = 0;
    if (!ValueSpan(found, dataOffset, length))
        return false;
    // A failed allocation is accepted for an empty blob, where ReadAt copies nothing. Unlike in
    // GetString, out may already have changed when the read fails.
    if (!out.Allocate(length) && length > 0)
        return Fail(out.GetError());
    return ReadAt(dataOffset, out.GetData(), length, m_recordsEnd);
}

// Splits at the last '>': for "A>B>C" split stops at 4, giving the name "C" and the 3 bytes "A>B"
// as the parent. A path without '>' is all name.
void ResourceContainer::SplitPath(const String& path, String& name, String& parent)
{
    const char* text = path.CStr();
    uint32_t length = path.GetLength();
    uint32_t split = length;
    while (split > 0 && text[split - 1] != '>')
        --split;
    if (split == 0) {
        name.Assign(path);
        parent.AssignText("");
        return;
    }
    name.Assign(String(text + split, length - split));
    parent.Assign(String(text, split - 1));
}

// The index follows the sorted order of paths, not file order. An edit that adds or removes a path
// shifts the indices after it.
bool ResourceContainer::GetPathAt(uint32_t index, String& path, uint32_t& offset) const
{
    if (index >= m_paths.GetCount())
        return false;
    const std::string& text = m_paths.GetPath(index);
    path.Assign(String(text.data(), static_cast<uint32_t>(text.size())));
    offset = m_paths.GetOffset(index);
    return true;
}

// ---------------------------------------------------------------- editing

bool ResourceContainer::CheckWritable()
{
    // Memory images are read-only; so is the indexed form, whose index an
    // appended record would fall behind.
    if (m_mode == kReadOnly || m_image || m_indexed)
        return Fail(kErrorReadOnly);
    ClearError();
    if (!m_file)
        return Fail(kErrorBadArgument);
    return true;
}

bool ResourceContainer::WriteAt(uint32_t offset, const void* data, uint32_t count)
{
    // Set before the write is tried, so that Close renews the digest even after a write that
    // failed halfway.
    m_modified = 1;
    if (m_file->Seek(static_cast<int32_t>(offset)) < 0)
        return Fail(m_file->GetError());
    if (m_file->Write(data, static_cast<int32_t>(count)) != static_cast<int32_t>(count))
        return Fail(m_file->HasError() ? m_file->GetError() : uint16_t{kErrorFileWrite});
    return true;
}

bool ResourceContainer::InitializeEmpty()
{
    ClearError();
    if (!m_file || m_mode == kReadOnly)
        return Fail(kErrorBadArgument);
    // The zeroed header already states no records and a last id of 0, so the first record gets id
    // 1. The digest field is filled in by Close.
    uint8_t empty[kEmptySize] = {};
    std::memcpy(empty, kPlainMagic, kMagicSize);
    std::memcpy(empty + kHeaderSize, kPlainMagic, kMagicSize);
    if (!WriteAt(0, empty, sizeof empty))
        return false;
    if (!m_file->Flush())
        return Fail(m_file->GetError());
    m_paths.Clear();
    m_recordCount = 0;
    m_lastId = 0;
    m_indexed = 0;
    m_fileLength = kEmptySize;
    m_recordsEnd = kHeaderSize;
    return true;
}

bool ResourceContainer::CreateFolder(const String& path)
{
    if (!CheckWritable())
        return false;
    // An existing record blocks the folder, whatever its type. Only kErrorPathNotFound lets the
    // append go on; a record that cannot be read stops here.
    if (GetType(path) != kNoRecord)
        return Fail(kErrorPathExists);
    if (GetError() != kErrorPathNotFound)
        return false;
    ClearError();
    ContainerValue folder;
    return AppendRecord(path, folder);
}

// The caller has made sure that the container is writable and that the path is not in the table,
// where a second entry would hide the first. Parent folders are not created on the way: the direct
// parent must exist.
bool ResourceContainer::AppendRecord(const String& path, const ContainerValue& value)
{
    String name, parent;
    SplitPath(path, name, parent);
    // ">B" would store B at the top level under another path than its own.
    bool emptyParentNamed = parent.IsEmpty() && name.GetLength() != path.GetLength();
    if (name.IsEmpty() || name.GetLength() > 0xFFFF || emptyParentNamed)
        return Fail(kErrorBadArgument);
    int32_t parentId = -1;
    if (!parent.IsEmpty()) {
        Located folder;
        if (!Locate(parent, folder) || folder.record.type != kFolder)
            return Fail(kErrorParentNotFolder);
        parentId = static_cast<int32_t>(folder.record.id);
    }
    int32_t fixed = ContainerRecord::FixedValueSize(value.type);
    bool hasData = value.type == kString || value.type == kBlob;
    if (fixed < 0 || (hasData && value.length > 0 && !value.value.data) || (value.type == kString && value.length == 0))
        return Fail(kErrorBadArgument);
    uint64_t valueSize = static_cast<uint64_t>(fixed) + (hasData ? value.length : 0);
    uint64_t recordSize = ContainerRecord::kHeadSize + name.GetLength() + valueSize;
    // The record starts where the end magic stands and brings a new one behind it. In an empty
    // container of 40 bytes, an int named "N" goes to offset 32 with 15 + 1 + 4 = 20 bytes; with
    // the magic, 28 bytes are written and the file grows to 60.
    uint32_t offset = m_fileLength - kMagicSize;
    if (offset + recordSize + kMagicSize > kMaxFileLength || m_lastId == UINT32_MAX)
        return Fail(kErrorBadArgument);

    MemoryBuffer bytes;
    uint32_t total = static_cast<uint32_t>(recordSize + kMagicSize);
    if (!bytes.Allocate(total))
        return Fail(bytes.GetError());
    uint8_t* p = bytes.GetData();
    ContainerRecord record;
    record.restLength = static_cast<uint32_t>(recordSize - 4);
    record.type = value.type;
    record.parentId = parentId;
    record.id = m_lastId + 1;
    record.nameLength = static_cast<uint16_t>(name.GetLength());
    record.Encode(p);
    p += ContainerRecord::kHeadSize;
    std::memcpy(p, name.CStr(), name.GetLength());
    p += name.GetLength();
    switch (value.type) {
    case kByte: *p = value.value.byteValue; break;
    case kShort: StoreBigEndian16(p, static_cast<uint16_t>(value.value.shortValue)); break;
    case kInt: StoreBigEndian32(p, static_cast<uint32_t>(value.value.intValue)); break;
    case kDouble: StoreBigEndianDouble(p, value.value.doubleValue); break;
    case kString:
    case kBlob:
        StoreBigEndian32(p, value.length);
        if (value.length > 0)
            std::memcpy(p + 4, value.value.data, value.length);
        if (value.type == kString)
            p[4 + value.length - 1] = '\0';
        break;
    default: break;
    }
    std::memcpy(bytes.GetData() + recordSize, kPlainMagic, kMagicSize);

    uint8_t counts[8];
    StoreBigEndian32(counts, m_recordCount + 1);
    StoreBigEndian32(counts + 4, record.id);
    // The record goes out before the counts, so that a failed record write leaves the old counts
    // in the header.
    if (!WriteAt(offset, bytes.GetData(), total) || !WriteAt(kCountOffset, counts, sizeof counts))
        return false;
    if (!m_file->Flush())
        return Fail(m_file->GetError());
    m_recordCount += 1;
    m_lastId = record.id;
    m_fileLength = offset + total;
    m_recordsEnd = m_fileLength - kMagicSize;
    return m_paths.Insert(path, offset) || Fail(kErrorOutOfMemory);
}

bool ResourceContainer::SetValue(const String& path, const ContainerValue& value)
{
    if (!CheckWritable())
        return false;
    if (value.type == kFolder)
        return CreateFolder(path);
    if (!ContainerRecord::IsValueType(value.type))
        return Fail(kErrorBadArgument);
    Located found;
    if (!Locate(path, found)) {
        if (GetError() != kErrorPathNotFound)
            return false;
        ClearError();
        return AppendRecord(path, value);
    }
    if (found.record.type == value.type)
        return OverwriteValue(path, found, value);
    // Another type (a folder too: its whole tree goes) makes way for the new record.
    return DeletePath(path) && AppendRecord(path, value);
}

// Expects found to have the type of value. A value that fits changes only its own bytes and, for
// strings and blobs, the length field; the record's offset and rest length stay, so the table
// needs no update.
bool ResourceContainer::OverwriteValue(const String& path, const Located& found, const ContainerValue& value)
{
    uint64_t dataOffset = 0;
    uint32_t stored = 0;
    if (!ValueSpan(found, dataOffset, stored))
        return false;
    uint8_t bytes[8];
    switch (value.type) {
    case kByte: bytes[0] = value.value.byteValue; break;
    case kShort: StoreBigEndian16(bytes, static_cast<uint16_t>(value.value.shortValue)); break;
    case kInt: StoreBigEndian32(bytes, static_cast<uint32_t>(value.value.intValue)); break;
    case kDouble: StoreBigEndianDouble(bytes, value.value.doubleValue); break;
    default: {
        if ((value.length > 0 && !value.value.data) || (value.type == kString && value.length == 0))
            return Fail(kErrorBadArgument);
        // A longer value does not fit: the record goes and a new one is appended.
        if (value.length > stored)
            return DeletePath(path) && AppendRecord(path, value);
        // The length field shrinks with the value while the record keeps its size. The room gained
        // is not remembered: after 10 bytes are replaced by 4, a value of 8 is longer than the
        // stored 4 and gets a new record.
        uint8_t length[4];
        StoreBigEndian32(length, value.length);
        uint32_t lengthOffset = static_cast<uint32_t>(dataOffset - 4);
        if (!WriteAt(lengthOffset, length, 4) ||
            (value.length > 0 && !WriteAt(static_cast<uint32_t>(dataOffset), value.value.data, value.length)))
            return false;
        if (value.type == kString)
            return WriteAt(static_cast<uint32_t>(dataOffset + value.length - 1), "", 1);
        return true;
    }
    }
    return WriteAt(static_cast<uint32_t>(dataOffset), bytes, stored);
}

// Deletes by changing type bytes to kDeleted. The records' other bytes stay, and so does the
// record count, because the walk at the next open still steps over them by their rest length.
bool ResourceContainer::DeletePath(const String& path)
{
    if (!CheckWritable())
        return false;
    if (m_paths.Find(path) < 0)
        return Fail(kErrorPathNotFound);
    const char* text = path.CStr();
    uint32_t length = path.GetLength();
    const uint8_t deleted = kDeleted;
    // Uses the same rule as PathTable::RemoveTree, and the two must stay alike, or records would
    // be marked deleted but still listed. The whole table is scanned, as a tree need not be
    // contiguous in it.
    for (uint32_t i = 0; i < m_paths.GetCount(); ++i) {
        const std::string& candidate = m_paths.GetPath(i);
        bool inTree = candidate.size() >= length && std::memcmp(candidate.data(), text, length) == 0 &&
                      (candidate.size() == length || candidate[length] == '>');
        if (inTree && !WriteAt(m_paths.GetOffset(i) + 4, &deleted, 1))
            return false;
    }
    if (!m_file->Flush())
        return Fail(m_file->GetError());
    // Comes last, because the loop above takes its offsets from the table.
    m_paths.RemoveTree(path);
    return true;
}

bool ResourceContainer::SetByte(const String& path, uint8_t value)
{
    ContainerValue v;
    v.type = kByte;
    v.value.byteValue = value;
    return SetValue(path, v);
}

bool ResourceContainer::SetShort(const String& path, int16_t value)
{
    ContainerValue v;
    v.type = kShort;
    v.value.shortValue = value;
    return SetValue(path, v);
}

bool ResourceContainer::SetInt(const String& path, int32_t value)
{
    ContainerValue v;
    v.type = kInt;
    v.value.intValue = value;
    return SetValue(path, v);
}

bool ResourceContainer::SetDouble(const String& path, double value)
{
    ContainerValue v;
    v.type = kDouble;
    v.value.doubleValue = value;
    return SetValue(path, v);
}

bool ResourceContainer::SetString(const String& path, const String& text)
{
    ContainerValue v;
    v.type = kString;
    v.value.data = text.CStr();
    // The NUL counts as part of the value, so an empty text has length 1 and passes the check
    // against strings of length 0.
    v.length = text.GetLength() + 1;
    return SetValue(path, v);
}

bool ResourceContainer::SetBlob(const String& path, const void* data, uint32_t length)
{
    ContainerValue v;
    v.type = kBlob;
    v.value.data = data;
    v.length = length;
    return SetValue(path, v);
}

// ---------------------------------------------------------------- closing

// The MD5 of bytes 24 to the end, streamed, then the start magic and the
// digest at offset 0. The start magic is always the plain one.
bool ResourceContainer::WriteDigest()
{
    // Pending writes go out first, because the digest is taken from the file as it is read back,
    // not from memory.
    if (!m_file->Flush())
        return Fail(m_file->GetError());
    int32_t length = m_file->GetLength();
    if (length < static_cast<int32_t>(kCountOffset))
        return Fail(length < 0 ? m_file->GetError() : uint16_t{kErrorNotContainer});
    MemoryBuffer chunk;
    if (!chunk.Allocate(kDigestChunk))
        return Fail(chunk.GetError());
    if (m_file->Seek(static_cast<int32_t>(kCountOffset)) < 0)
        return Fail(m_file->GetError());
    Md5Digest md5;
    for (uint32_t left = static_cast<uint32_t>(length) - kCountOffset; left > 0;) {
        int32_t want = static_cast<int32_t>(std::min(left, kDigestChunk));
        if (m_file->Read(chunk.GetData(), want) != want)
            return Fail(m_file->HasError() ? m_file->GetError() : uint16_t{kErrorFileRead});
        md5.Update(chunk.GetData(), static_cast<size_t>(want));
        left -= static_cast<uint32_t>(want);
    }
    // Covers bytes 0 to 23 exactly, so the counts at 24 and all else that was hashed stay as they
    // were.
    uint8_t head[kCountOffset];
    std::memcpy(head, kPlainMagic, kMagicSize);
    md5.Finish(head + kDigestOffset);
    if (!WriteAt(0, head, sizeof head))
        return false;
    return m_file->Flush() || Fail(m_file->GetError());
}

// For a memory image or a closed container this only forgets the state, so a second call succeeds.
// A file handed in by the caller is closed as well.
bool ResourceContainer::Close()
{
    if (!m_file) {
        Forget();
        return true;
    }
    // On failure everything stays held, so that the caller can try again. An unmodified file is
    // not written to.
    if (m_modified && !WriteDigest())
        return false;
    bool closed = m_file->Close();
    // Read before Forget, which destroys an owned File.
    uint16_t code = m_file->GetError();
    Forget();
    return closed || Fail(code ? code : uint16_t{kErrorFileWrite});
}
