/*
 * Keeps a collider's world shape in step with its transform and tells the physics world what
 * changed. Setters only mark the shape dirty; Refresh, run by every shape() call, recomputes it
 * when that mark, the transform revision or Stale() demands it.
 */
#include "platform/physics/Collider.h"

#include <atomic>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"

namespace rt {

namespace {
// Ids only order results and key pairs, so one counter for the whole process is enough.
std::atomic<uint64_t> g_nextColliderId{1};
} // namespace

Collider::Collider() : id_(g_nextColliderId++) {}

// Of this class's fields the copy takes only the trigger flag. The id is fresh, and the world link
// and cached shape start from their defaults, so the copy is unregistered and dirty.
Collider::Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_), id_(g_nextColliderId++) {}

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

int Collider::layer() const {
    return gameObject().layer();
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    if (world_) world_->Touch(layer());
    RestartContacts();
}

void Collider::ShapeChanged() {
    shapeDirty_ = true;
    if (world_) world_->MarkDirty(*this);
}

bool Collider::Refresh() const {
    uint64_t rev = transform().worldRevision();
    if (!shapeDirty_ && rev == shapeRevision_ && !Stale()) return false;
    // Saved before ComputeShape overwrites them, because the world must hear of the area left as
    // well as the one entered.
    const Bounds before = shape_.bounds;
    ComputeShape(shape_);
    if (world_) {
        Bounds both = before;
        both.Encapsulate(shape_.bounds.min);
        both.Encapsulate(shape_.bounds.max);
        world_->Touch(layer(), both);
    }
    shapeRevision_ = rev;
    shapeDirty_ = false;
    ++shapeVersion_;
    return true;
}

const ColliderShape& Collider::shape() const {
    Refresh();
    return shape_;
}

void Collider::OnEnable() {
    gameObject().engine().Get<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->Unregister(*this);
}

} // namespace rt
