/*
 * Rewrites a plain container as an indexed one, entirely in memory. Build opens the plain bytes as
 * a container, lists its sorted paths with their offsets, compresses that list and lays it between
 * the copied records and the end magic; the digest is computed last, since it covers all of these.
 * WriteFile wraps Build with reading the source file and writing the result.
 */
#include "framework/container/ContainerIndexer.h"

#include <cstring>
#include <vector>

#include "framework/base/BlobCodec.h"
#include "framework/base/ByteOrder.h"
#include "framework/base/File.h"
#include "framework/base/Md5Digest.h"
#include "framework/container/ResourceContainer.h"

using namespace ContainerFormat;

bool ContainerIndexer::Build(const void* plain, uint32_t size, MemoryBuffer& out)
{
    ClearError();
    ResourceContainer container;
    if (!container.OpenFromMemory(plain, size)) {
        SetError(container.GetError());
        return false;
    }
    std::vector<uint8_t> index;
    String path;
    uint32_t offset = 0;
    for (uint32_t i = 0; container.GetPathAt(i, path, offset); ++i) {
        if (path.GetLength() > kMaxIndexPath) {
            SetError(kErrorBadArgument);
            return false;
        }
        // An entry is a 2-byte path length, the path without a NUL and a 4-byte record offset, so
        // "A>B" takes 2 + 3 + 4 = 9 bytes.
        uint8_t field[4];
        StoreBigEndian16(field, static_cast<uint16_t>(path.GetLength()));
        index.insert(index.end(), field, field + 2);
        index.insert(index.end(), path.CStr(), path.CStr() + path.GetLength());
        StoreBigEndian32(field, offset);
        index.insert(index.end(), field, field + 4);
    }

    BlobCodec codec;
    MemoryBuffer packed;
    codec.SetMode(kBlobCompressBest);
    codec.SetInput(index.data(), static_cast<uint32_t>(index.size()));
    codec.SetOutput(&packed);
    if (!codec.Process()) {
        SetError(codec.GetError());
        return false;
    }
    // A compressed blob knows its own length; the buffer may have room to spare.
    uint32_t packedLength = BlobCodec::kHeaderSize + LoadBigEndian32(packed.GetData() + 12);

    const uint8_t* source = static_cast<const uint8_t*>(plain);
    // OpenFromMemory has refused sizes below 40, so the subtraction cannot wrap. The records keep
    // their place behind the 32-byte header, which keeps the offsets in the index valid.
    uint32_t records = size - kHeaderSize - kMagicSize;
    uint64_t total = uint64_t{kHeaderSize} + records + packedLength + kIndexTrailerSize;
    if (total > 0x7FFFFFFF) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (!out.Allocate(static_cast<uint32_t>(total))) {
        SetError(out.GetError());
        return false;
    }
    uint8_t* p = out.GetData();
    std::memcpy(p, kIndexedMagic, kMagicSize);
    std::memcpy(p + kCountOffset, source + kCountOffset, 8);
    std::memcpy(p + kHeaderSize, source + kHeaderSize, records);
    uint8_t* tail = p + kHeaderSize + records;
    std::memcpy(tail, packed.GetData(), packedLength);
    StoreBigEndian32(tail + packedLength, packedLength);
    std::memcpy(tail + packedLength + 4, kPlainMagic, kMagicSize);
    Md5Digest::Compute(p + kCountOffset, total - kCountOffset, p + kDigestOffset);
    return true;
}

bool ContainerIndexer::WriteFile(const String& plainPath, const String& indexedPath)
{
    ClearError();
    File in;
    if (!in.Open(plainPath, kFileRead)) {
        SetError(in.GetError());
        return false;
    }
    int32_t length = in.GetLength();
    MemoryBuffer plain;
    if (length <= 0 || !plain.Allocate(static_cast<uint32_t>(length)) || in.Read(plain.GetData(), length) != length) {
        // Three steps share this branch, so the code comes from whichever failed: the length, the
        // allocation (the buffer is still empty) or the read.
        SetError(length <= 0 ? uint16_t{kErrorNotContainer} : plain.IsEmpty() ? plain.GetError() : in.GetError());
        return false;
    }
    MemoryBuffer indexed;
    if (!Build(plain.GetData(), plain.GetSize(), indexed))
        return false;
    // The target is opened only after Build has succeeded, so a refused container leaves it
    // untouched.
    File out;
    int32_t size = static_cast<int32_t>(indexed.GetSize());
    if (!out.Open(indexedPath, kFileWrite) || out.Write(indexed.GetData(), size) != size || !out.Close()) {
        SetError(out.GetError());
        return false;
    }
    return true;
}
