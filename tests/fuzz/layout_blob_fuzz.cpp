// libFuzzer target: a layout blob as last.data gives it, read as the main
// window reads it and as the repeat road reads it into the engine. Whatever
// reads must be within its ranges and write back to a blob that reads the
// same; both roads take the same blobs to the same engine grid, and the
// engine then draws the knives of what it read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<uint8_t> Written(const LayoutBlob::Contents& contents)
{
    MemoryBuffer buffer;
    uint32_t length = 0;
    Check(LayoutBlob::Write(contents.layout, contents.listsPieces, contents.records.data(),
                            uint32_t(contents.records.size()), buffer, length));
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + length);
}

void CheckRanges(const KnifeLayout& layout)
{
    for (uint16_t i = 0; i < layout.vLineCount; ++i)
        Check(layout.vLinePos[i] >= 0.0f && layout.vLinePos[i] <= 1.0f);
    for (uint16_t i = 0; i < layout.hLineCount; ++i)
        Check(layout.hLinePos[i] >= 0.0f && layout.hLinePos[i] <= 1.0f);
    for (const GridNode& knot : layout.knots)
        Check(std::fabs(knot.dx) <= 1.0f && std::fabs(knot.dy) <= 1.0f);
    for (const auto* knives : {&layout.vSegments, &layout.hSegments}) {
        for (const KnifeSegment& k : *knives) {
            Check(k.anchorCount <= KnifeSegment::kMaxAnchors);
            for (uint32_t j = 0; j < k.anchorCount; ++j)
                Check(k.u[j] >= 0.0f && k.u[j] <= 1.0f && std::fabs(k.h[j]) <= 3.0f && std::fabs(k.s[j]) <= 2.0f);
        }
    }
    Check(layout.knifeThickness <= 100 && layout.knobSize <= 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    LayoutBlob::Contents contents;
    const bool read = LayoutBlob::Read(data, size, contents);
    if (read) {
        CheckRanges(contents.layout);
        Check(contents.records.size() <= LayoutBlob::kMaxRecords);
        const std::vector<uint8_t> again = Written(contents);
        LayoutBlob::Contents second;
        Check(LayoutBlob::Read(again.data(), again.size(), second));
        Check(Written(second) == again);
    }

    // The repeat reads the knives straight from the bytes: it takes exactly
    // what the window takes (less a dropped piece list), as the window would
    // hand it over.
    JigsawEngine engine;
    bool layoutMode = false;
    std::vector<PieceEffects> records;
    const bool loaded = engine.LoadLayoutBlob(data, size, layoutMode, records);
    Check(loaded == (read && !(contents.listsPieces && contents.recordsDropped)));
    if (!loaded)
        return 0;
    Check(records.size() == contents.records.size());
    Check(layoutMode == (contents.savedInLayoutMode != 0));
    JigsawEngine handed;
    Check(handed.SetLayout(contents.layout));
    for (auto [x, y] : {std::pair{&engine.VerticalKnives(), &handed.VerticalKnives()},
                        std::pair{&engine.HorizontalKnives(), &handed.HorizontalKnives()}}) {
        Check(x->size() == y->size() && (x->empty() || std::memcmp(x->data(), y->data(), x->size() * sizeof(KnifeCurve)) == 0));
    }
    Check(engine.Knots().size() == handed.Knots().size() &&
          std::memcmp(engine.Knots().data(), handed.Knots().data(), engine.Knots().size() * sizeof(KnotOffset)) == 0);
    Check(std::memcmp(engine.VerticalPositions(), handed.VerticalPositions(), 4 * JigsawEngine::kMaxLines) == 0 &&
          std::memcmp(engine.HorizontalPositions(), handed.HorizontalPositions(), 4 * JigsawEngine::kMaxLines) == 0);
    Check(engine.GetKnifeThickness() == handed.GetKnifeThickness() &&
          engine.GetAntiAliasing() == handed.GetAntiAliasing());
    // Drawing every knife of a full grid takes long; small grids reach the same code.
    if (engine.VerticalKnives().size() + engine.HorizontalKnives().size() > 400)
        return 0;
    std::vector<uint8_t> mask(64 * 48);
    Check(engine.RasterizeKnives(64, 48, mask.data(), 64, 0, 100));
    return 0;
}
