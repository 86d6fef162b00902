#pragma once
// Hand-made PSD files whose header or layer records declare an image, with
// as much of its data as a test asks for: whole files the reader takes, and
// files that hold less than they declare, which it must refuse before it
// allocates what they claim. The reader's tests and the fuzz seeds share them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace declared_psd {

using Bytes = std::vector<uint8_t>;

// 42 bytes declaring 65,526 x 33,830 grey pixels in 8,288 raw channels,
// ending right after the merged image's compression field.
inline Bytes ClaimsGigabytes()
{
    return {0x38, 0x42, 0x50, 0x53, 0x00, 0x01, 0xff, 0x63, 0xff, 0xd6, 0x02, 0x2d, 0x20, 0x60,
            0x00, 0x00, 0x84, 0x26, 0x00, 0x00, 0xff, 0xf6, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x2d};
}

inline void Put16(Bytes& b, uint32_t value)
{
    b.push_back(uint8_t(value >> 8));
    b.push_back(uint8_t(value));
}

inline void Put32(Bytes& b, uint32_t value)
{
    Put16(b, value >> 16);
    Put16(b, value & 0xFFFF);
}

inline void PutText(Bytes& b, const char* text)
{
    b.insert(b.end(), text, text + std::strlen(text));
}

// The fewest bytes PackBits rows can take: one run of two bytes per 128 pixels.
inline uint32_t PackedRowSize(uint32_t width)
{
    return 2 * ((width + 127) / 128);
}

// Rows of `width` pixels packed as runs of 128 (the last one shorter), each
// run's value a step of a ramp; at most `limit` bytes of them are appended.
inline void PutPackedRows(Bytes& b, uint32_t width, uint32_t rows, uint64_t limit)
{
    const size_t end = b.size() + size_t(std::min<uint64_t>(limit, uint64_t(PackedRowSize(width)) * rows));
    for (uint32_t row = 0; row < rows && b.size() < end; ++row) {
        for (uint32_t x = 0; x < width && b.size() < end; x += 128) {
            const uint32_t count = std::min<uint32_t>(128, width - x);
            b.push_back(uint8_t(1 - int(count)));
            if (b.size() < end) {
                b.push_back(uint8_t(row * 16 + x / 128));
            }
        }
    }
}

// Header, no colour mode data, no image resources. PSD modes: 1 grey, 3 RGB, 4 CMYK.
inline Bytes Header(uint16_t mode, uint16_t channels, uint32_t width, uint32_t height)
{
    Bytes b;
    PutText(b, "8BPS");
    Put16(b, 1);
    b.resize(b.size() + 6, 0);
    Put16(b, channels);
    Put32(b, height);
    Put32(b, width);
    Put16(b, 8);
    Put16(b, mode);
    Put32(b, 0);
    Put32(b, 0);
    return b;
}

// The merged image of the header's size: compression, then its data (for
// PackBits the row table of every channel first), at most `held` bytes of it.
inline void PutMerged(Bytes& b, uint16_t channels, uint32_t width, uint32_t height, uint16_t compression, uint64_t held)
{
    Put16(b, compression);
    const size_t end = b.size() + size_t(std::min<uint64_t>(held, uint64_t(1) << 30));
    if (compression == 0) {
        const uint64_t whole = uint64_t(width) * height * channels;
        for (uint64_t i = 0; i < whole && b.size() < end; ++i) {
            b.push_back(uint8_t(i * 7));
        }
        return;
    }
    for (uint32_t row = 0; row < height * channels && b.size() < end; ++row) {
        Put16(b, PackedRowSize(width));
    }
    b.resize(std::min(b.size(), end));
    for (uint16_t c = 0; c < channels && b.size() < end; ++c) {
        PutPackedRows(b, width, height, end - b.size());
    }
}

// A file without layers whose merged image holds `held` bytes after its
// compression field (all of it when `held` is larger).
inline Bytes MergedFile(uint16_t mode, uint16_t channels, uint32_t width, uint32_t height, uint16_t compression,
                        uint64_t held = UINT64_MAX)
{
    Bytes b = Header(mode, channels, width, height);
    Put32(b, 0);  // no layer section
    PutMerged(b, channels, width, height, compression, held);
    return b;
}

// A 1 x 1 RGB file with one layer record of width x height whose channel 0
// holds `held` bytes after its compression field (all when `held` is
// larger). The layer count field says `declaredCount`; the section pads the
// one record with `padding` zero bytes, as if more records followed.
inline Bytes LayeredFile(uint32_t width, uint32_t height, uint16_t compression, uint64_t held,
                         int16_t declaredCount = 1, uint32_t padding = 0)
{
    Bytes data;
    if (compression == 0) {
        for (uint64_t i = 0; i < std::min<uint64_t>(held, uint64_t(width) * height); ++i) {
            data.push_back(uint8_t(i * 5));
        }
    } else {
        for (uint32_t row = 0; row < height && data.size() < held; ++row) {
            Put16(data, PackedRowSize(width));
        }
        data.resize(size_t(std::min<uint64_t>(data.size(), held)));
        PutPackedRows(data, width, height, held - data.size());
    }
    Bytes b = Header(3, 3, 1, 1);
    const size_t section = b.size();
    Put32(b, 0);
    Put32(b, 0);
    Put16(b, uint16_t(declaredCount));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, height);
    Put32(b, width);  // top, left, bottom, right
    Put16(b, 1);
    Put16(b, 0);
    Put32(b, uint32_t(2 + data.size()));
    PutText(b, "8BIM");
    PutText(b, "norm");
    b.insert(b.end(), {255, 0, 0, 0});
    Put32(b, 12);
    Put32(b, 0);
    Put32(b, 0);
    b.insert(b.end(), {0, 0, 0, 0});  // empty name
    b.resize(b.size() + padding, 0);
    Put16(b, compression);
    b.insert(b.end(), data.begin(), data.end());
    if ((b.size() - section) % 2 != 0) {
        b.push_back(0);
    }
    const uint32_t info = uint32_t(b.size() - section - 8);
    Put32(b, 0);  // global layer mask info
    for (int i = 0; i < 4; ++i) {
        b[section + size_t(i)] = uint8_t((info + 8) >> (24 - 8 * i));
        b[section + 4 + size_t(i)] = uint8_t(info >> (24 - 8 * i));
    }
    PutMerged(b, 3, 1, 1, 0, UINT64_MAX);
    return b;
}

}  // namespace declared_psd
