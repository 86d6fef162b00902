#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "curl-plugin/engine/PageMesh.h"

// Planes of one image, n channels, alpha last, tightly packed.
struct TestPlanes {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;  // including alpha
    std::vector<uint8_t> bytes;

    TestPlanes(int32_t w, int32_t h, int32_t n, uint8_t fill = 0)
        : width(w), height(h), channels(n), bytes(static_cast<size_t>(w) * h * n, fill)
    {}
    uint8_t* Plane(int32_t c) { return bytes.data() + static_cast<size_t>(c) * width * height; }
    uint8_t* Alpha() { return Plane(channels - 1); }
    uint8_t& At(int32_t c, int32_t x, int32_t y) { return Plane(c)[static_cast<size_t>(y) * width + x]; }
};

// A request rendering `mesh` from front/back textures into `out`; the colour
// channels of out are planes 0..n-2 and its alpha the last.
inline MeshRenderRequest MakeRequest(TestPlanes& out, TestPlanes& front, TestPlanes& back, uint8_t factor,
                                     float shading = 0.0f)
{
    MeshRenderRequest r;
    r.shading = shading;
    r.factor = factor;
    r.channels = static_cast<uint8_t>(out.channels);
    for (int c = 0; c < out.channels - 1; ++c) {
        r.output[c] = out.Plane(c);
        r.front.planes[c] = front.Plane(c);
        r.back.planes[c] = back.Plane(c);
    }
    r.outputAlpha = out.Alpha();
    r.outputStride = out.width;
    r.outputWidth = out.width;
    r.outputHeight = out.height;
    r.textureAlpha = front.Alpha();
    r.textureStride = front.width;
    r.textureWidth = front.width;
    r.textureHeight = front.height;
    return r;
}

// Fills a mesh with vertices {x, y, z, u, v} and triangles {a, b, c, winding}.
struct TestVertex {
    float x, y, z, u, v;
};
struct TestTriangle {
    int32_t a, b, c;
    uint8_t winding;
};
inline bool FillMesh(PageMesh& mesh, std::initializer_list<TestVertex> vertices,
                     std::initializer_list<TestTriangle> triangles)
{
    if (!mesh.Allocate(static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(triangles.size()))) {
        return false;
    }
    uint32_t i = 0;
    for (const TestVertex& v : vertices) {
        *mesh.GetVertex(i++) = {v.u, v.v, 0.0f};
    }
    if (!mesh.FreezeTexCoords()) {
        return false;
    }
    i = 0;
    for (const TestVertex& v : vertices) {
        *mesh.GetVertex(i++) = {v.x, v.y, v.z};
    }
    i = 0;
    for (const TestTriangle& t : triangles) {
        *mesh.GetTriangle(i++) = {{t.a, t.b, t.c}, t.winding};
    }
    return true;
}

// The page rectangle 0,0-w,h as two front-facing triangles.
inline bool FlatPage(PageMesh& mesh, float w, float h, float dx = 0.0f, float dy = 0.0f)
{
    return FillMesh(mesh, {{dx, dy, 0, 0, 0}, {dx + w, dy, 0, w, 0}, {dx + w, dy + h, 0, w, h}, {dx, dy + h, 0, 0, h}},
                    {{0, 1, 2, 7}, {0, 2, 3, 7}});
}

// Writes RGBA planes as an 8-bit PNG; false when the file cannot be written.
bool WritePng(const std::string& path, TestPlanes& rgba);
