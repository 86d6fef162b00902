/*
 * Attach installs callbacks that libjpeg calls while decoding: InitSource arms startOfData, the
 * first fill hands over the whole block and disarms it, and a second fill raises JERR_INPUT_EOF.
 * The block is not copied, so it must outlive the decoding.
 */
#include "framework/imaging/JpegMemorySource.h"

#include <jerror.h>

#include <algorithm>

namespace {

JpegMemorySource* SourceOf(j_decompress_ptr info)
{
    // The cast holds only while pub is the first member.
    return reinterpret_cast<JpegMemorySource*>(info->src);
}

void InitSource(j_decompress_ptr info)
{
    SourceOf(info)->startOfData = 1;
}

boolean FillInputBuffer(j_decompress_ptr info)
{
    JpegMemorySource* source = SourceOf(info);
    if (!source->startOfData) {
        info->err->msg_code = JERR_INPUT_EOF;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    source->pub.next_input_byte = source->data;
    source->pub.bytes_in_buffer = source->size;
    source->startOfData = 0;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    JpegMemorySource* source = SourceOf(info);
    // A negative count would become a huge size_t below.
    if (count <= 0) {
        return;
    }
    // Never move outside the block: past its end the next fill reports the end.
    const size_t skip = std::min<size_t>(size_t(count), source->pub.bytes_in_buffer);
    source->pub.next_input_byte += skip;
    source->pub.bytes_in_buffer -= skip;
}

void TermSource(j_decompress_ptr) {}

}  // namespace

void JpegMemorySource::Attach(j_decompress_ptr info, const uint8_t* data, uint32_t size)
{
    // The permanent pool lives until the decompressor is destroyed; no constructor runs, so each
    // field is set by hand.
    auto* source = static_cast<JpegMemorySource*>(
        info->mem->alloc_small(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    info->src = &source->pub;
    source->data = data;
    source->size = size;
    source->startOfData = 0;
    // An empty buffer makes the library's first read call FillInputBuffer.
    source->pub.next_input_byte = nullptr;
    source->pub.bytes_in_buffer = 0;
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
}
