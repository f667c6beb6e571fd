#pragma once
// The rope a character drags: an ordered list of points from an anchor on a post to the character, bent
// around every post the last stretch runs into. Every frame it re-anchors if needed, draws itself, wraps,
// groups its bend points and hands the touched posts the character's colour. It is shown while the
// character is outside its own area and turned into new area when the character comes back in.

#include <array>
#include <span>
#include <vector>

#include "game/rope/RopePoint.h"
#include "platform/physics/RaycastHit.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class LineRenderer;
class ContentReader;
} // namespace rt
namespace Orvo::Actions::Animations {
class AnimationController;
}

namespace Orvo {

class LineCollision;
class CharacterWrapperHandler;
class CharacterFollower;
class CharacterCollisionHandler;
class CharacterAreaChecker;
class CharacterAreaCreator;

class CharacterLineHandler : public rt::Component {
public:
    /// From the anchor (index 0) to the end point (last); the bend points lie between.
    std::vector<RopePointPtr> ropePoints;
    /// A new bend point must lie farther than this from the last fixed point, world units.
    float minCollisionDistance = 0.01f;
    /// Posts the rope touches, in rope order; a post may occur more than once.
    std::vector<rt::Ref<RopeWrapperBase>> stickedWrappers;
    rt::Ref<rt::LineRenderer> rope;
    rt::Ref<LineCollision> lineCollision;
    rt::Ref<CharacterWrapperHandler> wrapperHandler;
    /// The follower of the post the rope currently ends at.
    rt::Ref<CharacterFollower> currentFollower;
    rt::Ref<CharacterCollisionHandler> collisionHandler;
    rt::Ref<CharacterAreaChecker> areaChecker;
    rt::Ref<CharacterAreaCreator> areaCreator;
    /// Layers hit by the wrap cast; must include the posts' layer. Content sets it by name; the default is
    /// layer 6, "wrapper" in content/physics.json (names are read with the physics settings, after start-up).
    int layerMask = 1 << 6;
    /// The post of the last re-anchoring; none before the first.
    rt::Ref<RopeWrapperBase> currentResetted;
    rt::Ref<Actions::Animations::AnimationController> animationController;

    int GetRopePointCount() const { return int(ropePoints.size()); }
    /// The end point.
    const RopePoint& GetLastPoint() const { return *ropePoints.back(); }

    /// Unwraps from `ropeWrapper`: removes every point on it and lets the previous post follow again.
    void DeleteBatch(RopeWrapperBase* ropeWrapper);
    /// Re-anchors the rope at the centre of post `last`; `wrappers` is not used.
    void ResetRope(std::span<RopeWrapperBase* const> wrappers, RopeWrapperBase* last);

    /// Rebuilds `stickedWrappers` by sweeping every rope segment; called after every wrap.
    void GetWrappersBetween();
    /// Numbers the clusters of bend points (points closer than 0.5 to their successor share a batch).
    void DetermineBatches();
    /// Colours every touched post and lets the last one follow the character.
    void SendAllToHandler();
    /// The character has left its own area: a new rope from the chosen post, visible, solid 0.25 s later.
    void ShowLine();
    /// The character is inside its own area; with `willCreateArea` the rope's path grows the area first.
    void HideLine(rt::Vec3 hitPoint, bool willCreateArea);
    /// The rope as a dense open polyline ending at the character, for growing the area.
    std::vector<rt::Vec3> GetBatchCleanedPositions() const;
    /// The rope has been cut: releases its posts, switches its body and the owner's detection off.
    void OnLineCut();
    /// Indexes of the rope point nearest to `point` and of the nearest point of another batch, in rope
    /// order; −1 for an absent one.
    std::array<int, 2> GetIndexesBetween(rt::Vec3 point) const;
    /// The points `indexStart` .. `indexEnd` inclusive (the same point objects).
    std::vector<RopePointPtr> GetRopePositionsBetween(int indexStart, int indexEnd) const;

    void Awake() override;
    void Update() override;

private:
    void AddPosToRope(rt::Vec3 pos, rt::Vec3 dir, RopeWrapperBase* wrapper);
    bool CheckRopeBreak();
    void UpdateRopePositions();
    void LastSegmentGoToPlayerPos();
    void DetectCollisionEnter();
    void RemovePoint(int index);
    void DeleteWrapper(int index);
    void SetAsFollow(RopeWrapperBase* wrapper, rt::Vec3 hitPos);
    void StopFollowingAll();
    void SetRopeColliders(bool enabled);
    CharacterFollower* FollowerOf(RopeWrapperBase& wrapper);

    // Reused by the per-frame steps and the rebuild of touched posts.
    std::vector<rt::RaycastHit> hits_;
    std::vector<float> hitKeys_;
    std::vector<rt::Ref<RopeWrapperBase>> scratchWrappers_;
    // The follower last looked up, so the per-frame hand-off does not search the post's components.
    rt::Ref<RopeWrapperBase> followerOwner_;
    rt::Ref<CharacterFollower> followerOfOwner_;
};

/// Reads the tuned fields.
void ReadLineHandlerFields(rt::ContentReader& r, CharacterLineHandler& c);

} // namespace Orvo
