#pragma once
// On every post: while the end of a rope lies on this post, turns a child towards that rope's character and
// unwraps the rope from the post once the character swings back past the bend.

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Transform;
}

namespace Orvo {

class CharacterLineHandler;
class RopeWrapperBase;

class CharacterFollower : public rt::Component {
public:
    /// The rope whose end this post holds; none when idle.
    rt::Ref<CharacterLineHandler> followingCharacter;
    bool canFollow = false;
    /// A child of the post turned to face the character (set in the scene; made at creation when absent).
    rt::Ref<rt::Transform> followerTransform;
    /// The post itself.
    rt::Ref<RopeWrapperBase> ropeWrapperBase;
    /// Total signed turn of the follower about the vertical axis since the wrap began, degrees.
    float angleSoFar = 0;
    /// The follower's local angle about the vertical axis in the previous frame, degrees.
    float angleLastFrame = 0;
    /// Horizontal unit direction from the bend point into the post's centre, taken at the wrap.
    rt::Vec3 innerDir;
    /// Angle between the post-to-character direction and the outward direction at the wrap, degrees.
    float initOuterAngle = 0;
    /// More than 240° of turn either way: this post no longer unwraps.
    bool stopDiffing = false;
    /// Following ended because the rope moved on to a further post; the next start resumes this wrap.
    bool saveState = false;

    /// This post now holds the end of `character`'s rope; `hitPos` is the bend point on the post.
    void StartFollowing(CharacterLineHandler* character, rt::Vec3 hitPos);
    /// Stops, if following `character`.
    void StopFollowing(CharacterLineHandler* character, bool saveState);

    void Awake() override;
    void Update() override;

    RT_CLONEABLE(CharacterFollower)
    CharacterFollower() = default;
    CharacterFollower(const CharacterFollower& o)
        : rt::Component(o), followerTransform(o.followerTransform) {}
    void RemapReferences(const rt::CloneMap& map) override;

private:
    void LookAtCharacter();
    float LocalYAngle() const;
    /// Angle between the horizontal post-to-character direction and the outward direction, degrees.
    float OuterAngle() const;
};

} // namespace Orvo
