#include "platform/render/Primitives.h"

#include <cmath>

namespace rt::Primitives {

namespace {
/// Appends a quad whose corners run clockwise seen from its front.
void Quad(Mesh& m, std::vector<int>& tris, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    int base = int(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.uv.insert(m.uv.end(), {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}});
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

/// A closed surface of revolution around y: `profile` runs from the bottom pole to the top one as
/// (radius, height) pairs.
MeshPtr Revolve(const std::vector<Vec2>& profile, int segments) {
    auto m = std::make_shared<Mesh>();
    std::vector<int> tris;
    const int rings = int(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * float(s) / float(segments);
            m->vertices.push_back({profile[size_t(r)].x * std::cos(a), profile[size_t(r)].y,
                                   profile[size_t(r)].x * std::sin(a)});
            m->uv.push_back({float(s) / float(segments), float(r) / float(rings - 1)});
        }
    // The angle grows from +x toward +z, which seen from outside runs to the right: so (lower s, upper s+1,
    // lower s+1) is clockwise seen from outside.
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * (segments + 1) + s, b = a + 1, c = b + segments + 1, d = a + segments + 1;
            if (profile[size_t(r)].x > 0) tris.insert(tris.end(), {a, c, b});
            if (profile[size_t(r + 1)].x > 0) tris.insert(tris.end(), {a, d, c});
        }
    m->SetTriangles(std::move(tris));
    m->RecalculateNormals();
    return m;
}
} // namespace

MeshPtr Box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    std::vector<int> t;
    Vec3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) { return Vec3{x * h.x, y * h.y, z * h.z}; };
    Quad(*m, t, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));     // top, seen from above
    Quad(*m, t, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1)); // bottom
    Quad(*m, t, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1)); // front (−z), seen from −z
    Quad(*m, t, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1));     // back (+z)
    Quad(*m, t, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1)); // left (−x)
    Quad(*m, t, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1));     // right (+x)
    m->SetTriangles(std::move(t));
    m->RecalculateNormals();
    return m;
}

MeshPtr Cylinder(float radius, float height, int segments) {
    return Revolve({{0, 0}, {radius, 0}, {radius, height}, {0, height}}, segments);
}

MeshPtr Capsule(float radius, float height, int segments, int rings) {
    std::vector<Vec2> p;
    float straight = std::fmax(0.0f, height - 2 * radius);
    for (int i = 0; i <= rings; ++i) {
        float a = -0.5f * kPi + 0.5f * kPi * float(i) / float(rings);
        p.push_back({radius * std::cos(a), radius + radius * std::sin(a)});
    }
    for (int i = 0; i <= rings; ++i) {
        float a = 0.5f * kPi * float(i) / float(rings);
        p.push_back({radius * std::cos(a), radius + straight + radius * std::sin(a)});
    }
    p.front().x = 0, p.back().x = 0;
    return Revolve(p, segments);
}

MeshPtr Plane(float size) {
    auto m = std::make_shared<Mesh>();
    std::vector<int> t;
    float h = size * 0.5f;
    Quad(*m, t, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    m->SetTriangles(std::move(t));
    m->RecalculateNormals();
    return m;
}

} // namespace rt::Primitives
