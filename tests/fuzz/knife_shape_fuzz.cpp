// libFuzzer target: a knife shape file (.vxsh, or the 53-byte 1.2 form) as
// the Cutter's load reads it. A file is refused with its message or gives
// a shape within its ranges, which writes back to a file that reads the
// same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/base/File.h"
#include "jigsaw-plugin/files/KnifeShapeFile.h"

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
    KnifeShape shape;
    const KnifeShapeFile::ReadResult result = KnifeShapeFile::ReadBytes(data, uint32_t(size), shape);
    Check((result == KnifeShapeFile::ReadResult::kOk) == (KnifeShapeFile::MessageFor(result) == nullptr));
    if (result != KnifeShapeFile::ReadResult::kOk)
        return 0;
    Check(shape.count <= KnifeShape::kMaxAnchors);
    for (uint32_t i = 0; i < shape.count; ++i) {
        Check(shape.points[i].u >= KnifeShape::kMinU && shape.points[i].u <= KnifeShape::kMaxU);
        Check(shape.points[i].h >= KnifeShape::kMinH && shape.points[i].h <= KnifeShape::kMaxH);
        Check(shape.s[i] >= KnifeShape::kMinS && shape.s[i] <= KnifeShape::kMaxS);
    }
    static const std::string path = "/tmp/qx-knife-shape-fuzz-" + std::to_string(getpid()) + ".vxsh";
    {
        File file;
        if (!file.Open(String(path.c_str()), kFileWriteUpdate))
            return 0;
        Check(KnifeShapeFile::Write(file, shape));
    }
    File file;
    if (!file.Open(String(path.c_str()), kFileRead))
        return 0;
    KnifeShape again;
    Check(KnifeShapeFile::Read(file, again) == KnifeShapeFile::ReadResult::kOk);
    Check(again.count == shape.count);
    for (uint32_t i = 0; i < shape.count; ++i)
        Check(again.points[i].u == shape.points[i].u && again.points[i].h == shape.points[i].h &&
              again.s[i] == shape.s[i]);
    return 0;
}
