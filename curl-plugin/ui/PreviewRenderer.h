#pragma once
#include <cstdint>

#include "curl-plugin/CurlParams.h"
#include "curl-plugin/engine/CurlModel.h"
#include "framework/base/BaseObject.h"

class PlanarImage;
class ProgressSink;

// The preview's one geometry model and its renders: the mesh follows the
// parameter block and is rebuilt only when one of the fold's values changed;
// each render draws the sheet from the preview's side images into a
// transparent RGBA image the size of the preview.
class PreviewRenderer : public BaseObject {
public:
    // What a render is drawn from and into.
    struct Job {
        PlanarImage* target = nullptr;  // RGBA, the preview's size
        uint8_t factor = 1;  // supersampling
        ProgressSink* progress = nullptr;  // null: no reports, no cancel polls
        PlanarImage* frontSide = nullptr;  // page-sized RGBA; the front's alpha is the sheet's
        PlanarImage* backSide = nullptr;
        uint32_t frontColor = 0;  // 0xAABBGGRR, used when the side is solid
        uint32_t backColor = 0;
        bool frontSolid = false;
        bool backSolid = false;
    };

    struct Outcome {
        bool meshRebuilt = false;  // the page moved: the backdrop must follow
        bool rendered = false;
    };

    // The page at preview size; the folds are discarded.
    void SetPage(int32_t width, int32_t height);
    // The block's fold as stored, before the conversions a render applies, so
    // that the first render finds a change and builds the mesh.
    [[nodiscard]] bool SeedFold(const CurlParams& params);
    // False only when the fold cannot be updated.
    [[nodiscard]] bool Render(const CurlParams& params, const Job& job, Outcome& outcome);

    float GetPageOffsetX() const { return m_offsetX; }
    float GetPageOffsetY() const { return m_offsetY; }

    static constexpr int32_t kMargin = 3;

private:
    [[nodiscard]] bool Draw(const CurlParams& params, const Job& job);

    CurlModel m_model;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    bool m_meshBuilt = false;
};
