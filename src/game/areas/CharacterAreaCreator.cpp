/*
 * Builds a character's home area once two start-up inputs have arrived, then grows it by walked
 * paths until a cut removes it. Init turns the four nearest posts into an outline and makes the
 * other five objects by copying. Later RealThing merges a path into the outline and MainMesh
 * refills the same objects. The flat mesh is the source of the others, so it has to be built
 * first, and a reversed copy follows the mesh it turns over.
 */
#include "game/areas/CharacterAreaCreator.h"

#include <algorithm>
#include <limits>

#include "game/areas/AreaMesh.h"
#include "game/areas/MeshExtrusion.h"
#include "game/areas/MeshGenerator.h"
#include "game/areas/MeshOperations.h"
#include "game/core/Delayer.h"
#include "game/core/HapticManager.h"
#include "game/geometry/ClockwiseVector3Comparer.h"
#include "game/geometry/ExtensionMethods.h"
#include "game/geometry/MathExtensions.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "game/posts/RopeWrapperBase.h"
#include "game/posts/WrappersManager.h"
#include "game/presentation/CharacterColorHandler.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "game/rope/PlayerCollisionHandler.h"
#include "platform/assets/Registry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/Random.h"

namespace Orvo {

using Entity::Managers::WrappersManager;
using Polygons::MeshExtrusion;
using Polygons::MeshGenerator;

namespace {
// The turned copy's collider takes the tree of the original's instead of building its own.
void ShareTree(const rt::Ref<AreaMesh>& turned, const rt::Ref<AreaMesh>& original) {
    auto* collider = turned ? turned->GetComponent<rt::MeshCollider>() : nullptr;
    auto* source = original ? original->GetComponent<rt::MeshCollider>() : nullptr;
    if (collider && source) collider->ShareTreeWith(source);
}

AreaMesh* Copy(AreaMesh& original) {
    rt::GameObject& copy = rt::Engine::Current().Instantiate(original.gameObject());
    return copy.GetComponent<AreaMesh>();
}
} // namespace

void CharacterAreaCreator::Awake() {
    // Each pair sweeps the outline from where it lies to 1.5 below it (matrix, the slab) or 1.5
    // above it (matrix2, the solid). The two mirror each other; if one alone is changed, MainMesh
    // has to sweep the solid separately.
    matrix = {rt::Mat4{}, rt::Mat4::TRS({0, -1.5f, 0}, rt::Quat::Identity(), rt::Vec3::One())};
    matrix2 = {rt::Mat4{}, rt::Mat4::TRS({0, 1.5f, 0}, rt::Quat::Identity(), rt::Vec3::One())};
    collisionHandler = GetComponent<CharacterCollisionHandler>();
    if (WrappersManager* wm = WrappersManager::Instance())
        wm->OnWrappersCollected.Subscribe(this, &CharacterAreaCreator::OnWrappersCollected);
    if (auto* color = GetComponent<Entity::Character::States::CharacterColorHandler>())
        color->OnAtlasChoosed.Subscribe(this, &CharacterAreaCreator::SetAtlas);
    if (collisionHandler)
        collisionHandler->OnCut.Subscribe(this, &CharacterAreaCreator::CollisionHandler_OnCut);
}

void CharacterAreaCreator::SetAtlas(AtlasHolderPtr atlas) {
    atlasHolderSo_ = std::move(atlas);
    // initSteps starts at 2, and the call that brings it to 0 builds the area. Further calls take
    // it below 0, so Init returns and a new colour is merely stored for the next rebuild.
    --initSteps;
    Init();
}

void CharacterAreaCreator::OnWrappersCollected(float) {
    --initSteps;
    Init();
}

std::vector<rt::Vec3>& CharacterAreaCreator::Sort(std::vector<rt::Vec3>& wrappers) {
    // An empty list would make the mean below divide by zero.
    if (wrappers.empty()) return wrappers;
    rt::Vec3 c{};
    for (const rt::Vec3& p : wrappers)
        c += p;
    c = c / float(wrappers.size());
    std::stable_sort(wrappers.begin(), wrappers.end(), Utility::ClockwiseVector3Comparer(c));
    return wrappers;
}

std::vector<rt::Vec3>& CharacterAreaCreator::RemoveSame(std::vector<rt::Vec3>& positions) {
    // Goes from the back, so each point is compared with its original predecessor. A run of close
    // points therefore shrinks to its first: points at 0, 0.006 and 0.012 along a line leave just
    // 0, although the last is 0.012 away from it.
    for (size_t i = positions.size(); i-- > 1;)
        if (rt::Vec3::Distance(positions[i], positions[i - 1]) < 0.01f)
            positions.erase(positions.begin() + long(i));
    return positions;
}

// Returns a reference to the filter's own pointer, so it shows the new mesh after SetMeshOf on the
// same object. The static empty pointer lets the failing cases return a reference too.
const rt::MeshPtr& CharacterAreaCreator::MeshOf(const rt::Ref<AreaMesh>& a) const {
    static const rt::MeshPtr none;
    if (!a) return none;
    auto* filter = a->GetComponent<rt::MeshFilter>();
    return filter ? filter->sharedMesh : none;
}

void CharacterAreaCreator::SetMeshOf(const rt::Ref<AreaMesh>& a, rt::MeshPtr mesh) {
    if (!a) return;
    if (auto* filter = a->GetComponent<rt::MeshFilter>()) filter->sharedMesh = mesh;
    if (auto* collider = a->GetComponent<rt::MeshCollider>()) collider->SetSharedMesh(std::move(mesh));
}

// Turns off collisions between this character's controller and the given solid; other controllers
// are not affected.
void CharacterAreaCreator::IgnoreOwnSolid(const rt::Ref<AreaMesh>& a) {
    auto* controller = GetComponent<rt::CharacterController>();
    auto* collider = a ? a->GetComponent<rt::MeshCollider>() : nullptr;
    if (controller && collider) rt::Physics::IgnoreCollision(*controller, *collider, true);
}

void CharacterAreaCreator::Init() {
    if (initSteps != 0) return;
    WrappersManager* wm = WrappersManager::Instance();
    if (!wm) return;
    std::vector<rt::Ref<RopeWrapperBase>> closest4 = wm->GetClosestNWrapper(transform().position(), 4);

    AtlasHolderPtr atlas = atlasHolderSo_;
    // The job runs later, so it holds its own copies of the list and the colour and checks each
    // post again.
    if (Delayer* delayer = Delayer::Instance())
        delayer->Delay(
            [closest4, atlas] {
                for (const auto& post : closest4)
                    if (post) post->SetColor(atlas), post->SetIsInsideArea(true);
            },
            0.1f);

    std::vector<rt::Vec3> outline;
    for (const auto& post : closest4)
        if (post) outline.push_back(post->Position());
    // The posts have to form a ring around their mean before points are spread along it, or the
    // outline could cross itself.
    Sort(outline);
    Utility::MathExtensions::DistributePoints(outline, 9, true);

    rt::MeshFilter* filter = MeshGenerator::Initialize(nullptr, atlasHolderSo_, outline, &triangulation_);
    areaMesh = filter->GetComponent<AreaMesh>();
    areaMesh->areaCreator = this;

    // The copies start out showing the flat mesh itself; the steps below give each a mesh of its
    // own through OwnMeshOf.
    reverseAreaMesh = Copy(*areaMesh);
    ReverseMesh(*MeshOf(areaMesh));
    extrudedMesh = Copy(*areaMesh);
    extrudedMesh->gameObject().SetLayer(rt::LayerMask::NameToLayer("RayMesh"));
    extrudedColliderMesh = Copy(*areaMesh);
    extrudedColliderMesh->gameObject().SetLayer(0);
    if (auto* r = extrudedColliderMesh->GetComponent<rt::MeshRenderer>()) r->SetEnabled(false);

    rt::Vec3 c = MeshOf(areaMesh)->GetBounds().Center();
    rt::Vec3 here = transform().position();
    transform().SetPosition({c.x, here.y, c.z});

    ExtrudeMesh(*MeshOf(areaMesh));
    ExtrudeColliderMesh(*MeshOf(areaMesh));
    // Raised before it is copied, so the reversed slab starts from the same place. Against the
    // flat outline the slab now reaches from 0.3 above to 1.2 below.
    extrudedMesh->transform().Translate({0, 0.3f, 0});

    reverseExtrudedMesh = Copy(*extrudedMesh);
    ReverseExtrudeMesh(*MeshOf(extrudedMesh));
    reverseColliderMesh = Copy(*extrudedColliderMesh);
    ReverseExtrudeColliderMesh(*MeshOf(extrudedColliderMesh));
    IgnoreOwnSolid(reverseColliderMesh);
    // Each reversed copy is its original turned over: its collider copies the original's tree.
    ShareTree(reverseAreaMesh, areaMesh);
    ShareTree(reverseExtrudedMesh, extrudedMesh);
    ShareTree(reverseColliderMesh, extrudedColliderMesh);

    OnMeshUpdated.Raise(areaMesh.Get());
}

rt::MeshPtr CharacterAreaCreator::OwnMeshOf(const rt::Ref<AreaMesh>& target, const rt::Mesh& source) const {
    // A copy made a moment ago still shows its original's mesh: that one is not to be overwritten.
    const rt::MeshPtr& mesh = MeshOf(target);
    // Reuse is refused when the target shows the source, since writing would destroy what is being
    // read, or the flat mesh, since that would change the visible area. Otherwise the target's
    // mesh from the last build is overwritten.
    if (mesh && mesh.get() != &source && mesh != MeshOf(areaMesh)) return mesh;
    return std::make_shared<rt::Mesh>();
}

void CharacterAreaCreator::Reverse(const rt::Ref<AreaMesh>& target, const rt::Mesh& mesh,
                                   bool negateNormals) {
    // OwnMeshOf returns a mesh other than the source, so reading and writing do not collide.
    rt::MeshPtr turned = OwnMeshOf(target, mesh);
    turned->TurnOver(mesh, negateNormals);
    SetMeshOf(target, std::move(turned));
}

void CharacterAreaCreator::ReverseMesh(const rt::Mesh& mesh) {
    Reverse(reverseAreaMesh, mesh, false);
}

void CharacterAreaCreator::ExtrudeMesh(const rt::Mesh& srcMesh) {
    rt::MeshPtr mesh = OwnMeshOf(extrudedMesh, srcMesh);
    MeshExtrusion::ExtrudeMesh(srcMesh, *mesh, matrix, false);
    SetMeshOf(extrudedMesh, std::move(mesh));
}

void CharacterAreaCreator::ExtrudeColliderMesh(const rt::Mesh& srcMesh) {
    rt::MeshPtr mesh = OwnMeshOf(extrudedColliderMesh, srcMesh);
    MeshExtrusion::ExtrudeMesh(srcMesh, *mesh, matrix2, true);
    SetMeshOf(extrudedColliderMesh, std::move(mesh));
    IgnoreOwnSolid(extrudedColliderMesh);
}

void CharacterAreaCreator::ReverseExtrudeMesh(const rt::Mesh& mesh) {
    Reverse(reverseExtrudedMesh, mesh, true);
}

void CharacterAreaCreator::ReverseExtrudeColliderMesh(const rt::Mesh& mesh) {
    Reverse(reverseColliderMesh, mesh, true);
}

const PolygonInsideBatch& CharacterAreaCreator::InsideTestOf(const rt::MeshPtr& flat) {
    // The pointer alone is not enough: a mesh can be rewritten in place, and then its revision
    // tells that the prepared test is out of date.
    if (flat != insideOf_ || flat->Revision() != insideRevision_) {
        inside_.PrepareGround(flat->vertices);
        insideOf_ = flat;
        insideRevision_ = flat->Revision();
    }
    return inside_;
}

const PolygonInsideBatch& CharacterAreaCreator::PathInsideTest(const rt::MeshPtr& flat,
                                                               std::span<const rt::Vec3> path) {
    if (flat == insideOf_ && flat->Revision() == insideRevision_) return inside_;
    // Not prepared since the outline last changed: only the rows the path crosses are needed.
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (const rt::Vec3& p : path)
        lo = std::min(lo, p.z), hi = std::max(hi, p.z);
    inside_.PrepareGround(flat->vertices, lo, hi);
    // The full test has just been overwritten by a partial one, so its key is dropped and
    // InsideTestOf prepares it anew for the posts.
    insideOf_.reset();
    return inside_;
}

void CharacterAreaCreator::RealThing(std::vector<rt::Vec3>& positions) {
    if (!areaMesh) return; // not built yet (or dissolved)
    for (rt::Vec3& p : positions)
        p.y = 0;
    const rt::MeshPtr& flat = MeshOf(areaMesh);
    const std::vector<rt::Vec3>& current = flat->vertices;
    const PolygonInsideBatch& inside = PathInsideTest(flat, positions);
    // Backwards, so that an erase does not shift points still to be tested; the rest keep their
    // order along the path.
    for (size_t i = positions.size(); i-- > 0;)
        if (inside.PointInPolygon(positions[i].x, positions[i].z))
            positions.erase(positions.begin() + long(i));
    std::optional<std::vector<rt::Vec3>> outline =
        Utility::MeshOperations::AddArbitraryVertices(current, positions);
    // Without an outline the area stays as it is. Otherwise the new one is a list of its own, so
    // MainMesh can refill the mesh that `current` refers to.
    if (!outline) return;
    MainMesh(RemoveSame(*outline));
}

void CharacterAreaCreator::MainMesh(const std::vector<rt::Vec3>& positions) {
    MeshGenerator::Initialize(areaMesh->GetComponent<rt::MeshFilter>(), atlasHolderSo_, positions,
                              &triangulation_);
    // Taken after the flat object is refilled, so that the steps below read the new outline.
    const rt::Mesh& flat = *MeshOf(areaMesh);
    ReverseMesh(flat);
    // ExtrudeMesh and ExtrudeColliderMesh, sharing the outline edges they would each work out.
    const std::vector<MeshExtrusion::Edge> edges = MeshExtrusion::BuildManifoldEdges(flat);
    rt::MeshPtr slab = OwnMeshOf(extrudedMesh, flat);
    MeshExtrusion::ExtrudeMesh(flat, *slab, matrix, edges, false);
    SetMeshOf(extrudedMesh, slab);
    // The slab turned over while it is still in the cache (it is handed over after the solid, as before).
    rt::MeshPtr turnedSlab = OwnMeshOf(reverseExtrudedMesh, *slab);
    turnedSlab->TurnOver(*slab, true);
    rt::MeshPtr solid = OwnMeshOf(extrudedColliderMesh, flat);
    // The solid rises as far as the slab sinks: as the two sweeps mirror each other, mirror the slab.
    if (MeshExtrusion::MirroredAcrossGround(matrix, matrix2))
        MeshExtrusion::MirrorAcrossGround(*slab, *solid);
    else
        MeshExtrusion::ExtrudeMesh(flat, *solid, matrix2, edges, true);
    SetMeshOf(extrudedColliderMesh, std::move(solid));
    IgnoreOwnSolid(extrudedColliderMesh);
    SetMeshOf(reverseExtrudedMesh, std::move(turnedSlab));
    // Needs the new solid to be set already, as it turns over the mesh that object shows now.
    ReverseExtrudeColliderMesh(*MeshOf(extrudedColliderMesh));
    if (WrappersManager* wm = WrappersManager::Instance())
        wm->RefreshWrapperPersistency(InsideTestOf(MeshOf(areaMesh)), atlasHolderSo_);
    if (GetComponent<PlayerCollisionHandler>()) Utility::HapticManager::LightHaptic();
    OnMeshUpdated.Raise(areaMesh.Get());
}

void CharacterAreaCreator::CollisionHandler_OnCut() {
    if (!areaMesh) return;
    insideOf_.reset();
    // The posts are handed the outline from the flat object's mesh, so this has to come before the
    // objects are destroyed.
    if (WrappersManager* wm = WrappersManager::Instance())
        wm->ResetBetweenWrappers(MeshOf(areaMesh)->vertices, *this);
    rt::Engine& engine = rt::Engine::Current();
    for (rt::Ref<AreaMesh>* a : {&areaMesh, &extrudedMesh, &extrudedColliderMesh, &reverseAreaMesh,
                                 &reverseExtrudedMesh, &reverseColliderMesh})
        if (*a) engine.Destroy((*a)->gameObject());
}

rt::Vec3 CharacterAreaCreator::GetAreaCenter() const {
    const rt::MeshPtr& m = MeshOf(areaMesh);
    return m ? m->GetBounds().Center() : rt::Vec3{};
}

rt::Vec3 CharacterAreaCreator::GetClosestVertex(rt::Vec3 pos) const {
    const rt::MeshPtr& m = MeshOf(areaMesh);
    if (!m || m->vertices.empty()) return {};
    size_t best = 0;
    float bestDistance = rt::Vec3::Distance(m->vertices[0], pos);
    for (size_t i = 1; i < m->vertices.size(); ++i) {
        float d = rt::Vec3::Distance(m->vertices[i], pos);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return m->vertices[best];
}

std::array<rt::Vec3, 2> CharacterAreaCreator::GetEntryExitPoints() const {
    const rt::MeshPtr& m = MeshOf(areaMesh);
    if (!m || m->vertices.empty()) return {rt::Vec3{}, rt::Vec3{}};
    const std::vector<rt::Vec3>& v = m->vertices;
    int count = int(v.size());
    int a = rt::Random::Range(0, count);
    int b = a;
    float sum = 0;
    // `sum` adds the straight distance from the start to each vertex passed, not the length
    // walked. On a straight border with vertices 3 apart it goes 3, 9, 18, so the exit is the
    // third vertex, 9 away. A full lap ends the loop too, so a very small area or a single vertex
    // gives the same point twice.
    do {
        b = b + 1 >= count ? 0 : b + 1;
        sum += rt::Vec3::Distance(v[size_t(a)], v[size_t(b)]);
    } while (!(sum > 10.0f || b == a));
    return {v[size_t(a)], v[size_t(b)]};
}

RT_REGISTER_COMPONENT_PLAIN(CharacterAreaCreator);

} // namespace Orvo
