// libFuzzer target: plugin.conf as the plug-ins open it, read-write. The
// settings kept in it are read (Varnix2's preferences and last shape,
// Quendle2's preview options), written back over whatever the file held,
// and the file closed; a file that closes must open again and give back
// what was written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzInputFile.h"
#include "curl-plugin/ui/PreviewOptions.h"
#include "framework/container/ResourceContainer.h"
#include "jigsaw-plugin/files/JigsawPreferences.h"
#include "jigsaw-plugin/files/KnifeShape.h"
#include "jigsaw-plugin/files/LastShapeSettings.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckShape(const KnifeShape& shape)
{
    Check(shape.count <= KnifeShape::kMaxAnchors);
    for (uint32_t i = 0; i < shape.count; ++i) {
        Check(shape.points[i].u >= KnifeShape::kMinU && shape.points[i].u <= KnifeShape::kMaxU);
        Check(shape.points[i].h >= KnifeShape::kMinH && shape.points[i].h <= KnifeShape::kMaxH);
        Check(shape.s[i] >= KnifeShape::kMinS && shape.s[i] <= KnifeShape::kMaxS);
    }
}

void CheckOptions(const PreviewOptions& options)
{
    Check(options.backdropOpacity <= 100);
    Check(options.autoPreview <= 1 && options.showClipping <= 1 && options.solidBackdrop <= 1);
}

bool SamePreferences(const JigsawPreferences& a, const JigsawPreferences& b)
{
    return a.fitOnLoad == b.fitOnLoad && a.delKnifeOpacity == b.delKnifeOpacity && a.alphaSolid == b.alphaSolid &&
           a.extAlphaSolid == b.extAlphaSolid && a.alphaColor1 == b.alphaColor1 && a.alphaColor2 == b.alphaColor2 &&
           a.alphaColorSolid == b.alphaColorSolid && a.extAlphaColor1 == b.extAlphaColor1 &&
           a.extAlphaColor2 == b.extAlphaColor2 && a.extAlphaColorSolid == b.extAlphaColorSolid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static const std::string name = fuzz_input::PathFor("plugin-conf-fuzz", ".conf");
    if (!fuzz_input::Write(name, data, size))
        return 0;
    const String path(name.c_str());

    ResourceContainer store;
    if (!store.Open(path, kReadWrite))
        return 0;
    JigsawPreferences preferences;
    preferences.Read(store);
    KnifeShape shape;
    (void)LastShapeSettings::Load(&store, shape);
    CheckShape(shape);
    PreviewOptions options;
    options.Load(store);
    CheckOptions(options);

    // Values a user would change before the settings are kept again.
    preferences.delKnifeOpacity = uint8_t(preferences.delKnifeOpacity + 1);
    preferences.alphaColor2 ^= 0x00FF00FFu;
    const bool preferencesKept = preferences.Write(store);
    (void)LastShapeSettings::Save(&store, shape);
    options.Save(store);
    if (!store.Close())
        return 0;

    ResourceContainer again;
    Check(again.Open(path, kReadOnly));
    JigsawPreferences reread;
    reread.Read(again);
    Check(!preferencesKept || SamePreferences(reread, preferences));
    KnifeShape rereadShape;
    (void)LastShapeSettings::Load(&again, rereadShape);
    CheckShape(rereadShape);
    PreviewOptions rereadOptions;
    rereadOptions.Load(again);
    CheckOptions(rereadOptions);
    (void)again.Close();
    return 0;
}
