/*
 * Keeps the colliders of one engine in a hashed grid of square cells over x and z, with oversized
 * ones in a separate list, and answers rays, sphere sweeps and overlaps from it. Moves, shape
 * changes and mesh edits are merely noted when they happen; Sync folds them into the shapes and
 * the grid, and the queries and the step run it before they look at anything. Rays and sweeps walk
 * the cells through Traverse, box lookups through VisitBounds, and both share one stamp counter so
 * that a collider lying in several cells is tested once. Revisions kept per layer let callers find
 * out whether an earlier answer may have gone stale. Step compares the touching pairs of character
 * colliders with those of the step before and reports the new ones.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Narrowphase.h"
#include "platform/runtime/GameObject.h"

namespace rt {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr size_t kBucketCount = 4096;    // power of two
constexpr int kMaxCellsPerCollider = 64; // larger colliders (ground, areas, long ropes) are kept aside
constexpr float kCellSlack = 1e-3f;      // grows bounds before binning so that rounding never loses a cell
constexpr int kMaxBoundsCells = 4096;    // a bigger bounds query scans the list instead

/// The query's direction of unit length. A direction that already is one (to float precision) is kept bit for
/// bit: renormalising it in float would turn it by up to 1e-7 rad, which is 5e-4 units at 5,000 away.
Vec3 UnitDirection(Vec3 dir) {
    // The squares are summed in double, so that a very long or very short float vector neither
    // overflows nor vanishes.
    double len = std::sqrt(double(dir.x) * dir.x + double(dir.y) * dir.y + double(dir.z) * dir.z);
    // Written as a negated comparison so that a NaN length also ends here. The zero vector
    // returned is what the queries take as "no direction".
    if (!(len > 1e-5)) return {};
    if (std::fabs(len - 1) < 1e-6) return dir;
    return {float(dir.x / len), float(dir.y / len), float(dir.z / len)};
}

// Slab test: each axis narrows the stretch [t0, t1] of the ray that lies between its two planes,
// and an empty stretch is a miss. With o.x = 0, d.x = 1 and a box from 4 to 6, x gives 4 to 6; a
// maxT of 3 leaves t0 = 4 > t1 = 3. Growing the box by a sphere's radius lets its centre be tested
// as a ray; the corners are then a little too generous, which the exact test that follows settles.
bool RayHitsBounds(Vec3 o, Vec3 d, const Bounds& b, float maxT, float grow) {
    float t0 = 0, t1 = maxT;
    const float lo[3] = {b.min.x - grow, b.min.y - grow, b.min.z - grow};
    const float hi[3] = {b.max.x + grow, b.max.y + grow, b.max.z + grow};
    const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes there is nothing to divide by: the origin lies between
        // them for the whole ray or never.
        if (std::fabs(dd[i]) < 1e-12f) {
            if (oo[i] < lo[i] || oo[i] > hi[i]) return false;
            continue;
        }
        float inv = 1.0f / dd[i];
        float a = (lo[i] - oo[i]) * inv, c = (hi[i] - oo[i]) * inv;
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    return true;
}

// Infinite or NaN bounds have no cell numbers, so Place keeps such colliders out of the grid and
// Note records their changes as being everywhere.
bool Finite(const Bounds& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
           std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// Equal distances fall back to the collider id, so that the order does not depend on how the grid
// was walked.
bool HitOrder(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->colliderId() < b.collider->colliderId();
}

bool ById(const Collider* a, const Collider* b) {
    return a->colliderId() < b->colliderId();
}

template <class Fn> void SendTo(GameObject& object, Fn&& fn) {
    // Receivers may add components (indices stay valid; removal waits for the end of the frame) or destroy
    // them (they read as dead at once and are skipped).
    const auto& comps = object.components();
    // Size and pointer are read anew each round, because a callback may make the list grow and
    // move its storage; an iterator would not survive that.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsAlive() && c->isActiveAndEnabled()) fn(*c);
    }
}

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), buckets_(kBucketCount) {
    // Until LoadSettings or SetLayersMeet says otherwise, all layers meet each other.
    for (uint32_t& m : meets_)
        m = ~0u;
    hook_ = engine.hooks.physicsStep.Add([this] { Step(); });
}

// Colliders and transforms may outlive the world, so their pointers back to it are cleared. The
// map is keyed by const pointers, hence the cast.
PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_)
        c->world_ = nullptr;
    for (auto& [t, w] : watched_)
        const_cast<Transform*>(t)->SetWatcher(nullptr);
}

// Only queues the transform; the colliders are refreshed in Sync. The queued flag keeps it in
// moved_ once, so ten moves between two queries cost one refresh.
void PhysicsWorld::TransformMoved(Transform& t) {
    auto it = watched_.find(&t);
    if (it == watched_.end() || it->second.queued) return;
    it->second.queued = true;
    moved_.push_back(&t);
}

void PhysicsWorld::LayerChanged(Transform&) {
    // Which layer the object left is not known here; a layer change is rare.
    TouchAll();
}

// Each layer logs its latest changes in a ring. The entry about to be overwritten leaves its
// revision in log.lost, which tells ChangedSince how far back the ring can still be trusted to be
// complete. If revision 7 is dropped, a question about changes since 5 can no longer be answered
// by region, while one since 7 still can.
void PhysicsWorld::Note(int layer, bool everywhere, const Bounds& where) {
    layer &= 31;
    layerRevision_[layer] = ++revision_;
    LayerChanges& log = changes_[layer];
    Change& slot = log.kept[log.next];
    log.lost = std::max(log.lost, slot.revision);
    slot = {revision_, everywhere || !Finite(where), where};
    log.next = (log.next + 1) % kChangesKept;
}

void PhysicsWorld::Touch(int layer) {
    Note(layer, true, {});
}

void PhysicsWorld::Touch(int layer, const Bounds& where) {
    Note(layer, false, where);
}

void PhysicsWorld::TouchAll() {
    for (int layer = 0; layer < 32; ++layer)
        Touch(layer);
}

// Sync goes first because placing colliders raises layer revisions, which the callers read right
// after. The scan for dead colliders runs only when the engine's count of destroy marks has moved.
// One that is dead but still registered is touched again at the next mark, which costs callers a
// recheck and nothing else.
void PhysicsWorld::Settle() {
    Sync();
    if (engine_.destroyMarks() != destroyMarksSeen_) {
        // A destroyed collider drops out of queries at once and out of the world at the end of the frame.
        destroyMarksSeen_ = engine_.destroyMarks();
        for (const Collider* c : colliders_)
            if (!c->IsAlive()) Touch(c->layer());
    }
}

// All layers draw from one counter, so the largest revision in the mask stands for the latest
// change in any of them. An empty mask gives 0.
uint64_t PhysicsWorld::QueryRevision(int layerMask) {
    Settle();
    uint64_t newest = 0;
    // m &= m - 1 clears the lowest set bit: the mask 0b1010 visits layer 1, then layer 3, then
    // ends.
    for (uint32_t m = uint32_t(layerMask); m != 0; m &= m - 1)
        newest = std::max(newest, layerRevision_[std::countr_zero(m)]);
    return newest;
}

// Errs towards yes: a change noted without bounds counts for any region. A no means that none of
// the changes recorded on these layers since the revision reaches the region.
bool PhysicsWorld::ChangedSince(uint64_t revision, int layerMask, const Bounds& region) {
    Settle();
    for (uint32_t m = uint32_t(layerMask); m != 0; m &= m - 1) {
        const int layer = std::countr_zero(m);
        if (layerRevision_[layer] <= revision) continue;
        const LayerChanges& log = changes_[layer];
        // Something newer than the caller's revision has fallen out of the ring, and where it
        // happened is no longer known.
        if (log.lost > revision) return true;
        for (const Change& c : log.kept)
            if (c.revision > revision && (c.everywhere || c.where.Intersects(region))) return true;
    }
    return false;
}

void PhysicsWorld::SetSettings(const PhysicsSettings& s) {
    // The trigger and backface settings change what a query answers although no collider moved, so
    // cached answers on all layers must lapse.
    TouchAll();
    settings_ = s;
    // Zero, negative and NaN sizes fall back to 2, since the inverse is used to compute cell
    // numbers.
    if (!(settings_.cellSize > 0)) settings_.cellSize = 2.0f;
    float inv = 1.0f / settings_.cellSize;
    // Cell numbers depend on the cell size, so a new size empties the grid and bins all colliders
    // again; other settings leave it alone.
    if (inv != inverseCell_) {
        inverseCell_ = inv;
        for (auto& b : buckets_)
            b.clear();
        big_.clear();
        gridHasAny_ = false;
        for (Collider* c : colliders_) {
            // A last cell before the first one means "in no cell": RemoveFromGrid then loops over
            // nothing, and Place cannot mistake the range for an unchanged one.
            c->cell1x_ = c->cell0x_ - 1;
            c->big_ = false;
            Place(*c);
        }
    }
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
    a &= 31;
    b &= 31;
    // Both rows are written, so that the matrix stays symmetric and a pair may be looked up from
    // either side.
    if (meet) {
        meets_[a] |= 1u << b;
        meets_[b] |= 1u << a;
    } else {
        meets_[a] &= ~(1u << b);
        meets_[b] &= ~(1u << a);
    }
}

namespace {
// Values, not std::minmax: that returns references to its (temporary) arguments.
std::pair<uint64_t, uint64_t> PairKey(const Collider& a, const Collider& b) {
    // The smaller id comes first, so that (9, 4) and (4, 9) both become (4, 9) and find the same
    // entry.
    uint64_t x = a.colliderId(), y = b.colliderId();
    return x < y ? std::pair{x, y} : std::pair{y, x};
}
} // namespace

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (ignore)
        ignoredPairs_.insert(PairKey(a, b));
    else
        ignoredPairs_.erase(PairKey(a, b));
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    // Step asks this for its candidate pairs; with nothing ignored, the lookup is spared.
    if (ignoredPairs_.empty()) return false;
    return ignoredPairs_.count(PairKey(a, b)) != 0;
}

// ---------------------------------------------------------------- registry and broad phase

void PhysicsWorld::Register(Collider& c) {
    // A collider belongs to one world at a time; registering it again does nothing.
    if (c.world_) return;
    c.world_ = this;
    Touch(c.layer());
    // The collider remembers its index, so that Unregister can take it out without a search.
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    if (dynamic_cast<MeshCollider*>(&c)) meshColliders_.push_back(&c);
    if (auto* k = dynamic_cast<CharacterController*>(&c)) controllers_.push_back(k);
    c.cell1x_ = c.cell0x_ - 1;
    c.big_ = false;
    Transform& t = c.transform();
    // Colliders on the same transform share one entry, so that one move of it refreshes them all.
    watched_[&t].colliders.push_back(&c);
    t.SetWatcher(this);
    // Refresh must come before Place, which picks the cells from the shape's bounds.
    c.Refresh();
    Place(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.world_ != this) return;
    Touch(c.layer());
    // Uses the cell range still stored in the collider, so the entries go before anything about it
    // is reset.
    RemoveFromGrid(c);
    // The last collider fills the gap and is told its new index. When c itself is last it is
    // written over itself and then popped.
    size_t slot = c.slot_;
    colliders_[slot] = colliders_.back();
    colliders_[slot]->slot_ = slot;
    colliders_.pop_back();
    std::erase(meshColliders_, &c);
    if (c.isCharacterController_) std::erase(controllers_, static_cast<CharacterController*>(&c));
    // The queue holds plain pointers; an entry left behind would be followed by the next Sync.
    if (c.dirtyQueued_) {
        std::erase(dirty_, &c);
        c.dirtyQueued_ = false;
    }
    Transform& t = c.transform();
    if (auto it = watched_.find(&t); it != watched_.end()) {
        std::erase(it->second.colliders, &c);
        if (it->second.colliders.empty()) {
            // Sync looks up each moved transform with watched_.at, which throws for a missing
            // entry, so the queue must lose it together with the map.
            if (it->second.queued) std::erase(moved_, &t);
            t.SetWatcher(nullptr);
            watched_.erase(it);
        }
    }
    // Enabled again later, it meets its neighbours afresh.
    std::erase_if(previousPairs_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    // From here on Step's dispatch takes the collider for gone and drops its remaining pairs.
    c.world_ = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& c) {
    // The flag stays set until Sync has emptied the queue, so repeated changes add one entry.
    if (c.dirtyQueued_) return;
    c.dirtyQueued_ = true;
    dirty_.push_back(&c);
}

size_t PhysicsWorld::Bucket(int x, int z) const {
    // Unsigned arithmetic gives negative cells a defined hash too, and the mask works because the
    // count is a power of two. Cell (1, 0) lands in bucket 1117, (0, 1) in 159 and (1, 1) in 1117
    // ^ 159 = 1218. Distant cells may share a bucket, so whoever reads one must still test the
    // bounds.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u;
    return h & (kBucketCount - 1);
}

void PhysicsWorld::RemoveFromGrid(Collider& c) {
    if (c.big_) {
        std::erase(big_, &c);
        c.big_ = false;
        return;
    }
    for (int x = c.cell0x_; x <= c.cell1x_; ++x)
        for (int z = c.cell0z_; z <= c.cell1z_; ++z) {
            // One entry is taken out per cell, matching the one Place put in. If two cells of a
            // collider share a bucket it stands there twice, and both entries go. Filling the gap
            // from the back changes the bucket's order.
            auto& b = buckets_[Bucket(x, z)];
            auto it = std::find(b.begin(), b.end(), &c);
            if (it != b.end()) {
                *it = b.back();
                b.pop_back();
            }
        }
    c.cell1x_ = c.cell0x_ - 1;
}

void PhysicsWorld::Place(Collider& c) {
    // Recorded even when the cells turn out the same, so that Sync does not place this shape again
    // until its version moves on.
    c.gridVersion_ = c.shapeVersion_;
    const Bounds& b = c.shape_.bounds;
    bool big = !Finite(b);
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    if (!big) {
        // With cells of 2, bounds from 4.0 to 5.0 give floor(3.999 / 2) = 1 to floor(5.001 / 2) =
        // 2: the slack also covers the cell that the lower edge just touches.
        x0 = int(std::floor((b.min.x - kCellSlack) * inverseCell_));
        z0 = int(std::floor((b.min.z - kCellSlack) * inverseCell_));
        x1 = int(std::floor((b.max.x + kCellSlack) * inverseCell_));
        z1 = int(std::floor((b.max.z + kCellSlack) * inverseCell_));
        // 8 by 8 cells make 64 and stay in the grid; 9 by 8 make 72 and go to the big list. The
        // product is taken in double so that it cannot overflow.
        big = double(x1 - x0 + 1) * double(z1 - z0 + 1) > kMaxCellsPerCollider;
    }
    if (big) {
        if (!c.big_) {
            RemoveFromGrid(c);
            big_.push_back(&c);
            c.big_ = true;
            Touch(c.layer()); // the order of the walk changed
        }
        // A big collider that moves needs no new place, because the walks go through the whole big
        // list.
        return;
    }
    // Moves within the same cells end here, which leaves the buckets and their order untouched.
    if (!c.big_ && x0 == c.cell0x_ && z0 == c.cell0z_ && x1 == c.cell1x_ && z1 == c.cell1z_) return;
    Touch(c.layer()); // the order of the walk changed
    // Must run before the new range is stored, since it finds the old entries by the old range.
    RemoveFromGrid(c);
    c.cell0x_ = x0;
    c.cell0z_ = z0;
    c.cell1x_ = x1;
    c.cell1z_ = z1;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            buckets_[Bucket(x, z)].push_back(&c);
    // The area covers whole cells and is unbounded in y, as the grid has no height. It grows with
    // each placement and is not shrunk on removal; a full rebin starts it afresh. An area that is
    // too large costs some empty cells, one too small would make the walks miss colliders.
    Bounds cells{{float(x0) * settings_.cellSize, -kInf, float(z0) * settings_.cellSize},
                 {float(x1 + 1) * settings_.cellSize, kInf, float(z1 + 1) * settings_.cellSize}};
    if (!gridHasAny_) {
        gridBounds_ = cells;
        gridHasAny_ = true;
    } else {
        gridBounds_.Encapsulate(cells.min);
        gridBounds_.Encapsulate(cells.max);
    }
}

void PhysicsWorld::Sync() {
    // Meshes are edited in place without telling their colliders: the mesh colliders are looked at only
    // when some mesh changed since the last look.
    const bool meshesEdited = Mesh::EditCount() != meshEditsSeen_;
    meshEditsSeen_ = Mesh::EditCount();
    if (!moved_.empty()) {
        // What may have changed: colliders on moved transforms, those whose shape changed, the meshes; taken
        // in registration order, as a scan of all of them would.
        toRefresh_.clear();
        for (Transform* t : moved_) {
            Watched& w = watched_.at(t);
            // Cleared here so that the next move queues the transform again.
            w.queued = false;
            toRefresh_.insert(toRefresh_.end(), w.colliders.begin(), w.colliders.end());
        }
        moved_.clear();
        toRefresh_.insert(toRefresh_.end(), dirty_.begin(), dirty_.end());
        if (meshesEdited) toRefresh_.insert(toRefresh_.end(), meshColliders_.begin(), meshColliders_.end());
        // Slots are unique, so sorting by them also puts repeats side by side for the unique
        // below: a collider may have moved, be dirty and have an edited mesh all at once.
        std::sort(toRefresh_.begin(), toRefresh_.end(),
                  [](const Collider* a, const Collider* b) { return a->slot_ < b->slot_; });
        toRefresh_.erase(std::unique(toRefresh_.begin(), toRefresh_.end()), toRefresh_.end());
        // The version check also catches a shape that has changed since its last placing although
        // this Refresh reports nothing.
        for (Collider* c : toRefresh_)
            if (c->Refresh() || c->gridVersion_ != c->shapeVersion_) Place(*c);
    } else {
        for (Collider* c : dirty_)
            if (c->Refresh() || c->gridVersion_ != c->shapeVersion_) Place(*c);
        if (meshesEdited)
            for (Collider* c : meshColliders_)
                if (c->Refresh() || c->gridVersion_ != c->shapeVersion_) Place(*c);
    }
    // The flags fall only after the loops, so that a MarkDirty for a queued collider cannot
    // lengthen dirty_ while it is being walked.
    for (Collider* c : dirty_)
        c->dirtyQueued_ = false;
    dirty_.clear();
}

bool PhysicsWorld::HitTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::UseGlobal ? settings_.queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}

bool PhysicsWorld::Accept(const Collider& c, int layerMask, bool hitTriggers) const {
    // The cast makes the shift of a negative mask a plain bit shift. The default mask has bit 2
    // clear, so a collider on layer 2 is refused. Destroyed colliders stay registered for a while,
    // hence the check that it is alive.
    return c.IsAlive() && ((uint32_t(layerMask) >> (c.layer() & 31)) & 1u) && (hitTriggers || !c.isTrigger());
}

template <class Visit> void PhysicsWorld::VisitBounds(const Bounds& box, Visit&& visit) {
    // A fresh stamp makes all colliders unseen without clearing anything. A callback must not
    // start another walk: that would move the stamp on, and colliders already seen would come up
    // again. The accept function given to RaycastAny is bound by the same rule.
    ++stamp_;
    for (Collider* c : big_)
        if (c->shape_.bounds.Intersects(box)) c->stamp_ = stamp_, visit(*c);
    if (!gridHasAny_) return;
    // Clamping to the occupied area keeps the cell numbers small even for a huge or infinite box.
    float lo[2] = {std::max(box.min.x, gridBounds_.min.x), std::max(box.min.z, gridBounds_.min.z)};
    float hi[2] = {std::min(box.max.x, gridBounds_.max.x), std::min(box.max.z, gridBounds_.max.z)};
    if (lo[0] > hi[0] || lo[1] > hi[1]) return;
    int x0 = int(std::floor(lo[0] * inverseCell_)), x1 = int(std::floor(hi[0] * inverseCell_));
    int z0 = int(std::floor(lo[1] * inverseCell_)), z1 = int(std::floor(hi[1] * inverseCell_));
    // Beyond 4096 cells, such as 65 by 64 = 4160, a pass over all colliders replaces the walk. Big
    // ones have had their turn above and are skipped.
    if (double(x1 - x0 + 1) * double(z1 - z0 + 1) > kMaxBoundsCells) {
        for (Collider* c : colliders_)
            if (c->stamp_ != stamp_ && !c->big_ && c->shape_.bounds.Intersects(box))
                c->stamp_ = stamp_, visit(*c);
        return;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            for (Collider* c : buckets_[Bucket(x, z)])
                if (c->stamp_ != stamp_) {
                    // Stamped before the bounds test, so that a collider which fails it is not
                    // tested again in the next cell.
                    c->stamp_ = stamp_;
                    if (c->shape_.bounds.Intersects(box)) visit(*c);
                }
}

// Steps from cell to cell along the ray in x and z. The test returns the reach that remains: maxT
// unchanged for a miss, the hit distance to shorten the walk, or a negative value to end it. With
// stopAtFirst unset and maxT always handed back, the whole reach is covered.
template <class Test>
void PhysicsWorld::Traverse(Vec3 o, Vec3 d, float maxT, float radius, bool stopAtFirst, Test&& test) {
    ++stamp_;
    // Big colliders come first and without a bounds check, which is left to the test; a hit on one
    // already shortens the walk through the grid.
    for (Collider* c : big_)
        c->stamp_ = stamp_, maxT = test(*c, maxT);
    if (!gridHasAny_) return;
    // Clip the sweep to the part of the field that holds any binned collider (x and z only).
    float t0 = 0, t1 = maxT;
    const float oo[2] = {o.x, o.z}, dd[2] = {d.x, d.z};
    const float lo[2] = {gridBounds_.min.x - radius, gridBounds_.min.z - radius};
    const float hi[2] = {gridBounds_.max.x + radius, gridBounds_.max.z + radius};
    for (int i = 0; i < 2; ++i) {
        // The ray does not advance on this axis, so it either stays within the area's strip or
        // never enters it.
        if (std::fabs(dd[i]) < 1e-12f) {
            if (oo[i] < lo[i] || oo[i] > hi[i]) return;
            continue;
        }
        float a = (lo[i] - oo[i]) / dd[i], b = (hi[i] - oo[i]) / dd[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return;
    }
    const float cell = settings_.cellSize;
    // Starts where the ray enters the occupied area, not at its origin, so a distant origin costs
    // no empty cells.
    Vec3 p = o + d * t0;
    int ix = int(std::floor(p.x * inverseCell_)), iz = int(std::floor(p.z * inverseCell_));
    int sx = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0), sz = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
    // Distances are measured from the origin to the next cell border. With cells of 2, o.x = 1,
    // d.x = 0.5 and ix = 0, the border at 2 is reached at t = 2, and stepX = 4 puts the next one
    // at t = 6, where x = 4. Going left, the border is the cell's own lower edge.
    float nextX = sx ? (float(ix + (sx > 0 ? 1 : 0)) * cell - o.x) / d.x : kInf;
    float nextZ = sz ? (float(iz + (sz > 0 ? 1 : 0)) * cell - o.z) / d.z : kInf;
    float stepX = sx ? cell / std::fabs(d.x) : kInf, stepZ = sz ? cell / std::fabs(d.z) : kInf;
    // A sphere reaches colliders in cells its centre never enters. Radius 3 with cells of 2 gives
    // ceil(1.5) = 2 more cells on each side.
    int pad = radius > 0 ? int(std::ceil(radius * inverseCell_)) : 0;
    // The count is a backstop; normally the exit test ends the walk.
    for (int guard = 0; guard < 1 << 20; ++guard) {
        // The distance at which the centre leaves this cell, or the end of the reach if that comes
        // sooner.
        float exit = std::min({nextX, nextZ, t1});
        for (int x = ix - pad; x <= ix + pad; ++x)
            for (int z = iz - pad; z <= iz + pad; ++z)
                for (Collider* c : buckets_[Bucket(x, z)])
                    if (c->stamp_ != stamp_) c->stamp_ = stamp_, maxT = test(*c, maxT);
        t1 = std::min(t1, maxT);
        // Everything met within this cell's stretch has been tested: a hit inside it is the nearest.
        if (stopAtFirst && maxT <= exit) return;
        // A vertical ray has no next border, so exit is the reach itself and the walk ends after
        // one column.
        if (exit >= t1) return;
        if (nextX < nextZ) {
            ix += sx;
            nextX += stepX;
        } else {
            iz += sz;
            nextZ += stepZ;
        }
    }
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::StartRay(Vec3 dir, float maxDistance, Vec3& d) {
    Sync();
    lastCandidates_ = 0;
    d = UnitDirection(dir);
    // Also refuses a negative or NaN reach; a reach of 0 is allowed.
    return d.SqrMagnitude() != 0 && maxDistance >= 0;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction q) {
    Vec3 d;
    if (!StartRay(dir, maxDistance, d)) return false;
    bool triggers = HitTriggers(q), back = settings_.queriesHitBackfaces;
    // The caller's hit is written when something is found and otherwise keeps its old values.
    bool found = false;
    Traverse(origin, d, maxDistance, 0.0f, true, [&](Collider& c, float maxT) {
        if (!Accept(c, layerMask, triggers) || !RayHitsBounds(origin, d, c.shape_.bounds, maxT, 0))
            return maxT;
        ++lastCandidates_;
        shapes::SurfaceHit h;
        if (!narrow::Raycast(c.shape_, origin, d, maxT, back, h)) return maxT;
        // At equal distance the smaller id wins, whichever collider the walk met first, so the
        // same scene gives the same answer.
        if (found && h.t == hit.distance && c.colliderId() > hit.collider->colliderId()) return maxT;
        hit = {h.point, h.normal, h.t, &c};
        found = true;
        // The shorter reach makes the colliders that follow prove themselves nearer, and lets the
        // walk stop.
        return h.t;
    });
    return found;
}

bool PhysicsWorld::RaycastAny(Vec3 origin, Vec3 dir, float maxDistance, int layerMask,
                              const std::function<bool(const Collider&)>& accept, QueryTriggerInteraction q) {
    Ref<Collider> none;
    return RaycastAny(none, origin, dir, maxDistance, layerMask, accept, q);
}

bool PhysicsWorld::RaycastAny(Ref<Collider>& hint, Vec3 origin, Vec3 dir, float maxDistance, int layerMask,
                              const std::function<bool(const Collider&)>& accept, QueryTriggerInteraction q) {
    // The hint is taken and cleared at once, so that a miss or an early return leaves it empty. On
    // success it names the collider that was hit, ready to be passed in again for a similar ray.
    Collider* first = hint.Get();
    hint = nullptr;
    Vec3 d;
    if (!StartRay(dir, maxDistance, d)) return false;
    bool triggers = HitTriggers(q), back = settings_.queriesHitBackfaces;
    // Every collider of the world meets the ray under the same tests wherever the walk finds it, and a yes
    // from any of them is the answer: one tried first only saves the walk.
    auto meets = [&](Collider& c, float maxT) {
        if (!Accept(c, layerMask, triggers) || !RayHitsBounds(origin, d, c.shape_.bounds, maxT, 0) ||
            (accept && !accept(c)))
            return false;
        ++lastCandidates_;
        return narrow::RayHitsAny(c.shape_, origin, d, maxT, back);
    };
    // A hint that is unregistered or belongs to another world is passed over, as the walk would
    // never find it.
    if (first && first->world_ == this && meets(*first, maxDistance)) {
        hint = first;
        return true;
    }
    // A negative reach ends the walk once something is hit.
    Traverse(origin, d, maxDistance, 0.0f, true, [&](Collider& c, float maxT) {
        // Traverse still offers the rest of the current cells after a hit; they are turned away
        // without a test.
        if (hint) return -1.0f;
        // The hint has already failed over the full reach, so testing it again could not change
        // the answer.
        if (&c == first || !meets(c, maxT)) return maxT;
        hint = &c;
        return -1.0f;
    });
    return bool(hint);
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 dir, std::vector<RaycastHit>& out, float maxDistance,
                             int layerMask, QueryTriggerInteraction q) {
    Sync();
    out.clear();
    lastCandidates_ = 0;
    Vec3 d = UnitDirection(dir);
    if (d.SqrMagnitude() == 0 || !(maxDistance >= 0)) return 0;
    bool triggers = HitTriggers(q), back = settings_.queriesHitBackfaces;
    // The reach is handed back unshortened even after a hit, because colliders further away are
    // wanted too.
    Traverse(origin, d, maxDistance, 0.0f, false, [&](Collider& c, float maxT) {
        if (!Accept(c, layerMask, triggers) || !RayHitsBounds(origin, d, c.shape_.bounds, maxT, 0))
            return maxT;
        ++lastCandidates_;
        shapes::SurfaceHit h;
        if (narrow::Raycast(c.shape_, origin, d, maxT, back, h)) out.push_back({h.point, h.normal, h.t, &c});
        return maxT;
    });
    std::sort(out.begin(), out.end(), HitOrder);
    return int(out.size());
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 dir, RaycastHit& hit, float maxDistance,
                              int layerMask, QueryTriggerInteraction q) {
    Sync();
    lastCandidates_ = 0;
    Vec3 d = UnitDirection(dir);
    // The negated comparisons also turn away a NaN distance or radius. A radius of 0 is allowed.
    if (d.SqrMagnitude() == 0 || !(maxDistance >= 0) || !(radius >= 0)) return false;
    bool triggers = HitTriggers(q), back = settings_.queriesHitBackfaces;
    bool found = false;
    Traverse(origin, d, maxDistance, radius, true, [&](Collider& c, float maxT) {
        // The bounds are grown by the radius here, just as Traverse widens its cells, so that a
        // graze is not lost.
        if (!Accept(c, layerMask, triggers) || !RayHitsBounds(origin, d, c.shape_.bounds, maxT, radius))
            return maxT;
        ++lastCandidates_;
        // A collider the sphere already overlaps at its start is not reported (SphereCastAll reports it).
        if (narrow::OverlapSphere(c.shape_, origin, radius)) return maxT;
        shapes::SurfaceHit h;
        if (!narrow::SphereSweep(c.shape_, origin, d, radius, maxT, back, h)) return maxT;
        if (found && h.t == hit.distance && c.colliderId() > hit.collider->colliderId()) return maxT;
        hit = {h.point, h.normal, h.t, &c};
        found = true;
        return h.t;
    });
    return found;
}

int PhysicsWorld::SphereCastAll(Vec3 origin, float radius, Vec3 dir, std::vector<RaycastHit>& out,
                                float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Sync();
    out.clear();
    lastCandidates_ = 0;
    Vec3 d = UnitDirection(dir);
    if (d.SqrMagnitude() == 0 || !(maxDistance >= 0) || !(radius >= 0)) return 0;
    bool triggers = HitTriggers(q), back = settings_.queriesHitBackfaces;
    Traverse(origin, d, maxDistance, radius, false, [&](Collider& c, float maxT) {
        if (!Accept(c, layerMask, triggers) || !RayHitsBounds(origin, d, c.shape_.bounds, maxT, radius))
            return maxT;
        ++lastCandidates_;
        Vec3 closest;
        // Overlap is tested before the sweep and ends the matter, so a collider gets one entry; at
        // distance 0 the sort puts these first.
        if (narrow::OverlapSphere(c.shape_, origin, radius, &closest)) {
            out.push_back({closest, -d, 0.0f, &c});
            return maxT;
        }
        shapes::SurfaceHit h;
        if (narrow::SphereSweep(c.shape_, origin, d, radius, maxT, back, h))
            out.push_back({h.point, h.normal, h.t, &c});
        return maxT;
    });
    std::sort(out.begin(), out.end(), HitOrder);
    return int(out.size());
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction q) {
    Sync();
    out.clear();
    lastCandidates_ = 0;
    bool triggers = HitTriggers(q);
    Vec3 r{radius, radius, radius};
    // The box round the sphere picks the candidates; its corners lie outside the sphere, which the
    // exact test sorts out.
    VisitBounds({center - r, center + r}, [&](Collider& c) {
        if (!Accept(c, layerMask, triggers)) return;
        ++lastCandidates_;
        if (narrow::OverlapSphere(c.shape_, center, radius)) out.push_back(&c);
    });
    std::sort(out.begin(), out.end(), ById);
    return int(out.size());
}

// Goes by bounds alone: layers, triggers and the exact shape play no part, so callers may get
// colliders whose shape does not reach into the box.
void PhysicsWorld::CollidersInBounds(const Bounds& box, std::vector<Collider*>& out) {
    Sync();
    out.clear();
    VisitBounds(box, [&](Collider& c) {
        if (c.IsAlive()) out.push_back(&c);
    });
    std::sort(out.begin(), out.end(), ById);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Step() {
    // The step number doubles as a mark: characterStep_ == step_ means "part of a character in
    // this step", and old marks lapse without being cleared.
    ++step_;
    Sync();
    // Colliders of characters: each controller's object and everything below it.
    characterColliders_.clear();
    uint32_t tag = 0;
    for (CharacterController* k : controllers_) {
        if (!k->IsAlive()) continue;
        ++tag;
        // Registered colliders are enabled on active objects, so the walk needs no activity checks; a
        // transform this world watches is one carrying registered colliders.
        auto walk = [&](auto&& self, const Transform& t) -> void {
            // The watcher check guarantees that the map has an entry for this transform, which
            // at() relies on.
            if (t.watcher() == this)
                for (Collider* c : watched_.at(&t).colliders)
                    if (c->IsAlive() && c->characterStep_ != step_) {
                        // The first walk to reach a collider claims it, so one below two nested
                        // controllers is listed once, under one tag.
                        c->characterStep_ = step_;
                        c->characterTag_ = tag;
                        characterColliders_.push_back(c);
                    }
            for (const Transform* child : t.children())
                self(self, *child);
        };
        walk(walk, k->transform());
    }
    std::sort(characterColliders_.begin(), characterColliders_.end(), ById);

    pairs_.clear();
    for (Collider* a : characterColliders_) {
        VisitBounds(a->shape_.bounds, [&](Collider& b) {
            if (&b == a || !b.IsAlive()) return;
            bool bIsCharacter = b.characterStep_ == step_;
            // Parts of one character never meet each other. Two characters find their pair from
            // both sides, and it is kept from the smaller id: for colliders 3 and 8 it is taken
            // when a is 3 and skipped when a is 8.
            if (bIsCharacter && (b.characterTag_ == a->characterTag_ || b.colliderId() < a->colliderId()))
                return;
            if (!LayersMeet(a->layer(), b.layer())) return;
            bool trigger = a->isTrigger() || b.isTrigger();
            // Solid contacts of the controller itself raise no event here; its trigger contacts
            // do.
            if (!trigger && (a->isCharacterController_ || b.isCharacterController_)) return;
            if (GetIgnoreCollision(*a, b)) return;
            ContactPoint cp;
            if (!narrow::Overlap(a->shape_, b.shape_, cp)) return;
            bool aLow = a->colliderId() < b.colliderId();
            Collider* lo = aLow ? a : &b;
            Collider* hi = aLow ? &b : a;
            // Pairs are stored with the smaller id first, so the normal is turned round whenever
            // the two change places.
            if (!aLow) cp.normal = -cp.normal;
            pairs_.push_back({lo->colliderId(), hi->colliderId(), lo->contactEpoch(), hi->contactEpoch(), lo,
                              hi, cp, trigger});
        });
    }
    // The order serves both the removal of repeats below and the binary search in the next step.
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(
        std::unique(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) { return x.SameKey(y); }),
        pairs_.end());
    // An enter event is due when a pair touches now and did not in the step before: with (1, 5)
    // then and (1, 5), (2, 5) now, only (2, 5) is new.
    newPairs_.clear();
    for (const Pair& p : pairs_)
        if (!std::binary_search(previousPairs_.begin(), previousPairs_.end(), p)) newPairs_.push_back(p);
    // All current pairs become the next step's basis. This happens before the dispatch, so that a
    // collider unregistered by a callback is also removed from them.
    previousPairs_.swap(pairs_);

    // Dispatch last, so that callbacks see a finished step; a pair whose collider went away meanwhile is
    // dropped.
    std::vector<Pair> dispatch;
    dispatch.swap(newPairs_);
    for (const Pair& p : dispatch) {
        auto live = [this](Collider* c) { return c->IsAlive() && c->world_ == this; };
        if (!live(p.a) || !live(p.b)) continue;
        Collider& a = *p.a;
        Collider& b = *p.b;
        if (p.trigger) {
            SendTo(a.gameObject(), [&](Component& r) { r.OnTriggerEnter(b); });
            // The first side's callbacks may have destroyed or disabled either collider, so both
            // are checked again before the second side is told.
            if (live(p.a) && live(p.b)) SendTo(b.gameObject(), [&](Component& r) { r.OnTriggerEnter(a); });
            continue;
        }
        Collision forA{&b, {p.contact}};
        forA.contacts[0].thisCollider = &a;
        forA.contacts[0].otherCollider = &b;
        Collision forB{&a, {p.contact}};
        // The stored normal is the one for a, so b gets it reversed, and each side sees itself as
        // thisCollider.
        forB.contacts[0].normal = -p.contact.normal;
        forB.contacts[0].thisCollider = &b;
        forB.contacts[0].otherCollider = &a;
        SendTo(a.gameObject(), [&](Component& r) { r.OnCollisionEnter(forA); });
        if (live(p.a) && live(p.b)) SendTo(b.gameObject(), [&](Component& r) { r.OnCollisionEnter(forB); });
    }
    // Hands the larger buffer back to save an allocation next time; the old pairs in it are
    // cleared before the next use.
    if (newPairs_.capacity() < dispatch.capacity()) newPairs_.swap(dispatch);
}

} // namespace rt
