/*
 * Stores local values and derives the world ones on demand. A change marks the transform and its
 * whole subtree dirty; the next world getter recomputes, climbing through parents until it meets a
 * clean one. World setters go the other way, turning the value into the parent's space before
 * storing it.
 */
#include "platform/runtime/Transform.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"

namespace rt {

namespace {
uint64_t g_anyChange = 0; // only ever grows; a stale reading just costs one extra scan
} // namespace

uint64_t Transform::AnyChangeCount() {
    return g_anyChange;
}

const Transform::WorldCache& Transform::World() const {
    if (!dirty_) return world_;
    if (parent_) {
        const WorldCache& p = parent_->World();
        world_.position = p.matrix.MultiplyPoint(localPosition_);
        world_.rotation = (p.rotation * localRotation_).Normalized();
        world_.scale = Vec3::Scale(p.scale, localScale_);
        world_.matrix = p.matrix * Mat4::TRS(localPosition_, localRotation_, localScale_);
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
        world_.matrix = Mat4::TRS(localPosition_, localRotation_, localScale_);
    }
    world_.revision = changes_;
    dirty_ = false;
    return world_;
}

// Does not stop at children that are already dirty, since changes_ and the watchers must register
// each change. The watcher runs after this transform is marked, so it reads the new place, but
// before the descendants are marked.
void Transform::MarkDirty() {
    ++g_anyChange;
    dirty_ = true;
    ++changes_;
    if (watcher_) watcher_->TransformMoved(*this);
    for (Transform* c : children_)
        c->MarkDirty();
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    return World().matrix.Inverse().MultiplyPoint(p);
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->World().matrix.Inverse().MultiplyPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
    MarkDirty();
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target within about 1e-6 gives no usable direction, so the rotation stays.
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

// Direct children are compared before any deeper level, so a child named X wins over an earlier
// sibling's descendant X. A dead child cannot match, but its children are still searched.
Transform* Transform::Find(const std::string& name) const {
    for (Transform* c : children_)
        if (c->gameObject().IsAlive() && c->gameObject().name() == name) return c;
    for (Transform* c : children_)
        if (Transform* t = c->Find(name)) return t;
    return nullptr;
}

// Takes the first live match at each step without trying a later namesake; an empty path returns
// this transform.
Transform* Transform::FindPath(std::string_view path) {
    Transform* found = this;
    while (found && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            found = found->parent_;
            continue;
        }
        Transform* next = nullptr;
        for (Transform* c : found->children_)
            if (c->gameObject().IsAlive() && c->gameObject().name() == part) {
                next = c;
                break;
            }
        found = next;
    }
    return found;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Leaves the cached world values unmarked, so the caller has to call MarkDirty.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    // Parenting to itself or to a descendant would close a loop that root() and World() could not
    // leave.
    if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(*this))) return;
    // Read before relinking, while they still follow from the old parent; the setters below
    // convert them through the new one.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    gameObject().RefreshActiveInHierarchy();
    if (keepWorld) {
        if (newParent) {
            Vec3 ps = newParent->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis cannot be
            // divided by, so the world value is stored.
            localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                           ps.z != 0 ? s.z / ps.z : s.z};
        } else {
            localScale_ = s;
        }
        MarkDirty();
        SetRotation(r);
        SetPosition(p);
    } else {
        MarkDirty();
    }
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // Keeps the order of the others: moving A in A B C gives B C A.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

} // namespace rt
