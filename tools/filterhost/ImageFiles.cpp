/*
 * Turns image files into layers of the document's mode and hands layers to the PNG writer. Load
 * reads the whole file into memory, picks a reader by the first bytes, decodes, and then converts
 * the decoded channels band by band into a new image. LoadGreyPlane builds on Load and adds a size
 * check. Failures come back as false with a message, and SaysNoMemory tells memory failures apart
 * by how the message starts.
 */
#include "tools/filterhost/ImageFiles.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include "framework/base/TryGrow.h"
#include "framework/imaging/JpegReader.h"
#include "framework/imaging/PngReader.h"
#include "framework/imaging/PsdCodec.h"
#include "tools/filterhost/PixelRows.h"
#include "tools/filterhost/RowBands.h"

namespace {

// The start of every message about memory running out.
constexpr char kNoMemory[] = "no memory ";

// Input files beyond this are refused before they are read.
constexpr std::streamoff kMaxFileSize = std::streamoff(1) << 30;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    // Opened at the end so that tellg gives the size; the seek to 0 before reading is needed for
    // the same reason.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open '" + path + "'";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > kMaxFileSize) {
        error = size <= 0 ? "'" + path + "' is empty" : "'" + path + "' is too large";
        return false;
    }
    if (!TryResize(bytes, static_cast<size_t>(size))) {
        error = kNoMemory + std::string("to read '") + path + "'";
        return false;
    }
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic, size_t length)
{
    // The size is tested first, so a file shorter than the signature is never compared past its
    // end.
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// The reader for the file's format, or null with a message.
std::unique_ptr<ImageReader> ReaderFor(const std::vector<uint8_t>& bytes, const std::string& path, std::string& error)
{
    std::unique_ptr<ImageReader> reader;
    // The content decides, not the file name's ending: a JPEG named .png still gets the JPEG
    // reader.
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) {
        reader.reset(new (std::nothrow) PngReader);
    } else if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) {
        reader.reset(new (std::nothrow) JpegReader);
    } else if (StartsWith(bytes, "8BPS", 4)) {
        reader.reset(new (std::nothrow) PsdCodec);
    } else {
        error = "'" + path + "' is not a PNG, JPEG or PSD file";
        return nullptr;
    }
    if (reader == nullptr) {
        error = kNoMemory + std::string("to read '") + path + "'";
    }
    return reader;
}

bool Decode(const std::string& path, std::unique_ptr<ImageReader>& reader, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) {
        return false;
    }
    reader = ReaderFor(bytes, path, error);
    if (reader == nullptr) {
        return false;
    }
    // The size fits 32 bits because ReadWholeFile refuses more than 1 << 30 bytes. The bytes are
    // freed when this function returns, so the channels Load asks for later must not point into
    // them.
    if (!reader->Decode(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        // Kept apart from damage so that the message starts with kNoMemory and SaysNoMemory
        // recognises it.
        if (reader->GetError() == kErrorOutOfMemory) {
            error = kNoMemory + std::string("to read '") + path + "'";
            return false;
        }
        error =
            "'" + path + "' is damaged or of an unsupported kind (error " + std::to_string(reader->GetError()) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool ImageFiles::Load(const std::string& path, int16_t imageMode, HostImage& image, std::string& error)
{
    std::unique_ptr<ImageReader> reader;
    if (!Decode(path, reader, error)) {
        return false;
    }
    uint16_t width = 0, height = 0;
    if (!reader->GetSize(width, height)) {
        error = "'" + path + "' is damaged or of an unsupported kind (no image size)";
        return false;
    }
    const uint8_t fileMode = reader->GetColorMode();
    const uint8_t* alpha = reader->GetChannelData(kAlphaChannel);
    // The image gets a transparency plane exactly when the reader has an alpha channel. Up to this
    // call a failure leaves the caller's image untouched.
    if (!image.CreateUnset(imageMode, width, height, alpha != nullptr)) {
        // The reader's 16-bit sizes reach 65535, beyond the 30000 a layer may have, so the size is
        // tested again to choose the message.
        error = width > HostImage::kMaxSide || height > HostImage::kMaxSide
                    ? "'" + path + "' is larger than the host's 30000 x 30000 documents"
                    : kNoMemory + std::string("for the ") + std::to_string(width) + " x " + std::to_string(height) + " layer of '" +
                          path + "'";
        return false;
    }
    const uint8_t* from[4] = {};
    for (int8_t k = 0; k < 4; ++k) {
        // Channels the reader does not have stay null, and the bands pass them on as null instead
        // of adding an offset to them.
        from[k] = reader->GetChannelData(k);
    }
    uint8_t* to[4] = {};
    for (int k = 0; k < image.ColorPlanes(); ++k) {
        to[k] = image.Plane(k);
    }
    uint8_t* const transparency = image.Alpha();
    const size_t w = size_t(width);
    RowBands::Run(height, w * size_t(image.PlaneCount()), [&](int32_t top, int32_t bottom) {
        const size_t first = size_t(top) * w;
        const size_t count = size_t(bottom - top) * w;
        const uint8_t* source[4];
        uint8_t* target[4];
        for (int k = 0; k < 4; ++k) {
            source[k] = from[k] != nullptr ? from[k] + first : nullptr;
            target[k] = to[k] != nullptr ? to[k] + first : nullptr;
        }
        PixelRows::FileToMode(fileMode, source, imageMode, target, count);
        if (transparency != nullptr) {
            // alpha is not null here, as the image has transparency only if the file had alpha.
            std::memcpy(transparency + first, alpha + first, count);
        }
    });
    return true;
}

bool ImageFiles::SaysNoMemory(const std::string& error)
{
    // Other messages made here start with a quote or with "cannot", so a path containing these
    // words is not mistaken for a memory failure. A new memory message has to start with
    // kNoMemory.
    return error.starts_with(kNoMemory);
}

bool ImageFiles::LoadGreyPlane(const std::string& path, int32_t width, int32_t height, std::vector<uint8_t>& plane,
                               std::string& error)
{
    HostImage grey;
    // Mode 1 is greyscale, so a colour file is converted on loading. Its alpha is loaded too but
    // plays no part in the result.
    if (!Load(path, 1, grey, error)) {
        return false;
    }
    // The file is never scaled: a 100 x 50 file for a 100 x 60 layer is refused with both sizes in
    // the message.
    if (grey.Width() != width || grey.Height() != height) {
        error = "'" + path + "' is " + std::to_string(grey.Width()) + " x " + std::to_string(grey.Height()) +
                ", the layer " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    const uint8_t* bytes = std::as_const(grey).Plane(0);
    if (!TryAssign(plane, bytes, bytes + grey.PixelCount())) {
        error = kNoMemory + std::string("for the plane of '") + path + "'";
        return false;
    }
    return true;
}

bool ImageFiles::SavePng(const std::string& path, const HostImage& image, PngCompression compression,
                         std::string& error)
{
    return PngFileWriter::Write(path, image, compression, error);
}
