#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/File.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/ProgressSink.h"
#include "jigsaw-plugin/engine/CurveAnchor.h"
#include "jigsaw-plugin/engine/Geometry2D.h"
#include "jigsaw-plugin/engine/KnifeLayout.h"
#include "jigsaw-plugin/engine/KnifeSegment.h"
#include "jigsaw-plugin/files/KnifeShape.h"
#include "jigsaw-plugin/files/PostScriptText.h"

// Knives as vector drawings: one knife shape (a vertical knife two inches
// long, the drawing moved so that its bounding box, 4 points larger every
// way, starts at the origin) or the knives of a layout (a pixel is 72 / r
// points at the image's horizontal resolution r). Each knife is one
// stroked path of cubic Bezier curves through its anchors, with the
// control points of the plug-in's smooth curve. Encapsulated PostScript
// ends its lines in LF; Adobe Illustrator 3 in CR and leaves its procsets
// to the reader.
class KnifePostScript : public BaseObject {
public:
    enum class Format : uint8_t {
        kEps,
        kIllustrator
    };
    enum class Result {
        kOk,
        kFailed,
        kNoResolution
    };

    static constexpr const char* kEpsFilterName = "Encapsulated PostScript (.eps)";
    static constexpr const char* kEpsExtension = "eps";
    static constexpr const char* kEpsDefaultName = "Untitled.eps";
    static constexpr const char* kAiFilterName = "Adobe Illustrator (.ai)";
    static constexpr const char* kAiExtension = "ai";
    static constexpr const char* kAiDefaultName = "Untitled.ai";
    static constexpr const char* kShapeTitle = "Save Knife Shape As...";
    static constexpr const char* kLayoutTitle = "Save Layout (PostScript)...";
    static constexpr const char* kProgressText = "The Saving is in progress:";
    static constexpr const char* kWriteFailedText = "Cannot write file...";
    static constexpr const char* kMessageCaption = "Error!";
    // Length of the exported knife shape in points.
    static constexpr double kShapeLength = 144.0;

    KnifePostScript() = default;
    ~KnifePostScript() override = default;
    KnifePostScript(const KnifePostScript&) = delete;
    KnifePostScript& operator=(const KnifePostScript&) = delete;

    // The whole file of one knife shape; false when its curve cannot be
    // computed or the text cannot be held.
    [[nodiscard]] bool BuildShape(const KnifeShape& shape, Format format);
    // The whole file of the layout's knives on an image of width x height
    // pixels at `resolution` dots per inch: the selected knives when any is
    // selected, else all, never hidden ones. Progress goes to the sink in
    // whole percent as the knives are visited. kNoResolution for a
    // resolution of 0 or less.
    Result BuildLayout(const KnifeLayout& layout, int32_t width, int32_t height, double resolution, Format format,
                       ProgressSink* progress);
    const PostScriptText& GetText() const { return m_text; }
    // The built text in one write.
    [[nodiscard]] bool WriteText(File& file);

    // Build and write, for the save dialogs' writers.
    [[nodiscard]] static bool WriteShape(File& file, const KnifeShape& shape, Format format);
    static Result WriteLayout(File& file, const KnifeLayout& layout, int32_t width, int32_t height, double resolution,
                              Format format, ProgressSink* progress);
    // The message the user sees, or null (a missing resolution says nothing).
    static const char* MessageFor(Result result);

private:
    // Curve points of a knife from p0 to p1 through the anchors (U along,
    // H across), in m_anchors; the number of points.
    int32_t PlaceAnchors(double x0, double y0, double x1, double y1, const double* u, const double* h, const float* s,
                         int32_t count);
    // One stroked path through the placed points, every coordinate less
    // the shift.
    [[nodiscard]] bool AppendPath(int32_t points, double lineWidth, double shiftX, double shiftY, Format format);
    // The layout's knife from p0 to p1 with its flips and knob size.
    [[nodiscard]] bool AppendLayoutKnife(const KnifeSegment& knife, double knob, double x0, double y0, double x1,
                                         double y1, double lineWidth, Format format);
    void AppendHeader(Format format, double width, double height);
    void AppendTrailer(Format format);

    Geometry2D m_geometry;
    CurveAnchor m_anchors[KnifeSegment::kMaxAnchors + 2];
    MemoryBuffer m_controls;
    MemoryBuffer m_outline;
    PostScriptText m_text;
};
