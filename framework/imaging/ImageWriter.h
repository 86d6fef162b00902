#pragma once
#include <cstdint>

#include "framework/base/File.h"
#include "framework/imaging/ImageDocument.h"

// Writes an image file to an open output file (not owned), with positioned
// writes for lengths that are known only after the data they measure.
class ImageWriter : public virtual ImageDocument {
public:
    ImageWriter() = default;
    ~ImageWriter() override = default;

    // The file must be open for writing; otherwise error 1.
    [[nodiscard]] virtual bool SetOutput(File* file);
    // Drops what a derived writer prepared.
    virtual void Reset() {}

    // The current offset; with a position other than -1 it then seeks there (-1 when that fails).
    int32_t SeekOutput(int32_t position);
    // At the current offset (position -1) or at the position, coming back afterwards.
    [[nodiscard]] bool WriteBytes(const void* data, uint32_t length, int32_t position = -1);

protected:
    File* m_output = nullptr;
};
