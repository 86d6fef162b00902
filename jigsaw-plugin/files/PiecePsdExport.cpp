/*
 * Exports the selected shown pieces of a puzzle as layers of a PSD file, with the unselected shown
 * ones merged into one composite layer. CheckSelection judges the layer count beforehand; Write
 * then lists the pieces, checks the limits, hides the listed pieces while the preview is rendered
 * without them, adds the layers and lets the codec write. The pieces' shown flags in the engine
 * are shared state: Write changes them for the composite and has to put them back before it
 * returns.
 */
#include "jigsaw-plugin/files/PiecePsdExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr uint32_t kRgbPlanes = 4;  // red, green, blue, alpha
constexpr uint32_t kGlobalAngle = 130;

}  // namespace

PiecePsdExport::Counts PiecePsdExport::CountPieces(JigsawEngine& engine)
{
    // The selected count includes hidden pieces, while the layers depend on the shown ones alone:
    // 3 selected and 10 unselected shown pieces make 4 layers, three of their own and one
    // composite.
    Counts counts;
    counts.pieces = engine.GetPieceCount();
    for (uint32_t i = 0; i < counts.pieces; ++i) {
        const PieceRecord* piece = engine.GetPiece(i);
        if (piece->selected)
            ++counts.selected;
        if (piece->shown) {
            if (piece->selected)
                ++counts.selectedShown;
            else
                ++counts.unselectedShown;
        }
    }
    return counts;
}

PiecePsdExport::Check PiecePsdExport::CheckSelection(JigsawEngine& engine)
{
    const Counts counts = CountPieces(engine);
    if (counts.pieces == 0 || counts.selected == 0)
        return Check::kNothing;
    if (counts.Layers() > kMaxLayers)
        return Check::kTooMany;
    return counts.selectedShown >= kWarnFromPieces ? Check::kWarnAndSave : Check::kSave;
}

PiecePsdExport::PiecePsdExport(JigsawEngine& engine, PlanarImage& preview, const PiecePsdDocument& document,
                               RenderRegion render)
    : m_engine(engine), m_preview(preview), m_document(document), m_render(std::move(render))
{}

bool PiecePsdExport::Write(File& file, ProgressSink* progress)
{
    ClearError();
    m_progress = progress;
    std::vector<uint32_t> listed;
    uint32_t unselected = 0;
    // The list is fixed before anything is hidden, because SetShown changes the very flags tested
    // here. Its order also sets the order and numbering of the piece layers.
    for (uint32_t i = 0; i < m_engine.GetPieceCount(); ++i) {
        const PieceRecord* piece = m_engine.GetPiece(i);
        if (piece->shown && piece->selected)
            listed.push_back(i);
        else if (piece->shown)
            ++unselected;
    }
    // This has to pass before the sides are cast to int16_t below; the limit of 30000 fits that
    // type.
    if (!CanWrite(uint32_t(listed.size()), unselected))
        return false;
    Report(0);

    PsdDocumentInfo info;
    info.width = int16_t(m_document.width);
    info.height = int16_t(m_document.height);
    info.colorMode = kColorModeRgb;
    const double resolution = std::max(m_document.horizontalResolution, m_document.verticalResolution);
    // A resolution that is zero, negative or not finite is replaced by 72.
    info.resolution = std::isfinite(resolution) && resolution > 0 ? resolution : 72.0;
    info.globalAngle = kGlobalAngle;
    // Pointer and size are kept in step: if either is missing, the codec gets null and 0.
    info.iccProfile = m_document.iccProfileSize > 0 ? m_document.iccProfile : nullptr;
    info.iccProfileSize = info.iccProfile ? m_document.iccProfileSize : 0;
    PsdCodec codec;
    codec.SetProgressSink(progress);
    if (!codec.SetOutput(&file) || !codec.SetDocumentInfo(info)) {
        SetError(codec.GetError() ? codec.GetError() : uint16_t(kErrorFileWrite));
        return false;
    }
    Report(2);

    // The composite shows only the pieces that are not exported on their own.
    const bool hide = !listed.empty() && unselected > 0;
    PixelRect hidden;
    if (hide) {
        hidden = SetShown(listed, false);
        if (!hidden.IsEmpty() && m_render)
            m_render(hidden.left, hidden.top, hidden.right, hidden.bottom, false, 2, 50);
    }
    Report(100);

    bool ok = true;
    if (unselected > 0) {
        PsdLayerInfo composite;
        composite.width = int16_t(m_preview.GetWidth());
        composite.height = int16_t(m_preview.GetHeight());
        std::snprintf(composite.name, sizeof composite.name, "%s", "Composite");
        ok = codec.AddImageLayer(composite, m_preview);
    }
    // The call stands before the && so that the piece layers are added even if the composite
    // failed; the earlier failure is still kept in the result.
    ok = AddPieceLayers(codec, listed) && ok;
    Report(100);
    // The piece planes are passed on uncopied, so the pieces must stay alive and unchanged until
    // this call is done.
    if (ok)
        ok = codec.Write();
    Report(100);

    // No return lies between the hiding and this point, so success and failure both restore the
    // pieces. The rectangle from the hiding step covers the same area again, this time with the
    // view refreshed.
    if (hide) {
        SetShown(listed, true);
        if (!hidden.IsEmpty() && m_render)
            m_render(hidden.left, hidden.top, hidden.right, hidden.bottom, true, 0, 100);
    }
    if (!ok)
        SetError(codec.GetError() ? codec.GetError() : uint16_t(kErrorFileWrite));
    return ok;
}

// Refuses what would come out as a damaged or misread file: more layers
// than the format counts, sides beyond its limit (the layer fields would
// wrap), pieces or a preview that are not RGB with alpha.
bool PiecePsdExport::CanWrite(uint32_t pieceLayers, uint32_t unselected)
{
    const uint32_t layers = pieceLayers + (unselected > 0 ? 1 : 0);
    const int32_t w = m_document.width;
    const int32_t h = m_document.height;
    bool fits = layers <= kMaxLayers && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
    // The plane count matters only if pieces get layers of their own, and the preview's format and
    // size only if there is a composite.
    if (fits && pieceLayers > 0)
        fits = m_engine.GetPlaneCount() == kRgbPlanes;
    if (fits && unselected > 0)
        fits = m_preview.GetFormat() == kRgba && m_preview.GetWidth() <= w && m_preview.GetHeight() <= h;
    if (!fits)
        SetError(kErrorUnsupportedImage);
    return fits;
}

PixelRect PiecePsdExport::SetShown(const std::vector<uint32_t>& listed, bool shown)
{
    PixelRect box;
    for (uint32_t index : listed) {
        PieceRecord* piece = m_engine.GetPiece(index);
        // The flag is set before the size test, so a piece with an empty box is hidden and shown
        // too; it just adds nothing to the union.
        piece->shown = shown ? 1 : 0;
        if (piece->Width() <= 0 || piece->Height() <= 0)
            continue;
        // The first usable box starts the union, which keeps the default rectangle out of the min
        // and max. Boxes spanning 10 to 20 and 15 to 40 across give 10 to 40.
        if (box.IsEmpty()) {
            box = piece->box;
            continue;
        }
        box.left = std::min(box.left, piece->box.left);
        box.top = std::min(box.top, piece->box.top);
        box.right = std::max(box.right, piece->box.right);
        box.bottom = std::max(box.bottom, piece->box.bottom);
    }
    return box;
}

bool PiecePsdExport::AddPieceLayers(PsdCodec& codec, const std::vector<uint32_t>& listed)
{
    Report(50);
    // The pieces share the range from 50 to 100 in whole steps: 4 pieces give a step of 12 and
    // reports of 62, 74, 86 and 98. Above 50 pieces the step is 0 and the progress stays at 50
    // until the caller reports 100. The max avoids a division by zero for an empty list.
    const uint32_t step = 50 / std::max<uint32_t>(uint32_t(listed.size()), 1);
    uint8_t last = 50;
    for (uint32_t k = 1; k <= listed.size(); ++k) {
        const uint8_t percent = uint8_t(std::min<uint32_t>(50 + step * k, 100));
        if (percent != last) {
            Report(percent);
            last = percent;
        }
        const uint32_t index = listed[k - 1];
        const PieceRecord* piece = m_engine.GetPiece(index);
        // A box outside the document would not fit the layer's fields.
        if (piece->box.left < 0 || piece->box.top < 0 || piece->box.right > m_document.width ||
            piece->box.bottom > m_document.height || piece->Width() < 0 || piece->Height() < 0) {
            // Write takes its error code from the codec, so the refusal is recorded there and not
            // on this object.
            codec.SetError(kErrorUnsupportedImage);
            return false;
        }
        PsdLayerInfo layer;
        layer.left = int16_t(piece->box.left);
        layer.top = int16_t(piece->box.top);
        layer.width = int16_t(piece->Width());
        layer.height = int16_t(piece->Height());
        // The rendered opacity counts only while it is enabled; otherwise the layer is fully
        // opaque at 255.
        layer.opacity = piece->rendered.opacity.enabled ? piece->rendered.opacity.opacity : uint8_t(255);
        // k counts from 1 and the piece index from 0, so the first layer may read "Layer 1, Piece
        // 0".
        std::snprintf(layer.name, sizeof layer.name, "Layer %u, Piece %u", unsigned(k), unsigned(index));
        const uint8_t* planes[5] = {piece->imagePlanes[0], piece->imagePlanes[1], piece->imagePlanes[2],
                                    piece->imagePlanes[3], nullptr};
        if (!codec.AddLayer(layer, planes, piece->Width()))
            return false;
    }
    return true;
}

void PiecePsdExport::Report(uint8_t percent)
{
    if (m_progress)
        m_progress->OnProgress(percent, m_progress->GetUserValue());
}
