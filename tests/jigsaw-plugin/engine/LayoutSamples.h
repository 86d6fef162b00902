#pragma once
// Layouts and records the jigsaw tests build through the engine's own types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"
#include "jigsaw-plugin/engine/PieceEffects.h"

namespace jigsaw_test {

// An even grid of columns x rows pieces; every knife straight, or with the
// default knob when `knobs` is set.
inline KnifeLayout EvenLayout(uint16_t columns, uint16_t rows, bool knobs)
{
    KnifeLayout layout;
    EXPECT_TRUE(layout.SetEvenGrid(columns, rows, knobs));
    return layout;
}

// A layout that uses every field: moved knots, flips, hidden and selected
// knives, uneven anchors, non-default settings.
inline KnifeLayout VariedLayout()
{
    KnifeLayout layout = EvenLayout(4, 3, true);
    for (size_t i = 0; i < layout.knots.size(); ++i) {
        layout.knots[i].dx = float(int(i % 5) - 2) * 0.25f;
        layout.knots[i].dy = float(int(i % 3) - 1) * 0.5f;
    }
    layout.vSegments[1].flipH = 1;
    layout.vSegments[2].flipU = 1;
    layout.vSegments[3].hidden = 1;
    layout.hSegments[0].selected = 1;
    layout.hSegments[1].anchorCount = 0;
    layout.hSegments[1].UpdateMeanU();
    KnifeSegment& odd = layout.hSegments[2];
    odd.anchorCount = 3;
    const float u[3] = {0.1f, 0.9f, 0.45f}, h[3] = {2.5f, -3.0f, 0.125f}, s[3] = {-2.0f, 1.5f, 0.0f};
    std::memcpy(odd.u, u, sizeof u);
    std::memcpy(odd.h, h, sizeof h);
    std::memcpy(odd.s, s, sizeof s);
    odd.UpdateMeanU();
    layout.knifeThickness = 7;
    layout.knobSize = 60;
    layout.antiAliasing = 0;
    return layout;
}

// What the Cutter makes of the default knife at full mutation: every anchor
// of every knife varied (S by up to 1 either way, H and U by up to 0.5),
// with, as asked, flips at random and every knot moved by up to `knots` of
// its gap. A generator of the runtime's kind, seeded here, so that the
// layout is the same on every run.
inline KnifeLayout RandomKnives(uint16_t columns, uint16_t rows, uint32_t seed, bool flips, float knots)
{
    KnifeLayout layout = EvenLayout(columns, rows, true);
    uint32_t state = seed;
    const auto unit = [&state]() {
        state = state * 214013u + 2531011u;
        return double((state >> 16) & 0x7FFF) / 32767.0;
    };
    for (std::vector<KnifeSegment>* knives : {&layout.vSegments, &layout.hSegments}) {
        for (KnifeSegment& knife : *knives) {
            for (uint32_t k = 0; k < knife.anchorCount; ++k) {
                knife.s[k] = float(std::clamp(KnifeSegment::kDefaultS + unit() * 2 - 1, 0.0, 1.0));
                knife.h[k] = float(KnifeSegment::kDefaultH[k] + unit() - 0.5);
                knife.u[k] = float(std::clamp(KnifeSegment::kDefaultU[k] + unit() - 0.5, 0.0, 1.0));
            }
            knife.UpdateMeanU();
            if (flips) {
                knife.flipH = unit() < 0.5 ? 1 : 0;
                knife.flipU = unit() < 0.5 ? 1 : 0;
            }
        }
    }
    for (GridNode& knot : layout.knots) {
        knot.dx = float((unit() * 2 - 1) * knots);
        knot.dy = float((unit() * 2 - 1) * knots);
    }
    return layout;
}

// Records that differ in every field from the defaults and from each other.
inline std::vector<PieceEffects> VariedRecords(uint32_t count)
{
    std::vector<PieceEffects> records(count);
    for (uint32_t i = 0; i < count; ++i) {
        PieceEffects& r = records[i];
        EffectBlocks& b = r.blocks;
        const auto n = uint8_t(i);
        b.brightnessContrast = {1, int8_t(-100 + int(i % 200)), int8_t(50 - int(i % 90))};
        b.bevel.enabled = uint8_t(i & 1);
        b.bevel.lightX = 0.25f;
        b.bevel.lightY = -0.5f + 0.001f * float(i % 1000);
        b.bevel.lightZ = 0.75f;
        b.bevel.highlightOpacity = uint8_t(10 + n);
        b.bevel.highlight = {1, 2, 3, 4, 5, 6, 7, n};
        b.bevel.shadowOpacity = uint8_t(200 - n);
        b.bevel.shadow = {n, 9, 10, 11, 12, 13, 14, 15};
        b.bevel.size = uint8_t(i % 201);
        b.bevel.depth = uint16_t(999 - i % 1000);
        b.bevel.soften = uint8_t(i % 21);
        b.blur = {1, uint8_t(i % 101)};
        b.overlay = {uint8_t(~i & 1), uint8_t(255 - n), {n, 20, 30, 40, 50, 60, 70, 80}};
        b.hsl = {1, 0, int16_t(-180 + int(i % 361)), int8_t(-7), int8_t(99)};
        b.motionBlur = {1, int8_t(-90 + int(i % 181)), uint8_t(100 - i % 101)};
        b.opacity = {1, uint8_t(128 + n / 2)};
        r.selected = uint8_t(i % 3 == 0);
        r.shown = uint8_t(i % 4 != 0);
    }
    return records;
}

inline std::vector<uint8_t> BlobBytes(const KnifeLayout& layout, bool puzzle,
                                      const std::vector<PieceEffects>& records = {})
{
    MemoryBuffer buffer;
    uint32_t length = 0;
    if (!LayoutBlob::Write(layout, puzzle, records.data(), uint32_t(records.size()), buffer, length)) {
        return {};
    }
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + length);
}

}  // namespace jigsaw_test
