/*
 * Sweeps a flat mesh through a list of matrices into a closed body, and can mirror such a body
 * instead of sweeping again. The edge builders pair up triangle sides, BuildManifoldEdges keeps
 * those with a single face, which form the border, and ExtrudeMesh raises walls on them and closes
 * both ends with the source's triangles. A caller with several sweeps can work out the edges once
 * and pass them in. Pairing relies on neighbouring triangles running along their common side in
 * opposite directions.
 */
#include "game/areas/MeshExtrusion.h"

#include <algorithm>
#include <cstdint>

namespace Orvo::Polygons {

namespace {

// Both passes of the edge builders skip a triangle that fails this, so a bad index does not
// address their tables.
bool ValidTriangle(std::span<const int> t, size_t a, int vertexCount) {
    for (size_t b = 0; b < 3; ++b)
        if (t[3 * a + b] < 0 || t[3 * a + b] >= vertexCount) return false;
    return true;
}

// The mesh's triangles as one list; no copy when there is a single sub-mesh.
std::span<const int> AllTriangles(const rt::Mesh& mesh, std::vector<int>& scratch) {
    if (mesh.SubMeshCount() == 1) return mesh.GetTriangles(0);
    scratch = mesh.Triangles();
    return scratch;
}

MeshExtrusion::Edge MakeEdge(int i1, int i2, int face) {
    MeshExtrusion::Edge e;
    e.vertexIndex = {i1, i2};
    // The same face twice marks an edge as unpaired. A second triangle replaces the second entry;
    // an edge left as it is belongs to the border.
    e.faceIndex = {face, face};
    return e;
}

} // namespace

std::vector<MeshExtrusion::Edge> MeshExtrusion::BuildEdgesLiteral(int vertexCount,
                                                                  std::span<const int> triangleArray) {
    const int maxEdgeCount = int(triangleArray.size());
    // One table holds two things: the first vertexCount entries give each vertex's first edge, and
    // entry vertexCount + e gives the edge after e in the same chain, with -1 as the end. Each
    // index starts one side, so the index count bounds the number of edges.
    std::vector<int> firstEdge(size_t(std::max(vertexCount, 0) + maxEdgeCount), -1);
    const int nextEdge = vertexCount;
    std::vector<Edge> edgeArray(static_cast<size_t>(maxEdgeCount));
    int edgeCount = 0;
    const size_t triangleCount = triangleArray.size() / 3;

    for (size_t a = 0; a < triangleCount; ++a) {
        if (!ValidTriangle(triangleArray, a, vertexCount)) continue;
        int i1 = triangleArray[3 * a + 2];
        for (size_t b = 0; b < 3; ++b) {
            const int i2 = triangleArray[3 * a + b];
            // The first pass records just the sides that run from a lower to a higher index. For
            // triangles 0 1 2 and 0 2 3 these are 0-1, 1-2, 0-2 and 2-3.
            if (i1 < i2) {
                edgeArray[size_t(edgeCount)] = MakeEdge(i1, i2, int(a));
                // Append to the chain of vertex i1.
                int edgeIndex = firstEdge[size_t(i1)];
                if (edgeIndex == -1) {
                    firstEdge[size_t(i1)] = edgeCount;
                } else {
                    while (true) {
                        const int idx = firstEdge[size_t(nextEdge + edgeIndex)];
                        if (idx == -1) {
                            firstEdge[size_t(nextEdge + edgeIndex)] = edgeCount;
                            break;
                        }
                        edgeIndex = idx;
                    }
                }
                firstEdge[size_t(nextEdge + edgeCount)] = -1;
                ++edgeCount;
            }
            i1 = i2;
        }
    }
    for (size_t a = 0; a < triangleCount; ++a) {
        if (!ValidTriangle(triangleArray, a, vertexCount)) continue;
        int i1 = triangleArray[3 * a + 2];
        for (size_t b = 0; b < 3; ++b) {
            const int i2 = triangleArray[3 * a + b];
            if (i1 > i2) {
                bool foundEdge = false;
                // The second pass looks for the opposite run: 2-0 of the first triangle finds 0-2
                // and becomes its second face, while 3-0 of the second finds nothing and is added
                // as an edge of its own.
                for (int edgeIndex = firstEdge[size_t(i2)]; edgeIndex != -1;
                     edgeIndex = firstEdge[size_t(nextEdge + edgeIndex)]) {
                    Edge& edge = edgeArray[size_t(edgeIndex)];
                    // An edge that already has two faces is passed over, so a third triangle there
                    // takes a later equal edge or gets a new entry.
                    if (edge.vertexIndex[1] == i1 && edge.faceIndex[0] == edge.faceIndex[1]) {
                        edge.faceIndex[1] = int(a);
                        foundEdge = true;
                        break;
                    }
                }
                if (!foundEdge) edgeArray[size_t(edgeCount++)] = MakeEdge(i1, i2, int(a));
            }
            i1 = i2;
        }
    }
    edgeArray.resize(size_t(edgeCount));
    return edgeArray;
}

std::vector<MeshExtrusion::Edge> MeshExtrusion::BuildEdges(int vertexCount,
                                                           std::span<const int> triangleArray) {
    const size_t triangleCount = triangleArray.size() / 3;
    std::vector<Edge> edges;
    edges.reserve(triangleArray.size());
    // The chain walk of the reference, with each vertex's chain (the edges made with it as the low end, in
    // the order made) as one stretch of a flat list sorted by low end, each entry holding its high end.
    // A stretch longer than kShort (a fan's centre) is sorted by high end, stably, and searched by halving.
    const size_t n = size_t(std::max(vertexCount, 0));
    std::vector<uint32_t> start(n + 1, 0);
    for (size_t a = 0; a < triangleCount; ++a) {
        if (!ValidTriangle(triangleArray, a, vertexCount)) continue;
        int i1 = triangleArray[3 * a + 2];
        for (size_t b = 0; b < 3; ++b) {
            const int i2 = triangleArray[3 * a + b];
            if (i1 < i2) {
                edges.push_back(MakeEdge(i1, i2, int(a)));
                ++start[size_t(i1) + 1];
            }
            i1 = i2;
        }
    }
    // Turns counts into start positions. With edges 0-1, 1-2, 0-2 and 2-3 on four vertices,
    // `start` goes from 0 2 1 1 0 to 0 2 3 4 4: vertex 0 owns entries 0 and 1, vertex 3 none.
    for (size_t v = 0; v < n; ++v)
        start[v + 1] += start[v];
    struct Entry {
        int high;
        uint32_t edge;
    };
    std::vector<Entry> chains(edges.size());
    {
        // Separate write positions, since the search still needs `start`. Taking the edges in
        // order keeps each stretch in the order made.
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t e = 0; e < edges.size(); ++e)
            chains[fill[size_t(edges[e].vertexIndex[0])]++] = {edges[e].vertexIndex[1], uint32_t(e)};
    }
    constexpr uint32_t kShort = 16;
    for (size_t v = 0; v < n; ++v)
        if (start[v + 1] - start[v] > kShort)
            std::stable_sort(chains.begin() + start[v], chains.begin() + start[v + 1],
                             [](const Entry& x, const Entry& y) { return x.high < y.high; });
    auto unpaired = [&](uint32_t e) { return edges[e].faceIndex[0] == edges[e].faceIndex[1]; };

    for (size_t a = 0; a < triangleCount; ++a) {
        if (!ValidTriangle(triangleArray, a, vertexCount)) continue;
        int i1 = triangleArray[3 * a + 2];
        for (size_t b = 0; b < 3; ++b) {
            const int i2 = triangleArray[3 * a + b];
            if (i1 > i2) {
                // The first edge of i2's chain that runs to i1 and is still unpaired.
                const Entry* k = chains.data() + start[size_t(i2)];
                const Entry* end = chains.data() + start[size_t(i2) + 1];
                // This test has to match the one used for sorting: a stretch of exactly 16 is
                // neither sorted nor halved. Stable sorting left equal high ends in the order
                // made, so halving finds the same edge as the plain walk.
                if (end - k > std::ptrdiff_t(kShort)) {
                    k = std::lower_bound(k, end, i1, [](const Entry& x, int h) { return x.high < h; });
                    while (k != end && k->high == i1 && !unpaired(k->edge))
                        ++k;
                    if (k != end && k->high != i1) k = end;
                } else {
                    while (k != end && !(k->high == i1 && unpaired(k->edge)))
                        ++k;
                }
                if (k != end) {
                    edges[k->edge].faceIndex[1] = int(a);
                } else {
                    edges.push_back(MakeEdge(i1, i2, int(a)));
                }
            }
            i1 = i2;
        }
    }
    return edges;
}

// Element 5 lies in both row 1 and column 1, so its sign flips twice and stays; the height shift
// in element 13 has to be opposite, as -1.5 against 1.5. The comparison is exact. Bodies swept by
// such lists mirror each other only when the source lies at height 0: a point at height 1 would go
// to -0.5 and 2.5.
bool MeshExtrusion::MirroredAcrossGround(std::span<const rt::Mat4> a, std::span<const rt::Mat4> b) {
    if (a.size() != b.size()) return false;
    // Column-major: element i is in row i % 4 and column i / 4; mirroring negates row 1 and column 1.
    for (size_t k = 0; k < a.size(); ++k)
        for (int i = 0; i < 16; ++i)
            if (b[k].m[i] != ((i % 4 == 1) != (i / 4 == 1) ? -a[k].m[i] : a[k].m[i])) return false;
    return true;
}

void MeshExtrusion::MirrorAcrossGround(const rt::Mesh& source, rt::Mesh& mirrored) {
    // Written into the target's own lists, which keep their storage from the last build.
    // 0 − y rather than −y: a point on the plane stays at +0, as the sweep puts it.
    mirrored.vertices.resize(source.vertices.size());
    for (size_t i = 0; i < source.vertices.size(); ++i) {
        const rt::Vec3& v = source.vertices[i];
        mirrored.vertices[i] = {v.x, 0.0f - v.y, v.z};
    }
    mirrored.normals.resize(source.normals.size());
    for (size_t i = 0; i < source.normals.size(); ++i) {
        const rt::Vec3& n = source.normals[i];
        mirrored.normals[i] = {n.x, 0.0f - n.y, n.z};
    }
    mirrored.uv = source.uv;
    mirrored.SetSubMeshCount(source.SubMeshCount());
    // Mirroring turns a body inside out, so the triangles are copied turned to keep their outer
    // side outside.
    for (int s = 0; s < source.SubMeshCount(); ++s)
        rt::Mesh::CopyTurned(source.GetTriangles(s), mirrored.EditTriangles(s));
    mirrored.Touch();
    if (source.BoundsCurrent()) {
        // Negating is exact, so the mirrored box is the box of the mirrored points.
        const rt::Bounds& b = source.GetBounds();
        // The y ends change places: a box from -1.5 to 0 becomes one from 0 to 1.5.
        mirrored.SetKnownBounds({{b.min.x, 0.0f - b.max.y, b.min.z}, {b.max.x, 0.0f - b.min.y, b.max.z}});
    } else {
        mirrored.RecalculateBounds();
    }
}

std::vector<MeshExtrusion::Edge> MeshExtrusion::BuildManifoldEdges(const rt::Mesh& mesh) {
    std::vector<int> scratch;
    std::vector<Edge> edges = BuildEdges(int(mesh.vertices.size()), AllTriangles(mesh, scratch));
    // Drops the inner edges, which have two different faces. Of the five edges of triangles 0 1 2
    // and 0 2 3, 0-2 goes and the four outer sides stay.
    std::erase_if(edges, [](const Edge& e) { return e.faceIndex[0] != e.faceIndex[1]; });
    return edges;
}

void MeshExtrusion::ExtrudeMesh(const rt::Mesh& srcMesh, rt::Mesh& extrudedMesh,
                                std::span<const rt::Mat4> extrusion, bool invertFaces) {
    const std::vector<Edge> edges = BuildManifoldEdges(srcMesh);
    ExtrudeMesh(srcMesh, extrudedMesh, extrusion, edges, invertFaces);
}

void MeshExtrusion::ExtrudeMesh(const rt::Mesh& srcMesh, rt::Mesh& extrudedMesh,
                                std::span<const rt::Mat4> extrusion, std::span<const Edge> edges,
                                bool invertFaces) {
    // V and T keep reading srcMesh while the target's lists are resized and filled, so the two
    // meshes have to be different objects.
    const std::vector<rt::Vec3>& V = srcMesh.vertices;
    std::vector<int> scratch;
    const std::span<const int> T = AllTriangles(srcMesh, scratch);
    const size_t E = edges.size(), S = extrusion.size(), nV = V.size();
    auto valid = [nV](int i) { return i >= 0 && size_t(i) < nV; };
    bool usable = S > 0;
    for (const Edge& e : edges)
        usable = usable && valid(e.vertexIndex[0]) && valid(e.vertexIndex[1]);
    for (int i : T)
        usable = usable && valid(i);
    if (!usable) {
        // No matrices, or indices past the vertices: nothing sensible to sweep.
        extrudedMesh.Clear();
        return;
    }
    auto uvOf = [&srcMesh](int i) {
        return size_t(i) < srcMesh.uv.size() ? srcMesh.uv[size_t(i)] : rt::Vec2{};
    };

    // Written straight into the target's lists, which keep their storage from the last build.
    const size_t sideVertices = 2 * E * S;
    std::vector<rt::Vec3>& vertices = extrudedMesh.vertices;
    std::vector<rt::Vec2>& uvs = extrudedMesh.uv;
    // Two vertices per border edge for each matrix, then the first cap, then the last. A square of
    // 4 vertices, 2 triangles and 4 border edges with two matrices gives 16 + 8 = 24 vertices and
    // 24 + 12 = 36 indices. Neighbouring walls and caps share no vertices, so each can have its
    // own normals.
    vertices.resize(sideVertices + 2 * nV);
    uvs.resize(vertices.size());
    const size_t sideIndices = 6 * E * (S - 1);
    extrudedMesh.SetSubMeshCount(1);
    std::vector<int>& triangles = extrudedMesh.EditTriangles(0);
    triangles.resize(sideIndices + 2 * T.size());

    const size_t cap0 = sideVertices, cap1 = sideVertices + nV;
    for (size_t k = 0; k < nV; ++k) {
        vertices[cap0 + k] = extrusion[0].MultiplyPoint(V[k]);
        vertices[cap1 + k] = extrusion[S - 1].MultiplyPoint(V[k]);
        uvs[cap0 + k] = uvs[cap1 + k] = uvOf(int(k));
    }
    size_t vi = 0;
    for (size_t i = 0; i < S; ++i) {
        // With one matrix there is a single ring; it takes the first ring's 0.
        const float along = S > 1 ? float(i) / float(S - 1) : 0.0f;
        // The first and last rings are the caps' points, already swept.
        const rt::Vec3* cap = i == 0 ? &vertices[cap0] : (i + 1 == S ? &vertices[cap1] : nullptr);
        for (const Edge& e : edges) {
            const size_t a = size_t(e.vertexIndex[0]), b = size_t(e.vertexIndex[1]);
            vertices[vi] = cap ? cap[a] : extrusion[i].MultiplyPoint(V[a]);
            vertices[vi + 1] = cap ? cap[b] : extrusion[i].MultiplyPoint(V[b]);
            uvs[vi] = {uvOf(int(a)).x, along};
            uvs[vi + 1] = {uvOf(int(b)).x, along};
            vi += 2;
        }
    }

    // Each wall piece is two triangles between a ring and the next. In that square, edge 1 gives 2
    // 10 3 and 10 11 3. With one matrix there are no walls.
    for (size_t i = 0; i + 1 < S; ++i) {
        const int base = int(2 * E * i), next = int(2 * E * (i + 1));
        for (size_t e = 0; e < E; ++e) {
            const size_t t = 6 * E * i + 6 * e;
            const int ie = int(2 * e);
            triangles[t + 0] = base + ie;
            triangles[t + 1] = next + ie;
            triangles[t + 2] = base + ie + 1;
            triangles[t + 3] = next + ie;
            triangles[t + 4] = next + ie + 1;
            triangles[t + 5] = base + ie + 1;
        }
    }
    for (size_t j = 0; j + 2 < T.size(); j += 3) {
        const int a = T[j], b = T[j + 1], c = T[j + 2];
        int* capA = &triangles[sideIndices + j];
        // The first cap keeps the source's winding (b c a is a rotation of a b c) and the last
        // reverses it, so they face opposite ways. Triangle 0 1 2 of the square gives 17 18 16 and
        // 20 22 21.
        capA[0] = b + int(cap0), capA[1] = c + int(cap0), capA[2] = a + int(cap0);
        int* capB = &triangles[sideIndices + T.size() + j];
        capB[0] = a + int(cap1), capB[1] = c + int(cap1), capB[2] = b + int(cap1);
    }
    // In an upward sweep the first cap is the bottom, so the faces have to be flipped; swapping
    // two corners does that for walls and caps alike.
    if (invertFaces)
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            std::swap(triangles[t], triangles[t + 1]);

    extrudedMesh.Touch();
    extrudedMesh.RecalculateBounds();
    // Normals follow the winding, so they are worked out after the flip.
    extrudedMesh.RecalculateNormals();
}

} // namespace Orvo::Polygons
