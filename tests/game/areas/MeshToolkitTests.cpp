#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/areas/MeshExtrusion.h"
#include "game/areas/MeshGenerator.h"
#include "game/areas/MeshOperations.h"
#include "game/areas/OutlineSamples.h"
#include "game/areas/Triangulator.h"

namespace {

using Orvo::Polygons::MeshExtrusion;
using Orvo::Polygons::MeshGenerator;
using Orvo::Utility::MeshOperations;
using rt::Vec3;

// The splice as a sequence of list operations: the path inserted point by point at the start vertex (in its
// own order, or reversed), then the stretch's vertices dropped by position, and a path end that is the
// stretch's end vertex; the candidate enclosing more wins, ties to the reversed one.
std::optional<std::vector<Vec3>> SpliceByInsertions(const std::vector<Vec3>& area,
                                                    const std::vector<Vec3>& path) {
    if (path.empty() || area.empty()) return std::nullopt;
    const int n = int(area.size()), m = int(path.size());
    const int s = MeshOperations::GetClosestVertice(area, path[0]);
    const int e = MeshOperations::GetClosestVertice(area, path[size_t(m - 1)]);
    const bool dropFront = path[0].ExactlyEquals(area[size_t(s)]);
    const bool dropBack = path[size_t(m - 1)].ExactlyEquals(area[size_t(e)]);
    auto splice = [&](const std::vector<Vec3>& inserted, int step, int frontAt, int backAt) {
        std::vector<uint8_t> drop(inserted.size(), 0);
        for (int j = s;; j = (j + step + n) % n) {
            drop[size_t(j < s ? j : j + m)] = 1;
            if (j == e) break;
        }
        if (dropFront) drop[size_t(frontAt)] = 1;
        if (dropBack) drop[size_t(backAt)] = 1;
        std::vector<Vec3> out;
        for (size_t i = 0; i < inserted.size(); ++i)
            if (!drop[i]) out.push_back(inserted[i]);
        return out;
    };
    auto enclosed = [](const std::vector<Vec3>& p) {
        double twice = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const Vec3& a = p[i];
            const Vec3& b = p[(i + 1) % p.size()];
            twice += double(a.x) * b.z - double(b.x) * a.z;
        }
        return std::fabs(twice);
    };
    std::vector<Vec3> forward = area;
    for (int i = 0; i < m; ++i)
        forward.insert(forward.begin() + (s + i), path[size_t(i)]);
    std::vector<Vec3> a = splice(forward, +1, s, s + m - 1);
    std::vector<Vec3> backward = area;
    for (int i = 0; i < m; ++i)
        backward.insert(backward.begin() + s, path[size_t(i)]);
    std::vector<Vec3> b = splice(backward, -1, s + m - 1, s);
    return enclosed(a) > enclosed(b) ? a : b;
}

const std::vector<Vec3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};

rt::Mat4 Translation(Vec3 t) {
    return rt::Mat4::TRS(t, rt::Quat::Identity(), Vec3::One());
}

bool SameEdges(const std::vector<MeshExtrusion::Edge>& a, const std::vector<MeshExtrusion::Edge>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].vertexIndex != b[i].vertexIndex || a[i].faceIndex != b[i].faceIndex) return false;
    return true;
}

// Normal of a triangle as the renderer sees it: clockwise from the front.
Vec3 FaceNormal(const rt::Mesh& m, const std::vector<int>& t, size_t i) {
    const Vec3 a = m.vertices[size_t(t[i])], b = m.vertices[size_t(t[i + 1])],
               c = m.vertices[size_t(t[i + 2])];
    return Vec3::Cross(b - a, c - a);
}

TEST(MeshGenerator, SquareMeshFacesUp) {
    rt::MeshPtr mesh = MeshGenerator::GenerateMesh(nullptr, kSquare);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 4u);
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{3, 2, 1, 1, 0, 3}));
    for (const Vec3& n : mesh->normals)
        EXPECT_TRUE(n == Vec3::Up());
    EXPECT_TRUE(mesh->GetBounds().Center() == Vec3(0.5f, 0, 0.5f));

    // A given mesh is cleared and refilled, and stays the same object.
    mesh->uv.assign(4, {1, 1});
    rt::MeshPtr again = MeshGenerator::GenerateMesh(mesh, std::vector<Vec3>{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}});
    EXPECT_EQ(again.get(), mesh.get());
    EXPECT_EQ(again->vertices.size(), 3u);
    EXPECT_TRUE(again->uv.empty());
    EXPECT_EQ(again->Triangles().size(), 3u);
    // Fewer than three points: vertices but no triangles.
    EXPECT_TRUE(
        MeshGenerator::GenerateMesh(nullptr, std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}})->Triangles().empty());
}

TEST(MeshExtrusion, ManifoldEdgesAreTheOutline) {
    rt::MeshPtr square = MeshGenerator::GenerateMesh(nullptr, kSquare);
    const auto all = MeshExtrusion::BuildEdges(4, square->Triangles());
    const auto outline = MeshExtrusion::BuildManifoldEdges(*square);
    EXPECT_EQ(all.size(), 5u);
    ASSERT_EQ(outline.size(), 4u);
    for (const auto& e : outline) {
        EXPECT_EQ(e.faceIndex[0], e.faceIndex[1]);
        // The diagonal of [3, 2, 1, 1, 0, 3] joins 1 and 3.
        EXPECT_FALSE((e.vertexIndex[0] == 1 && e.vertexIndex[1] == 3) ||
                     (e.vertexIndex[0] == 3 && e.vertexIndex[1] == 1));
    }
    EXPECT_TRUE(MeshExtrusion::BuildEdges(4, std::vector<int>{0, 1}).empty());
}

TEST(MeshExtrusion, SquarePrism) {
    rt::MeshPtr square = MeshGenerator::GenerateMesh(nullptr, kSquare);
    square->uv.assign(4, {0.1f, 0.9f});
    const rt::Mat4 down[] = {rt::Mat4{}, Translation({0, -1.5f, 0})};
    rt::Mesh prism;
    MeshExtrusion::ExtrudeMesh(*square, prism, down, false);
    ASSERT_EQ(prism.vertices.size(), 24u);
    const std::vector<int> t = prism.Triangles();
    ASSERT_EQ(t.size(), 36u);
    // Side rings: 8 vertices at the top with v = 0, then 8 at the bottom with v = 1.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(prism.vertices[i].y, i < 8 ? 0.0f : -1.5f) << i;
        EXPECT_FLOAT_EQ(prism.uv[i].y, i < 8 ? 0.0f : 1.0f) << i;
        EXPECT_FLOAT_EQ(prism.uv[i].x, 0.1f) << i;
    }
    // Caps keep the source's texture coordinates; cap 0 faces up like the source, cap 1 down.
    for (size_t i = 16; i < 24; ++i)
        EXPECT_TRUE(prism.uv[i].ExactlyEquals({0.1f, 0.9f})) << i;
    for (size_t i = 24; i < 30; i += 3)
        EXPECT_GT(FaceNormal(prism, t, i).y, 0.0f) << i;
    for (size_t i = 30; i < 36; i += 3)
        EXPECT_LT(FaceNormal(prism, t, i).y, 0.0f) << i;
    // The sides are vertical and face outwards: away from the square's centre.
    for (size_t i = 0; i < 24; i += 3) {
        const Vec3 n = FaceNormal(prism, t, i);
        const Vec3 mid = (prism.vertices[size_t(t[i])] + prism.vertices[size_t(t[i + 1])] +
                          prism.vertices[size_t(t[i + 2])]) /
                         3.0f;
        EXPECT_NEAR(n.y, 0.0f, 1e-6f);
        EXPECT_GT(Vec3::Dot(n, mid - Vec3{0.5f, mid.y, 0.5f}), 0.0f) << i;
    }

    // Inverted: every triangle's first two indices swapped, so both caps swap sides.
    rt::Mesh inverted;
    MeshExtrusion::ExtrudeMesh(*square, inverted, down, true);
    const std::vector<int> ti = inverted.Triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        EXPECT_EQ(ti[i], t[i + 1]);
        EXPECT_EQ(ti[i + 1], t[i]);
        EXPECT_EQ(ti[i + 2], t[i + 2]);
    }
    // No matrices: nothing to sweep.
    MeshExtrusion::ExtrudeMesh(*square, inverted, std::span<const rt::Mat4>{}, false);
    EXPECT_TRUE(inverted.vertices.empty());
}

// The slab mirrored through the ground is the solid swept upwards with its faces inverted: the same vertices,
// texture coordinates and triangles, and normals to within rounding. Only mirrored matrices qualify.
TEST(MeshExtrusion, MirroredSlabIsTheSweepUpwards) {
    const std::vector<Vec3> outline = {{0, 0, 0}, {3, 0, -1}, {4, 0, 2}, {1.5f, 0, 1}, {0, 0, 3}};
    rt::MeshPtr flat = MeshGenerator::GenerateMesh(nullptr, outline);
    flat->uv.assign(outline.size(), {0.1f, 0.9f});
    const rt::Mat4 down[] = {rt::Mat4{}, Translation({0, -1.5f, 0})};
    const rt::Mat4 up[] = {rt::Mat4{}, Translation({0, 1.5f, 0})};
    const rt::Mat4 aside[] = {rt::Mat4{}, Translation({0.5f, 1.5f, 0})};
    EXPECT_TRUE(MeshExtrusion::MirroredAcrossGround(down, up));
    EXPECT_FALSE(MeshExtrusion::MirroredAcrossGround(down, aside));
    EXPECT_FALSE(MeshExtrusion::MirroredAcrossGround(down, std::span<const rt::Mat4>(up, 1)));

    rt::Mesh slab, swept, mirrored;
    MeshExtrusion::ExtrudeMesh(*flat, slab, down, false);
    MeshExtrusion::ExtrudeMesh(*flat, swept, up, true);
    MeshExtrusion::MirrorAcrossGround(slab, mirrored);
    ASSERT_EQ(mirrored.vertices.size(), swept.vertices.size());
    for (size_t i = 0; i < swept.vertices.size(); ++i) {
        const Vec3 a = mirrored.vertices[i], b = swept.vertices[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << i;
        EXPECT_TRUE(mirrored.uv[i].ExactlyEquals(swept.uv[i])) << i;
        EXPECT_LT((mirrored.normals[i] - swept.normals[i]).Magnitude(), 1e-5f) << i;
    }
    EXPECT_EQ(mirrored.Triangles(), swept.Triangles());
    EXPECT_TRUE(mirrored.GetBounds().Center() == swept.GetBounds().Center());
}

// The chain-walking edge builder and the sorted one agree, on ear-clipped outlines (fans included) and on
// triangle soups with repeated, reversed and degenerate triangles.
TEST(MeshExtrusion, BuildEdgesMatchesChainWalk) {
    samples::Rng rng(99);
    for (int i = 0; i < 400; ++i) {
        std::vector<int> tris;
        int vertexCount;
        if (i % 2 == 0) {
            const auto poly = samples::AwkwardSimplePolygon(rng, samples::UniformInt(rng, 3, 300));
            tris = Triangulator::Triangulate(poly);
            vertexCount = int(poly.size());
        } else {
            vertexCount = samples::UniformInt(rng, 1, 12);
            const int count = samples::UniformInt(rng, 0, 40);
            for (int k = 0; k < count; ++k)
                tris.push_back(samples::UniformInt(rng, -1, vertexCount));
        }
        ASSERT_TRUE(SameEdges(MeshExtrusion::BuildEdges(vertexCount, tris),
                              MeshExtrusion::BuildEdgesLiteral(vertexCount, tris)))
            << "case " << i;
    }
    // A fan around one vertex: the chain walk's worst case.
    std::vector<int> fan;
    for (int k = 1; k + 1 < 2000; ++k)
        fan.insert(fan.end(), {0, k, k + 1});
    EXPECT_TRUE(SameEdges(MeshExtrusion::BuildEdges(2000, fan), MeshExtrusion::BuildEdgesLiteral(2000, fan)));
}

TEST(MeshOperations, ClosestVertice) {
    const std::vector<Vec3> v = {{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 0, 3}};
    struct Case {
        Vec3 point;
        int index;
    };
    for (const Case& c : {Case{{0.1f, 0, 0}, 0}, Case{{0, 0, 0}, 0}, Case{{1, 0, 0}, 0},
                          Case{{-1.5f, 0, 0}, 2}, Case{{0, 5, 3}, 3}})
        EXPECT_EQ(MeshOperations::GetClosestVertice(v, c.point), c.index);
    // Equally near: the lower index.
    const std::vector<Vec3> tie = {{2, 0, 0}, {-2, 0, 0}};
    EXPECT_EQ(MeshOperations::GetClosestVertice(tie, {0, 0, 1}), 0);
    EXPECT_EQ(MeshOperations::GetClosestVertice(std::vector<Vec3>{}, {0, 0, 0}), -1);
}

TEST(MeshOperations, AddArbitraryVerticesWorkedCases) {
    // Square 0..4 with corners and edge midpoints, clockwise seen from above.
    const std::vector<Vec3> area = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {2, 0, 4},
                                    {4, 0, 4}, {4, 0, 2}, {4, 0, 0}, {2, 0, 0}};
    EXPECT_FALSE(MeshOperations::AddArbitraryVertices(area, {}).has_value());
    EXPECT_FALSE(MeshOperations::AddArbitraryVertices({}, {{1, 0, 1}}).has_value());

    // A bulge out of the right side, from near (4, 0, 4) round to near (4, 0, 0).
    const std::vector<Vec3> path = {{4.1f, 0, 3.9f}, {6, 0, 3}, {6, 0, 1}, {4.1f, 0, 0.1f}};
    const auto grown = MeshOperations::AddArbitraryVertices(area, path);
    ASSERT_TRUE(grown.has_value());
    EXPECT_EQ(*grown, *SpliceByInsertions(area, path));
    // The stretch (4,4) → (4,2) → (4,0) is replaced by the path; the rest stays in order.
    const std::vector<Vec3> expected = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4},       {2, 0, 4}, {4.1f, 0, 3.9f},
                                        {6, 0, 3}, {6, 0, 1}, {4.1f, 0, 0.1f}, {2, 0, 0}};
    ASSERT_EQ(grown->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE((*grown)[i].ExactlyEquals(expected[i])) << i;

    // Both ends nearest to the same vertex: only that vertex is the removed stretch.
    const std::vector<Vec3> loop = {{4.1f, 0, 2.1f}, {5, 0, 2.5f}, {5, 0, 1.5f}, {4.1f, 0, 1.9f}};
    const auto pinched = MeshOperations::AddArbitraryVertices(area, loop);
    ASSERT_TRUE(pinched.has_value());
    EXPECT_EQ(pinched->size(), area.size() - 1 + loop.size());
    for (const Vec3& p : *pinched)
        EXPECT_FALSE(p.ExactlyEquals({4, 0, 2}));
}

// A rope that retraces the border passes exactly through outline points; the path keeps them and the
// outline's notch at (2, 3) is not filled in. Unchanged: a path end that is the replaced stretch's end
// vertex.
TEST(MeshOperations, AddArbitraryVerticesKeepsRetracedPoints) {
    const std::vector<Vec3> notched = {{0, 0, 0}, {0, 0, 4}, {2, 0, 3}, {4, 0, 4}, {4, 0, 0}};
    const std::vector<Vec3> path = {{-0.1f, 0, 4.1f}, {2, 0, 3}, {4, 0, 4}, {6, 0, 4}, {6, 0, 0}, {4, 0, 0}};
    const auto grown = MeshOperations::AddArbitraryVertices(notched, path);
    ASSERT_TRUE(grown.has_value());
    EXPECT_EQ(*grown, *SpliceByInsertions(notched, path));
    const std::vector<Vec3> expected = {{0, 0, 0}, {-0.1f, 0, 4.1f}, {2, 0, 3},
                                        {4, 0, 4}, {6, 0, 4},        {6, 0, 0}};
    ASSERT_EQ(grown->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE((*grown)[i].ExactlyEquals(expected[i])) << i;
}

// A path from outside whose ends are nearest to neighbouring vertices in reverse order: one candidate is the
// path alone, an open line far from the x axis. The area enclosed decides, so the square keeps its ground
// and takes the bulge.
TEST(MeshOperations, AddArbitraryVerticesKeepsAreaForOpenPath) {
    const std::vector<Vec3> square = {{0, 0, 12}, {0, 0, 14}, {2, 0, 14}, {4, 0, 14},
                                      {4, 0, 12}, {4, 0, 10}, {2, 0, 10}, {0, 0, 10}};
    const std::vector<Vec3> path = {{6, 0, 12.5f}, {5, 0, 12.9f}, {4.1f, 0, 13.4f}};
    const auto grown = MeshOperations::AddArbitraryVertices(square, path);
    ASSERT_TRUE(grown.has_value());
    const std::vector<Vec3> expected = {{0, 0, 12},       {0, 0, 14},    {2, 0, 14},
                                        {4.1f, 0, 13.4f}, {5, 0, 12.9f}, {6, 0, 12.5f},
                                        {4, 0, 10},       {2, 0, 10},    {0, 0, 10}};
    ASSERT_EQ(grown->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE((*grown)[i].ExactlyEquals(expected[i])) << i;
}

// Splicing by list insertions and look-ups and splicing by building the lists directly agree, over whole
// growth histories of areas.
TEST(MeshOperations, AddArbitraryVerticesMatchesInsertions) {
    samples::Rng rng(1234);
    for (int h = 0; h < 4; ++h) {
        std::vector<Vec3> area =
            samples::HomeSquare({samples::Uniform(rng, -20, 20), 0, samples::Uniform(rng, -20, 20)});
        for (int k = 0; k < 30; ++k) {
            std::vector<Vec3> path = samples::WalkedLoop(rng, area);
            // Repeats inside the path and points equal to outline points are kept where the path has them;
            // every other path is left with distinct points.
            if (path.size() > 4 && k % 2) path[2] = path[1], path[3] = area[size_t(k) % area.size()];
            const auto fast = MeshOperations::AddArbitraryVertices(area, path);
            const auto literal = SpliceByInsertions(area, path);
            ASSERT_EQ(fast.has_value(), literal.has_value());
            if (!fast) continue;
            ASSERT_EQ(fast->size(), literal->size());
            for (size_t i = 0; i < fast->size(); ++i)
                ASSERT_TRUE((*fast)[i].ExactlyEquals((*literal)[i]));
            area = *fast;
            samples::RemoveSame(area);
        }
    }
}

} // namespace
