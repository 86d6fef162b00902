#pragma once
#include <cstdint>

// Records of the page mesh. Positions are page units: x right, y down, z away
// from the viewer. Texture coordinates are texel positions in the page textures.
struct MeshVertex {
    float x;
    float y;
    float z;
};

struct TexCoord {
    float u;
    float v;
};

// Winding flags pick the operands of the face normal (see PageMesh::FaceNormal).
// The page model gives 7 to the region of the top-left corner and 6 to the rest,
// so that every triangle of the flat page faces the viewer.
struct MeshTriangle {
    int32_t vertex[3];
    uint8_t winding;
};

struct MeshNormal {
    float x;
    float y;
    float z;
};

// The "no rectangle given" marker of clip rectangles.
inline constexpr int32_t kMeshUnsetCoord = -32000;
