/*
 * Turns shape files into KnifeShape values and back. Read loads the whole file into memory and
 * hands it to ReadBytes, which tells the 53-byte form from the container form by size and
 * signature and passes it to ConvertLegacy or ReadContainer. Write produces the container form
 * alone, under the keys that ReadContainer looks up, with NodePath building the anchor names for
 * both.
 */
#include "jigsaw-plugin/files/KnifeShapeFile.h"

#include <algorithm>
#include <cstring>

#include "framework/base/ByteOrder.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"

namespace {

String NodePath(const char* axis, uint32_t index)
{
    String path;
    path.Format("Node_%s_%u", axis, index);
    return path;
}

int32_t LegacyField(const uint8_t* data, uint32_t index)
{
    // The integers follow the 29-byte signature directly: field 5 starts at 29 + 4 * 5 = 49 and
    // ends at 53, the full legacy size. Nothing is bounds-checked here, so the size must be tested
    // before the call.
    return int32_t(LoadLittleEndian32(data + KnifeShapeFile::kLegacySignatureSize + 4 * index));
}

}  // namespace

KnifeShapeFile::ReadResult KnifeShapeFile::Read(File& file, KnifeShape& shape)
{
    const int32_t length = file.GetLength();
    if (length < 0) {
        return ReadResult::kReadError;
    }
    if (length == 0) {
        return ReadResult::kEmptyFile;
    }
    MemoryBuffer bytes;
    if (!bytes.Allocate(uint32_t(length))) {
        return ReadResult::kNoMemory;
    }
    if (file.Read(bytes.GetData(), length) != length) {
        return ReadResult::kReadError;
    }
    return ReadBytes(bytes.GetData(), uint32_t(length), shape);
}

KnifeShapeFile::ReadResult KnifeShapeFile::ReadBytes(const uint8_t* data, uint32_t size, KnifeShape& shape)
{
    if (data == nullptr || size == 0) {
        return ReadResult::kEmptyFile;
    }
    // Testing the size first keeps the comparison inside the data; a 53-byte file with another
    // signature goes on to the container reader.
    if (size == kLegacySize && std::memcmp(data, kLegacySignature, kLegacySignatureSize) == 0) {
        ConvertLegacy(LegacyField(data, 0), LegacyField(data, 1), LegacyField(data, 2), LegacyField(data, 3),
                      LegacyField(data, 4), LegacyField(data, 5), shape);
        return ReadResult::kOk;
    }
    return ReadContainer(data, size, shape) ? ReadResult::kOk : ReadResult::kUnknownFormat;
}

bool KnifeShapeFile::ReadContainer(const uint8_t* data, uint32_t size, KnifeShape& shape)
{
    ResourceContainer container;
    if (!container.VerifyDigest(data, size) || !container.OpenFromMemory(data, size)) {
        return false;
    }
    String version;
    uint8_t count = 0;
    // The count is limited before the loop because it indexes arrays of 64 entries.
    if (!container.GetString("Version", version) || version.CompareTextNoCase(kVersion) != 0 ||
        !container.GetByte("Nodes", count) || count > KnifeShape::kMaxAnchors) {
        return false;
    }
    // Anchors collect in a local shape, so a bad key halfway through leaves the caller's shape
    // untouched. Its selection flags stay 0.
    KnifeShape read;
    read.count = count;
    for (uint32_t i = 0; i < count; ++i) {
        double u = 0.0, h = 0.0, s = 0.0;
        if (!container.GetDouble(NodePath("U", i), u) || !container.GetDouble(NodePath("H", i), h) ||
            !container.GetDouble(NodePath("S", i), s) || !KnifeShape::Sanitize(u, h, s)) {
            return false;
        }
        // Point declares h before u, hence the order in the braces.
        read.points[i] = {h, u};
        read.s[i] = s;
    }
    (void)container.Close();  // opened to read: nothing to write back
    shape = read;
    return true;
}

void KnifeShapeFile::ConvertLegacy(int32_t m, int32_t a, int32_t b, int32_t c, int32_t d, int32_t s, KnifeShape& shape)
{
    // With m, a and d all 100, scale and foot are 0.165, so the outer anchors sit at U 0.335 and
    // 0.665, and the head reaches H -0.33. The knob is symmetric about U 0.5.
    const double scale = m * 0.00165;
    const double foot = scale * a * 0.01;
    const double neck = scale * b * 0.01;
    const double neckHeight = -2.0 * scale * c * 0.01;
    const double headHeight = -2.0 * scale * d * 0.01;
    const double u[5] = {0.5 - foot, 0.5 - neck, 0.5, 0.5 + neck, 0.5 + foot};
    const double h[5] = {0.0, neckHeight, headHeight, neckHeight, 0.0};
    shape.Clear();
    shape.count = 5;
    for (uint32_t i = 0; i < 5; ++i) {
        // Percent to fraction: 50 gives 0.5. Negative values end at 0 here, a narrower range than
        // kMinS to kMaxS.
        shape.s[i] = std::clamp(s * 0.01, 0.0, 1.0);
        shape.points[i].h = std::clamp(h[i], KnifeShape::kMinH, KnifeShape::kMaxH);
        shape.points[i].u = std::clamp(u[i], KnifeShape::kMinU, KnifeShape::kMaxU);
    }
}

const char* KnifeShapeFile::MessageFor(ReadResult result)
{
    switch (result) {
    case ReadResult::kOk: return nullptr;
    case ReadResult::kEmptyFile: return "File corrupt... (0-length file)";
    case ReadResult::kNoMemory: return "Memory allocation problem...";
    case ReadResult::kReadError: return "Error reading data file...";
    case ReadResult::kUnknownFormat: return "Unknow file format or file corrupt...";
    }
    return nullptr;
}

bool KnifeShapeFile::Write(File& file, const KnifeShape& shape)
{
    ResourceContainer container;
    if (!container.OpenFromFileObject(&file, kCreate)) {
        return false;
    }
    const uint32_t count = std::min<uint32_t>(shape.count, KnifeShape::kMaxAnchors);
    bool ok = container.SetString("Version", kVersion) && container.SetByte("Nodes", uint8_t(count));
    for (uint32_t i = 0; ok && i < count; ++i) {
        ok = container.SetDouble(NodePath("U", i), shape.points[i].u) &&
             container.SetDouble(NodePath("H", i), shape.points[i].h) &&
             container.SetDouble(NodePath("S", i), shape.s[i]);
    }
    // Close stands first so that it runs even after a failed key; the other way round, the short
    // circuit would skip it.
    return container.Close() && ok;
}
