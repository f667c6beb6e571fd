#pragma once
// The engine's collision world: every enabled collider in a broad phase (a uniform grid over the field with
// large colliders kept aside), the layer collision matrix, the queries behind rt::Physics, and the per-step
// trigger and collision events of characters.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RaycastHit.h"
#include "platform/runtime/Engine.h"

namespace rt {

class CharacterController;

/// Project physics settings (content/physics.json).
struct PhysicsSettings {
    float cellSize = 2.0f;            ///< broad-phase grid cell, world units
    bool queriesHitTriggers = true;   ///< casts and overlaps report trigger colliders
    bool queriesHitBackfaces = false; ///< rays and sphere casts meet mesh triangles from behind
};

class PhysicsWorld : public Subsystem, private TransformWatcher {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    /// Reads layer names, the collision matrix and the settings; throws std::runtime_error("<path>: <what>").
    void LoadSettings(const std::string& path);
    const PhysicsSettings& settings() const { return settings_; }
    void SetSettings(const PhysicsSettings& s);

    /// Whether colliders on the two layers meet (block controllers, raise trigger and collision events).
    bool LayersMeet(int a, int b) const { return (meets_[a & 31] >> (b & 31)) & 1u; }
    void SetLayersMeet(int a, int b, bool meet);
    /// Mask of the layers that meet `layer`.
    uint32_t LayerCollisionMask(int layer) const { return meets_[layer & 31]; }

    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // ---- queries; `dir` need not be unit (a zero direction finds nothing)
    bool Raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Whether the ray meets anything `accept` takes (all, when empty) of what the mask and the trigger rule
    /// let through: what Raycast returns over those colliders, found without looking for the nearest hit.
    bool RaycastAny(Vec3 origin, Vec3 dir, float maxDistance, int layerMask,
                    const std::function<bool(const Collider&)>& accept = {},
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// RaycastAny, trying `hint` before the others and leaving in it the collider that was met (null when
    /// none was): a caller casting from about the same place every step mostly meets the same one again.
    /// Which one is tried first changes nothing but the time taken.
    bool RaycastAny(Ref<Collider>& hint, Vec3 origin, Vec3 dir, float maxDistance, int layerMask,
                    const std::function<bool(const Collider&)>& accept = {},
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Every collider the ray meets (its first hit each), nearest first; returns the count.
    int RaycastAll(Vec3 origin, Vec3 dir, std::vector<RaycastHit>& out, float maxDistance, int layerMask,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    bool SphereCast(Vec3 origin, float radius, Vec3 dir, RaycastHit& hit, float maxDistance, int layerMask,
                    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    int SphereCastAll(Vec3 origin, float radius, Vec3 dir, std::vector<RaycastHit>& out, float maxDistance,
                      int layerMask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, int layerMask,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Enabled colliders whose bounds meet `box`, by creation order (no layer or trigger filter).
    void CollidersInBounds(const Bounds& box, std::vector<Collider*>& out);

    /// The physics step's own work: raises the enter events of new contacts. Installed as the engine's
    /// physicsStep hook.
    void Step();
    /// Brings every collider's shape and broad-phase place up to date with the transforms.
    void Sync();

    /// Grows whenever what a ray or shape query over `layerMask` can meet may have changed: a collider on
    /// one of those layers added, removed, destroyed, moved, reshaped or switched to or from trigger, any
    /// watched object's layer changed, or the settings. While it stands still, such a query gives the
    /// answer it gave before; checking it brings the world up to date, as a query would.
    uint64_t QueryRevision(int layerMask);
    /// Whether a ray or shape query over `layerMask` kept within `region` may answer otherwise than it did
    /// at QueryRevision `revision`: something on those layers changed within the region since, or changed
    /// the order the world walks its colliders in, or the changes since are too many to tell. A collider that
    /// only moved or changed shape elsewhere, keeping its place in the world's lists, changes nothing there.
    bool ChangedSince(uint64_t revision, int layerMask, const Bounds& region);

    size_t ColliderCount() const { return colliders_.size(); }
    /// Narrow-phase shape tests made by the last query (for tests and benchmarks).
    int lastQueryCandidates() const { return lastCandidates_; }

private:
    friend class Collider;
    friend class CharacterController;
    struct Pair {
        uint64_t lo, hi;
        uint32_t epochLo, epochHi;
        Collider* a;
        Collider* b;
        ContactPoint contact; ///< normal from b towards a
        bool trigger;
        bool operator<(const Pair& o) const {
            return lo != o.lo             ? lo < o.lo
                   : hi != o.hi           ? hi < o.hi
                   : epochLo != o.epochLo ? epochLo < o.epochLo
                                          : epochHi < o.epochHi;
        }
        bool SameKey(const Pair& o) const {
            return lo == o.lo && hi == o.hi && epochLo == o.epochLo && epochHi == o.epochHi;
        }
    };

    void Register(Collider& c);
    void Unregister(Collider& c);
    void TransformMoved(Transform& t) override;
    void LayerChanged(Transform& t) override;
    /// Something queries over `layer` can meet changed: within `where`, or anywhere (every layer for
    /// TouchAll).
    void Touch(int layer);
    void Touch(int layer, const Bounds& where);
    void TouchAll();
    /// Brings the world up to date for a revision check, destroyed colliders counted as changed.
    void Settle();
    void MarkDirty(Collider& c);
    void Place(Collider& c);
    void RemoveFromGrid(Collider& c);
    size_t Bucket(int x, int z) const;
    bool Accept(const Collider& c, int layerMask, bool hitTriggers) const;
    bool HitTriggers(QueryTriggerInteraction q) const;

    /// Walks the grid along the ray (or the sphere's sweep); `test` returns the (possibly shrunk) maxT.
    template <class Test>
    void Traverse(Vec3 o, Vec3 d, float maxT, float radius, bool stopAtFirst, Test&& test);
    template <class Visit> void VisitBounds(const Bounds& box, Visit&& visit);

    Engine& engine_;
    FrameHook::Handle hook_;
    PhysicsSettings settings_;
    uint32_t meets_[32];
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs_; ///< by the two collider ids, lower first

    std::vector<Collider*> colliders_;
    std::vector<Collider*> dirty_;
    std::vector<Collider*> meshColliders_;
    std::vector<CharacterController*> controllers_;
    std::vector<std::vector<Collider*>> buckets_;
    std::vector<Collider*> big_;
    Bounds gridBounds_{};
    bool gridHasAny_ = false;
    float inverseCell_ = 0.5f;
    /// The registered colliders by the transform they sit on; a moved one is queued for the next Sync.
    struct Watched {
        std::vector<Collider*> colliders;
        bool queued = false;
    };
    std::unordered_map<const Transform*, Watched> watched_;
    std::vector<Transform*> moved_;
    std::vector<Collider*> toRefresh_;
    uint32_t stamp_ = 0;
    uint32_t step_ = 0;
    uint64_t revision_ = 0;
    uint64_t layerRevision_[32] = {};
    /// The latest changes of each layer, newest at `next`, for ChangedSince; `lost` is the newest revision
    /// no longer kept.
    struct Change {
        uint64_t revision = 0;
        bool everywhere = true;
        Bounds where;
    };
    static constexpr size_t kChangesKept = 16;
    struct LayerChanges {
        Change kept[kChangesKept];
        size_t next = 0;
        uint64_t lost = 0;
    };
    LayerChanges changes_[32];
    void Note(int layer, bool everywhere, const Bounds& where);
    uint64_t destroyMarksSeen_ = 0;
    uint64_t meshEditsSeen_ = ~0ull;
    /// The start of a ray query: the world brought up to date, the unit direction in `d`; false when the
    /// query can meet nothing (no direction, no reach).
    bool StartRay(Vec3 dir, float maxDistance, Vec3& d);
    int lastCandidates_ = 0;

    // Reused per step and per query.
    std::vector<Pair> pairs_, previousPairs_, newPairs_;
    std::vector<Collider*> characterColliders_;
};

} // namespace rt
