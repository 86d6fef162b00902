/*
 * Draws the curled sheet at preview scale from a parameter block and two side images. SetPage
 * comes first: it drops the mesh, so the next Render builds a new one. Render updates the fold,
 * rebuilds and places the mesh when needed, clears the target and passes a request to the model.
 * The page offset is stored at each rebuild and holds for the renders in between.
 */
#include "curl-plugin/ui/PreviewRenderer.h"

#include "curl-plugin/engine/MeshRenderRequest.h"
#include "framework/imaging/PlanarImage.h"

namespace {

void ColorBytes(uint32_t colour, uint8_t bytes[3])
{
    // Lowest byte first, the top byte dropped: 0x00112233 gives 0x33, 0x22, 0x11.
    bytes[0] = static_cast<uint8_t>(colour);
    bytes[1] = static_cast<uint8_t>(colour >> 8);
    bytes[2] = static_cast<uint8_t>(colour >> 16);
}

}  // namespace

void PreviewRenderer::SetPage(int32_t width, int32_t height)
{
    m_pageWidth = width;
    m_pageHeight = height;
    m_model.SetPageRect(0, 0, width, height);
    m_meshBuilt = false;
}

bool PreviewRenderer::SeedFold(const CurlParams& p)
{
    return m_model.AddFold(p.level, p.angle, p.radius, p.obliquity, p.foldAngle, p.torsion, p.fixedCurlArc);
}

bool PreviewRenderer::Render(const CurlParams& params, const Job& job, Outcome& outcome)
{
    outcome = Outcome{};
    const CurlFold fold = params.GetFold();
    uint8_t changed = 0;
    if (!m_model.UpdateFold(fold.level, fold.angle, fold.radius, fold.obliquity, fold.curveAngle,
                            fold.torsionComplement, fold.noArcLimit, changed))
        return false;
    // A failed build leaves m_meshBuilt false, so the next call tries again even with an unchanged
    // fold. Placement uses the target's size but is redone only here; a target of another size
    // needs SetPage first.
    if (changed != 0 || !m_meshBuilt) {
        m_meshBuilt = m_model.BuildMesh();
        const float w = static_cast<float>(job.target->GetWidth());
        const float h = static_cast<float>(job.target->GetHeight());
        // Centred to start with: a 100 wide page in a 200 wide target starts at 50, with limits 3
        // and 197.
        m_model.PlaceWithin((w - m_pageWidth) / 2, (h - m_pageHeight) / 2, kMargin, kMargin, w - kMargin, h - kMargin,
                            &m_offsetX, &m_offsetY);
        outcome.meshRebuilt = true;
    }
    job.target->Fill(kTransparentWhite, kAllPlanes);
    // A fold the engine cannot build shows as an empty preview.
    outcome.rendered = m_meshBuilt && Draw(params, job);
    return true;
}

bool PreviewRenderer::Draw(const CurlParams& params, const Job& job)
{
    PlanarImage& target = *job.target;
    uint8_t frontColor[3];
    uint8_t backColor[3];
    ColorBytes(job.frontColor, frontColor);
    ColorBytes(job.backColor, backColor);
    MeshRenderRequest request;
    request.shading = params.shading;
    request.factor = job.factor;
    request.channels = 4;
    for (int p = 0; p < 3; ++p) {
        request.output[p] = target.GetPlane(p);
        request.front.planes[p] = job.frontSide->GetPlane(p);
        request.back.planes[p] = job.backSide->GetPlane(p);
    }
    request.outputAlpha = target.GetPlane(3);
    request.outputStride = target.GetWidth();
    request.outputWidth = target.GetWidth();
    request.outputHeight = target.GetHeight();
    request.front.solid = job.frontSolid ? 1 : 0;
    request.front.solidColor = frontColor;
    request.back.solid = job.backSolid ? 1 : 0;
    request.back.solidColor = backColor;
    // The front's alpha, stride and size serve both sides, so the back image must have the same
    // dimensions.
    request.textureAlpha = job.frontSide->GetPlane(3);
    request.textureStride = job.frontSide->GetWidth();
    request.textureWidth = job.frontSide->GetWidth();
    request.textureHeight = job.frontSide->GetHeight();
    request.clipLeft = kMargin;
    request.clipTop = kMargin;
    request.clipRight = target.GetWidth() - kMargin;
    request.clipBottom = target.GetHeight() - kMargin;
    m_model.SetProgressSink(job.progress);
    const bool ok = m_model.Render(request);
    // The sink belongs to the caller and the model outlives the job, so the pointer is not kept.
    m_model.SetProgressSink(nullptr);
    return ok;
}
