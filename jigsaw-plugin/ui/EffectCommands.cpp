/*
 * Prepares effect changes on puzzle pieces without rendering them. Each piece carries two sets of
 * effect blocks: the rendered set describes the image it has now, the current set what the next
 * rendering should use. Commands pick their pieces with Targets, Switch and Reset alter the
 * current set, and NeedsRender compares the two sets to tell whether the image is out of date. The
 * rendered set is read as the truth about the picture; Reset alone writes to it, and only for
 * pieces that were hidden.
 */
#include "jigsaw-plugin/ui/EffectCommands.h"

#include "framework/host/HostImageInfo.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"
#include "jigsaw-plugin/engine/PieceRecord.h"

namespace {

// Compares the three colour channels only; a difference in anything else a HostColor holds does
// not count as a change.
bool SameRgb(const HostColor& a, const HostColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Returns a reference so that Switch can both test and set the flag through it. The default shares
// the opacity case, which gives every path something to return.
uint8_t& EnableFlag(EffectBlocks& b, EffectType effect)
{
    switch (effect) {
    case kEffectBlur: return b.blur.enabled;
    case kEffectBevel: return b.bevel.enabled;
    case kEffectHsl: return b.hsl.enabled;
    case kEffectColorOverlay: return b.overlay.enabled;
    case kEffectBrightnessContrast: return b.brightnessContrast.enabled;
    case kEffectMotionBlur: return b.motionBlur.enabled;
    case kEffectOpacity:
    default: return b.opacity.enabled;
    }
}

// The current block of one effect set from the rendered one.
void CopyBlock(EffectBlocks& to, const EffectBlocks& from, EffectType effect)
{
    switch (effect) {
    case kEffectBlur: to.blur = from.blur; break;
    case kEffectBevel: to.bevel = from.bevel; break;
    case kEffectHsl: to.hsl = from.hsl; break;
    case kEffectColorOverlay: to.overlay = from.overlay; break;
    case kEffectBrightnessContrast: to.brightnessContrast = from.brightnessContrast; break;
    case kEffectMotionBlur: to.motionBlur = from.motionBlur; break;
    case kEffectOpacity: to.opacity = from.opacity; break;
    }
}

}  // namespace

uint8_t EffectCommands::Flags(const EffectBlocks& b)
{
    uint8_t flags = 0;
    flags |= b.blur.enabled ? EffectMask(kEffectBlur) : 0;
    flags |= b.bevel.enabled ? EffectMask(kEffectBevel) : 0;
    flags |= b.hsl.enabled ? EffectMask(kEffectHsl) : 0;
    flags |= b.overlay.enabled ? EffectMask(kEffectColorOverlay) : 0;
    flags |= b.brightnessContrast.enabled ? EffectMask(kEffectBrightnessContrast) : 0;
    flags |= b.motionBlur.enabled ? EffectMask(kEffectMotionBlur) : 0;
    flags |= b.opacity.enabled ? EffectMask(kEffectOpacity) : 0;
    return flags;
}

// For each effect a differing enabled flag is enough, while parameters count only if the effect is
// on. With blur off in both sets, radius 3 against 8 gives false, because neither shows in the
// image.
bool EffectCommands::NeedsRender(const PieceRecord& piece, uint8_t imageMode)
{
    const EffectBlocks& r = piece.rendered;
    const EffectBlocks& c = piece.current;
    if (r.opacity.enabled != c.opacity.enabled || (c.opacity.enabled && r.opacity.opacity != c.opacity.opacity))
        return true;
    if (r.overlay.enabled != c.overlay.enabled ||
        (c.overlay.enabled && (r.overlay.opacity != c.overlay.opacity || !SameRgb(r.overlay.color, c.overlay.color))))
        return true;
    // In other image modes the whole block is passed over, its enabled flag included.
    if (imageMode == kHostColorRgb &&
        (r.hsl.enabled != c.hsl.enabled ||
         (c.hsl.enabled &&
          (r.hsl.hue != c.hsl.hue || r.hsl.saturation != c.hsl.saturation || r.hsl.lightness != c.hsl.lightness))))
        return true;
    if (r.blur.enabled != c.blur.enabled || (c.blur.enabled && r.blur.radius != c.blur.radius))
        return true;
    const BrightnessContrastParams& rb = r.brightnessContrast;
    const BrightnessContrastParams& cb = c.brightnessContrast;
    if (rb.enabled != cb.enabled || (cb.enabled && (rb.brightness != cb.brightness || rb.contrast != cb.contrast)))
        return true;
    const MotionBlurParams& rm = r.motionBlur;
    const MotionBlurParams& cm = c.motionBlur;
    if (rm.enabled != cm.enabled || (cm.enabled && (rm.radius != cm.radius || rm.angle != cm.angle)))
        return true;
    const BevelParams& rv = r.bevel;
    const BevelParams& cv = c.bevel;
    if (rv.enabled != cv.enabled)
        return true;
    return cv.enabled && (rv.size != cv.size || rv.depth != cv.depth || rv.soften != cv.soften ||
                          rv.lightX != cv.lightX || rv.lightY != cv.lightY || rv.lightZ != cv.lightZ ||
                          rv.highlightOpacity != cv.highlightOpacity || rv.shadowOpacity != cv.shadowOpacity ||
                          !SameRgb(rv.highlight, cv.highlight) || !SameRgb(rv.shadow, cv.shadow));
}

// Candidates must be valid piece indexes, as they are dereferenced unchecked. The changed list is
// appended to, not cleared, so results of several calls can be gathered in it.
void EffectCommands::Switch(JigsawEngine& engine, const std::vector<uint32_t>& candidates, EffectType effect,
                            uint8_t state, std::vector<uint32_t>& changed)
{
    for (uint32_t i : candidates) {
        PieceRecord& piece = *engine.GetPiece(i);
        // Compared as a number with the rendered flag, not the current one. A skipped piece keeps
        // its current block, even one that holds pending edits.
        if (EnableFlag(piece.rendered, effect) == state)
            continue;
        // Drops edits of this effect that were not rendered yet and leaves the other effects'
        // current blocks alone. The copy has to precede the flag, or it would overwrite the new
        // state.
        CopyBlock(piece.current, piece.rendered, effect);
        EnableFlag(piece.current, effect) = state;
        changed.push_back(i);
    }
}

// Fills the list in ascending index order. It comes back empty only when the engine has no pieces.
void EffectCommands::Targets(JigsawEngine& engine, std::vector<uint32_t>& out)
{
    out.clear();
    const uint32_t count = engine.GetPieceCount();
    for (uint32_t i = 0; i < count; ++i)
        if (engine.GetPiece(i)->selected)
            out.push_back(i);
    if (out.empty())
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(i);
}

uint8_t EffectCommands::PieceFlags(JigsawEngine& engine, int32_t index)
{
    if (engine.GetPieceCount() == 0)
        return 0;
    if (index >= 0) {
        const PieceRecord* piece = engine.GetPiece(uint32_t(index));
        return piece != nullptr ? Flags(piece->rendered) : 0;
    }
    std::vector<uint32_t> targets;
    Targets(engine, targets);
    uint8_t flags = 0;
    // A bit means that at least one target shows the effect: one piece with blur and another with
    // bevel give both bits.
    for (uint32_t i : targets)
        flags |= Flags(engine.GetPiece(i)->rendered);
    return flags;
}

// Unlike Targets, this does not fall back to all pieces when nothing is selected, so callers must
// handle null. The record returned is the engine's own, not a copy.
const PieceRecord* EffectCommands::CopySource(JigsawEngine& engine, int32_t index)
{
    if (index >= 0)
        return engine.GetPiece(uint32_t(index));
    for (uint32_t i = 0; i < engine.GetPieceCount(); ++i)
        if (engine.GetPiece(i)->selected)
            return engine.GetPiece(i);
    return nullptr;
}

void EffectCommands::Reset(JigsawEngine& engine, const std::vector<uint32_t>& targets)
{
    for (uint32_t i : targets) {
        PieceRecord* piece = engine.GetPiece(i);
        // Replaces every current block at once, pending edits included. The rendered set stays, so
        // NeedsRender can still tell whether the image differs from the defaults.
        piece->current = engine.DefaultBlocks();
        if (!piece->shown) {
            piece->shown = 1;
            // A hidden piece may already have been rendered with the defaults, and the two sets
            // would then match. Clearing this flag makes them differ when the default bevel is on,
            // so NeedsRender returns true.
            piece->rendered.bevel.enabled = 0;
        }
    }
}
