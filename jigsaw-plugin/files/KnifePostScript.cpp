/*
 * Builds a PostScript drawing of knives entirely in memory, then writes it to a file in one go.
 * BuildShape and BuildLayout each turn their knives into curve points with PlaceAnchors, which
 * fills the shared m_anchors, and AppendPath must follow before the next knife overwrites them.
 * Header, paths and trailer are appended to m_text in file order, and a text that could not be
 * held is noticed through IsGood. The two formats share all geometry and differ in operators, line
 * ends and prolog. The static writers use a fresh object for each file.
 */
#include "jigsaw-plugin/files/KnifePostScript.h"

#include <algorithm>
#include <cmath>

namespace {

// Used just for measuring the bounding box; the drawn path keeps its true curves.
constexpr double kFlattenTolerance = 2.0;
constexpr double kShapeMargin = 4.0;
constexpr double kShapeLineWidth = 2.0;

const char* const kIllustratorProlog =
    "%%DocumentNeededResources: procset Adobe_packedarray 2.0 0\r"
    "%%+ procset Adobe_cshow 1.1 0\r"
    "%%+ procset Adobe_customcolor 1.0 0\r"
    "%%+ procset Adobe_pattern_AI3 1.0 0\r"
    "%%+ procset Adobe_Illustrator_AI3 1.0 1\r"
    "%%DocumentProcessColors: Black\r"
    "%%EndComments\r"
    "%%BeginProlog\r"
    "%%IncludeResource: procset Adobe_packedarray 2.0 0\r"
    "%%IncludeResource: procset Adobe_cshow 1.1 0\r"
    "%%IncludeResource: procset Adobe_customcolor 1.0 0\r"
    "%%IncludeResource: procset Adobe_pattern_AI3 1.0 0\r"
    "%%IncludeResource: procset Adobe_Illustrator_AI3 1.0 1\r"
    "%%EndProlog\r"
    "%%BeginSetup\r"
    "Adobe_packedarray /initialize get exec\r"
    "Adobe_cshow /initialize get exec\r"
    "Adobe_customcolor /initialize get exec\r"
    "Adobe_pattern_AI3 /initialize get exec\r"
    "Adobe_Illustrator_AI3 /initialize get exec\r"
    "%%EndSetup\r";

// Ends the procsets in the reverse of the order in which the setup section starts them.
const char* const kIllustratorTrailer =
    "%%PageTrailer\r"
    "gsave annotatepage grestore showpage\r"
    "%%Trailer\r"
    "Adobe_Illustrator_AI3 /terminate get exec\r"
    "Adobe_pattern_AI3 /terminate get exec\r"
    "Adobe_customcolor /terminate get exec\r"
    "Adobe_cshow /terminate get exec\r"
    "Adobe_packedarray /terminate get exec\r"
    "%%EOF\r";

}  // namespace

// The box's lower left corner is always 0 0, so callers shift or scale their coordinates to suit
// and pass only the size.
void KnifePostScript::AppendHeader(Format format, double width, double height)
{
    const double box[2] = {width, height};
    if (format == Format::kEps) {
        m_text.Append("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Tarnell Varnix 2.0\n%%BoundingBox: 0 0 ");
        m_text.AppendNumbers(box, 2, "\n%%LanguageLevel: 2\n%%Pages: 1\n%%DocumentData: Clean7Bit\n");
        return;
    }
    m_text.Append("%!PS-Adobe-3.0\r%%Creator: Tarnell Varnix 2.0\r%%BoundingBox: 0 0 ");
    m_text.AppendNumbers(box, 2, "\r%%AI3_TemplateBox: 0 0 ");
    m_text.AppendNumbers(box, 2, "\r");
    m_text.Append(kIllustratorProlog);
}

void KnifePostScript::AppendTrailer(Format format)
{
    m_text.Append(format == Format::kEps ? "%%EOF\n" : kIllustratorTrailer);
}

// Adds both ends of the knife, with tension 0, around the count anchors, so count may be at most
// KnifeSegment::kMaxAnchors for m_anchors to hold them.
int32_t KnifePostScript::PlaceAnchors(double x0, double y0, double x1, double y1, const double* u, const double* h,
                                      const float* s, int32_t count)
{
    m_anchors[0] = CurveAnchor{x0, y0, 0.0f};
    for (int32_t j = 0; j < count; ++j) {
        CurveAnchor& anchor = m_anchors[j + 1];
        // A knife whose ends coincide has all its anchors there.
        if (!Geometry2D::OffsetAlong(x0, y0, x1, y1, h[j], u[j], anchor.x, anchor.y)) {
            anchor.x = x0;
            anchor.y = y0;
        }
        anchor.tension = s[j];
    }
    m_anchors[count + 1] = CurveAnchor{x1, y1, 0.0f};
    return count + 2;
}

// Uses the first `points` entries of m_anchors, so PlaceAnchors must have run for this knife.
bool KnifePostScript::AppendPath(int32_t points, double lineWidth, double shiftX, double shiftY, Format format)
{
    const bool eps = format == Format::kEps;
    // Illustrator sets width, caps, joins and colour before the path. The EPS branch sets them
    // after it, which works because stroke reads them only when it runs.
    if (!eps) {
        m_text.AppendNumbers(&lineWidth, 1, " w\r1 J\r1 j\r1.00 1.00 1.00 1.00 K\r");
    }
    const double start[2] = {m_anchors[0].x - shiftX, m_anchors[0].y - shiftY};
    m_text.Append(eps ? "newpath\n" : "");
    m_text.AppendNumbers(start, 2, eps ? " moveto\n" : " m\r");
    // Two points mean a knife without anchors: a straight line that needs no control points.
    if (points == 2) {
        const double end[2] = {m_anchors[1].x - shiftX, m_anchors[1].y - shiftY};
        m_text.AppendNumbers(end, 2, eps ? " lineto\n" : " L\r");
    } else {
        int32_t count = 0;
        // Each span needs two control points, so 3 points must give 4. Any other number would make
        // the loop below read wrong or missing values.
        if (!m_geometry.SmoothControlPoints(m_anchors, points, m_controls, count) || count != 2 * (points - 1)) {
            return false;
        }
        const auto* controls = reinterpret_cast<const double*>(m_controls.GetData());
        for (int32_t i = 0; i + 1 < points; ++i) {
            // Two control points are four doubles: span 1 reads doubles 4 to 7 and ends at anchor
            // 2.
            const double* c = controls + 4 * i;
            const CurveAnchor& end = m_anchors[i + 1];
            const double span[6] = {c[0] - shiftX, c[1] - shiftY,  c[2] - shiftX,
                                    c[3] - shiftY, end.x - shiftX, end.y - shiftY};
            m_text.AppendNumbers(span, 6, eps ? " curveto\n" : " c\r");
        }
    }
    if (eps) {
        m_text.AppendNumbers(&lineWidth, 1, " setlinewidth 1 setlinecap 1 setlinejoin\nstroke\n");
    } else {
        m_text.Append("S\r");
    }
    return m_text.IsGood();
}

bool KnifePostScript::BuildShape(const KnifeShape& shape, Format format)
{
    m_text.Clear();
    // The knife's start (U = 0) lies at the top of the drawing.
    const int32_t n = std::min<int32_t>(shape.count, KnifeShape::kMaxAnchors);
    double u[KnifeShape::kMaxAnchors], h[KnifeShape::kMaxAnchors];
    float s[KnifeShape::kMaxAnchors];
    for (int32_t j = 0; j < n; ++j) {
        // Mirroring U also reverses the order, so the anchors are read backwards: U 0.2 and 0.6
        // become 0.4 and 0.8, still rising from the bottom end.
        const int32_t source = n - 1 - j;
        u[j] = 1.0 - shape.points[source].u;
        h[j] = shape.points[source].h;
        s[j] = float(shape.s[source]);
    }
    const int32_t points = PlaceAnchors(0.0, 0.0, 0.0, kShapeLength, u, h, s, n);
    // Starting from zero adds nothing foreign to the box, since the knife's first end lies at 0,
    // 0.
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    const auto takeIn = [&](double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    if (n == 0) {
        takeIn(m_anchors[0].x, m_anchors[0].y);
        takeIn(m_anchors[1].x, m_anchors[1].y);
    } else {
        // A curve can bulge beyond its anchors, so the flattened outline is measured instead of
        // the anchors.
        int32_t count = 0;
        if (!m_geometry.FlattenCurve(m_anchors, points, kFlattenTolerance, m_outline, count, nullptr)) {
            return false;
        }
        const auto* outline = reinterpret_cast<const double*>(m_outline.GetData());
        for (int32_t i = 0; i < count; ++i) {
            takeIn(outline[2 * i], outline[2 * i + 1]);
        }
    }
    minX -= kShapeMargin;
    minY -= kShapeMargin;
    // A straight knife spans x 0 to 0 and y 0 to 144. The margin makes the box 8 x 152, and the
    // shift of -4 draws the line from 4, 4 to 4, 148.
    AppendHeader(format, maxX + kShapeMargin - minX, maxY + kShapeMargin - minY);
    if (!AppendPath(points, kShapeLineWidth, minX, minY, format)) {
        return false;
    }
    AppendTrailer(format);
    return m_text.IsGood();
}

bool KnifePostScript::AppendLayoutKnife(const KnifeSegment& knife, double knob, double x0, double y0, double x1,
                                        double y1, double lineWidth, Format format)
{
    // y points up here, so the side a knife's H lies on turns over.
    const int32_t n = int32_t(std::min<uint32_t>(knife.anchorCount, KnifeSegment::kMaxAnchors));
    // The centre of the knob scaling has to be mirrored along with the anchors.
    const double mean = knife.flipU ? 1.0 - double(knife.meanU) : double(knife.meanU);
    double u[KnifeSegment::kMaxAnchors], h[KnifeSegment::kMaxAnchors];
    float s[KnifeSegment::kMaxAnchors];
    for (int32_t j = 0; j < n; ++j) {
        const int32_t source = knife.flipU ? n - 1 - j : j;
        u[j] = knife.flipU ? 1.0 - double(knife.u[source]) : double(knife.u[source]);
        h[j] = knife.flipH ? double(knife.h[source]) : -double(knife.h[source]);
        // Scales the knob about its mean U: with mean 0.5 and knob 1.5, an anchor at U 0.4 and H
        // 0.1 moves to 0.35 and 0.15. The ends of the knife stay put.
        if (knob != 1.0) {
            h[j] = knob * h[j];
            u[j] = mean + knob * (u[j] - mean);
        }
        s[j] = knife.s[source];
    }
    return AppendPath(PlaceAnchors(x0, y0, x1, y1, u, h, s, n), lineWidth, 0.0, 0.0, format);
}

KnifePostScript::Result KnifePostScript::BuildLayout(const KnifeLayout& layout, int32_t width, int32_t height,
                                                     double resolution, Format format, ProgressSink* progress)
{
    m_text.Clear();
    // Written as a negation so that NaN is caught here too; infinity is turned away by the next
    // check.
    if (!(resolution > 0.0)) {
        return Result::kNoResolution;
    }
    const uint32_t a = layout.vLineCount;
    const uint32_t b = layout.hLineCount;
    // The loops below compute their indexes from the line counts, so the segment arrays must have
    // exactly the matching sizes.
    if (!std::isfinite(resolution) || width <= 0 || height <= 0 || a > KnifeLayout::kMaxLines ||
        b > KnifeLayout::kMaxLines || layout.vSegments.size() != KnifeLayout::VerticalCount(a, b) ||
        layout.hSegments.size() != KnifeLayout::HorizontalCount(a, b)) {
        return Result::kFailed;
    }
    // At 300 dots per inch a pixel is 0.24 points, so 1500 pixels become 360 points.
    const double scale = 72.0 / resolution;
    const double wp = width * scale;
    const double hp = height * scale;
    // A thickness of 0 is drawn as one pixel.
    const double lineWidth = std::max<uint32_t>(layout.knifeThickness, 1) * scale;
    const double knob = layout.knobSize == 100 ? 1.0 : layout.knobSize / 100.0;
    const auto isSelected = [](const KnifeSegment& knife) { return knife.selected != 0; };
    const bool onlySelected = std::any_of(layout.vSegments.begin(), layout.vSegments.end(), isSelected) ||
                              std::any_of(layout.hSegments.begin(), layout.hSegments.end(), isSelected);
    AppendHeader(format, wp, hp);

    const size_t total = layout.vSegments.size() + layout.hSegments.size();
    const double step = total == 0 ? 0.0 : 100.0 / double(total);
    double percent = 0.0;
    bool ok = true;
    // After a failure the remaining knives add no text but still advance the progress. The sink is
    // called only when the whole percent changes, so a large layout does not flood it.
    const auto visit = [&](const KnifeSegment& knife, uint32_t c0, uint32_t r0, uint32_t c1, uint32_t r1) {
        if (ok && !knife.hidden && (!onlySelected || knife.selected)) {
            double x0, y0, x1, y1;
            layout.KnotPosition(c0, r0, wp, hp, x0, y0);
            layout.KnotPosition(c1, r1, wp, hp, x1, y1);
            // Knots are measured from the top of the image and PostScript from the bottom, hence
            // hp - y.
            ok = AppendLayoutKnife(knife, knob, x0, hp - y0, x1, hp - y1, lineWidth, format);
        }
        const int32_t before = int32_t(percent);
        percent += step;
        if (progress != nullptr && int32_t(percent) != before) {
            progress->OnProgress(uint8_t(std::clamp(int32_t(percent), 0, 100)), progress->GetUserValue());
        }
    };
    for (uint32_t j = 0; j <= b; ++j) {
        for (uint32_t i = 1; i <= a; ++i) {
            visit(layout.vSegments[j * a + i - 1], i, j, i, j + 1);
        }
    }
    for (uint32_t j = 1; j <= b; ++j) {
        for (uint32_t c = 0; c <= a; ++c) {
            visit(layout.hSegments[(j - 1) * (a + 1) + c], c, j, c + 1, j);
        }
    }
    AppendTrailer(format);
    return ok && m_text.IsGood() ? Result::kOk : Result::kFailed;
}

// A text that is not good is never written, not even in part.
bool KnifePostScript::WriteText(File& file)
{
    const int32_t length = int32_t(m_text.GetLength());
    return m_text.IsGood() && file.Write(m_text.GetData(), length) == length;
}

bool KnifePostScript::WriteShape(File& file, const KnifeShape& shape, Format format)
{
    KnifePostScript writer;
    return writer.BuildShape(shape, format) && writer.WriteText(file);
}

KnifePostScript::Result KnifePostScript::WriteLayout(File& file, const KnifeLayout& layout, int32_t width,
                                                     int32_t height, double resolution, Format format,
                                                     ProgressSink* progress)
{
    // The file is first touched after a successful build, so a refused layout writes nothing to
    // it.
    KnifePostScript writer;
    const Result result = writer.BuildLayout(layout, width, height, resolution, format, progress);
    if (result != Result::kOk) {
        return result;
    }
    return writer.WriteText(file) ? Result::kOk : Result::kFailed;
}

const char* KnifePostScript::MessageFor(Result result)
{
    return result == Result::kFailed ? kWriteFailedText : nullptr;
}
