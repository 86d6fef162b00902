#pragma once
#include <cstdint>

#include "framework/base/File.h"
#include "jigsaw-plugin/files/KnifeShape.h"

// Knife shape files (.vxsh, Mac type 'QXsh', kept in "shapes" below the
// plug-in folder): a resource container with "Version", "Nodes" and
// "Node_U_%d", "Node_H_%d", "Node_S_%d" for every anchor. The older 1.2
// form, 53 bytes of signature and six little-endian integers describing a
// five-anchor knob, is still read.
class KnifeShapeFile {
public:
    static constexpr const char* kVersion = "Tarnell Varnix Shape 2.0";
    static constexpr const char* kExtension = "vxsh";
    static constexpr const char* kFilterName = "Tarnell Varnix Knife Shape (.vxsh)";
    static constexpr const char* kMacType = "QXsh";
    static constexpr const char* kFolder = "shapes";
    static constexpr const char* kDefaultName = "Untitled.vxsh";
    static constexpr const char* kSaveTitle = "Save Knife Shape As...";
    static constexpr const char* kLoadTitle = "Load Knife Shape...";
    static constexpr const char* kWriteFailedText = "Cannot write file...";
    static constexpr const char* kMessageCaption = "Error!";

    static constexpr uint32_t kLegacySize = 53;
    static constexpr uint32_t kLegacySignatureSize = 29;
    static constexpr const char* kLegacySignature = "Tarnell Labs Varnix Shape 1.2";

    enum class ReadResult {
        kOk,
        kEmptyFile,
        kNoMemory,
        kReadError,
        kUnknownFormat
    };

    // Reads the opened file whole. The shape is replaced only on success,
    // with no anchor selected. Values that are not finite refuse the file;
    // U, H and S are clamped to their ranges.
    static ReadResult Read(File& file, KnifeShape& shape);
    static ReadResult ReadBytes(const uint8_t* data, uint32_t size, KnifeShape& shape);
    // The message the user sees for a failed read, or null.
    static const char* MessageFor(ReadResult result);

    // Writes the shape as a 2.0 container over the opened, empty file
    // (closing it with the digest). False when anything cannot be written.
    [[nodiscard]] static bool Write(File& file, const KnifeShape& shape);

    // The 1.2 knob: m scales the whole knob, a and b place its foot and
    // neck along the knife, c and d its neck and head across it, s is the
    // smoothness of every anchor, all in percent.
    static void ConvertLegacy(int32_t m, int32_t a, int32_t b, int32_t c, int32_t d, int32_t s, KnifeShape& shape);

private:
    [[nodiscard]] static bool ReadContainer(const uint8_t* data, uint32_t size, KnifeShape& shape);
};
