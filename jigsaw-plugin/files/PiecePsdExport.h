#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/base/BaseObject.h"
#include "framework/base/File.h"
#include "framework/base/ProgressSink.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/PsdCodec.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"

// What the layered document is told about the work image.
struct PiecePsdDocument {
    int32_t width = 0;  // the work area, the size of the piece coordinates
    int32_t height = 0;
    double horizontalResolution = 72.0;  // dots per inch; the larger one is written
    double verticalResolution = 72.0;
    const uint8_t* iccProfile = nullptr;  // not owned; null when the host gave none
    uint32_t iccProfileSize = 0;
};

// The selected pieces as a layered Photoshop document: one layer per
// selected shown piece at its own place, named "Layer k, Piece i", with the
// piece's rendered opacity; underneath, when unselected shown pieces exist,
// one "Composite" layer of the preview re-rendered without the selected
// pieces. The pieces are written in the dialog's RGB form (three colour
// planes and alpha) and their planes are handed to the writer uncopied.
//
// The main window's part: CheckSelection before the save dialog (nothing,
// the many-layers warning, or the refusal), then from the dialog's writer a
// PiecePsdExport over its engine, preview and RenderRegion, Write with the
// chosen file and the status line as progress, and on failure kErrorText.
class PiecePsdExport : public BaseObject {
public:
    // Recomposes the preview inside the rectangle (right and bottom
    // exclusive) from the shown pieces; refresh: the view shows it at once.
    using RenderRegion = std::function<void(int32_t left, int32_t top, int32_t right, int32_t bottom, bool refresh,
                                            uint8_t from, uint8_t to)>;

    enum class Check : uint8_t {
        kNothing,  // no pieces, or none selected: no dialog
        kSave,
        kWarnAndSave,  // many layers: kWarningText, then the dialog
        kTooMany,  // more layers than a document holds: kTooManyText, no dialog
    };

    struct Counts {
        uint32_t pieces = 0;
        uint32_t selected = 0;
        uint32_t selectedShown = 0;  // one layer each
        uint32_t unselectedShown = 0;  // together the composite layer
        uint32_t Layers() const { return selectedShown + (unselectedShown > 0 ? 1 : 0); }
    };

    static constexpr uint32_t kWarnFromPieces = 99;
    // The format counts layers in a signed 16-bit field.
    static constexpr uint32_t kMaxLayers = 32767;
    // The largest side of a version 1 document.
    static constexpr int32_t kMaxSide = 30000;

    static constexpr const char* kWarningText =
        "You are about to save more than 100 layers!\nAn old versions of Adobe Photoshop and some over hosts,\n"
        "may not open such PSD document.";
    static constexpr const char* kWarningCaption = "Warning!";
    static constexpr const char* kTooManyText =
        "You are about to save more than 32767 layers!\nA PSD document cannot hold so many.\n"
        "Select fewer pieces and save again.";
    static constexpr const char* kTooManyCaption = "Error!";
    static constexpr const char* kErrorText = "Cannot write file...";
    static constexpr const char* kErrorCaption = "Error!";
    // The save dialog's texts.
    static constexpr const char* kFilterText = "Adobe Photoshop Document (.psd)";
    static constexpr const char* kExtension = "psd";
    static constexpr const char* kInitialName = "Untitled.psd";
    static constexpr const char* kDialogTitle = "Save Photoshop Document (.PSD)...";

    static Counts CountPieces(JigsawEngine& engine);
    static Check CheckSelection(JigsawEngine& engine);

    // The preview is the RGBA image the view shows, of the document's size.
    PiecePsdExport(JigsawEngine& engine, PlanarImage& preview, const PiecePsdDocument& document, RenderRegion render);
    ~PiecePsdExport() override = default;
    PiecePsdExport(const PiecePsdExport&) = delete;
    PiecePsdExport& operator=(const PiecePsdExport&) = delete;

    // Writes the document into the open file. The selected pieces are hidden
    // only while the composite is rendered and written, and shown again
    // (re-rendered with the view refreshed) whether or not the file could be
    // written. False with the error code: kErrorUnsupportedImage for what the
    // format cannot hold (too many layers, too large a document, pieces not
    // in RGB form), else the writer's.
    bool Write(File& file, ProgressSink* progress);

private:
    bool CanWrite(uint32_t pieceLayers, uint32_t unselected);
    // Marks the listed pieces shown or hidden; answers the union of their boxes.
    PixelRect SetShown(const std::vector<uint32_t>& listed, bool shown);
    bool AddPieceLayers(PsdCodec& codec, const std::vector<uint32_t>& listed);
    void Report(uint8_t percent);

    JigsawEngine& m_engine;
    PlanarImage& m_preview;
    PiecePsdDocument m_document;
    RenderRegion m_render;
    ProgressSink* m_progress = nullptr;
};
