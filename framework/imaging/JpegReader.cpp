#include "framework/imaging/JpegReader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "framework/imaging/Deinterleave.h"
#include "framework/imaging/JpegMemorySource.h"

namespace {

// The library's error manager followed by the reader's recovery point.
struct JpegErrorRecord {
    jpeg_error_mgr pub;
    jmp_buf recovery;
};

void ErrorExit(j_common_ptr info)
{
    auto* record = reinterpret_cast<JpegErrorRecord*>(info->err);
    longjmp(record->recovery, 1);
}

// Library messages are not shown; the reader reports through its error code.
void OutputMessage(j_common_ptr) {}

// Warnings pass, except those saying the entropy data ended early: such a file
// would decode to an image whose rest is filled in, so it is refused as damaged.
void EmitMessage(j_common_ptr info, int level)
{
    if (level >= 0) {
        return;
    }
    const int code = info->err->msg_code;
    if (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF) {
        info->err->error_exit(info);
    }
    ++info->err->num_warnings;
}

// What an error the library raised means for the caller. A well-formed file
// that asks for what this reader cannot give (another precision or process,
// too many components) is unsupported; one beyond the library's sizes or its
// memory is out of memory; anything else is damage: a block cut short, a
// broken marker or no JPEG at all.
uint16_t LibraryErrorCode(int messageCode)
{
    switch (messageCode) {
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_COMPONENT_COUNT:
    case JERR_CONVERSION_NOTIMPL: return kErrorUnsupportedImage;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
    case JERR_OUT_OF_MEMORY: return kErrorOutOfMemory;
    default: return kErrorCorruptImage;
    }
}

}  // namespace

// The decompressor and its error record; plain data only.
struct JpegReader::Session {
    jpeg_decompress_struct info;
    JpegErrorRecord error;
    bool created = false;
    int planes = 0;

    Session()
    {
        std::memset(&info, 0, sizeof info);
        info.err = jpeg_std_error(&error.pub);
        error.pub.error_exit = ErrorExit;
        error.pub.output_message = OutputMessage;
        error.pub.emit_message = EmitMessage;
    }
    ~Session()
    {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

bool JpegReader::ReadHeaderProtected(Session* s, const uint8_t* data, uint32_t size)
{
    if (setjmp(s->error.recovery)) {
        return false;
    }
    jpeg_create_decompress(&s->info);
    s->created = true;
    JpegMemorySource::Attach(&s->info, data, size);
    jpeg_read_header(&s->info, TRUE);
    return true;
}

bool JpegReader::TakeHeader(const Session& s)
{
    m_width = uint16_t(s.info.image_width);
    m_height = uint16_t(s.info.image_height);
    m_depth = 8;
    switch (s.info.out_color_space) {
    case JCS_GRAYSCALE: m_colorMode = kColorModeGrey; return true;
    case JCS_RGB: m_colorMode = kColorModeRgb; return true;
    case JCS_CMYK: m_colorMode = kColorModeCmyk; return true;
    default: SetError(kErrorUnsupportedImage); return false;
    }
}

bool JpegReader::ReadHeader(const uint8_t* data, uint32_t size)
{
    ClearError();
    if (!data || size < 2) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (data[0] != 0xFF || (data[1] != 0xD8 && data[1] != 0xC0 && data[1] != 0xC1)) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    Session session;
    if (!ReadHeaderProtected(&session, data, size)) {
        SetError(LibraryErrorCode(session.error.pub.msg_code));
        return false;
    }
    return TakeHeader(session);
}

void JpegReader::SplitLine(const uint8_t* from, uint32_t row, uint32_t width, int planes)
{
    const size_t offset = size_t(row) * width;
    uint8_t* to[4] = {};
    for (int c = 0; c < planes; ++c) {
        to[c] = m_channels[c].GetData() + offset;
    }
    Deinterleave(from, planes, to, width);
}

bool JpegReader::AllocatePlanes(int planes)
{
    for (int c = 0; c < 4; ++c) {
        if (c >= planes) {
            m_channels[c].Free();
        } else if (!AllocateChannel(c)) {
            return false;
        }
    }
    m_alpha.Free();
    return true;
}

JpegReader::Step JpegReader::DecodeProtected(Session* s, const uint8_t* data, uint32_t size)
{
    if (setjmp(s->error.recovery)) {
        return Step::kLibraryFailed;
    }
    jpeg_create_decompress(&s->info);
    s->created = true;
    if (IsCancelled()) {
        return Step::kCancelled;
    }
    ReportProgress(1);
    JpegMemorySource::Attach(&s->info, data, size);
    if (IsCancelled()) {
        return Step::kCancelled;
    }
    ReportProgress(2);
    jpeg_read_header(&s->info, TRUE);
    if (!TakeHeader(*s)) {
        return Step::kUnsupported;
    }
    s->planes = m_colorMode == kColorModeGrey ? 1 : m_colorMode == kColorModeRgb ? 3 : 4;
    if (IsCancelled()) {
        return Step::kCancelled;
    }
    ReportProgress(3);
    jpeg_start_decompress(&s->info);
    if (IsCancelled()) {
        return Step::kCancelled;
    }
    ReportProgress(4);
    const JDIMENSION width = s->info.output_width;
    const JDIMENSION height = s->info.output_height;
    // The planes are document-sized: a decoder output of another size or layout is refused.
    if (width == 0 || height == 0 || width > m_width || height > m_height || s->info.output_components != s->planes) {
        return Step::kFailed;
    }
    if (!AllocatePlanes(s->planes)) {
        return Step::kNoMemory;
    }
    if (IsCancelled()) {
        return Step::kCancelled;
    }
    ReportProgress(10);
    JSAMPARRAY line = s->info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&s->info), JPOOL_IMAGE,
                                                width * JDIMENSION(s->planes), 1);
    if (!line) {
        return Step::kNoMemory;
    }
    if (IsCancelled()) {
        return Step::kCancelled;
    }
    ReportProgress(11);
    const double step = 88.0 / height;
    double progress = 11;
    while (s->info.output_scanline < height) {
        if (IsCancelled()) {
            return Step::kCancelled;
        }
        ReportProgress(progress);
        progress += step;
        jpeg_read_scanlines(&s->info, line, 1);
        const JDIMENSION row = s->info.output_scanline == 0 ? 0 : s->info.output_scanline - 1;
        SplitLine(line[0], row, width, s->planes);
    }
    jpeg_finish_decompress(&s->info);
    return Step::kDone;
}

bool JpegReader::Decode(const uint8_t* data, uint32_t size)
{
    ClearError();
    if (IsCancelled()) {
        return false;
    }
    ReportProgress(0);
    Session session;
    switch (DecodeProtected(&session, data, data ? size : 0)) {
    case Step::kDone: ReportProgress(100); return true;
    case Step::kFailed: SetError(kErrorCorruptImage); return false;
    case Step::kLibraryFailed: SetError(LibraryErrorCode(session.error.pub.msg_code)); return false;
    case Step::kUnsupported: SetError(kErrorUnsupportedImage); return false;
    case Step::kNoMemory: SetError(kErrorOutOfMemory); return false;
    case Step::kCancelled: return false;
    }
    return false;
}
