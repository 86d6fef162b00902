#pragma once
// Helpers of the jigsaw file tests: bytes on disk, containers made record
// by record, and damaged copies of a file.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/Md5Digest.h"
#include "framework/container/ResourceContainer.h"
#include "support/TempFolder.h"

namespace jigsaw_files_test {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadLinux(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteLinux(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The folder's Windows name, ending in a backslash, as the plug-in keeps it.
inline String FolderName(const TempFolder& folder)
{
    return String(folder.WindowsFolder().c_str());
}

// A container file made by `fill`; its bytes.
inline Bytes MakeContainer(const TempFolder& folder, const std::function<void(ResourceContainer&)>& fill)
{
    const std::string name = "made.container";
    {
        ResourceContainer container;
        if (!container.Open(String(folder.PathOf(name).c_str()), kCreate)) {
            return {};
        }
        fill(container);
        EXPECT_TRUE(container.Close());
    }
    return ReadLinux(folder.LinuxPath(name));
}

// The digest written again over a changed container, so that the change
// reaches the reader behind the digest check.
inline void Reseal(Bytes& bytes)
{
    if (bytes.size() <= 24) {
        return;
    }
    Md5Digest::Compute(bytes.data() + 24, bytes.size() - 24, bytes.data() + 8);
}

// Calls `check` with every truncation of the bytes and with copies that
// have one byte changed (every `stride`th byte), resealed when `reseal`.
inline void ForEachDamaged(const Bytes& bytes, size_t stride, bool reseal,
                           const std::function<void(const Bytes&)>& check)
{
    for (size_t length = 0; length < bytes.size(); ++length) {
        check(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)));
    }
    for (size_t at = 0; at < bytes.size(); at += stride) {
        for (uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            Bytes changed = bytes;
            changed[at] ^= mask;
            if (reseal && at >= 24) {
                Reseal(changed);
            }
            check(changed);
        }
    }
}

}  // namespace jigsaw_files_test
