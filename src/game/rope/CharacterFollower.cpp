/*
 * Measures how a character moves around the post that holds its rope's end, and asks for the
 * unwrap when it swings back. StartFollowing takes the reference angles, Update compares each
 * frame with them and calls the line handler's DeleteBatch, and StopFollowing ends the wrap or
 * keeps it for later.
 */
#include "game/rope/CharacterFollower.h"

#include <cmath>

#include "game/posts/RopeWrapperBase.h"
#include "game/rope/CharacterLineHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

namespace {
/// Beyond this much total turn the wrap is locked, degrees.
constexpr float kLockAngle = 240.0f;
/// Swinging back by more than this unwraps, degrees.
constexpr float kUnwrapAngle = 5.0f;

/// Shortest signed difference from `current` to `target`, in −180..180 degrees.
float DeltaAngle(float current, float target) {
    // From 350 to 10, fmod gives -340, which becomes 20; from 10 to 350, 340 becomes -20. A half
    // turn comes out as 180.
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}
} // namespace

void CharacterFollower::Awake() {
    ropeWrapperBase = GetComponentInParent<RopeWrapperBase>();
    if (!followerTransform) {
        // A post template without its turning child still works: make one.
        rt::GameObject& child = gameObject().engine().CreateObject("Follower", &transform());
        followerTransform = &child.transform();
    }
}

void CharacterFollower::RemapReferences(const rt::CloneMap& map) {
    followerTransform = map.Map(followerTransform);
}

void CharacterFollower::LookAtCharacter() {
    const CharacterLineHandler* character = followingCharacter.Get();
    rt::Transform* follower = followerTransform.Get();
    if (!character || !follower) return;
    const rt::Vec3 d = (character->transform().position() - transform().position()).Normalized();
    if (d.SqrMagnitude() > 0) follower->SetRotation(rt::Quat::LookRotation(d));
}

float CharacterFollower::LocalYAngle() const {
    const rt::Transform* follower = followerTransform.Get();
    return follower ? follower->localRotation().EulerAngles().y : 0.0f;
}

// Needs a live followingCharacter. The result is unsigned, 0 to 180 degrees, so it falls again
// once the character has passed the far side.
float CharacterFollower::OuterAngle() const {
    const rt::Vec3 d = (followingCharacter->transform().position() - transform().position()).Normalized();
    return rt::Vec3::Angle({d.x, 0, d.z}, -innerDir);
}

void CharacterFollower::StartFollowing(CharacterLineHandler* character, rt::Vec3 hitPos) {
    // The line handler calls this every frame, so a repeated call must not retake the reference
    // angles.
    if (followingCharacter.Get() == character) return;
    followingCharacter = character;
    canFollow = true;
    stopDiffing = false;
    LookAtCharacter();
    angleLastFrame = LocalYAngle();
    // A resumed wrap keeps its angleSoFar, innerDir and initOuterAngle. Only angleLastFrame was
    // retaken above, so that movement during the pause is not counted as a turn.
    if (saveState) return;
    angleSoFar = 0;
    innerDir = (transform().position() - hitPos).Normalized();
    innerDir.y = 0;
    initOuterAngle = OuterAngle();
}

void CharacterFollower::StopFollowing(CharacterLineHandler* character, bool save) {
    if (followingCharacter.Get() != character) return;
    canFollow = false;
    followingCharacter = nullptr;
    saveState = save;
}

void CharacterFollower::Update() {
    if (!canFollow) return;
    CharacterLineHandler* character = followingCharacter.Get();
    if (!character) {
        // Its character is gone.
        canFollow = false;
        return;
    }
    LookAtCharacter();
    const float y = LocalYAngle();
    angleSoFar += DeltaAngle(angleLastFrame, y);
    angleLastFrame = y;
    // Without the lock a long way round could pass for a swing back: starting at 40, a turn of 290
    // gives 330, which OuterAngle reads as 30.
    stopDiffing = angleSoFar > kLockAngle || angleSoFar < -kLockAngle;
    innerDir.y = 0;
    const float a = OuterAngle();
    // Starting at 90, the rope stays at 86 and comes off at 84. This has to be the last step,
    // since DeleteBatch can call StopFollowing on this follower and clear followingCharacter.
    if (initOuterAngle - a > kUnwrapAngle && !stopDiffing) character->DeleteBatch(ropeWrapperBase.Get());
}

RT_REGISTER_COMPONENT(CharacterFollower, [](rt::ContentReader& r, CharacterFollower& c) {
    r.Reference("followerTransform", c.followerTransform);
});

} // namespace Orvo
