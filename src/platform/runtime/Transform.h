#pragma once
// Position, rotation and scale of a scene object relative to its parent, with world-space getters and
// setters.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class Transform;

/// Told whenever a watched transform's place in the world changes (its own move, or an ancestor's), and
/// when its object changes layer: the physics world keeps its colliders up to date this way instead of
/// scanning them all after any move anywhere.
class TransformWatcher {
public:
    virtual void TransformMoved(Transform& transform) = 0;
    virtual void LayerChanged(Transform& transform) { (void)transform; }

protected:
    ~TransformWatcher() = default;
};

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const { return children_[size_t(index)]; }
    /// The first descendant (depth first) with this name, or null.
    Transform* Find(const std::string& name) const;
    /// Follows a path of live child names separated by '/' ("Model/Head"); "." stays, ".." climbs to the
    /// parent, empty parts are skipped. Null when a step is missing.
    Transform* FindPath(std::string_view path);
    Transform& root();
    bool IsChildOf(const Transform& other) const;

    /// Changes the parent; with keepWorld the world position, rotation and scale stay as they were.
    void SetParent(Transform* newParent, bool keepWorld = true);
    /// Moves this transform to the end of its parent's children (drawn last, over its siblings, in the UI).
    void SetAsLastSibling();

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p, MarkDirty(); }
    void SetLocalRotation(Quat q) { localRotation_ = q, MarkDirty(); }
    void SetLocalScale(Vec3 s) { localScale_ = s, MarkDirty(); }
    void SetLocalPositionAndRotation(Vec3 p, Quat q) { localPosition_ = p, localRotation_ = q, MarkDirty(); }

    Vec3 position() const { return World().position; }
    Quat rotation() const { return World().rotation; }
    /// World scale as the product of the local scales (exact without rotated non-uniform parents).
    Vec3 lossyScale() const { return World().scale; }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q) { SetPosition(p), SetRotation(q); }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    const Mat4& localToWorldMatrix() const { return World().matrix; }
    Mat4 worldToLocalMatrix() const { return World().matrix.Inverse(); }
    Vec3 TransformPoint(Vec3 p) const { return World().matrix.MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    /// Counts every change of this transform or an ancestor; colliders and renderers compare it to skip work.
    uint64_t worldRevision() const { return World().revision; }
    /// Counts every change of any transform in the process.
    static uint64_t AnyChangeCount();
    /// At most one watcher per transform; null for none.
    void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
    TransformWatcher* watcher() const { return watcher_; }

    RT_CLONEABLE(Transform)
    Transform() = default;
    Transform(const Transform& o)
        : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_),
          localScale_(o.localScale_) {}

private:
    friend class GameObject;
    friend class Engine;
    struct WorldCache {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        Mat4 matrix;
        uint64_t revision = 0;
    };
    const WorldCache& World() const;
    void MarkDirty();
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable WorldCache world_;
    mutable bool dirty_ = true;
    TransformWatcher* watcher_ = nullptr;
    uint64_t changes_ = 0;
};

} // namespace rt
