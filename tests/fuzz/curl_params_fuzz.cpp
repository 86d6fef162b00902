// libFuzzer target: Quendle2's settings file (.qdst) read from disk, its
// parameter block loaded as every store loads it: used as it is, with what
// cannot be rendered replaced field by field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzInputFile.h"
#include "curl-plugin/CurlParams.h"
#include "curl-plugin/ui/CurlSettingsFile.h"
#include "framework/base/File.h"
#include "framework/base/NumberText.h"
#include "framework/base/String.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A block that loads stores to bytes that load to the same bytes.
void CheckStoredForm(const CurlParams& params)
{
    uint8_t stored[CurlParams::kStoredSize];
    params.Store(stored);
    CurlParams again;
    Check(again.Load(stored, sizeof stored));
    uint8_t restored[CurlParams::kStoredSize];
    again.Store(restored);
    Check(std::memcmp(stored, restored, sizeof stored) == 0);
}

bool IsFlag(uint8_t value)
{
    return value <= 1;
}

void CheckBlock(const uint8_t* block)
{
    CurlParams taken;
    taken.SetDefaults();
    Check(taken.Load(block, CurlParams::kStoredSize));
    for (const PageContent* side : {&taken.frontContent, &taken.backContent}) {
        Check(side->kind >= kContentForeground && side->kind <= kContentLayerResize);
        Check(IsFlag(side->flipHorizontal) && IsFlag(side->flipVertical));
        Check(std::strlen(side->path) < PageContent::kPathSize);
    }
    Check(IsFlag(taken.upward) && IsFlag(taken.fixedCurlArc) && IsFlag(taken.curlMode));
    CheckStoredForm(taken);
    const CurlFold fold = taken.GetFold();
    Check(std::isfinite(fold.level) && std::isfinite(fold.angle) && std::isfinite(fold.radius) &&
          std::isfinite(fold.obliquity) && std::isfinite(fold.curveAngle) && std::isfinite(fold.torsionComplement));
    // The edit boxes' text forms of what was taken.
    for (float value :
         {taken.level, taken.angle, taken.radius, taken.obliquity, taken.foldAngle, taken.torsion, taken.shading})
        Check(NumberText::FormatFixed(value, 1).GetLength() > 0);
    Check(NumberText::FormatInt(taken.radiusSlider).GetLength() > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // Only a block of the stored size is ever taken.
    CurlParams direct;
    direct.SetDefaults();
    if (direct.Load(data, size))
        Check(size == CurlParams::kStoredSize);
    // The block without the file around it, so that every input reaches the decoding.
    if (size >= CurlParams::kStoredSize)
        CheckBlock(data + size - CurlParams::kStoredSize);

    static const std::string path = fuzz_input::PathFor("curl-params-fuzz", ".qdst");
    if (!fuzz_input::Write(path, data, size))
        return 0;
    File file;
    if (!file.Open(String(path.c_str()), kFileRead))
        return 0;
    uint8_t block[CurlParams::kStoredSize];
    const CurlSettingsFile::ReadResult result = CurlSettingsFile::Read(file, block);
    (void)file.Close();  // read only: nothing to write back
    Check((result == CurlSettingsFile::ReadResult::kOk) == (CurlSettingsFile::MessageFor(result) == nullptr));
    if (result == CurlSettingsFile::ReadResult::kOk) {
        Check(size == CurlSettingsFile::kFileSize);
        CheckBlock(block);
    }
    return 0;
}
