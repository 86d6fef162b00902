#include <algorithm>
#include <cstring>

#include "framework/base/Arith.h"
#include "jigsaw-plugin/engine/JigsawEngine.h"

namespace {

constexpr double kMinKnifeLengthSquared = 1e-7;
constexpr double kFlattenTolerance = 2.0;

}  // namespace

void JigsawEngine::StepProgress(double percent, double from, double to)
{
    if (m_progress == nullptr) {
        return;
    }
    const int32_t value = TruncToInt(from + (to - from) * percent * 0.01);
    const auto reported = uint8_t(std::clamp(value, 0, 255));
    if (reported != m_progress->GetLastPercent()) {
        m_progress->OnProgress(reported, m_progress->GetUserValue());
    }
}

uint8_t JigsawEngine::SubRange(uint8_t from, uint8_t to, double percent)
{
    return uint8_t(std::clamp(TruncToInt(from + (double(to) - from) * percent * 0.01), 0, 255));
}

// Cancellation is asked at the start, after clearing, and in the knife loop
// whenever the loop's own percentage moves to a new whole percent (about a
// hundred times a run, however narrow the caller's range).
bool JigsawEngine::RasterizeKnives(int32_t width, int32_t height, uint8_t* buffer, int32_t stride, uint8_t progressFrom,
                                   uint8_t progressTo)
{
    if (buffer == nullptr || width <= 0 || height <= 0 || stride <= 0) {
        return false;
    }
    StepProgress(0, progressFrom, progressTo);
    if (Cancelled()) {
        return false;
    }
    std::memset(buffer, 0, size_t(height) * size_t(stride));
    if (Cancelled()) {
        return false;
    }
    StepProgress(5, progressFrom, progressTo);
    if (!m_canvas.AttachBuffer(buffer, stride, width, height)) {
        return false;
    }
    m_canvas.SetClipRect(kUnsetCoord, kUnsetCoord, kUnsetCoord, kUnsetCoord);
    const size_t knives = m_verticalKnives.size() + m_horizontalKnives.size();
    const double step = knives == 0 ? 0.0 : 95.0 / double(knives);
    double p = 5.0;
    const auto advance = [&]() {
        const int32_t before = TruncToInt(p);
        p += step;
        if (TruncToInt(p) == before) {
            return true;
        }
        StepProgress(p, progressFrom, progressTo);
        return !Cancelled();
    };
    const uint32_t a = m_verticalCount;
    const uint32_t b = m_horizontalCount;
    for (uint32_t r = 0; r <= b; ++r) {
        for (uint32_t i = 0; i < a; ++i) {
            double x0, y0, x1, y1;
            KnotPosition(i + 1, r, width, height, x0, y0);
            KnotPosition(i + 1, r + 1, width, height, x1, y1);
            BuildKnifeCurve(&m_verticalKnives[r * a + i], x0, y0, x1, y1);
            if (!advance()) {
                return false;
            }
        }
    }
    for (uint32_t r = 0; r < b; ++r) {
        for (uint32_t c = 0; c <= a; ++c) {
            double x0, y0, x1, y1;
            KnotPosition(c, r + 1, width, height, x0, y0);
            KnotPosition(c + 1, r + 1, width, height, x1, y1);
            BuildKnifeCurve(&m_horizontalKnives[r * (a + 1) + c], x0, y0, x1, y1);
            if (!advance()) {
                return false;
            }
        }
    }
    StepProgress(100, progressFrom, progressTo);
    return true;
}

void JigsawEngine::BuildKnifeCurve(const KnifeCurve* knife, double x0, double y0, double x1, double y1)
{
    if (knife == nullptr || knife->count == KnifeCurve::kHidden) {
        return;
    }
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    if (!(dx * dx + dy * dy >= kMinKnifeLengthSquared)) {
        return;
    }
    const double width = m_knifeThickness == 0 ? 1.0 : double(m_knifeThickness);
    const int32_t count = std::clamp(knife->count, 0, KnifeCurve::kMaxAnchors);
    m_canvas.SetSmooth(m_antiAliasing != 0);
    m_canvas.SetDrawValue(255);
    if (count == 0) {
        m_canvas.DrawSegment(x0, y0, x1, y1, width, 1, 1, 1);
        return;
    }
    m_curveAnchors[0] = CurveAnchor{x0, y0, 0.0f};
    for (int32_t j = 0; j < count; ++j) {
        CurveAnchor& anchor = m_curveAnchors[j + 1];
        Geometry2D::OffsetAlong(x0, y0, x1, y1, knife->h[j], knife->u[j], anchor.x, anchor.y);
        anchor.tension = knife->s[j];
    }
    m_curveAnchors[count + 1] = CurveAnchor{x1, y1, 0.0f};
    if (!m_geometry.FlattenCurve(m_curveAnchors, count + 2, kFlattenTolerance, m_curvePoints, m_curvePointCount,
                                 nullptr)) {
        return;
    }
    m_canvas.DrawPolyline(reinterpret_cast<const double*>(m_curvePoints.GetData()), m_curvePointCount, width, 1, 1, 1,
                          std::max(width * 0.25, 1.0));
}
