#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/imaging/MaskCanvas.h"

// Knives' pixel paths in a bit mask (KnifePen::BitPath), kept for a mask
// drawn in bands so that a knife crossing many bands is traced only once.
// A path takes a byte a step between nearby pixels; the paths are kept in
// groups, each group filled by one worker at a time.
class KnifePathStore {
public:
    KnifePathStore() = default;
    KnifePathStore(const KnifePathStore&) = delete;
    KnifePathStore& operator=(const KnifePathStore&) = delete;

    // Empty groups 0 to count - 1; false without memory.
    [[nodiscard]] bool SetGroups(size_t count);
    // Appends a path of count pixels (x, y pairs) to the group, at `offset`
    // for `size` bytes; false without memory (the group is as it was).
    [[nodiscard]] bool Add(size_t group, const int32_t* pixels, int32_t count, uint32_t& offset, uint32_t& size);
    // The group's bytes, fixed once nothing more is added to it.
    const uint8_t* Group(size_t group) const { return m_groups[group].data(); }

    // The path's lines from pixel to pixel into the canvas, within its clip.
    static void Draw(const uint8_t* path, uint32_t size, const MaskCanvas& canvas);

private:
    std::vector<std::vector<uint8_t>> m_groups;
};
