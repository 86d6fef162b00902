/*
 * Stores and reads back the settings as a fixed beginning followed by one parameter block. Reading
 * only checks the frame and hands over the raw block, leaving its values to the caller.
 */
#include "curl-plugin/ui/CurlSettingsFile.h"

#include <cstring>

#include "framework/base/File.h"

namespace {

// The extra element holds the string's terminator, which is never written.
constexpr char kMagic[CurlSettingsFile::kMagicSize + 1] = "QXQD20";

}  // namespace

bool CurlSettingsFile::Write(File& file, const CurlParams& params)
{
    if (file.Write(kMagic, kMagicSize) != static_cast<int32_t>(kMagicSize))
        return false;
    uint8_t block[CurlParams::kStoredSize];
    params.Store(block);
    return file.Write(block, CurlParams::kStoredSize) == static_cast<int32_t>(CurlParams::kStoredSize);
}

CurlSettingsFile::ReadResult CurlSettingsFile::Read(File& file, uint8_t block[CurlParams::kStoredSize])
{
    // Checked before anything is read, so a shorter or longer file counts as bad format, not as a
    // read error.
    if (file.GetLength() != static_cast<int32_t>(kFileSize))
        return ReadResult::kBadFormat;
    char magic[kMagicSize];
    if (file.Read(magic, kMagicSize) != static_cast<int32_t>(kMagicSize))
        return ReadResult::kReadError;
    if (std::memcmp(magic, kMagic, kMagicSize) != 0)
        return ReadResult::kBadFormat;
    // The block is touched only once the beginning matches; after a read error here it may be
    // partly filled.
    if (file.Read(block, CurlParams::kStoredSize) != static_cast<int32_t>(CurlParams::kStoredSize))
        return ReadResult::kReadError;
    return ReadResult::kOk;
}

const char* CurlSettingsFile::MessageFor(ReadResult result)
{
    switch (result) {
    case ReadResult::kOk: return nullptr;
    case ReadResult::kReadError: return "Error reading data file...";
    case ReadResult::kBadFormat: break;
    }
    return "Unknow file format or file corrupt...";
}
