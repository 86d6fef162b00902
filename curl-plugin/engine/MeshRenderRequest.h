#pragma once
#include <cstdint>

#include "curl-plugin/engine/MeshTypes.h"

// What one side of the sheet shows: one colour, or texture planes.
struct MeshFace {
    uint8_t solid = 0;  // 1: every texel has solidColor
    const uint8_t* solidColor = nullptr;  // channels - 1 bytes
    const uint8_t* planes[4] = {};  // colour channels 1..channels-1
};

// The arguments of PageMesh::Render, in their order. Channel 0 is alpha;
// channel i of the output receives channel i of whichever face is visible.
struct MeshRenderRequest {
    float shading = 0.0f;  // percent, held to 0..100 (not finite: refused)
    uint8_t factor = 1;  // supersampling: 1, 2, 4 or 8
    uint8_t channels = 2;  // including alpha: 2..5

    uint8_t* output[4] = {};  // colour channels 1..channels-1
    uint8_t* outputAlpha = nullptr;
    int32_t outputStride = 0;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;

    MeshFace front;
    MeshFace back;

    const uint8_t* textureAlpha = nullptr;  // shared by both faces
    int32_t textureStride = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;

    // Output pixels; all four kMeshUnsetCoord = the whole output.
    int32_t clipLeft = kMeshUnsetCoord;
    int32_t clipTop = kMeshUnsetCoord;
    int32_t clipRight = kMeshUnsetCoord;
    int32_t clipBottom = kMeshUnsetCoord;
};
