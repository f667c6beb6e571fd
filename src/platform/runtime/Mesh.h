#pragma once
// Triangle mesh data shared by rendering, physics and the game's mesh tools.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/runtime/Math.h"

namespace rt {

/// Vertices with optional normals and texture coordinates, and one index list per sub-mesh.
/// Indices run clockwise seen from the front face (a triangle clockwise seen from above faces up).
class Mesh {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals; ///< empty, or one per vertex
    std::vector<Vec2> uv;      ///< empty, or one per vertex

    int SubMeshCount() const { return int(subMeshes_.size()); }
    /// Sets the number of sub-meshes; new ones are empty.
    void SetSubMeshCount(int count) {
        subMeshes_.resize(size_t(count < 1 ? 1 : count)), TouchKeepingBounds();
    }
    const std::vector<int>& GetTriangles(int subMesh) const { return subMeshes_[size_t(subMesh)]; }
    /// A sub-mesh's index list to write in place, keeping its storage; Touch (or SetKnownBounds,
    /// RecalculateBounds) after writing.
    std::vector<int>& EditTriangles(int subMesh) { return subMeshes_[size_t(subMesh)]; }
    void SetTriangles(std::vector<int> indices, int subMesh);
    /// As above; without `calculateBounds` the bounds are left as they are (for callers that set several
    /// sub-meshes and recalculate once, or keep the vertices).
    void SetTriangles(std::vector<int> indices, int subMesh, bool calculateBounds);
    /// All sub-meshes' indices, concatenated in sub-mesh order.
    std::vector<int> Triangles() const;
    /// Replaces everything with a single sub-mesh.
    void SetTriangles(std::vector<int> indices) {
        subMeshes_.assign(1, {}), SetTriangles(std::move(indices), 0);
    }

    void Clear();
    void RecalculateBounds();
    /// For writers that know the box around the vertices they wrote (a copy's, a mirror's): sets the bounds
    /// as current. Call after the last change (and Touch) of the vertices.
    void SetKnownBounds(const Bounds& bounds) { bounds_ = bounds, boundsRevision_ = revision_; }
    /// Flat-ish normals: each vertex gets the normalised sum of its faces' normals.
    void RecalculateNormals();
    const Bounds& GetBounds() const { return bounds_; }
    /// Whether the bounds were worked out (or set) since the vertices last changed, as far as Touch tells.
    bool BoundsCurrent() const { return boundsRevision_ == revision_; }

    /// The same surface facing the other way: every triangle's first two corners swapped, the normals negated
    /// when asked; vertices and texture coordinates as they are.
    Mesh TurnedOver(bool negateNormals) const;
    /// Makes this mesh `source` turned over (as TurnedOver), in this mesh's own storage.
    void TurnOver(const Mesh& source, bool negateNormals);
    /// Writes `from`'s triangles into `to` with each one's first two corners swapped (a trailing partial
    /// triangle as it is).
    static void CopyTurned(const std::vector<int>& from, std::vector<int>& to);
    /// Whether this mesh is `of` turned over: the same vertices, and every triangle of every sub-mesh with
    /// its first two corners swapped.
    bool IsTurnedOver(const Mesh& of) const;

    /// Grows on every change; renderers and colliders compare it to know when to re-upload or rebuild.
    uint64_t Revision() const { return revision_; }
    /// Call after changing `vertices`, `normals` or `uv` directly.
    void Touch() { ++revision_, ++editCount_; }
    /// Grows with every change of any mesh, assignments included: whoever watches many meshes' revisions
    /// can skip comparing them all while it stands still. It only ever grows, so a reading shared by
    /// several watchers just costs one of them an extra look.
    static uint64_t EditCount() { return editCount_; }

private:
    /// A change that leaves the vertices as they are: current bounds stay current.
    void TouchKeepingBounds() {
        const bool current = BoundsCurrent();
        ++revision_, ++editCount_;
        if (current) boundsRevision_ = revision_;
    }
    /// Counts the assignment of a whole mesh as an edit; copies and moves into a new mesh are none.
    struct AssignmentCounter {
        AssignmentCounter() = default;
        AssignmentCounter(const AssignmentCounter&) = default;
        AssignmentCounter& operator=(const AssignmentCounter&) {
            ++editCount_;
            return *this;
        }
    };

    static inline uint64_t editCount_ = 0;
    [[maybe_unused]] AssignmentCounter assignments_; // only its assignment counts

    std::vector<std::vector<int>> subMeshes_{1};
    Bounds bounds_{};
    uint64_t revision_ = 1;
    uint64_t boundsRevision_ = 1; ///< the revision at which bounds_ was worked out
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Every vector set to its Normalized(), bit for bit, several at a time where the machine allows.
void NormalizeAll(std::span<Vec3> v);

} // namespace rt
