#pragma once
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

// Feeds one memory block to the decompressor. The block is handed over once;
// a request for more data after it is damage (a truncated file) and raises a
// library error instead of feeding stale bytes again.
struct JpegMemorySource {
    jpeg_source_mgr pub;
    uint32_t size;
    const uint8_t* data;
    uint8_t startOfData;

    static void Attach(j_decompress_ptr info, const uint8_t* data, uint32_t size);
};
