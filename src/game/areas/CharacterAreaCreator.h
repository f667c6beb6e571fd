#pragma once
// Builds, grows and removes a character's home area: six area objects made from one outline (the flat area,
// a raised slab, an invisible solid above, and a face-reversed copy of each), and the opponents' questions
// about it.

#include <array>
#include <span>
#include <vector>

#include "game/areas/Triangulator.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Mesh.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class AreaMesh;
class CharacterCollisionHandler;

class CharacterAreaCreator : public rt::Component {
public:
    /// The character's colour; none until it is chosen.
    const AtlasHolderPtr& atlasHolderSo() const { return atlasHolderSo_; }

    /// The flat area object: the area as seen and measured.
    rt::Ref<AreaMesh> areaMesh;
    /// Raised with `areaMesh` after the first build and after every rebuild.
    rt::Event<AreaMesh*> OnMeshUpdated;

    /// One start-up input: the colour.
    void SetAtlas(AtlasHolderPtr atlas);
    /// The other start-up input: the posts are collected (the area value is not used).
    void OnWrappersCollected(float totalArea);
    /// Grows the area by a walked path (world points from the border, along the rope, to the character).
    /// The list is changed in place; a path wholly inside the area changes nothing.
    void RealThing(std::vector<rt::Vec3>& positions);
    void CollisionHandler_OnCut();

    /// Centre of the flat mesh's bounding box, in the mesh's own coordinates.
    rt::Vec3 GetAreaCenter() const;
    /// The flat mesh's vertex nearest to `pos` (the first on a tie); zero without vertices.
    rt::Vec3 GetClosestVertex(rt::Vec3 pos) const;
    /// A random border vertex and the first vertex after it whose summed straight distances pass 10.
    std::array<rt::Vec3, 2> GetEntryExitPoints() const;

    /// Sorts the points clockwise seen from above around their mean; returns the same list.
    static std::vector<rt::Vec3>& Sort(std::vector<rt::Vec3>& wrappers);
    /// Drops every point closer than 0.01 to its predecessor (first and last are not compared); same list.
    static std::vector<rt::Vec3>& RemoveSame(std::vector<rt::Vec3>& positions);

    void Awake() override;

private:
    void Init();
    void MainMesh(const std::vector<rt::Vec3>& positions);
    const rt::MeshPtr& MeshOf(const rt::Ref<AreaMesh>& a) const;
    void SetMeshOf(const rt::Ref<AreaMesh>& a, rt::MeshPtr mesh);
    /// The target's mesh to overwrite in place, or a new one when it has none or shares it.
    rt::MeshPtr OwnMeshOf(const rt::Ref<AreaMesh>& target, const rt::Mesh& source) const;
    void Reverse(const rt::Ref<AreaMesh>& target, const rt::Mesh& mesh, bool negateNormals);
    void ReverseMesh(const rt::Mesh& mesh);
    void ExtrudeMesh(const rt::Mesh& srcMesh);
    void ExtrudeColliderMesh(const rt::Mesh& srcMesh);
    void ReverseExtrudeMesh(const rt::Mesh& mesh);
    void ReverseExtrudeColliderMesh(const rt::Mesh& mesh);
    void IgnoreOwnSolid(const rt::Ref<AreaMesh>& a);
    /// The inside test of the (x, z) of the flat mesh's vertices, prepared again only when they changed.
    const PolygonInsideBatch& InsideTestOf(const rt::MeshPtr& flat);
    /// The same for the points of `path` only: the full one when it is current, else one for their rows.
    const PolygonInsideBatch& PathInsideTest(const rt::MeshPtr& flat, std::span<const rt::Vec3> path);

    AtlasHolderPtr atlasHolderSo_;
    int initSteps = 2;
    rt::Ref<AreaMesh> extrudedMesh;
    rt::Ref<AreaMesh> extrudedColliderMesh;
    rt::Ref<AreaMesh> reverseAreaMesh;
    rt::Ref<AreaMesh> reverseExtrudedMesh;
    rt::Ref<AreaMesh> reverseColliderMesh;
    rt::Ref<CharacterCollisionHandler> collisionHandler;
    std::array<rt::Mat4, 2> matrix;
    std::array<rt::Mat4, 2> matrix2;
    Triangulator::Scratch triangulation_; ///< kept from capture to capture
    /// The inside test of the flat mesh's outline as it was at `insideRevision_`: prepared for the posts'
    /// marking after a build, it serves the next capture's path too.
    PolygonInsideBatch inside_;
    rt::MeshPtr insideOf_;
    uint64_t insideRevision_ = 0;
};

} // namespace Orvo
