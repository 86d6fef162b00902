/*
 * Gives each container test its own temporary folder and builds container images byte by byte. In
 * these images an 8-byte start magic is followed by a 16-byte MD5 digest, a big-endian record
 * count and last id, the records and an 8-byte end magic. PutRecord lays records end to end in a
 * buffer, which ImageOf then wraps. The digest is filled in last, because it covers everything
 * from byte 24 to the end.
 */
#pragma once
// A scratch folder per test and byte-level helpers for container files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/Md5Digest.h"
#include "framework/container/ResourceContainer.h"

using Bytes = std::vector<uint8_t>;

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        char pattern[] = "/tmp/qx-container-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }

    Bytes Load(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // A file that cannot be opened gives an empty result, the same as an empty file.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    void Save(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static bool DigestMatches(const Bytes& bytes)
    {
        // The digest sits in bytes 8 to 23, so an image of 24 bytes or fewer has nothing to check
        // it against.
        if (bytes.size() <= 24)
            return false;
        uint8_t digest[16];
        Md5Digest::Compute(bytes.data() + 24, bytes.size() - 24, digest);
        return std::equal(digest, digest + 16, bytes.begin() + 8);
    }

    std::string m_folder;
};

// The 76-byte container holding folder A and the i32 5 at A>B, digest included.
inline Bytes ExampleContainer()
{
    Bytes bytes = {'Q', 'X', 'L', 'M', 'S', 'v', '4', '0'};
    // Leaves 16 zero bytes for the digest, which is computed once the rest is in place.
    bytes.resize(24, 0);
    const Bytes rest = {0,   0,   0,   2,   0,   0,    0,    2,  // count, last id
                        0,   0,   0,   12,  0,   0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 1, 'A',  // folder A
                        0,   0,   0,   16,  3,   0,    0,    0,    1,    0, 0, 0, 2, 0, 1, 'B', 0, 0, 0, 5,  // A>B = 5
                        'Q', 'X', 'L', 'M', 'S', 'v',  '4',  '0'};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    Md5Digest::Compute(bytes.data() + 24, bytes.size() - 24, bytes.data() + 8);
    return bytes;
}

// Appends one record to a byte image (no digest, counts untouched).
inline void PutRecord(Bytes& out, uint8_t type, int32_t parent, uint32_t id, const std::string& name,
                      const Bytes& value)
{
    // The length leaves out its own four bytes. The 11 is type (1), parent (4), id (4) and name
    // length (2), so an i32 named "B" gives 11 + 1 + 4 = 16.
    uint32_t rest = static_cast<uint32_t>(11 + name.size() + value.size());
    auto u32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    };
    u32(rest);
    out.push_back(type);
    u32(static_cast<uint32_t>(parent));
    u32(id);
    out.push_back(static_cast<uint8_t>(name.size() >> 8));
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), value.begin(), value.end());
}

// A plain container image from records made with PutRecord.
inline Bytes ImageOf(const Bytes& records, uint32_t count, uint32_t lastId)
{
    Bytes bytes = {'Q', 'X', 'L', 'M', 'S', 'v', '4', '0'};
    bytes.resize(24, 0);
    // Both numbers are written as given, so the caller must keep them in step with the records.
    for (uint32_t v : {count, lastId})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
    bytes.insert(bytes.end(), records.begin(), records.end());
    const char end[] = "QXLMSv40";
    // The array holds nine bytes with its terminator; only the eight of the magic are copied.
    bytes.insert(bytes.end(), end, end + 8);
    Md5Digest::Compute(bytes.data() + 24, bytes.size() - 24, bytes.data() + 8);
    return bytes;
}

// Every path of an open container in table order.
inline std::vector<std::string> PathsOf(const ResourceContainer& container)
{
    std::vector<std::string> paths;
    String path;
    uint32_t offset = 0;
    for (uint32_t i = 0; container.GetPathAt(i, path, offset); ++i)
        paths.push_back(path.CStr());
    return paths;
}
