/*
 * Moves an upright capsule through the world by stepping it and pushing it out of what it
 * overlaps. Move gathers nearby colliders into `candidates_`, caches the capsule's size, then
 * calls Slide, which steps and calls Resolve after each step; a blocked move from the ground is
 * tried again as a step up. All of this works on a local position, and the transform is written
 * once the result is known. Contacts gathered in `touches_` are then reported to the object's
 * components, which may call Move again.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Narrowphase.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

namespace rt {

namespace {
constexpr int kResolvePasses = 4;
constexpr int kMaxSubsteps = 64;
constexpr float kPenetrationSlack = 1e-5f;
} // namespace

// The capsule stands along world up whatever the object's rotation, so the x and z scales widen it
// and the y scale stretches it.
void CharacterController::ComputeShape(ColliderShape& out) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    out.kind = ShapeKind::Capsule;
    out.radius = std::fabs(radius_) * std::max(std::fabs(s.x), std::fabs(s.z));
    float half = std::max(0.0f, std::fabs(height_ * s.y) * 0.5f - out.radius);
    Vec3 c = t.TransformPoint(center_);
    out.a = c - Vec3::Up() * half;
    out.b = c + Vec3::Up() * half;
    Vec3 r{out.radius, out.radius, out.radius};
    out.bounds = {out.a - r, out.b + r};
}

// Places the core segment for a trial position from the values Move cached, so the transform need
// not change while a path is tried.
void CharacterController::Core(Vec3 pos, Vec3& a, Vec3& b) const {
    Vec3 c = pos + coreOffset_;
    a = c - Vec3::Up() * coreHalf_;
    b = c + Vec3::Up() * coreHalf_;
}

// Pushes `pos` out of the candidates one after another, with each push seen by the next. Leaving
// one collider may enter another, so the passes repeat until one moves nothing or four are done.
// Returns the sides that pushed.
int CharacterController::Resolve(Vec3& pos, bool record) {
    const float r = worldRadius_;
    const float cosLimit = std::cos(slopeLimit * kDeg2Rad);
    int flags = 0;
    for (int pass = 0; pass < kResolvePasses; ++pass) {
        bool pushed = false;
        for (Collider* c : candidates_) {
            Vec3 a, b, onSeg, onShape, n;
            Core(pos, a, b);
            float d = narrow::SegmentDistance(c->shape_, a, b, r + skinWidth, onSeg, onShape, n);
            if (d >= r - kPenetrationSlack) {
                if (record && d < r + skinWidth) touches_.push_back({c, onShape, n});
                continue;
            }
            float depth = r - d;
            Vec3 push;
            // Walkable: a gentle surface, or an edge low enough to step onto (touched below stepOffset).
            bool walkable = n.y >= cosLimit || (n.y > 0.01f && onShape.y <= a.y - r + stepOffset);
            // The lift is longer than the depth so that its part along the normal equals the
            // depth: 0.04 with n.y 0.8 lifts by 0.05.
            if (walkable) {
                // Lift straight up, so standing on a slope never slides.
                push = {0, depth / n.y, 0};
                flags |= CollisionBelow;
            } else if (n.y < -0.01f) {
                push = n * depth;
                flags |= CollisionAbove;
            } else {
                // A wall or a slope too steep: push back horizontally only, so it cannot be climbed.
                Vec3 h{n.x, 0, n.z};
                float l2 = h.SqrMagnitude();
                // The same idea sideways: normal (0.8, 0.6, 0) and depth 0.04 push by 0.05 along
                // x. The test avoids dividing by almost zero.
                push = l2 > 1e-8f ? h * (depth / l2) : n * depth;
                flags |= CollisionSides;
            }
            pos += push;
            pushed = true;
            if (record) touches_.push_back({c, onShape, n});
        }
        if (!pushed) break;
    }
    return flags;
}

int CharacterController::Slide(Vec3& pos, Vec3 motion, bool record) {
    float len = motion.Magnitude();
    // Steps of at most half the radius cannot pass through anything as thick as the capsule.
    float maxStep = std::max(worldRadius_ * 0.5f, 1e-3f);
    // With radius 0.5 a motion of 1.1 takes ceil(1.1 / 0.25) = 5 steps of 0.22. A zero motion
    // still takes one step, which resolves overlaps in place.
    int n = std::clamp(int(std::ceil(len / maxStep)), 1, kMaxSubsteps);
    Vec3 step = motion / float(n);
    int flags = 0;
    for (int i = 0; i < n; ++i) {
        pos += step;
        flags |= Resolve(pos, record);
    }
    return flags;
}

bool CharacterController::GroundBelow(Vec3 pos, bool record) {
    const float r = worldRadius_;
    bool found = false;
    Vec3 a, b;
    Core(pos, a, b);
    for (Collider* c : candidates_) {
        Vec3 onSeg, onShape, n;
        float d = narrow::SegmentDistance(c->shape_, a, b, r + skinWidth, onSeg, onShape, n);
        if (d < r + skinWidth && n.y > 0.05f) {
            found = true;
            if (record) touches_.push_back({c, onShape, n});
        }
    }
    return found;
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    PhysicsWorld* world = world_;
    if (!world || !isActiveAndEnabled()) return CollisionNone;
    world->Sync();
    const ColliderShape& s = shape();
    Transform& t = transform();
    const Vec3 start = t.position();
    coreOffset_ = (s.a + s.b) * 0.5f - start;
    coreHalf_ = (s.b - s.a).Magnitude() * 0.5f;
    worldRadius_ = s.radius;
    float dt = Time::deltaTime();
    // Everything the capsule could meet on the way, stepping included.
    float grow = skinWidth + std::max(stepOffset, 0.0f) + 0.01f;
    Bounds box = s.bounds;
    box.Encapsulate(s.bounds.min + motion), box.Encapsulate(s.bounds.max + motion);
    box.min -= Vec3{grow, grow, grow}, box.max += Vec3{grow, grow, grow};
    world->CollidersInBounds(box, candidates_);
    std::erase_if(candidates_, [this, world](Collider* c) {
        return c == this || c->isTrigger() || !world->LayersMeet(layer(), c->layer()) ||
               world->GetIgnoreCollision(*this, *c) || c->transform().IsChildOf(transform());
    });

    touches_.clear();
    Vec3 pos = start;
    int flags = 0;
    if (motion.SqrMagnitude() > 0 && motion.Magnitude() >= minMoveDistance) flags = Slide(pos, motion, true);

    Vec3 flat{motion.x, 0, motion.z};
    // `grounded_` still holds the result of the previous Move here, so a capsule that was in the
    // air does not step up.
    if ((flags & CollisionSides) && stepOffset > 0 && grounded_ && flat.SqrMagnitude() > 1e-12f) {
        // Step up, across and back down; keep it when it gets farther and ends on something.
        Vec3 alt = start;
        Slide(alt, {0, stepOffset, 0}, false);
        // A ceiling may cut the rise short, so the way down uses what was really gained: a
        // stepOffset of 0.3 stopped at 0.2 comes down 0.2, plus any fall in `motion`.
        float raised = alt.y - start.y;
        int across = Slide(alt, flat, false);
        int down = Slide(alt, {0, -raised + std::min(motion.y, 0.0f), 0}, false);
        Vec3 dir = flat.Normalized();
        bool landed = (down & CollisionBelow) || GroundBelow(alt, false);
        if (landed && Vec3::Dot(alt - start, dir) > Vec3::Dot(pos - start, dir) + 1e-4f) {
            pos = alt;
            flags = (across | down) & ~CollisionSides;
            // The contacts of the dropped slide no longer apply; Resolve records those at the new
            // place.
            touches_.clear();
            Resolve(pos, true);
        }
    }

    // The probe keeps a capsule hovering within the skin grounded, and is skipped while rising so
    // that a jump can leave the ground at once.
    grounded_ = (flags & CollisionBelow) != 0 || (motion.y <= 0 && GroundBelow(pos, true));
    if (grounded_) flags |= CollisionBelow;
    flags_ = CollisionFlags(flags);
    if (!pos.ExactlyEquals(start)) t.SetPosition(pos);
    velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};

    if (touches_.empty()) return flags_;
    // Report each collider once, in creation order. Receivers may move this controller again, so the list
    // is taken out while they run and given back afterwards.
    std::vector<Touch> hits;
    hits.swap(touches_);
    // Stable, so the first contact recorded with a collider stays first and is the one `unique`
    // keeps.
    std::stable_sort(hits.begin(), hits.end(), [](const Touch& x, const Touch& y) {
        return x.collider->colliderId() < y.collider->colliderId();
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const Touch& x, const Touch& y) { return x.collider == y.collider; }),
               hits.end());
    Vec3 moveDir = motion.Normalized();
    float moveLength = motion.Magnitude();
    GameObject& self = gameObject();
    for (const Touch& h : hits) {
        if (!h.collider->IsAlive() || !IsAlive()) break;
        ControllerColliderHit hit{this, h.collider, h.point, h.normal, moveDir, moveLength};
        const auto& comps = self.components();
        // Indices stay valid while receivers run: components are only removed at the end of the frame.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c->IsAlive() && c->isActiveAndEnabled()) c->OnControllerColliderHit(hit);
        }
    }
    // Keeps the larger buffer for the next Move; a receiver that moved the controller may have
    // left one in `touches_` already.
    if (touches_.capacity() < hits.capacity()) hits.clear(), touches_.swap(hits);
    return flags_;
}

} // namespace rt
