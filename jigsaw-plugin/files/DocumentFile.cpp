/*
 * Stores a layout blob behind a fixed signature and reads it back, checking only the length and
 * the signature. The blob's own contents are passed on uninterpreted.
 */
#include "jigsaw-plugin/files/DocumentFile.h"

#include <cstring>

bool DocumentFile::Write(File& file, const uint8_t* blob, uint32_t length)
{
    // The length goes to File::Write as a signed 32-bit number, hence the upper limit.
    if (blob == nullptr || length == 0 || length > 0x7FFFFFFF) {
        return false;
    }
    if (file.Write(kMagic, int32_t(kMagicSize)) != int32_t(kMagicSize)) {
        return false;
    }
    return file.Write(blob, int32_t(length)) == int32_t(length);
}

DocumentFile::ReadResult DocumentFile::Read(File& file, MemoryBuffer& blob)
{
    const int32_t length = file.GetLength();
    // A negative length is a failed query, a small one a foreign file. Past this check at least 10
    // - 6 = 4 blob bytes remain.
    if (length < kMinimumSize) {
        return length < 0 ? ReadResult::kReadError : ReadResult::kUnknownFormat;
    }
    char magic[kMagicSize];
    if (file.Read(magic, int32_t(kMagicSize)) != int32_t(kMagicSize)) {
        return ReadResult::kReadError;
    }
    if (std::memcmp(magic, kMagic, kMagicSize) != 0) {
        return ReadResult::kUnknownFormat;
    }
    const int32_t rest = length - int32_t(kMagicSize);
    MemoryBuffer bytes;
    if (!bytes.Allocate(uint32_t(rest))) {
        return ReadResult::kNoMemory;
    }
    if (file.Read(bytes.GetData(), rest) != rest) {
        return ReadResult::kReadError;
    }
    // Swapped in last, so each earlier return leaves the caller's buffer alone.
    blob.Swap(bytes);
    return ReadResult::kOk;
}

const char* DocumentFile::MessageFor(ReadResult result)
{
    switch (result) {
    case ReadResult::kOk: return nullptr;
    case ReadResult::kUnknownFormat: return "Unknow file format or file corrupt...";
    case ReadResult::kReadError: return "Error reading data file...";
    case ReadResult::kNoMemory: return "Memory allocation problem...";
    }
    return nullptr;
}
