/*
 * Fills and flips a mesh's triangle lists and works out its bounds and vertex normals. Methods
 * that change data store it first, then bump revision_, and only then record a box, because bounds
 * count as current just when boundsRevision_ equals revision_. Changes to triangles or normals
 * alone carry current bounds along, while new vertices need a known or recomputed box.
 */
#include "platform/runtime/Mesh.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <utility>

namespace rt {

void NormalizeAll(std::span<Vec3> v) {
    if (v.empty()) return;
    size_t i = 0;
#ifdef __SSE2__
    // Four at a time: the squared lengths summed as Vec3 does, then the same correctly rounded square roots
    // and divisions lane by lane, each divisor spread over its vector's three components.
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    float* f = &v.data()->x;
    const __m128 tiny = _mm_set1_ps(1e-5f);
    for (; i + 4 <= v.size(); i += 4, f += 12) {
        const Vec3* q = v.data() + i;
        // All four lengths are read before anything is written: the first store already overwrites
        // the second vector's x.
        const __m128 m = _mm_sqrt_ps(
            _mm_set_ps(q[3].SqrMagnitude(), q[2].SqrMagnitude(), q[1].SqrMagnitude(), q[0].SqrMagnitude()));
        const __m128 keep = _mm_cmpgt_ps(m, tiny); // false for NaN too, as in Normalized
        auto part = [&](int at, __m128 divisor, __m128 mask) {
            _mm_storeu_ps(f + at, _mm_and_ps(mask, _mm_div_ps(_mm_loadu_ps(f + at), divisor)));
        };
        // Twelve floats fill three registers, so the lengths m0 to m3 are spread as m0 m0 m0 m1,
        // then m1 m1 m2 m2, then m2 m3 m3 m3. Where the mask is false, the AND turns the quotient,
        // even a NaN, into zero.
        part(0, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 0, 0)),
             _mm_shuffle_ps(keep, keep, _MM_SHUFFLE(1, 0, 0, 0)));
        part(4, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 2, 1, 1)),
             _mm_shuffle_ps(keep, keep, _MM_SHUFFLE(2, 2, 1, 1)));
        part(8, _mm_shuffle_ps(m, m, _MM_SHUFFLE(3, 3, 3, 2)),
             _mm_shuffle_ps(keep, keep, _MM_SHUFFLE(3, 3, 3, 2)));
    }
#endif
    // Of 10 vectors the SSE2 loop does 8 and this one the last 2; without SSE2 it does them all.
    for (; i < v.size(); ++i)
        v[i] = v[i].Normalized();
}

void Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
    SetTriangles(std::move(indices), subMesh, true);
}

void Mesh::SetTriangles(std::vector<int> indices, int subMesh, bool calculateBounds) {
    // Setting index 2 of a one-list mesh grows it to three, with list 1 left empty; subMesh must
    // not be negative.
    if (subMesh >= int(subMeshes_.size())) subMeshes_.resize(size_t(subMesh) + 1);
    subMeshes_[size_t(subMesh)] = std::move(indices);
    TouchKeepingBounds();
    if (calculateBounds) RecalculateBounds();
}

std::vector<int> Mesh::Triangles() const {
    if (subMeshes_.size() == 1) return subMeshes_[0];
    std::vector<int> all;
    for (const auto& s : subMeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    subMeshes_.assign(1, {});
    Touch();
    // Comes after Touch, so that the empty box is stamped with the new revision and counts as
    // current.
    bounds_ = {}, boundsRevision_ = revision_;
}

void Mesh::RecalculateBounds() {
    boundsRevision_ = revision_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a vertex keeps the origin out: x values from 5 to 7 give 5 to 7, not 0 to 7.
    bounds_.min = bounds_.max = vertices[0];
    for (const Vec3& v : vertices)
        bounds_.Encapsulate(v);
}

Mesh Mesh::TurnedOver(bool negateNormals) const {
    Mesh turned;
    turned.TurnOver(*this, negateNormals);
    return turned;
}

void Mesh::TurnOver(const Mesh& source, bool negateNormals) {
    // Turned in place, CopyTurned would read an index it had just overwritten: 0 1 2 would become
    // 1 1 2.
    if (&source == this) {
        const Mesh copy = source;
        TurnOver(copy, negateNormals);
        return;
    }
    // Copy assignments keep this mesh's storage when it is large enough; the normals and triangles are
    // written turned in the same pass that copies them.
    vertices = source.vertices;
    uv = source.uv;
    if (negateNormals) {
        normals.resize(source.normals.size());
        for (size_t i = 0; i < normals.size(); ++i)
            normals[i] = -source.normals[i];
    } else {
        normals = source.normals;
    }
    subMeshes_.resize(source.subMeshes_.size());
    for (size_t s = 0; s < subMeshes_.size(); ++s)
        CopyTurned(source.subMeshes_[s], subMeshes_[s]);
    Touch();
    // The same vertices: the same box.
    if (source.BoundsCurrent())
        SetKnownBounds(source.bounds_);
    else
        RecalculateBounds();
}

void Mesh::CopyTurned(const std::vector<int>& from, std::vector<int>& to) {
    to.resize(from.size());
    const size_t whole = from.size() / 3 * 3;
    for (size_t i = 0; i < whole; i += 3)
        to[i] = from[i + 1], to[i + 1] = from[i], to[i + 2] = from[i + 2];
    for (size_t i = whole; i < from.size(); ++i)
        to[i] = from[i];
}

// Normals and texture coordinates are not compared, so a match says nothing about them.
bool Mesh::IsTurnedOver(const Mesh& of) const {
    if (vertices.size() != of.vertices.size() || subMeshes_.size() != of.subMeshes_.size()) return false;
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!vertices[i].ExactlyEquals(of.vertices[i])) return false;
    for (size_t s = 0; s < subMeshes_.size(); ++s) {
        const std::vector<int>& a = subMeshes_[s];
        const std::vector<int>& b = of.subMeshes_[s];
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i + 2 < a.size(); i += 3)
            if (a[i] != b[i + 1] || a[i + 1] != b[i] || a[i + 2] != b[i + 2]) return false;
        // A trailing part of a triangle is not turned.
        for (size_t i = a.size() / 3 * 3; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
    }
    return true;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    for (const auto& tris : subMeshes_) {
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            size_t a = size_t(tris[i]), b = size_t(tris[i + 1]), c = size_t(tris[i + 2]);
            // A negative index becomes a huge size_t, so this one test skips triangles out of
            // range at either end.
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // Clockwise front faces (seen from the front) give (b − a) × (c − a) along the face normal.
            Vec3 n = Vec3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // larger faces weigh more.
            normals[a] += n, normals[b] += n, normals[c] += n;
        }
    }
    NormalizeAll(normals);
    TouchKeepingBounds();
}

} // namespace rt
