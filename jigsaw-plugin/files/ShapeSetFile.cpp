/*
 * Moves presets between a PresetLibrary and a resource container laid over an open file. Write
 * stores the selected records as consecutively numbered blobs, then their total, and closes the
 * container. Read verifies the file first, reopens it for reading and lets ReadShapes collect the
 * shapes in a library of its own, which is swapped into the caller's only after the last shape has
 * been decoded.
 */
#include "jigsaw-plugin/files/ShapeSetFile.h"

#include "framework/base/MemoryBuffer.h"
#include "framework/container/ResourceContainer.h"

namespace {

// Writer and reader both build their paths here, so the numbering cannot drift apart.
String ShapePath(uint32_t index)
{
    String path;
    path.Format("Shape_%u", index);
    return path;
}

void Show(ShapeSetFile::StatusCallback status, void* user, const String& text)
{
    if (status != nullptr) {
        status(text, user);
    }
}

}  // namespace

bool ShapeSetFile::Write(File& file, const PresetLibrary& library, const std::vector<uint8_t>& selected,
                         StatusCallback status, void* user)
{
    // Counted ahead of the writing because the status text needs the total, and because an empty
    // selection must return before the container touches the file. Records beyond the end of
    // selected count as not selected.
    uint32_t total = 0;
    for (uint32_t i = 0; i < library.GetCount(); ++i) {
        total += (i < selected.size() && selected[i]) ? 1 : 0;
    }
    if (total == 0) {
        return false;
    }
    ResourceContainer container;
    if (!container.OpenFromFileObject(&file, kCreate) || !container.SetString("Version", kVersion)) {
        return false;
    }
    // Room for the largest blob, 68 + 64 * 12 = 836 bytes; SetBlob is given only the part that the
    // shape's count needs.
    uint8_t blob[ShapePreset::BlobSize(ShapePreset::kMaxAnchors)];
    uint32_t written = 0;
    ShapePreset preset;
    for (uint32_t i = 0; i < library.GetCount(); ++i) {
        if (i >= selected.size() || !selected[i]) {
            continue;
        }
        (void)library.GetAt(i, preset);  // i is below the count
        preset.StoreBlob(blob);
        String text;
        text.Format("Writing shape %u of %u", written + 1, total);
        Show(status, user, text);
        // Numbered by shapes written, not by library index: selecting records 2 and 5 gives
        // Shape_0 and Shape_1, the gapless run that ReadShapes walks through.
        if (!container.SetBlob(ShapePath(written), blob, ShapePreset::BlobSize(preset.count))) {
            return false;
        }
        ++written;
    }
    if (!container.SetInt("TotalShapes", int32_t(written))) {
        return false;
    }
    Show(status, user, "Writing complete");
    // The result of Close is the result of the write, so a failure in this last step is reported
    // even though "Writing complete" has been shown.
    return container.Close();
}

ShapeSetFile::ReadResult ShapeSetFile::Read(File& file, PresetLibrary& shapes)
{
    ResourceContainer container;
    if (!container.VerifyFileObject(&file)) {
        return ReadResult::kCorrupt;
    }
    // The file is put back to its start after the verification, before the container is opened on
    // it.
    if (file.Seek(0) != 0 || !container.OpenFromFileObject(&file, kReadOnly)) {
        return ReadResult::kReadError;
    }
    const ReadResult result = ReadShapes(container, shapes);
    (void)container.Close();  // opened to read: nothing to write back
    return result;
}

ShapeSetFile::ReadResult ShapeSetFile::ReadShapes(ResourceContainer& container, PresetLibrary& shapes)
{
    String version;
    int32_t total = 0;
    if (!container.GetString("Version", version) || version.CompareTextNoCase(kVersion) != 0 ||
        !container.GetInt("TotalShapes", total)) {
        return ReadResult::kReadError;
    }
    // Each shape is a record of its own: a count beyond the records there
    // cannot be true, and must not size anything.
    if (total < 0 || uint32_t(total) > container.GetPathCount()) {
        return ReadResult::kReadError;
    }
    // An empty set returns before the swap, so the caller's library keeps its contents.
    if (total == 0) {
        return ReadResult::kEmpty;
    }
    PresetLibrary read;
    if (!read.Reset(uint32_t(total))) {
        return ReadResult::kNoMemory;
    }
    MemoryBuffer blob;
    ShapePreset preset;
    for (uint32_t d = 0; d < uint32_t(total); ++d) {
        if (!container.GetBlob(ShapePath(d), blob)) {
            // A missing blob and a lack of memory both arrive as false; the container's error
            // tells them apart, so the user gets the right message.
            return container.GetError() == kErrorOutOfMemory ? ReadResult::kNoMemory : ReadResult::kReadError;
        }
        if (!preset.LoadBlob(blob.GetData(), blob.GetSize())) {
            return ReadResult::kCorrupt;
        }
        (void)read.SetAt(d, preset);  // the library was sized to the count
    }
    // The caller's former records go into read and are released with it on return.
    shapes.Swap(read);
    return ReadResult::kOk;
}

const char* ShapeSetFile::MessageFor(ReadResult result)
{
    switch (result) {
    case ReadResult::kOk:
    case ReadResult::kEmpty: return nullptr;
    case ReadResult::kCorrupt: return "Unknow file format or file corrupt...";
    case ReadResult::kReadError: return "Error reading data file...";
    case ReadResult::kNoMemory: return "Memory allocation problem...";
    }
    return nullptr;
}
