// libFuzzer target: a shape set file (.vxsk) read from disk as the Presets
// Manager's Replace and Append Set do. A set is refused or gives records
// within the presets' rules, which write back to a set that reads the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "jigsaw-plugin/files/ShapeSetFile.h"

namespace {

// Traps instead of returning an error, so that libFuzzer keeps the input as a crash.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The process id keeps fuzzers running side by side from overwriting each other's files.
std::string TempPath(const char* what)
{
    return "/tmp/qx-shape-set-fuzz-" + std::to_string(getpid()) + what;
}

// False means only that the file did not open; a refused set returns true, with the reason in
// result.
bool ReadSet(const std::string& path, PresetLibrary& shapes, ShapeSetFile::ReadResult& result)
{
    File file;
    if (!file.Open(String(path.c_str()), kFileRead))
        return false;
    result = ShapeSetFile::Read(file, shapes);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const std::string in = TempPath(".vxsk");
    static const std::string out = TempPath("-out.vxsk");
    FILE* stream = std::fopen(in.c_str(), "wb");
    if (!stream)
        return 0;
    std::fwrite(data, 1, size, stream);
    // Closing flushes the buffered bytes, which the reader then finds on disk.
    std::fclose(stream);

    PresetLibrary shapes;
    ShapeSetFile::ReadResult result;
    if (!ReadSet(in, shapes, result))
        return 0;
    // Both sides are booleans, so a refusal without a message fails as surely as a message for a
    // good or empty set.
    Check((ShapeSetFile::MessageFor(result) == nullptr) ==
          (result == ShapeSetFile::ReadResult::kOk || result == ShapeSetFile::ReadResult::kEmpty));
    // kEmpty ends here too, so it must leave the library without shapes just as a refusal does.
    if (result != ShapeSetFile::ReadResult::kOk) {
        Check(shapes.GetCount() == 0);
        return 0;
    }
    Check(shapes.GetCount() > 0);
    for (uint32_t i = 0; i < shapes.GetCount(); ++i) {
        ShapePreset preset;
        Check(shapes.GetAt(i, preset));
        Check(preset.count <= ShapePreset::kMaxAnchors);
        // Strictly less, which leaves room for the terminating zero.
        Check(std::strlen(shapes.NameAt(i)) < ShapePreset::kNameSize);
    }

    {
        File file;
        if (!file.Open(String(out.c_str()), kFileWriteUpdate))
            return 0;
        // One flag per shape, all set, since the comparison below expects the whole library back.
        Check(ShapeSetFile::Write(file, shapes, std::vector<uint8_t>(shapes.GetCount(), 1), nullptr, nullptr));
    }
    PresetLibrary again;
    Check(ReadSet(out, again, result) && result == ShapeSetFile::ReadResult::kOk);
    // The sizes are compared first, so memcmp runs only over equal lengths.
    Check(again.GetByteSize() == shapes.GetByteSize() &&
          std::memcmp(again.GetBytes(), shapes.GetBytes(), shapes.GetByteSize()) == 0);
    return 0;
}
