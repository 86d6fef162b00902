/*
 * Fetches a packed blob from a container and unpacks it through BlobCodec into the caller's
 * buffer, passing back an error code on failure.
 */
#include "framework/imaging/CompressedRecord.h"

#include "framework/base/BlobCodec.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"

bool CompressedRecord::Read(ResourceContainer& container, const String& path, MemoryBuffer& out, uint16_t& error)
{
    MemoryBuffer packed;
    if (!container.GetBlob(path, packed)) {
        error = container.GetError();
        return false;
    }
    BlobCodec codec;
    codec.SetMode(0);
    codec.SetInputBuffer(packed);
    codec.SetOutput(&out);
    if (!codec.Process()) {
        // A codec that fails without setting a code is reported as kErrorCorruptBlob.
        error = codec.GetError() ? codec.GetError() : uint16_t(kErrorCorruptBlob);
        return false;
    }
    return true;
}
