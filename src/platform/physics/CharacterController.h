#pragma once
// A capsule moved by Move(displacement): it collides and slides along the solid colliders its layer meets,
// climbs steps up to stepOffset and slopes up to slopeLimit, and reports whether it stands on something.
// The capsule is always upright in world space.

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace rt {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

class CharacterController : public Collider {
public:
    /// Centre of the capsule in the object's own space.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c) { center_ = c, ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r, ShapeChanged(); }
    /// Full height including both ends.
    float height() const { return height_; }
    void SetHeight(float h) { height_ = h, ShapeChanged(); }

    float slopeLimit = 45.0f;  ///< degrees; steeper surfaces act as walls
    float stepOffset = 0.3f;   ///< world units; ledges up to this high are climbed
    float skinWidth = 0.08f;   ///< world units; surfaces this close count as touched
    float minMoveDistance = 0; ///< world units; shorter moves are not performed

    /// Moves by `motion` (world units), sliding along what blocks it; raises OnControllerColliderHit on the
    /// components of this object for every collider touched.
    CollisionFlags Move(Vec3 motion);
    /// The last Move found ground under the capsule.
    bool isGrounded() const { return grounded_; }
    /// The last Move's actual displacement divided by the frame time, world units per second.
    Vec3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    RT_CLONEABLE(CharacterController)
    CharacterController() { isCharacterController_ = true; }
    CharacterController(const CharacterController& o)
        : Collider(o), slopeLimit(o.slopeLimit), stepOffset(o.stepOffset), skinWidth(o.skinWidth),
          minMoveDistance(o.minMoveDistance), center_(o.center_), radius_(o.radius_), height_(o.height_) {
        isCharacterController_ = true;
    }

protected:
    void ComputeShape(ColliderShape& out) const override;

private:
    struct Touch {
        Collider* collider;
        Vec3 point, normal;
    };
    /// Pushes the capsule at `pos` out of the candidates; returns the flags of what it met.
    int Resolve(Vec3& pos, bool record);
    /// Moves from `pos` by `motion` in steps short enough not to pass through anything.
    int Slide(Vec3& pos, Vec3 motion, bool record);
    bool GroundBelow(Vec3 pos, bool record);
    void Core(Vec3 pos, Vec3& a, Vec3& b) const;
    float WorldRadius() const;

    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool grounded_ = false;
    Vec3 velocity_{};
    CollisionFlags flags_ = CollisionNone;

    // Per move, reused.
    Vec3 coreOffset_{};
    float coreHalf_ = 0;
    float worldRadius_ = 0;
    std::vector<Collider*> candidates_;
    std::vector<Touch> touches_;
};

} // namespace rt
