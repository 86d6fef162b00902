#pragma once
#include <cstdint>

#include "framework/base/File.h"
#include "framework/imaging/ImageDocument.h"

// Reads an image file from memory into the document's planes. The block given
// to ReadHeader and Decode is only read during the call; file forms load the
// whole file into the reader first and keep it until the next load.
class ImageReader : public virtual ImageDocument {
public:
    ImageReader() = default;
    ~ImageReader() override = default;

    [[nodiscard]] virtual bool ReadHeader(const uint8_t* data, uint32_t size);
    [[nodiscard]] virtual bool ReadHeaderFromBuffer(MemoryBuffer& buffer);
    [[nodiscard]] virtual bool ReadHeaderFromFile(File& file);
    [[nodiscard]] virtual bool ReadLoadedHeader();
    [[nodiscard]] virtual bool Decode(const uint8_t* data, uint32_t size);
    [[nodiscard]] virtual bool DecodeFromBuffer(MemoryBuffer& buffer);
    [[nodiscard]] virtual bool DecodeFromFile(File& file);
    [[nodiscard]] virtual bool DecodeLoaded();

protected:
    // Reads the whole file into the loaded contents; false with the reason.
    [[nodiscard]] bool LoadFile(File& file);

    MemoryBuffer m_loaded;
};
