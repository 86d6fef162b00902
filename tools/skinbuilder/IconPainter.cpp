/*
 * Draws small named icons and the two logos as filled vector shapes, scaled from a centre and a
 * size. Draw picks the icon by name and derives its measures from the size, with lower limits that
 * keep strokes visible when small. Arrow serves several icons, and PieceOutline is shared by the
 * piece icon, the piece logo and PieceShape. Colours come from the caller's paint for icons and
 * from the theme for logos, where an inactive logo swaps its accents for faint tones. Within a
 * logo, later fills cover earlier ones, so their order matters.
 */
#include "tools/skinbuilder/IconPainter.h"

#include <algorithm>
#include <cmath>

#include "tools/skinbuilder/LineReader.h"

namespace {

// Names accepted by IsKnown, ended by a null pointer. A new icon needs an entry here and a branch
// in Draw, which silently draws nothing for a name it does not know.
const char* const kIcons[] = {"close",  "help", "chevron", "up",       "down",   "left",  "right",   "swap", "fliph",
                              "flipv",  "curl", "fold",    "eye",      "export", "reset", "sliders", "menu", "check",
                              "eyeoff", "grid", "piece",   "scissors", "plus",   "minus", "n",       "ne",   "e",
                              "se",     "s",    "sw",      "w",        "nw",     "dice",  "fan",     nullptr};

Shape Triangle(float x0, float y0, float x1, float y1, float x2, float y2)
{
    return Shape::Polygon({{x0, y0}, {x1, y1}, {x2, y2}});
}

// Declared early because Draw uses it; the body is in the second unnamed namespace, which is the
// same one within a source file.
Shape PieceOutline(float cx, float cy, float h);

}  // namespace

bool IconPainter::IsKnown(const std::string& name)
{
    return LineReader::IsOneOf(name, kIcons);
}

// Draws a shaft and a triangular head whose tip is exactly at x1, y1. From (0,0) to (10,0) with
// head 4, the head's base is at x = 6 and reaches 3 to each side.
void IconPainter::Arrow(Canvas& canvas, float x0, float y0, float x1, float y1, float width, float head,
                        const Paint& paint)
{
    float dx = x1 - x0, dy = y1 - y0;
    float length = std::hypot(dx, dy);
    // Without a length there is no direction, and the division below would fail.
    if (length <= 0)
        return;
    float ux = dx / length, uy = dy / length;
    float bx = x1 - ux * head, by = y1 - uy * head;
    // The shaft runs half a pixel into the head so that no seam shows between the two fills.
    canvas.Fill(Shape::Capsule(x0, y0, bx + ux * 0.5f, by + uy * 0.5f, width), paint);
    canvas.Fill(Triangle(x1, y1, bx - uy * head * 0.75f, by + ux * head * 0.75f, bx + uy * head * 0.75f,
                         by - ux * head * 0.75f),
                paint);
}

void IconPainter::Draw(Canvas& canvas, const std::string& name, float cx, float cy, float s, const Paint& paint)
{
    // At size 16 strokes are about 2.1 wide; below roughly 10.8 the lower limit of 1.4 takes over.
    const float w = std::max(1.4f, s * 0.13f);
    if (name == "close") {
        float d = s * 0.28f;
        // Both strokes are joined before filling, so a translucent paint covers the crossing once.
        canvas.Fill(
            Shape::Capsule(cx - d, cy - d, cx + d, cy + d, w).United(Shape::Capsule(cx - d, cy + d, cx + d, cy - d, w)),
            paint);
    } else if (name == "help") {
        ArtFont* font = m_theme.Font("title");
        // Without a title font this icon is left empty.
        if (font) {
            // Centred by the measured width and by the cap height, since Draw takes a left edge
            // and a baseline.
            int width = font->Measure("?");
            font->Draw(canvas, int(std::lround(cx - width / 2.0f)), int(std::lround(cy + font->CapHeight() / 2.0f)),
                       "?", paint);
        }
    } else if (name == "chevron") {
        float d = s * 0.22f;
        canvas.Fill(Shape::Capsule(cx - d, cy - d * 0.5f, cx, cy + d * 0.5f, w)
                        .United(Shape::Capsule(cx, cy + d * 0.5f, cx + d, cy - d * 0.5f, w)),
                    paint);
    } else if (name == "up" || name == "down" || name == "left" || name == "right") {
        float d = s * 0.3f, h = s * 0.2f;
        if (name == "up")
            canvas.Fill(Triangle(cx - d, cy + h, cx + d, cy + h, cx, cy - h), paint);
        else if (name == "down")
            canvas.Fill(Triangle(cx - d, cy - h, cx + d, cy - h, cx, cy + h), paint);
        else if (name == "left")
            canvas.Fill(Triangle(cx + h, cy - d, cx + h, cy + d, cx - h, cy), paint);
        else
            canvas.Fill(Triangle(cx - h, cy - d, cx - h, cy + d, cx + h, cy), paint);
    } else if (name.size() <= 2 && name.find_first_not_of("nesw") == std::string::npos) {
        // A compass arrow through the middle towards its side or corner.
        float dx = float(name.find('e') != std::string::npos) - float(name.find('w') != std::string::npos);
        // y grows downwards, so south is positive: "ne" gives dx = 1 and dy = -1. An empty name
        // also gets here, gives 0 for both, and Arrow then draws nothing.
        float dy = float(name.find('s') != std::string::npos) - float(name.find('n') != std::string::npos);
        // A diagonal covers d on both axes, so 0.27 gives a half length of about 0.38 of the size,
        // close to the 0.36 of a straight arrow.
        float d = s * (dx != 0 && dy != 0 ? 0.27f : 0.36f);
        Arrow(canvas, cx - dx * d, cy - dy * d, cx + dx * d, cy + dy * d, w, s * 0.26f, paint);
    } else if (name == "dice") {
        float d = s * 0.34f, p = s * 0.17f, r = std::max(1.0f, s * 0.075f);
        canvas.Fill(Shape::RoundRect(cx - d, cy - d, cx + d, cy + d, s * 0.1f).Stroked(std::max(1.0f, w * 0.7f)),
                    paint);
        // Two passes over opposite signs give the four corner dots; the centre one below makes
        // five.
        for (float at : {-1.0f, 1.0f}) {
            canvas.Fill(Shape::Circle(cx + at * p, cy + at * p, r), paint);
            canvas.Fill(Shape::Circle(cx + at * p, cy - at * p, r), paint);
        }
        canvas.Fill(Shape::Circle(cx, cy, r), paint);
    } else if (name == "swap") {
        float d = s * 0.36f, g = s * 0.17f;
        Arrow(canvas, cx - d, cy - g, cx + d, cy - g, w, s * 0.22f, paint);
        Arrow(canvas, cx + d, cy + g, cx - d, cy + g, w, s * 0.22f, paint);
    } else if (name == "fliph" || name == "flipv") {
        bool horizontal = name == "fliph";
        float d = s * 0.44f, g = s * 0.12f, h = s * 0.3f;
        // Lets one drawing serve both icons: along is the direction of mirroring, x for fliph and
        // y for flipv, and across is the other axis.
        auto place = [&](float along, float across) {
            return horizontal ? ShapePoint{cx + along, cy + across} : ShapePoint{cx + across, cy + along};
        };
        ShapePoint a = place(-g, -h), b = place(-g, h), c = place(-d, 0);
        // The filled triangle is the original side and the outlined one its mirror image.
        canvas.Fill(Shape::Polygon({a, b, c}), paint);
        ShapePoint e = place(g, -h), f = place(g, h), k = place(d, 0);
        canvas.Fill(Shape::Polygon({e, f, k}).Stroked(std::max(1.0f, w * 0.8f)), paint);
        // Dashes of 1.6 every 3 pixels mark the mirror axis. These lengths do not scale, so a
        // larger icon gets more dashes: size 20 gives five.
        for (float t = -h - 1; t < h + 1; t += 3.0f) {
            ShapePoint p = place(0, t), q = place(0, t + 1.6f);
            canvas.Fill(Shape::Capsule(p.x, p.y, q.x, q.y, 1.1f), paint);
        }
    } else if (name == "curl" || name == "fold") {
        float hw = s * 0.3f, hh = s * 0.38f, c = s * 0.26f;
        float l = cx - hw, t = cy - hh, r = cx + hw, b = cy + hh;
        // The page outline leaves out its lower right corner, where the fold or the curl is then
        // drawn.
        canvas.Fill(Shape::Polygon({{l, t}, {r, t}, {r, b - c}, {r - c, b}, {l, b}}).Stroked(std::max(1.0f, w * 0.8f)),
                    paint);
        if (name == "fold") {
            canvas.Fill(Triangle(r, b - c, r - c, b, r - c, b - c), paint);
        } else {
            // A curl: the turned corner rolls into a tube on the cut.
            canvas.Fill(Shape::Circle(r - c * 0.55f, b - c * 0.55f, c * 0.45f), paint);
        }
    } else if (name == "eye") {
        float rx = s * 0.4f, ry = s * 0.24f;
        canvas.Fill(Shape::Ellipse(cx, cy, rx, ry).Stroked(std::max(1.0f, w * 0.8f)), paint);
        canvas.Fill(Shape::Circle(cx, cy, s * 0.13f), paint);
    } else if (name == "export") {
        float d = s * 0.34f, low = cy + s * 0.3f;
        canvas.Fill(Shape::Capsule(cx - d, cy + s * 0.05f, cx - d, low, w), paint);
        canvas.Fill(Shape::Capsule(cx - d, low, cx + d, low, w), paint);
        canvas.Fill(Shape::Capsule(cx + d, low, cx + d, cy + s * 0.05f, w), paint);
        // The arrow starts inside the open tray and points up out of it.
        Arrow(canvas, cx, cy + s * 0.16f, cx, cy - s * 0.38f, w, s * 0.22f, paint);
    } else if (name == "reset") {
        float r = s * 0.3f;
        Shape ring = Shape::Circle(cx, cy, r).Stroked(w);
        // A wedge from the centre to the upper right. Its far side is about 0.85 of the size away,
        // well beyond the ring, so it cuts cleanly through.
        Shape gap = Triangle(cx, cy, cx + s, cy - s * 0.2f, cx + s * 0.2f, cy - s);
        canvas.Fill(ring.Without(gap), paint);
        // Puts the arrowhead where the lower edge of the gap meets the ring, pointing down, so the
        // ring reads as turning clockwise.
        float ax = cx + r * 0.98f, ay = cy - r * 0.2f;
        canvas.Fill(Triangle(ax - s * 0.17f, ay - s * 0.02f, ax + s * 0.17f, ay - s * 0.02f, ax, ay + s * 0.19f),
                    paint);
    } else if (name == "sliders") {
        float d = s * 0.36f;
        for (int i = -1; i <= 1; ++i) {
            float y = cy + i * s * 0.26f;
            canvas.Fill(Shape::Capsule(cx - d, y, cx + d, y, std::max(1.0f, w * 0.75f)), paint);
            // The knobs of the three rows stand at -0.28, 0.24 and 0.04 of the size from the
            // centre.
            float knob = cx + (i == 0 ? 0.3f : i < 0 ? -0.35f : 0.05f) * s * 0.8f;
            canvas.Fill(Shape::Circle(knob, y, s * 0.1f), paint);
        }
    } else if (name == "menu") {
        float d = s * 0.32f;
        for (int i = -1; i <= 1; ++i)
            canvas.Fill(Shape::Capsule(cx - d, cy + i * s * 0.24f, cx + d, cy + i * s * 0.24f, w), paint);
    } else if (name == "eyeoff") {
        float rx = s * 0.4f, ry = s * 0.24f, d = s * 0.36f;
        Shape slash = Shape::Capsule(cx - d, cy + d * 0.8f, cx + d, cy - d * 0.8f, w);
        Shape eye =
            Shape::Ellipse(cx, cy, rx, ry).Stroked(std::max(1.0f, w * 0.8f)).United(Shape::Circle(cx, cy, s * 0.13f));
        // The slash is cut out slightly wider than it is and then added back, which leaves a clear
        // gap between it and the eye on both sides.
        canvas.Fill(eye.Without(slash.Grown(w * 0.6f)).United(slash), paint);
    } else if (name == "grid") {
        // Knife lines with a knob on each: the layout of a jigsaw.
        float d = s * 0.38f, g = s * 0.14f, lw = std::max(1.0f, w * 0.8f);
        for (float at : {-g, g}) {
            canvas.Fill(Shape::Capsule(cx + at, cy - d, cx + at, cy + d, lw), paint);
            canvas.Fill(Shape::Capsule(cx - d, cy + at, cx + d, cy + at, lw), paint);
        }
        // Each knob's centre is one radius away from its line, so the circle just touches the
        // line's middle.
        canvas.Fill(Shape::Circle(cx + g + s * 0.07f, cy - d * 0.55f, s * 0.07f), paint);
        canvas.Fill(Shape::Circle(cx - d * 0.55f, cy + g + s * 0.07f, s * 0.07f), paint);
    } else if (name == "piece") {
        // Shifted left and down because the knobs stick out at the top and right.
        canvas.Fill(PieceOutline(cx - s * 0.05f, cy + s * 0.05f, s * 0.27f), paint);
    } else if (name == "scissors") {
        float r = s * 0.13f, lw = std::max(1.0f, w * 0.8f);
        float lx = cx - s * 0.2f, rx = cx + s * 0.2f, ly = cy + s * 0.24f;
        canvas.Fill(Shape::Circle(lx, ly, r).Stroked(lw).United(Shape::Circle(rx, ly, r).Stroked(lw)), paint);
        // The blades cross: each runs from its ring to the opposite side at the top.
        canvas.Fill(Shape::Capsule(lx + r * 0.6f, ly - r * 0.8f, cx + s * 0.16f, cy - s * 0.4f, lw), paint);
        canvas.Fill(Shape::Capsule(rx - r * 0.6f, ly - r * 0.8f, cx - s * 0.16f, cy - s * 0.4f, lw), paint);
    } else if (name == "plus" || name == "minus") {
        float d = s * 0.3f;
        Shape bar = Shape::Capsule(cx - d, cy, cx + d, cy, w);
        // A plus is the minus bar joined with an upright one, filled as a single shape.
        if (name == "plus")
            bar = bar.United(Shape::Capsule(cx, cy - d, cx, cy + d, w));
        canvas.Fill(bar, paint);
    } else if (name == "fan") {
        // Five swept blades round a hub, inside a guard ring.
        canvas.Fill(Shape::Circle(cx, cy, s * 0.47f).Stroked(std::max(1.0f, s * 0.045f)), paint);
        const float pi = 3.14159265f;
        auto at = [&](float angle, float radius) {
            return ShapePoint{cx + std::cos(angle) * radius, cy + std::sin(angle) * radius};
        };
        for (int i = 0; i < 5; ++i) {
            const float a = i * 2 * pi / 5;
            // Each blade is turned by a fifth of a circle, and its outer points lie at larger
            // angles than its root, which gives the sweep. At size 40 the tips reach 16.4 and the
            // ring's inner edge is at 17.9, so they do not touch.
            canvas.Fill(Shape::Polygon({at(a - 0.30f, s * 0.11f), at(a - 0.12f, s * 0.28f), at(a + 0.02f, s * 0.41f),
                                        at(a + 0.42f, s * 0.40f), at(a + 0.40f, s * 0.24f), at(a + 0.34f, s * 0.11f)}),
                        paint);
        }
        // Drawn after the blades; its radius of 0.12 covers their roots at 0.11.
        canvas.Fill(Shape::Circle(cx, cy, s * 0.12f), paint);
    } else if (name == "check") {
        canvas.Fill(Shape::Capsule(cx - s * 0.3f, cy, cx - s * 0.08f, cy + s * 0.22f, w)
                        .United(Shape::Capsule(cx - s * 0.08f, cy + s * 0.22f, cx + s * 0.32f, cy - s * 0.24f, w)),
                    paint);
    }
}

void IconPainter::DrawLogo(Canvas& canvas, float cx, float cy, float size, bool active)
{
    if (m_theme.GetMark() == SkinTheme::Mark::kPiece)
        DrawPieceLogo(canvas, cx, cy, size, active);
    else
        DrawPageLogo(canvas, cx, cy, size, active);
}

namespace {

// A square piece of half side h with a knob out of its top and right sides
// and a socket into its left and bottom ones, as its neighbours would fit.
Shape PieceOutline(float cx, float cy, float h)
{
    const float k = h * 0.42f;  // knob radius
    // For h = 10 the knob has radius 4.2 and its centre is at 13.36, so it sticks out to 17.56 and
    // overlaps the body enough to look joined.
    const float reach = h + k * 0.8f;  // knob centre from the piece's centre
    const float neck = k * 0.62f;
    Shape body = Shape::RoundRect(cx - h, cy - h, cx + h, cy + h, h * 0.08f);
    // The neck starts one pixel inside the body so that the union has no seam.
    Shape right = Shape::Circle(cx + reach, cy, k).United(Shape::Rect(cx + h - 1, cy - neck, cx + reach, cy + neck));
    Shape top = Shape::Circle(cx, cy - reach, k).United(Shape::Rect(cx - neck, cy - reach, cx + neck, cy - h + 1));
    // With pieces 2h apart, the left neighbour's knob is centred at -20 + 13.36 = -6.64 for h =
    // 10, and this socket has the same centre, -10 + 3.36. The socket is 4 percent smaller than
    // the knob.
    Shape left = Shape::Circle(cx - h + k * 0.8f, cy, k * 0.96f)
                     .United(Shape::Rect(cx - h - 1, cy - neck * 0.96f, cx - h + k * 0.8f, cy + neck * 0.96f));
    Shape bottom = Shape::Circle(cx, cy + h - k * 0.8f, k * 0.96f)
                       .United(Shape::Rect(cx - neck * 0.96f, cy + h - k * 0.8f, cx + neck * 0.96f, cy + h + 1));
    return body.United(right).United(top).Without(left).Without(bottom);
}

}  // namespace

Shape IconPainter::PieceShape(float cx, float cy, float h)
{
    // Gives callers the same outline that the icon and the logo use.
    return PieceOutline(cx, cy, h);
}

void IconPainter::DrawPieceLogo(Canvas& canvas, float cx, float cy, float s, bool active)
{
    const Color accent = active ? m_theme.Get("accent") : m_theme.Get("faint");
    const Color accentLight = active ? m_theme.Get("accentLight") : m_theme.Get("faint").Lighter(0.3f);
    const Color accentDark = active ? m_theme.Get("accentDark") : m_theme.Get("muted");
    // The knobs reach further up and right than the sockets go in: centre
    // the whole outline, not the square.
    const float h = s * 0.3f;
    const float x = cx - h * 0.18f;
    const float y = cy + h * 0.18f;
    Shape piece = PieceOutline(x, y, h);
    // The blur is cut to whole pixels and is at least 1: size 48 gives 2, size 20 gives 1.
    canvas.DropShadow(piece, 0, s * 0.04f, std::max(1, int(s * 0.05f)), m_theme.Get("shadow").WithAlpha(0.3f));
    canvas.Fill(piece, Paint::Linear(x - h, y - h, x + h, y + h, accentLight, accent));
    // A bevel: light along the upper left edges, shade along the lower right.
    const float edge = std::max(1.0f, s * 0.035f);
    // Taking away a copy moved down and right leaves a thin strip on the upper left edges; the
    // opposite move below gives the shaded strip. Both follow the knobs and sockets as well.
    canvas.Fill(piece.Without(piece.Moved(edge, edge)), m_theme.Get("white").WithAlpha(active ? 0.45f : 0.3f));
    canvas.Fill(piece.Without(piece.Moved(-edge, -edge)), accentDark.WithAlpha(0.55f));
    // Comes last so that the outline covers the outer ends of the bevel.
    canvas.Fill(piece.Grown(-0.5f).Stroked(std::max(1.0f, s * 0.02f)), accentDark);
}

void IconPainter::DrawPageLogo(Canvas& canvas, float cx, float cy, float s, bool active)
{
    const Color paper = m_theme.Get("paperLight");
    const Color edge = m_theme.Get("edge");
    const Color accent = active ? m_theme.Get("accent") : m_theme.Get("faint");
    const Color accentLight = active ? m_theme.Get("accentLight") : m_theme.Get("faint").Lighter(0.3f);
    float hw = s * 0.36f, hh = s * 0.46f, c = s * 0.42f;
    float l = cx - hw, t = cy - hh, r = cx + hw, b = cy + hh;
    // The lower right corner is cut off by c on both sides; the turned-over corner is drawn across
    // that cut.
    Shape page = Shape::Polygon({{l, t}, {r, t}, {r, b - c}, {r - c, b}, {l, b}});
    canvas.DropShadow(page, 0, s * 0.04f, std::max(1, int(s * 0.05f)), m_theme.Get("shadow").WithAlpha(0.25f));
    canvas.Fill(page, Paint::Vertical(t, b, paper, paper.Mix(m_theme.Get("paperDark"), 0.6f)));
    canvas.Fill(page.Stroked(std::max(1.0f, s * 0.03f)), edge);
    for (int i = 0; i < 3; ++i) {
        float y = t + s * (0.2f + 0.14f * i);
        // The third line is at 0.48 of the size from the top, just above the turned corner at
        // about 0.49, so it ends early to stay clear of it.
        float right = i == 2 ? r - c * 0.9f : r - s * 0.12f;
        canvas.Fill(Shape::Capsule(l + s * 0.12f, y, right, y, std::max(1.0f, s * 0.05f)), edge.WithAlpha(0.45f));
    }
    // The turned-over corner: its back shows the accent, shaded towards the fold.
    Shape corner =
        Shape::Polygon({{r, b - c}, {r - c * 0.62f, b - c * 1.02f}, {r - c * 1.12f, b - c * 0.55f}, {r - c, b}});
    // The shadow falls left and down onto the page, so it must be drawn after the page and its
    // lines and before the corner itself.
    canvas.DropShadow(corner, -s * 0.02f, s * 0.03f, std::max(1, int(s * 0.04f)),
                      m_theme.Get("shadow").WithAlpha(0.3f));
    canvas.Fill(corner, Paint::Linear(r - c * 0.9f, b - c * 0.9f, r - c * 0.3f, b - c * 0.3f, accentLight, accent));
}
