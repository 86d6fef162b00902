#pragma once
// A layout as the bytes of its blob, to compare layouts exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/base/MemoryBuffer.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/LayoutBlob.h"

inline std::vector<uint8_t> LayoutBytes(const KnifeLayout& layout)
{
    MemoryBuffer blob;
    uint32_t length = 0;
    EXPECT_TRUE(LayoutBlob::Write(layout, false, nullptr, 0, blob, length));
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + length);
}
