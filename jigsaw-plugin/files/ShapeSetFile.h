#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/String.h"
#include "jigsaw-plugin/files/PresetLibrary.h"

class ResourceContainer;

// Shape set files (.vxsk, kept in "shapes sets" below the plug-in folder):
// a resource container with "Version", one blob "Shape_%d" per shape
// (numbered from 0 without gaps, in ShapePreset's blob form) and
// "TotalShapes", the number of shapes. They carry presets from one library
// to another.
class ShapeSetFile {
public:
    static constexpr const char* kVersion = "Tarnell Varnix Shape Set 2.0";
    static constexpr const char* kExtension = "vxsk";
    static constexpr const char* kFilterName = "Tarnell Varnix Shapes Set (.vxsk)";
    static constexpr const char* kFolder = "shapes sets";
    static constexpr const char* kDefaultName = "Untitled.vxsk";
    static constexpr const char* kSaveTitle = "Save Set As...";
    static constexpr const char* kReplaceTitle = "Replace Set...";
    static constexpr const char* kAppendTitle = "Append Set...";
    static constexpr const char* kWriteFailedText = "Cannot write file...";
    static constexpr const char* kMessageCaption = "Error!";

    // What the writer shows in the status line as it goes: "Writing shape
    // %d of %d" before each shape, "Writing complete" at the end.
    using StatusCallback = void (*)(const String& text, void* user);

    enum class ReadResult {
        kOk,
        kEmpty,  // a valid set of no shapes: nothing to do, no message
        kCorrupt,  // the digest is wrong, or a shape's blob is malformed
        kReadError,  // not a set, or a count or shape that is not there
        kNoMemory,
    };

    // Writes the library's selected records (selected[i] set) in library
    // order over the opened, empty file, closing it with the digest. False
    // when nothing is selected or anything cannot be written.
    [[nodiscard]] static bool Write(File& file, const PresetLibrary& library, const std::vector<uint8_t>& selected,
                                    StatusCallback status, void* user);

    // Reads the set from the file's current position. The shapes replace
    // the contents of `shapes` only when the whole set was read. A count
    // below 0 or above what the container holds, and a blob shorter than
    // its anchors or of more than 64 anchors, refuse the set.
    static ReadResult Read(File& file, PresetLibrary& shapes);
    // The message the user sees for a failed read, or null (also for a
    // set without shapes).
    static const char* MessageFor(ReadResult result);

private:
    static ReadResult ReadShapes(ResourceContainer& container, PresetLibrary& shapes);
};
