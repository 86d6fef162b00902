#pragma once
#include <cstdint>
#include <functional>

class JigsawEngine;
class KnifeLayout;
class MemoryBuffer;
class PlanarImage;
class SkinWindow;
class StatusLine;
struct HostImageInfo;

// The main window's files behind their file dialogs: the layout as a
// document, its knives as an EPS or Illustrator drawing, the selected
// pieces as a layered PSD, and a document read back. The dialogs and
// messages belong to the owner window; progress shows on its status line.
// A file that cannot be written or read says why; a cancelled dialog says
// nothing.
class MainFileDialogs {
public:
    static constexpr const char* kErrorCaption = "Error!";

    // Makes the layout blob of a document (bool (buffer, length)); a blob
    // that cannot be made has said so itself.
    using BlobWriter = std::function<bool(MemoryBuffer& buffer, uint32_t& length)>;
    // Recomposites a region of the puzzle image (PiecePsdExport's).
    using RegionRender = std::function<void(int32_t left, int32_t top, int32_t right, int32_t bottom, bool refresh,
                                            uint8_t from, uint8_t to)>;

    MainFileDialogs(SkinWindow& owner, StatusLine& status) : m_owner(owner), m_status(status) {}

    // The blob is made once the file is chosen.
    void SaveDocument(const BlobWriter& blob);
    // The knives of a layout over an image of the given size, at the
    // document's horizontal resolution.
    void SaveDrawing(const KnifeLayout& layout, int32_t width, int32_t height, double resolution, bool illustrator);
    void SavePiecesPsd(JigsawEngine& engine, PlanarImage& puzzle, const HostImageInfo* info,
                       const RegionRender& render);
    // A chosen document's layout blob, checked to read as a layout: false
    // when the dialog was cancelled or the file is unusable (said so).
    bool ReadDocument(MemoryBuffer& blob);
    // A message box over the owner with the error caption.
    void ShowError(const char* text);

private:
    SkinWindow& m_owner;
    StatusLine& m_status;
};
