#pragma once
// A parameter blob as the host's scripting keeps it: compressed, written as
// upper-case hexadecimal and cut into at most 26 pieces of 250 characters,
// piece i a Pascal string under key 'qxea' + i whose first character is the
// letter 'A' + i. Reading reassembles the pieces by those letters.
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"

class ScriptedParams : public BaseObject {
public:
    static constexpr uint32_t kMaxCompressed = 3250;
    static constexpr uint32_t kPieceLength = 250;
    static constexpr uint32_t kMaxPieces = 26;
    static constexpr uint32_t kMaxText = kMaxCompressed * 2;
    // A blob that inflates to more than this is refused.
    static constexpr uint32_t kMaxRawSize = 1u << 20;

    static uint32_t PieceKey(uint32_t index);

    // Compresses and hex-encodes the blob; false when compression fails or
    // gives more than kMaxCompressed bytes.
    [[nodiscard]] bool Encode(const uint8_t* data, uint32_t size);
    uint32_t GetPieceCount() const;
    // Piece i as a Pascal string in a 256-byte buffer, the rest zero.
    void GetPiece(uint32_t index, uint8_t text[256]) const;

    // Assembly: a zeroed text buffer that pieces are copied into.
    [[nodiscard]] bool BeginAssembly();
    // Skips (false) a piece that is empty or does not start with 'A'-'Z'.
    [[nodiscard]] bool AddPiece(const uint8_t* text);
    // The text up to its first gap, decoded and decompressed.
    [[nodiscard]] bool Decode(MemoryBuffer& blob);

private:
    String m_text;
    MemoryBuffer m_assembly;
};
