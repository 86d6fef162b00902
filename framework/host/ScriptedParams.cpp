/*
 * Carries a parameter blob through the host's scripting as text and back. Going out, Encode fills
 * m_text, after which GetPieceCount and GetPiece only slice it. Coming in, BeginAssembly must run
 * before AddPiece, pieces may arrive in any order, and Decode follows the last one. The two
 * directions share no buffer.
 */
#include "framework/host/ScriptedParams.h"

#include <algorithm>
#include <cstring>

#include "framework/base/BlobCodec.h"
#include "hostapi/HostTypes.h"

namespace {

int HexDigitValue(uint8_t c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

uint32_t ScriptedParams::PieceKey(uint32_t index)
{
    return FourCharCode("qxea") + index;
}

bool ScriptedParams::Encode(const uint8_t* data, uint32_t size)
{
    ClearError();
    if (data == nullptr || size == 0) {
        SetError(kErrorBadArgument);
        return false;
    }
    MemoryBuffer compressed;
    BlobCodec codec;
    codec.SetMode(kBlobCompressBest);
    codec.SetInput(data, size);
    codec.SetOutput(&compressed);
    if (!codec.Process()) {
        SetError(codec.GetError());
        return false;
    }
    // 3250 bytes become 6500 hexadecimal characters, exactly 26 pieces of 250, so the letters
    // never run past 'Z'.
    if (compressed.GetSize() > kMaxCompressed) {
        SetError(kErrorBadArgument);
        return false;
    }
    if (m_text.HexEncode(compressed.GetData(), compressed.GetSize()) == nullptr) {
        SetError(m_text.GetError());
        return false;
    }
    return true;
}

uint32_t ScriptedParams::GetPieceCount() const
{
    // Rounds up: 251 characters give (251 + 249) / 250 = 2 pieces, and an empty text gives 0.
    return (m_text.GetLength() + kPieceLength - 1) / kPieceLength;
}

void ScriptedParams::GetPiece(uint32_t index, uint8_t text[256]) const
{
    std::memset(text, 0, 256);
    const uint32_t start = index * kPieceLength;
    if (start >= m_text.GetLength()) {
        return;
    }
    const uint32_t length = std::min(kPieceLength, m_text.GetLength() - start);
    // The length byte counts the letter too, so a full piece has 251, which still fits a byte.
    // With 300 characters, piece 1 starts at 250 and holds 50: length byte 51, letter 'B'.
    text[0] = static_cast<uint8_t>(length + 1);
    text[1] = static_cast<uint8_t>('A' + index);
    std::memcpy(text + 2, m_text.CStr() + start, length);
}

bool ScriptedParams::BeginAssembly()
{
    ClearError();
    if (m_assembly.AllocateZeroed(kMaxText) == nullptr) {
        SetError(m_assembly.GetError());
        return false;
    }
    return true;
}

bool ScriptedParams::AddPiece(const uint8_t* text)
{
    if (text == nullptr || m_assembly.IsEmpty() || text[0] < 1 || text[1] < 'A' || text[1] > 'Z') {
        return false;
    }
    // The letter alone fixes the place, and the cap keeps even 'Z' inside the buffer: 25 * 250 +
    // 250 = 6500.
    const uint32_t length = std::min<uint32_t>(text[0] - 1u, kPieceLength);
    std::memcpy(m_assembly.GetData() + (text[1] - 'A') * kPieceLength, text + 2, length);
    return true;
}

bool ScriptedParams::Decode(MemoryBuffer& blob)
{
    ClearError();
    if (m_assembly.IsEmpty()) {
        SetError(kErrorEmpty);
        return false;
    }
    const uint8_t* text = m_assembly.GetData();
    // A missing or short piece leaves a zero that ends the text there, whatever follows it; no
    // zero at all means 26 full pieces.
    const void* gap = std::memchr(text, 0, kMaxText);
    const uint32_t length = gap == nullptr ? kMaxText : static_cast<uint32_t>(static_cast<const uint8_t*>(gap) - text);
    if (length == 0 || length % 2 != 0) {
        SetError(kErrorCorruptBlob);
        return false;
    }
    MemoryBuffer compressed;
    uint8_t* bytes = compressed.Allocate(length / 2);
    if (bytes == nullptr) {
        SetError(compressed.GetError());
        return false;
    }
    for (uint32_t i = 0; i < length / 2; ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            SetError(kErrorCorruptBlob);
            return false;
        }
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    BlobCodec codec;
    codec.SetMode(kBlobDecompress);
    codec.SetRawSizeLimit(kMaxRawSize);
    codec.SetInputBuffer(compressed);
    codec.SetOutput(&blob);
    if (!codec.Process()) {
        SetError(codec.GetError());
        return false;
    }
    return true;
}
