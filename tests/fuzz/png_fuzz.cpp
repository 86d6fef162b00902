// libFuzzer target: the PNG reader on any bytes, from memory. Each input is
// read twice: as it is, and with its chunk checksums made right, so that
// mutated chunks reach the decoding instead of failing their check.
#include <zlib.h>

#include <vector>

#include "ImageFuzz.h"
#include "framework/imaging/PngReader.h"

namespace {

uint32_t LoadBigEndian(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Rewrites the checksum of every whole chunk after the signature.
void FixChecksums(std::vector<uint8_t>& file)
{
    size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint64_t length = LoadBigEndian(&file[at]);
        if (length > file.size() - at - 12)
            return;
        const uint32_t crc = uint32_t(crc32(0, &file[at + 4], uInt(length + 4)));
        uint8_t* out = &file[at + 8 + length];
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    image_fuzz::Run<PngReader>(data, size);
    std::vector<uint8_t> fixed(data, data + size);
    FixChecksums(fixed);
    image_fuzz::Run<PngReader>(fixed.data(), fixed.size());
    return 0;
}
