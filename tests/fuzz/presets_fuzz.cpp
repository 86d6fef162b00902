// libFuzzer target: ckss.data as the presets library reads it. Every record
// must come out within the file's rules, store and read back unchanged,
// and survive the library's edits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "jigsaw-plugin/files/PresetLibrary.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    PresetLibrary library;
    Check(library.LoadBytes(data, uint32_t(size)));
    Check(library.GetCount() == size / ShapePreset::kSize);
    for (uint32_t i = 0; i < library.GetCount(); ++i) {
        ShapePreset preset;
        Check(library.GetAt(i, preset));
        Check(preset.count <= ShapePreset::kMaxAnchors);
        Check(std::strlen(library.NameAt(i)) < ShapePreset::kNameSize);
        KnifeShape shape;
        preset.ToShape(shape);
        Check(shape.count == preset.count);
    }
    // What the library holds reads back as itself.
    const std::vector<uint8_t> held(library.GetBytes(), library.GetBytes() + library.GetByteSize());
    PresetLibrary again;
    Check(again.LoadBytes(held.data(), uint32_t(held.size())));
    Check(again.GetByteSize() == held.size() &&
          (held.empty() || std::memcmp(again.GetBytes(), held.data(), held.size()) == 0));

    if (library.GetCount() <= 64) {
        std::vector<uint32_t> order;
        Check(library.SortByName(order));
        Check(order.size() == library.GetCount());
        std::vector<uint8_t> selected(library.GetCount());
        for (size_t i = 0; i < selected.size(); ++i)
            selected[i] = uint8_t(i & 1);
        const uint32_t before = library.GetCount();
        Check(library.Delete(selected));
        Check(library.GetCount() == before - before / 2);
    }
    return 0;
}
