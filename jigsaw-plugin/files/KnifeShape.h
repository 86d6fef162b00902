#pragma once
#include <cstdint>

// One knife shape as the Cutter edits it and as the shape files, the
// LastShape settings and the presets carry it: up to 64 anchors, each with
// H (across the knife, in knife lengths), U (along it, 0 at its start, 1 at
// its end), its selection in the Cutter and S (the curve's smoothness
// there). Only the first `count` entries mean anything.
class KnifeShape {
public:
    static constexpr uint32_t kMaxAnchors = 64;
    // The ranges shapes from files are held to: the ranges a layout stores.
    static constexpr double kMinU = 0.0, kMaxU = 1.0;
    static constexpr double kMinH = -3.0, kMaxH = 3.0;
    static constexpr double kMinS = -2.0, kMaxS = 2.0;

    struct Point {
        double h = 0.0;
        double u = 0.0;
    };

    // No anchors: a straight knife.
    void Clear();
    // The default knob: five anchors, all selected, S 0.5.
    void SetDefault();
    // Every anchor selected (or none).
    void SelectAll(bool selected);

    // An anchor from outside (a file, the settings): false for a value that
    // is not finite; otherwise U, H and S are clamped to their ranges.
    [[nodiscard]] static bool Sanitize(double& u, double& h, double& s);

    uint8_t count = 0;
    Point points[kMaxAnchors] = {};
    uint8_t selected[kMaxAnchors] = {};
    double s[kMaxAnchors] = {};
};
