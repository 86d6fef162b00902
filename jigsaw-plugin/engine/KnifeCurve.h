#pragma once
#include <cstdint>

// The engine's form of one knife, with its flips and the knob size already
// applied: the anchors in the order the curve passes them. U runs along the
// knife (0..1), H across it in knife lengths (-3..3, positive to the right
// of the direction of travel), S is the curve's tension at the anchor.
struct KnifeCurve {
    static constexpr int32_t kMaxAnchors = 64;
    static constexpr int32_t kHidden = -1;

    // For a knife whose every byte its maker writes next: nothing is
    // cleared, so that a large grid's knives are first touched by the
    // workers that build them.
    struct ForOverwrite {};

    KnifeCurve() : count(0), u(), h(), s() {}
    explicit KnifeCurve(ForOverwrite) {}

    int32_t count;  // 0..64, or kHidden: neither drawn nor cut
    float u[kMaxAnchors];
    float h[kMaxAnchors];
    float s[kMaxAnchors];
};
