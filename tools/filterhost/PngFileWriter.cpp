#include "tools/filterhost/PngFileWriter.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "framework/base/ByteOrder.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/ThreadPool.h"
#include "framework/base/TryGrow.h"
#include "hostapi/HostTypes.h"
#include "tools/filterhost/PixelRows.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// deflate's window: a part is primed with this much of the stream before it.
constexpr size_t kWindow = 32768;
constexpr uint8_t kColorTypeGreyAlpha = 4;
constexpr uint8_t kColorTypeRgba = 6;

enum Filter : uint8_t {
    kFilterNone = 0,
    kFilterSub = 1,
    kFilterUp = 2,
    kFilterAverage = 3,
    kFilterPaeth = 4,
};

uint8_t Paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) {
        return uint8_t(left);
    }
    return uint8_t(toUp <= toUpLeft ? up : upLeft);
}

// One filtered row: the filter's byte, then each byte less its prediction
// from the byte `bpp` to the left and the prior row (zeros above the first).
void FilterRow(uint8_t filter, const uint8_t* raw, const uint8_t* prior, size_t bytes, size_t bpp, uint8_t* out)
{
    out[0] = filter;
    uint8_t* to = out + 1;
    const size_t head = std::min(bpp, bytes);
    switch (filter) {
    case kFilterSub:
        std::memcpy(to, raw, head);
        for (size_t i = head; i < bytes; ++i) {
            to[i] = uint8_t(raw[i] - raw[i - bpp]);
        }
        return;
    case kFilterUp:
        for (size_t i = 0; i < bytes; ++i) {
            to[i] = uint8_t(raw[i] - prior[i]);
        }
        return;
    case kFilterAverage:
        for (size_t i = 0; i < bytes; ++i) {
            const int left = i >= bpp ? raw[i - bpp] : 0;
            to[i] = uint8_t(raw[i] - (left + prior[i]) / 2);
        }
        return;
    case kFilterPaeth:
        for (size_t i = 0; i < bytes; ++i) {
            const bool inside = i >= bpp;
            to[i] = uint8_t(raw[i] - Paeth(inside ? raw[i - bpp] : 0, prior[i], inside ? prior[i - bpp] : 0));
        }
        return;
    default: std::memcpy(to, raw, bytes); return;
    }
}

// The usual measure of how well a filtered row compresses: the sum of its
// bytes taken as signed.
uint64_t FilterCost(const uint8_t* filtered, size_t bytes)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        sum += filtered[i] < 128 ? filtered[i] : 256u - filtered[i];
    }
    return sum;
}

struct Settings {
    int level;
    int strategy;
    uint8_t headerLevel;  // the zlib header's FLEVEL
};

Settings SettingsFor(PngCompression compression)
{
    return compression == PngCompression::kFast ? Settings{1, Z_RLE, 0} : Settings{9, Z_FILTERED, 3};
}

// At least `size` bytes of the buffer, unset: a buffer kept from part to part
// grows only when it holds fewer. Null without memory.
uint8_t* Room(MemoryBuffer& buffer, size_t size)
{
    if (buffer.GetSize() >= size) {
        return buffer.GetData();
    }
    return size <= UINT32_MAX ? buffer.Allocate(uint32_t(size)) : nullptr;
}

// What the writer knows of the picture, shared read-only by the workers.
struct Picture {
    int16_t mode = 0;
    int32_t height = 0;
    size_t width = 0;
    size_t channels = 0;  // 2: grey and alpha, 4: RGBA
    size_t rowBytes = 0;  // unfiltered
    const uint8_t* colour[4] = {};
    const uint8_t* alpha = nullptr;
    MemoryBuffer opaque;  // a row of alpha 255 for an image without one
    bool smallest = false;

    size_t Stride() const { return rowBytes + 1; }

    void RawRow(int32_t y, uint8_t* out) const
    {
        const size_t first = size_t(y) * width;
        const uint8_t* from[4];
        for (int k = 0; k < 4; ++k) {
            from[k] = colour[k] != nullptr ? colour[k] + first : nullptr;
        }
        const uint8_t* transparency = alpha != nullptr ? alpha + first : opaque.GetData();
        if (mode == kHostModeRGB) {
            const uint8_t* const rgba[4] = {from[0], from[1], from[2], transparency};
            PixelRows::Interleave(rgba, 4, width, out);
        } else if (mode == kHostModeGrayScale) {
            const uint8_t* const greyAlpha[2] = {from[0], transparency};
            PixelRows::Interleave(greyAlpha, 2, width, out);
        } else {
            PixelRows::ModeToRgb(mode, from, width, out, out + 1, out + 2, channels);
            PixelRows::Spread(transparency, width, out + 3, channels);
        }
    }
};

// One worker's buffers and compressor, kept from part to part.
class PartScratch {
public:
    PartScratch() = default;
    PartScratch(const PartScratch&) = delete;
    PartScratch& operator=(const PartScratch&) = delete;
    ~PartScratch()
    {
        if (m_started) {
            deflateEnd(&m_stream);
        }
    }

    MemoryBuffer filtered;
    MemoryBuffer rows[2];
    MemoryBuffer trial;

    // Null when zlib fails; `memory` tells whether for want of memory.
    z_stream* Stream(const Settings& settings, bool& memory)
    {
        memory = false;
        if (!m_started) {
            m_stream = {};
            const int result = deflateInit2(&m_stream, settings.level, Z_DEFLATED, -15, 8, settings.strategy);
            if (result != Z_OK) {
                memory = result == Z_MEM_ERROR;
                return nullptr;
            }
            m_started = true;
        } else if (deflateReset(&m_stream) != Z_OK) {
            return nullptr;
        }
        return &m_stream;
    }

private:
    z_stream m_stream = {};
    bool m_started = false;
};

// Buffers for compressed parts, taken by the workers and given back by the
// calling thread once the part is written: a run allocates only as many as
// are in flight at once, and reuses them unset.
class BufferShelf {
public:
    // Room on the shelf for every buffer of the run; false without memory.
    [[nodiscard]] bool Prepare(size_t parts) { return TryReserve(m_free, parts); }

    // At least `size` bytes, unset; null without memory.
    std::unique_ptr<MemoryBuffer> Take(size_t size)
    {
        std::unique_ptr<MemoryBuffer> buffer;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_free.empty()) {
                buffer = std::move(m_free.back());
                m_free.pop_back();
            }
        }
        if (buffer == nullptr) {
            buffer.reset(new (std::nothrow) MemoryBuffer);
        }
        if (buffer == nullptr || Room(*buffer, size) == nullptr) {
            return nullptr;
        }
        return buffer;
    }

    void Give(std::unique_ptr<MemoryBuffer> buffer)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // There is room: no more buffers are made than the run has parts.
        if (m_free.size() < m_free.capacity()) {
            m_free.push_back(std::move(buffer));
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<MemoryBuffer>> m_free;
};

// A part's result, handed from its worker to the calling thread.
struct Part {
    std::unique_ptr<MemoryBuffer> compressed;
    size_t compressedSize = 0;
    uLong adler = 0;
    size_t length = 0;  // filtered bytes
    std::atomic<bool> done{false};
};

// Why a part failed.
enum class PartFailure {
    kNone,
    kMemory,
    kCompressor
};

class PartCompressor {
public:
    PartCompressor(const Picture& picture, const Settings& settings, int32_t rowsPerPart, BufferShelf& shelf)
        : m_picture(picture), m_settings(settings), m_rowsPerPart(rowsPerPart), m_shelf(shelf)
    {}

    // Filters and compresses the part's rows.
    PartFailure Compress(int64_t index, bool last, PartScratch& scratch, Part& part) const
    {
        const size_t stride = m_picture.Stride();
        const int32_t top = int32_t(index * m_rowsPerPart);
        const int32_t bottom = int32_t(std::min<int64_t>(m_picture.height, int64_t(top) + m_rowsPerPart));
        const size_t dictionary = std::min(kWindow, size_t(top) * stride);
        const int32_t primer = int32_t((dictionary + stride - 1) / stride);
        if (!Filter(top - primer, bottom, scratch)) {
            return PartFailure::kMemory;
        }
        const uint8_t* data = scratch.filtered.GetData() + size_t(primer) * stride;
        part.length = size_t(bottom - top) * stride;
        part.adler = adler32(adler32(0, nullptr, 0), data, uInt(part.length));

        bool memory = false;
        z_stream* stream = scratch.Stream(m_settings, memory);
        if (stream == nullptr ||
            (dictionary > 0 && deflateSetDictionary(stream, data - dictionary, uInt(dictionary)) != Z_OK)) {
            return memory ? PartFailure::kMemory : PartFailure::kCompressor;
        }
        part.compressed = m_shelf.Take(deflateBound(stream, uLong(part.length)) + 64);
        if (part.compressed == nullptr) {
            return PartFailure::kMemory;
        }
        stream->next_in = const_cast<Bytef*>(data);
        stream->avail_in = uInt(part.length);
        size_t written = 0;
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            MemoryBuffer& out = *part.compressed;
            stream->next_out = out.GetData() + written;
            stream->avail_out = uInt(out.GetSize() - written);
            const int result = deflate(stream, flush);
            written = out.GetSize() - stream->avail_out;
            if (result == Z_STREAM_ERROR) {
                return PartFailure::kCompressor;
            }
            const bool finished = last ? result == Z_STREAM_END : stream->avail_in == 0 && stream->avail_out > 0;
            if (finished) {
                break;
            }
            if (!out.Resize(out.GetSize() * 2)) {
                return PartFailure::kMemory;
            }
        }
        part.compressedSize = written;
        return PartFailure::kNone;
    }

private:
    // Filtered rows first to bottom - 1 into scratch.filtered; false
    // without memory.
    bool Filter(int32_t first, int32_t bottom, PartScratch& scratch) const
    {
        const size_t bytes = m_picture.rowBytes;
        const size_t stride = m_picture.Stride();
        uint8_t* filtered = Room(scratch.filtered, size_t(bottom - first) * stride);
        uint8_t* prior = Room(scratch.rows[0], bytes);
        uint8_t* raw = Room(scratch.rows[1], bytes);
        uint8_t* trial = m_picture.smallest ? Room(scratch.trial, stride) : nullptr;
        if (filtered == nullptr || prior == nullptr || raw == nullptr || (m_picture.smallest && trial == nullptr)) {
            return false;
        }
        // Zeros above the picture's first row; every other row is written whole.
        if (first > 0) {
            m_picture.RawRow(first - 1, prior);
        } else {
            std::memset(prior, 0, bytes);
        }
        for (int32_t y = first; y < bottom; ++y) {
            m_picture.RawRow(y, raw);
            uint8_t* out = filtered + size_t(y - first) * stride;
            if (m_picture.smallest) {
                BestFilter(raw, prior, trial, out);
            } else {
                FilterRow(kFilterSub, raw, prior, bytes, m_picture.channels, out);
            }
            std::swap(prior, raw);
        }
        return true;
    }

    // The filter whose row costs least; the lowest of equal ones.
    void BestFilter(const uint8_t* raw, const uint8_t* prior, uint8_t* trial, uint8_t* out) const
    {
        const size_t bytes = m_picture.rowBytes;
        uint64_t best = UINT64_MAX;
        for (uint8_t filter = kFilterNone; filter <= kFilterPaeth; ++filter) {
            FilterRow(filter, raw, prior, bytes, m_picture.channels, trial);
            const uint64_t cost = FilterCost(trial + 1, bytes);
            if (cost < best) {
                best = cost;
                std::memcpy(out, trial, m_picture.Stride());
            }
        }
    }

    const Picture& m_picture;
    const Settings& m_settings;
    int32_t m_rowsPerPart;
    BufferShelf& m_shelf;
};

// The file: chunks written in order, the first error kept.
class PngOutput {
public:
    explicit PngOutput(FILE* file) : m_file(file) {}

    void Put(const uint8_t* bytes, size_t count)
    {
        if (m_ok && count > 0 && std::fwrite(bytes, 1, count, m_file) != count) {
            m_ok = false;
            m_errno = errno;
        }
    }

    // One chunk of the pieces' bytes, one after the other.
    void Chunk(const char type[4], std::initializer_list<std::pair<const uint8_t*, size_t>> pieces)
    {
        size_t length = 0;
        for (const auto& piece : pieces) {
            length += piece.second;
        }
        uint8_t head[8];
        StoreBigEndian32(head, uint32_t(length));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(crc32(0, nullptr, 0), head + 4, 4);
        Put(head, 8);
        for (const auto& piece : pieces) {
            Put(piece.first, piece.second);
            crc = crc32(crc, piece.first, uInt(piece.second));
        }
        uint8_t tail[4];
        StoreBigEndian32(tail, uint32_t(crc));
        Put(tail, 4);
    }

    bool Ok() const { return m_ok; }
    int Errno() const { return m_errno; }

private:
    FILE* m_file;
    bool m_ok = true;
    int m_errno = 0;
};

void WriteHeader(PngOutput& out, const Picture& picture)
{
    out.Put(kSignature, sizeof kSignature);
    uint8_t header[13];
    StoreBigEndian32(header, uint32_t(picture.width));
    StoreBigEndian32(header + 4, uint32_t(picture.height));
    header[8] = 8;
    header[9] = picture.channels == 2 ? kColorTypeGreyAlpha : kColorTypeRgba;
    header[10] = 0;  // deflate
    header[11] = 0;  // the five filters
    header[12] = 0;  // not interlaced
    out.Chunk("IHDR", {{header, sizeof header}});
}

// The image data: parts compressed on the workers, written in order by the
// calling thread as they are ready.
PartFailure WriteData(PngOutput& out, const Picture& picture, const Settings& settings)
{
    const int32_t rowsPerPart =
        int32_t(std::clamp<size_t>(PngFileWriter::kPartBytes / picture.Stride(), 1, size_t(picture.height)));
    const int64_t partCount = (int64_t(picture.height) + rowsPerPart - 1) / rowsPerPart;
    std::unique_ptr<Part[]> parts(new (std::nothrow) Part[size_t(partCount)]);
    BufferShelf shelf;
    if (parts == nullptr || !shelf.Prepare(size_t(partCount))) {
        return PartFailure::kMemory;
    }
    const PartCompressor compressor(picture, settings, rowsPerPart, shelf);

    ThreadPool pool(int32_t(std::min<int64_t>(partCount, ThreadPool::GetWorkerCount())));
    std::vector<std::unique_ptr<PartScratch>> scratch;
    if (!TryGrowOwners(scratch, size_t(pool.GetWorkers()))) {
        return PartFailure::kMemory;
    }

    uint8_t zlibHeader[2] = {0x78, uint8_t(settings.headerLevel << 6)};
    zlibHeader[1] = uint8_t(zlibHeader[1] + 31 - (zlibHeader[0] * 256 + zlibHeader[1]) % 31);
    uLong adler = adler32(0, nullptr, 0);
    int64_t written = 0;
    auto writeReady = [&]() {
        while (written < partCount && parts[size_t(written)].done.load(std::memory_order_acquire)) {
            Part& part = parts[size_t(written)];
            adler = adler32_combine(adler, part.adler, z_off_t(part.length));
            uint8_t trailer[4];
            StoreBigEndian32(trailer, uint32_t(adler));
            const bool first = written == 0;
            const bool last = written + 1 == partCount;
            out.Chunk("IDAT", {{zlibHeader, first ? sizeof zlibHeader : 0},
                               {part.compressed->GetData(), part.compressedSize},
                               {trailer, last ? sizeof trailer : 0}});
            shelf.Give(std::move(part.compressed));
            ++written;
        }
        return out.Ok();
    };
    std::atomic<PartFailure> failure{PartFailure::kNone};
    const bool compressed = pool.Run(
        partCount,
        [&](int64_t index, int32_t worker) {
            Part& part = parts[size_t(index)];
            const PartFailure failed = compressor.Compress(index, index + 1 == partCount, *scratch[size_t(worker)], part);
            if (failed != PartFailure::kNone) {
                failure.store(failed);
                return false;
            }
            part.done.store(true, std::memory_order_release);
            return true;
        },
        [&](int64_t) { return writeReady(); });
    if (failure.load() != PartFailure::kNone) {
        return failure.load();
    }
    return compressed && writeReady() && written == partCount ? PartFailure::kNone : PartFailure::kCompressor;
}

// A file beside the target, in its folder, that becomes the target only once
// it is whole: a run that fails or is killed leaves the old target as it was
// (and a killed one this file beside it).
std::string PathBeside(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + "." + std::to_string(getpid()) + ".part";
}

// Opened as fopen's "wb" does, with the permissions a new file gets.
FILE* CreateBeside(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
    }
    return file;
}

}  // namespace

bool PngFileWriter::Write(const std::string& path, const HostImage& image, PngCompression compression,
                          std::string& error)
{
    if (image.IsEmpty()) {
        error = "nothing to write to '" + path + "'";
        return false;
    }
    Picture picture;
    picture.mode = image.Mode();
    picture.width = size_t(image.Width());
    picture.height = image.Height();
    picture.channels = image.Mode() == kHostModeGrayScale ? 2 : 4;
    picture.rowBytes = picture.width * picture.channels;
    for (int k = 0; k < image.ColorPlanes(); ++k) {
        picture.colour[k] = image.Plane(k);
    }
    picture.alpha = image.Alpha();
    if (picture.alpha == nullptr) {
        if (Room(picture.opaque, picture.width) == nullptr) {
            error = "cannot write '" + path + "': no memory left";
            return false;
        }
        (void)picture.opaque.Fill(255);
    }
    picture.smallest = compression == PngCompression::kSmallest;

    const std::string beside = PathBeside(path);
    FILE* file = CreateBeside(beside);
    if (file == nullptr) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    PngOutput out(file);
    WriteHeader(out, picture);
    const PartFailure data = WriteData(out, picture, SettingsFor(compression));
    out.Chunk("IEND", {});
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    const bool whole = data == PartFailure::kNone && out.Ok() && closed;
    if (!whole || std::rename(beside.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        std::remove(beside.c_str());
        std::string why = "the compressor failed";
        if (data == PartFailure::kMemory) {
            why = "no memory left";
        } else if (!out.Ok()) {
            why = std::strerror(out.Errno());
        } else if (!closed) {
            why = std::string("the file cannot be closed: ") + std::strerror(closeErrno);
        } else if (whole) {
            why = std::strerror(renameErrno);
        }
        error = "cannot write '" + path + "': " + why;
        return false;
    }
    return true;
}
