/*
 * Decodes a PNG held in memory into separate 8-bit planes, leaving the parsing to libpng. A
 * Session lives for one call: it owns the library handles, feeds the read callback and remembers
 * what kind of error was raised. Decode runs in a fixed order: signature, session, header with
 * transformations, planes, row storage, pixel rows, end of file. Rows of a file without interlace
 * are split into the planes as they arrive, while interlaced rows wait in a store until the last
 * pass. ReadHeader stops after the header. A cancelled decode returns false without setting an
 * error.
 */
#include "framework/imaging/PngReader.h"

#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstring>

#include "framework/imaging/Deinterleave.h"

namespace {

// Sizes beyond 16 bits do not fit the document; libpng's own lower limits are lifted
// so that every such file is refused the same way.
constexpr uint32_t kMaxSide = 65535;
constexpr uint32_t kLibraryLimit = 0x7FFFFFFF;

// Hands libpng the next length bytes of the block. The position never passes the size, so the
// subtraction cannot wrap. With 10 bytes in the block and 8 already read, a request for 4 raises
// an error, and png_error does not return here.
void ReadCallback(png_structp png, png_bytep out, size_t length)
{
    auto* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
    // Data that ends early is damage: libpng must not parse stale bytes.
    if (length > reader->size - reader->position) {
        png_error(png, "unexpected end of data");
    }
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += uint32_t(length);
}

void SilentWarning(png_structp, png_const_charp) {}

// What the library's last error was: its allocations that failed say so in
// their message ("Out of memory", "insufficient memory"); every other error
// is damage in the file.
struct PngFailure {
    bool outOfMemory = false;
};

// Looks for the word at each start position, ignoring case: "Out of memory" matches at index 7.
// The terminating zero differs from every letter of the word, so the inner loop stops there and
// does not read past the message. A null message gives false.
bool MentionsMemory(const char* message)
{
    static const char kWord[] = "memory";
    for (const char* at = message; at != nullptr && *at != 0; ++at) {
        size_t i = 0;
        while (kWord[i] != 0 && std::tolower(static_cast<unsigned char>(at[i])) == kWord[i]) {
            ++i;
        }
        if (kWord[i] == 0) {
            return true;
        }
    }
    return false;
}

// libpng requires that its error handler does not return, so this one jumps back to the setjmp of
// the protected method that is running. The kind of failure is stored first, because the jump
// itself carries only the value 1.
void SilentError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    if (failure != nullptr && MentionsMemory(message)) {
        failure->outOfMemory = true;
    }
    png_longjmp(png, 1);
}

}  // namespace

// Library handles and what the header said; plain data only.
struct PngReader::Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // libpng keeps the addresses of this record and of failure, so a session must not be moved or
    // copied once it is in use.
    PngMemoryReader io{};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int passes = 1;
    size_t rowBytes = 0;
    PngFailure failure;

    ~Session()
    {
        // When Create fails after making png, info is still null, and the destructor releases the
        // one handle that exists.
        if (png) {
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
    }
    bool Create(const uint8_t* data, uint32_t size)
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, SilentError, SilentWarning);
        if (!png) {
            return false;
        }
        info = png_create_info_struct(png);
        if (!info) {
            return false;
        }
        io = {data, size, 0};
        return true;
    }
    // The code of an error the library raised.
    uint16_t LibraryError() const { return failure.outOfMemory ? kErrorOutOfMemory : kErrorCorruptImage; }
};

// Four bytes are enough to turn away other formats early. The size is tested first so that a
// shorter block is not read past its end.
bool PngReader::HasSignature(const uint8_t* data, uint32_t size)
{
    return data && size >= 4 && png_sig_cmp(data, 0, 4) == 0;
}

// Reads everything up to the pixel data. With transform set it also asks libpng to turn every
// layout into 8-bit grey or RGB, with or without alpha, and records the resulting row size.
bool PngReader::ReadInfoProtected(Session* s, bool transform)
{
    // Each protected method sets the jump target again, since a jump into a frame that has already
    // returned is undefined.
    if (setjmp(png_jmpbuf(s->png))) {
        return false;
    }
    png_set_user_limits(s->png, kLibraryLimit, kLibraryLimit);
    png_set_read_fn(s->png, &s->io, ReadCallback);
    // HasSignature only looked at the bytes; the read position is still 0, so libpng meets the
    // signature itself.
    png_set_sig_bytes(s->png, 0);
    png_read_info(s->png, s->info);
    png_get_IHDR(s->png, s->info, &s->width, &s->height, &s->bitDepth, &s->colorType, nullptr, nullptr, nullptr);
    // An oversized image is reported as a success here, because the file is not damaged.
    // TakeHeader then refuses it with its own code.
    if (!transform || s->width > kMaxSide || s->height > kMaxSide) {
        return true;
    }
    if (s->colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(s->png);
    }
    if (s->colorType == PNG_COLOR_TYPE_GRAY && s->bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(s->png);
    }
    if (png_get_valid(s->png, s->info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(s->png);
    }
    if (s->bitDepth == 16) {
        png_set_strip_16(s->png);
    }
    // Seven passes for an interlaced file, otherwise one. It has to be asked before the update
    // below, which fixes the row layout.
    s->passes = png_set_interlace_handling(s->png);
    // Updating also starts the interlace handling, so it runs whether or not a transformation was asked.
    png_read_update_info(s->png, s->info);
    // The second query returns the layout after the transformations: a 16-bit RGB file with a tRNS
    // chunk now reads as 8-bit RGBA.
    png_get_IHDR(s->png, s->info, &s->width, &s->height, &s->bitDepth, &s->colorType, nullptr, nullptr, nullptr);
    s->rowBytes = png_get_rowbytes(s->png, s->info);
    return true;
}

PngReader::Step PngReader::ReadRowsProtected(Session* s, uint8_t** rows)
{
    if (setjmp(png_jmpbuf(s->png))) {
        return Step::kFailed;
    }
    // A file without interlace needs no store: each row goes to the planes as it arrives.
    const bool direct = s->passes == 1;
    // The rows of all passes share the range from 20 to 90. With 7 passes over 100 rows, each row
    // adds 0.1.
    const double step = 70.0 / (double(s->passes) * s->height);
    double progress = 20;
    for (int pass = 0; pass < s->passes; ++pass) {
        for (png_uint_32 y = 0; y < s->height; ++y) {
            // Interlaced passes fill in different pixels of the same row, so each row needs its
            // own buffer that survives from pass to pass. In the direct case rows[0] is
            // overwritten by each row.
            png_read_rows(s->png, direct ? &rows[0] : &rows[y], nullptr, 1);
            if (direct) {
                SplitRow(*s, rows[0], y);
            }
            progress += step;
            if (IsCancelled()) {
                return Step::kCancelled;
            }
            ReportProgress(progress);
        }
    }
    return Step::kDone;
}

bool PngReader::ReadEndProtected(Session* s)
{
    if (setjmp(png_jmpbuf(s->png))) {
        return false;
    }
    png_read_end(s->png, nullptr);
    return true;
}

// Takes over size and colour mode for both ReadHeader and Decode. A palette image counts as RGB
// whether its type is read before or after the expansion, so both calls report the same mode.
bool PngReader::TakeHeader(const Session& session)
{
    // Sides beyond 16 bits: a well-formed image too large for a document.
    if (session.width > kMaxSide || session.height > kMaxSide) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    m_width = uint16_t(session.width);
    m_height = uint16_t(session.height);
    m_depth = 8;
    const bool grey = session.colorType == PNG_COLOR_TYPE_GRAY || session.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    m_colorMode = grey ? kColorModeGrey : kColorModeRgb;
    return true;
}

bool PngReader::ReadHeader(const uint8_t* data, uint32_t size)
{
    ClearError();
    if (!HasSignature(data, size)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    Session session;
    if (!session.Create(data, size)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (!ReadInfoProtected(&session, false)) {
        SetError(session.LibraryError());
        return false;
    }
    return TakeHeader(session);
}

bool PngReader::AllocatePlanes()
{
    const int colourPlanes = m_colorMode == kColorModeRgb ? 3 : 1;
    if (!AllocateChannel(kAlphaChannel)) {
        return false;
    }
    // Planes the mode does not use are freed, so a grey image decoded after an RGB one keeps no
    // old green and blue.
    for (int c = 0; c < 4; ++c) {
        if (c < colourPlanes) {
            if (!AllocateChannel(c)) {
                return false;
            }
        } else {
            m_channels[c].Free();
        }
    }
    // Opaque is the default; SplitRow overwrites it only when the file's rows carry alpha.
    m_alpha.Fill(255);
    return true;
}

void PngReader::SplitRow(const Session& session, const uint8_t* row, size_t y)
{
    const bool hasAlpha = (session.colorType & PNG_COLOR_MASK_ALPHA) != 0;
    const size_t offset = y * m_width;
    const int colours = m_colorMode == kColorModeRgb ? 3 : 1;
    uint8_t* to[4] = {};
    for (int c = 0; c < colours; ++c) {
        to[c] = m_channels[c].GetData() + offset;
    }
    // Alpha follows the last colour, matching the sample order in the row: index 1 for grey, 3 for
    // RGB. Without alpha in the row the count passed below leaves this entry out.
    to[colours] = m_alpha.GetData() + offset;
    Deinterleave(row, colours + (hasAlpha ? 1 : 0), to, m_width);
}

bool PngReader::SplitRows(const Session& session, const uint8_t* store)
{
    const double step = 9.0 / m_height;
    double progress = 90;
    for (size_t y = 0; y < m_height; ++y) {
        // Without a store the pixels are already in place and the loop only moves the progress on.
        if (store) {
            SplitRow(session, store + y * session.rowBytes, y);
        }
        progress += step;
        if (IsCancelled()) {
            return false;
        }
        ReportProgress(progress);
    }
    return true;
}

bool PngReader::Decode(const uint8_t* data, uint32_t size)
{
    ClearError();
    if (!HasSignature(data, size)) {
        SetError(kErrorCorruptImage);
        return false;
    }
    if (IsCancelled()) {
        return false;
    }
    ReportProgress(1);
    Session session;
    if (!session.Create(data, size)) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (IsCancelled()) {
        return false;
    }
    ReportProgress(2);
    if (!ReadInfoProtected(&session, true)) {
        SetError(session.LibraryError());
        return false;
    }
    if (!TakeHeader(session)) {
        return false;
    }
    if (IsCancelled()) {
        return false;
    }
    ReportProgress(5);
    if (!AllocatePlanes()) {
        return false;
    }
    if (IsCancelled()) {
        return false;
    }
    ReportProgress(10);
    // Counts alpha even when the file has none, so it is an upper bound for the samples per pixel.
    const int planes = m_colorMode == kColorModeRgb ? 4 : 2;
    // The rows libpng writes must fit the store, whatever the file claims.
    if (session.rowBytes > size_t(planes) * m_width || session.bitDepth != 8) {
        SetError(kErrorUnsupportedImage);
        return false;
    }
    // Interlaced files keep every row until the last pass; others need one row.
    const bool direct = session.passes == 1;
    const size_t rowCount = direct ? 1 : m_height;
    MemoryBuffer rowTable;
    if (!rowTable.Allocate(uint32_t(sizeof(uint8_t*) * rowCount))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    if (IsCancelled()) {
        return false;
    }
    ReportProgress(11);
    MemoryBuffer store;
    // Computed in 64 bits, since 4 planes of 65535 x 65535 exceed the 32-bit size that Allocate
    // takes.
    const uint64_t storeSize = direct ? session.rowBytes : uint64_t(planes) * m_width * m_height;
    if (storeSize > UINT32_MAX || !store.Allocate(uint32_t(storeSize))) {
        SetError(kErrorOutOfMemory);
        return false;
    }
    auto** rows = reinterpret_cast<uint8_t**>(rowTable.GetData());
    for (size_t y = 0; y < rowCount; ++y) {
        rows[y] = store.GetData() + y * session.rowBytes;
    }
    if (IsCancelled()) {
        return false;
    }
    ReportProgress(20);
    const Step read = ReadRowsProtected(&session, rows);
    // Only a library failure sets a code; cancelling leaves the error clear.
    if (read != Step::kDone) {
        if (read == Step::kFailed) {
            SetError(session.LibraryError());
        }
        return false;
    }
    if (IsCancelled()) {
        return false;
    }
    ReportProgress(90);
    if (!SplitRows(session, direct ? nullptr : store.GetData())) {
        return false;
    }
    // Damage after the last row still fails the decode, although the planes are filled by then.
    if (!ReadEndProtected(&session)) {
        SetError(session.LibraryError());
        return false;
    }
    ReportProgress(100);
    return true;
}
