// libFuzzer target: the PSD reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "framework/imaging/PsdCodec.h"

// The layer reader and the full decode share one codec, one after the other; the run-length
// decoder then takes the same bytes raw, so bytes that form no PSD still reach it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu) {
        return 0;
    }
    PsdCodec codec;
    if (codec.ReadLayers(data, uint32_t(size))) {
        for (int32_t i = 0; i < codec.GetLayerCount(); ++i) {
            const PsdLayerRecord* record = codec.GetLayer(i);
            for (int id = -1; id <= 3; ++id) {
                const MemoryBuffer* channel = record->Channel(id);
                // A channel that exists holds one byte per pixel: 6 for a 3 by 2 layer.
                if (channel && channel->GetSize() != uint32_t(record->width) * uint32_t(record->height)) {
                    __builtin_trap();
                }
            }
        }
    }
    (void)codec.Decode(data, uint32_t(size));
    uint8_t row[300];
    uint32_t consumed = 0;
    (void)PsdCodec::PackBitsDecode(data, uint32_t(size), row, sizeof row, consumed);
    return 0;
}
