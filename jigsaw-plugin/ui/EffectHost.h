#pragma once
#include <cstdint>

#include "framework/base/UInt32Array.h"

class JigsawEngine;
class JigsawFilter;

// What an effect window needs of the window that opened it: the pieces and
// their effect blocks, the document's mode and backdrop colours, the piece
// the user last clicked, and the re-rendering of pieces into the main
// preview. The main window provides it; tests may give a stand-in.
class EffectHost {
public:
    virtual ~EffectHost() = default;

    virtual JigsawFilter* GetEffectFilter() = 0;
    virtual JigsawEngine* GetEffectEngine() = 0;
    // 0 greyscale, 1 RGB, 2 CMYK.
    virtual uint8_t GetEffectImageMode() const = 0;
    // The two colours of the transparency backdrop (0xAABBGGRR).
    virtual void GetCheckerColors(uint32_t& first, uint32_t& second) const = 0;
    // The piece the user last clicked, -1 when none.
    virtual int32_t GetAnchorPiece() const = 0;
    // Set while a rendering of pieces runs (it may pump messages).
    virtual bool IsRenderBusy() const = 0;
    // Renders the listed pieces whose current blocks differ from their
    // rendered ones and composes them into the preview; with pump set it
    // dispatches messages between pieces, and a request made meanwhile
    // restarts it.
    virtual bool RenderPieces(const UInt32Array& pieces, bool pump) = 0;
    // The effect window has closed: the host's controls come back.
    virtual void EnableAfterEffect() = 0;
    // An accelerator of the host's view (zoom, extras) pressed in the
    // effect window.
    virtual bool ForwardAccelerator(int32_t id) = 0;
};
