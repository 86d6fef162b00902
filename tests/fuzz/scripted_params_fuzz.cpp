// libFuzzer target: the pieces of a scripting descriptor, as the host hands
// them over (256-byte Pascal-string buffers), assembled and decoded into a
// parameter block that Quendle2 then loads. Whatever decodes must encode
// and decode again to the same block.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "curl-plugin/CurlParams.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/host/ScriptedParams.h"

namespace {

constexpr size_t kPiece = 256;

bool Decode(const uint8_t* data, size_t size, MemoryBuffer& blob)
{
    ScriptedParams params;
    if (!params.BeginAssembly())
        return false;
    for (size_t at = 0; at < size; at += kPiece) {
        uint8_t text[kPiece] = {};
        std::memcpy(text, data + at, size - at < kPiece ? size - at : kPiece);
        (void)params.AddPiece(text);  // a refused piece makes the decode below fail
    }
    return params.Decode(blob);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 40 * kPiece)
        return 0;
    MemoryBuffer blob;
    if (!Decode(data, size, blob))
        return 0;
    if (blob.GetSize() == CurlParams::kStoredSize) {
        CurlParams params;
        params.SetDefaults();
        // Every block of the stored size loads; only unrenderable fields are replaced.
        if (!params.Load(blob.GetData(), blob.GetSize()))
            __builtin_trap();
    }
    if (blob.GetSize() == 0)
        return 0;
    ScriptedParams encoded;
    if (!encoded.Encode(blob.GetData(), blob.GetSize()))
        return 0;
    uint8_t pieces[ScriptedParams::kMaxPieces * kPiece] = {};
    const uint32_t count = encoded.GetPieceCount();
    if (count > ScriptedParams::kMaxPieces)
        __builtin_trap();
    for (uint32_t i = 0; i < count; ++i)
        encoded.GetPiece(i, pieces + i * kPiece);
    MemoryBuffer again;
    if (!Decode(pieces, count * kPiece, again) || again.GetSize() != blob.GetSize() ||
        std::memcmp(again.GetData(), blob.GetData(), blob.GetSize()) != 0)
        __builtin_trap();
    return 0;
}
