// libFuzzer target: the compressed blob codec decodes any bytes; what it
// accepts must pack and unpack again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"

namespace {

bool Run(uint8_t mode, const uint8_t* data, uint32_t size, MemoryBuffer& out, uint32_t limit)
{
    BlobCodec codec;
    codec.SetMode(mode);
    codec.SetRawSizeLimit(limit);
    codec.SetInput(data, size);
    codec.SetOutput(&out);
    return codec.Process();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    MemoryBuffer raw;
    if (!Run(kBlobDecompress, data, uint32_t(size), raw, BlobCodec::kDefaultRawSizeLimit))
        return 0;
    // A tighter limit refuses, never cuts.
    MemoryBuffer limited;
    if (raw.GetSize() > 0 && Run(kBlobDecompress, data, uint32_t(size), limited, raw.GetSize() - 1))
        __builtin_trap();
    if (raw.GetSize() == 0)
        return 0;
    MemoryBuffer packed;
    MemoryBuffer again;
    if (!Run(kBlobCompressFast, raw.GetData(), raw.GetSize(), packed, BlobCodec::kDefaultRawSizeLimit) ||
        !Run(kBlobDecompress, packed.GetData(), packed.GetSize(), again, BlobCodec::kDefaultRawSizeLimit) ||
        again.GetSize() != raw.GetSize() || std::memcmp(again.GetData(), raw.GetData(), raw.GetSize()) != 0)
        __builtin_trap();
    return 0;
}
