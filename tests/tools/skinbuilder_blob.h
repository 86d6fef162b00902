#pragma once
// Reads a compressed blob of a skin container back to its raw bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/container/ResourceContainer.h"

inline std::vector<uint8_t> DecompressedBlob(ResourceContainer& skin, const std::string& path)
{
    MemoryBuffer stored, raw;
    EXPECT_TRUE(skin.GetBlob(path.c_str(), stored)) << path;
    BlobCodec codec;
    codec.SetMode(kBlobDecompress);
    codec.SetInputBuffer(stored);
    codec.SetOutput(&raw);
    EXPECT_TRUE(codec.Process()) << path;
    return std::vector<uint8_t>(raw.GetData(), raw.GetData() + raw.GetSize());
}
