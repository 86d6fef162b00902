/*
 * Builds the short texts of an info line from pixel measurements, in one unit fixed when the
 * object is constructed. Convert holds the pixel-to-unit arithmetic: Marker sends its three
 * figures through it, while ImageSize and Point call it for the physical units and format pixels
 * directly. Point also works out its own percentage, on a different base from Convert's. The
 * methods only read the members set by the constructor, so they can be called in any order.
 */
#include "jigsaw-plugin/ui/InfoText.h"

#include <cstdio>
#include <initializer_list>

#include "framework/controls/RulerViewParams.h"
#include "jigsaw-plugin/ui/ImageView.h"

namespace {

constexpr double kDefaultResolution = 72.0;
constexpr double kInchesPerCm = 0.39370078740157477;
constexpr double kInchesPerMm = 0.03937007874015748;

String Printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return String(text);
}

}  // namespace

// An exact zero resolution is replaced here, once, so that Convert can divide by it without a test
// of its own.
InfoText::InfoText(uint8_t unit, double xResolution, double yResolution, double width, double height)
    : m_unit(unit), m_xResolution(xResolution == 0.0 ? kDefaultResolution : xResolution),
      m_yResolution(yResolution == 0.0 ? kDefaultResolution : yResolution), m_width(width), m_height(height)
{}

double InfoText::Convert(double v, bool horizontal) const
{
    const double resolution = horizontal ? m_xResolution : m_yResolution;
    switch (m_unit) {
    case kRulerInches: return v / resolution;
    // The resolution is in pixels per inch, so multiplying by inches per centimetre gives pixels
    // per centimetre: 300 becomes about 118.11, and 600 pixels read as 5.08 cm.
    case kRulerCentimeters: return v / (resolution * kInchesPerCm);
    case kRulerMillimeters: return v / (resolution * kInchesPerMm);
    case kRulerPercent: {
        const double size = horizontal ? m_width : m_height;
        // An empty side gives 0 instead of a division by zero.
        return size > 0.0 ? v * 100.0 / size : 0.0;
    }
    default: return v;
    }
}

String InfoText::Marker(bool left, const float* positions, uint16_t count, uint16_t line) const
{
    // Lines on the left strip are horizontal, so they are measured down the height; for the same
    // reason Convert gets !left as its horizontal flag below.
    const double size = left ? m_height : m_width;
    const double p = line < count ? positions[line] : 0.0;
    const double before = line == 0 ? p : p - positions[line - 1];
    const double after = (line + 1 < count ? positions[line + 1] : 1.0) - p;
    const char* format = "%.1f (px)";
    switch (m_unit) {
    case kRulerInches: format = "%.2f (in)"; break;
    case kRulerCentimeters: format = "%.2f (cm)"; break;
    case kRulerMillimeters: format = "%.1f (mm)"; break;
    // The doubled sign is needed because the text passes through snprintf, which prints it as one.
    case kRulerPercent: format = "%.1f (%%)"; break;
    default: break;
    }
    String text("Position: ");
    text += Printed(format, Convert(p * size, !left));
    text += String(left ? " Rows: " : " Columns: ");
    text += Printed(format, Convert(before * size, !left));
    text += String(" | ");
    text += Printed(format, Convert(after * size, !left));
    return text;
}

String InfoText::ImageSize() const
{
    char buffer[160];
    switch (m_unit) {
    case kRulerInches:
        std::snprintf(buffer, sizeof buffer, "Image Size (W x H): %.2f inches x %.2f inches", Convert(m_width, true),
                      Convert(m_height, false));
        break;
    case kRulerCentimeters:
        std::snprintf(buffer, sizeof buffer, "Image Size (W x H): %.2f cm x %.2f cm", Convert(m_width, true),
                      Convert(m_height, false));
        break;
    case kRulerMillimeters:
        std::snprintf(buffer, sizeof buffer, "Image Size (W x H): %.1f mm x %.1f mm", Convert(m_width, true),
                      Convert(m_height, false));
        break;
    // Percent lands here too and is shown in pixels, since a size in percent of itself would say
    // nothing.
    default:
        std::snprintf(buffer, sizeof buffer, "Image Size (W x H): %d pixels x %d pixels", int(m_width), int(m_height));
        break;
    }
    return String(buffer);
}

String InfoText::Point(int32_t x, int32_t y) const
{
    char buffer[160];
    String text;
    for (bool horizontal : {true, false}) {
        const int32_t v = horizontal ? x : y;
        const char* axis = horizontal ? "X:" : "\tY:";
        // The two marker values are not coordinates, so they are caught before any arithmetic.
        // Each axis is tested alone: X can show dashes while Y shows a number.
        if (v == ImageView::kBeforeImage || v == ImageView::kBeyondImage) {
            text += String(horizontal ? "X: ---" : "\tY: ---");
            continue;
        }
        const char* unit = nullptr;
        switch (m_unit) {
        case kRulerInches: unit = "inches"; break;
        case kRulerCentimeters: unit = "cm"; break;
        case kRulerMillimeters: unit = "mm"; break;
        default: break;
        }
        if (m_unit == kRulerPercent) {
            // A side of one pixel has its only pixel at 0 percent.
            const double last = (horizontal ? m_width : m_height) - 1.0;
            // Dividing by the last pixel's index makes the far edge read 100: on a side of 101
            // pixels, pixel 50 gives 50.0 and pixel 100 gives 100.0.
            const double percent = last > 0.0 ? v / last * 100.0 : 0.0;
            std::snprintf(buffer, sizeof buffer, "%s%.1f (%%)", axis, percent);
        } else if (unit != nullptr) {
            const double value = Convert(v, horizontal);
            // Decimals drop as the value grows, to keep the text short: 12.34, 123.4, 1234. The
            // three formats must take the same arguments in the same order, as one call serves
            // them all.
            const char* format = value < 100.0 ? "%s%.2f %s" : value < 1000.0 ? "%s%.1f %s" : "%s%.0f %s";
            std::snprintf(buffer, sizeof buffer, format, axis, value, unit);
        } else {
            std::snprintf(buffer, sizeof buffer, "%s%d pixels", axis, int(v));
        }
        text += String(buffer);
    }
    return text;
}

String InfoText::Piece(int32_t piece, uint32_t count)
{
    char buffer[64];
    if (piece >= 0)
        std::snprintf(buffer, sizeof buffer, " \tPiece: %d (%u)", int(piece), unsigned(count));
    else
        std::snprintf(buffer, sizeof buffer, " \tPiece: %s (%u)", "???", unsigned(count));
    return String(buffer);
}
