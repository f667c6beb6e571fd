/*
 * Keeps the list of rope points in step with the character, from the anchor over the bends to the
 * end point. Update draws the stored points, casts from the character to the last fixed point to
 * find a new bend, then refreshes batches and posts. Unwrapping comes from outside that sequence:
 * a post's follower calls DeleteBatch. ResetRope starts the list afresh, and stickedWrappers and
 * the posts' followers have to be released along with the points.
 */
#include "game/rope/CharacterLineHandler.h"

#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/AnimationController.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "game/rope/CharacterFollower.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "game/rope/LayerMaskField.h"
#include "game/rope/LineCollision.h"
#include "game/rope/RopeDelay.h"
#include "platform/assets/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

namespace {
/// After this the rope's object no longer moves with the character, so its world positions stay put.
constexpr float kDetachDelay = 0.1f;
} // namespace

void CharacterLineHandler::Awake() {
    rope = GetComponentInChildren<rt::LineRenderer>();
    lineCollision = GetComponentInChildren<LineCollision>();
    // The link back to the owner, by which a collision handler tells its own rope from another's.
    if (auto* lc = lineCollision.Get()) lc->lineHandler = this;

    wrapperHandler = GetComponent<CharacterWrapperHandler>();
    collisionHandler = GetComponent<CharacterCollisionHandler>();
    areaChecker = GetComponent<CharacterAreaChecker>();
    areaCreator = GetComponent<CharacterAreaCreator>();
    animationController = GetComponentInChildren<Actions::Animations::AnimationController>();

    if (auto* checker = areaChecker.Get()) {
        checker->OnInsideArea.Subscribe(this, &CharacterLineHandler::HideLine);
        checker->OnOutsideArea.Subscribe(this, &CharacterLineHandler::ShowLine);
    }

    stickedWrappers.clear();
    ropePoints.clear();
    AddPosToRope(transform().position(), {}, nullptr);

    // ShowLine and HideLine shift this object by relative steps, so the zero set here is their
    // base; set after such a step, it would wipe the step out.
    RopeDelay::After(*this, kDetachDelay, [](CharacterLineHandler& self) {
        if (rt::LineRenderer* line = self.rope.Get()) {
            line->transform().SetParent(nullptr, true);
            line->transform().SetPosition({0, 0, 0});
        }
    });
}

// Drawing comes before wrapping, so a bend found in this frame appears in the line in the next
// one. After a reset the end point was just made at the character, so it needs no correction.
void CharacterLineHandler::Update() {
    const bool reset = CheckRopeBreak();
    UpdateRopePositions();
    if (!reset) LastSegmentGoToPlayerPos();
    DetectCollisionEnter();
    DetermineBatches();
    SendAllToHandler();
}

// Adds a fixed point and a new end point at the character together. When the list already has an
// end point, the caller must remove it first: A, E becomes A, H, E after a bend at H.
void CharacterLineHandler::AddPosToRope(rt::Vec3 pos, rt::Vec3 dir, RopeWrapperBase* wrapper) {
    ropePoints.push_back(std::make_shared<RopePoint>(pos, dir, wrapper));
    ropePoints.push_back(std::make_shared<RopePoint>(transform().position(), dir, nullptr));
}

bool CharacterLineHandler::CheckRopeBreak() {
    // DeleteBatch on the anchor's post leaves just the end point. The rope is then anchored again
    // at the post of the last reset.
    if (ropePoints.size() > 1) return false;
    ResetRope({}, currentResetted.Get());
    return true;
}

void CharacterLineHandler::UpdateRopePositions() {
    rt::LineRenderer* line = rope.Get();
    if (!line) return;
    const int n = GetRopePointCount();
    line->SetPositionCount(n);
    for (int i = 0; i < n; ++i)
        line->SetPosition(i, ropePoints[size_t(i)]->pos);
}

void CharacterLineHandler::LastSegmentGoToPlayerPos() {
    const size_t n = ropePoints.size();
    if (n < 2) return;
    const rt::Vec3 c = transform().position();
    // Only the drawn end follows the character; the stored end point keeps its position and gets a
    // new direction. Code that needs the live end must read the character's position.
    if (rt::LineRenderer* line = rope.Get()) line->SetPosition(int(n) - 1, c);
    ropePoints[n - 1]->dir = c - ropePoints[n - 2]->pos;
}

void CharacterLineHandler::DetectCollisionEnter() {
    const size_t n = ropePoints.size();
    if (n < 2) return;
    const rt::Vec3 f = ropePoints[n - 2]->pos;
    const rt::Vec3 c = transform().position();
    rt::RaycastHit hit;
    // The cast starts at the character, so the hit is the one nearest to it, and at most one bend
    // is laid per frame.
    if (!rt::Physics::Linecast(c, f, hit, layerMask)) return;
    auto* post = hit.collider->gameObject().GetComponent<RopeWrapperBase>();
    if (!post) return;
    // The cast usually ends on the post the last fixed point lies on: do not lay a point where one is.
    if (rt::Vec3::Distance(f, hit.point) <= minCollisionDistance) return;
    ropePoints.pop_back();
    AddPosToRope(hit.point, (c - hit.point).Normalized(), post);
    // The touched posts are derived from the segments, so they are rebuilt as soon as a bend is
    // added.
    GetWrappersBetween();
}

void CharacterLineHandler::SetAsFollow(RopeWrapperBase* wrapper, rt::Vec3 hitPos) {
    if (!wrapper) return;
    CharacterFollower* f = FollowerOf(*wrapper);
    if (!f) return;
    // Saved rather than ended, because the rope still lies on that post and its wrap resumes when
    // the later post is unwrapped.
    if (CharacterFollower* current = currentFollower.Get(); current && current != f)
        current->StopFollowing(this, true);
    currentFollower = f;
    f->StartFollowing(this, hitPos);
}

CharacterFollower* CharacterLineHandler::FollowerOf(RopeWrapperBase& wrapper) {
    if (followerOwner_.Get() != &wrapper || !followerOfOwner_) {
        followerOwner_ = &wrapper;
        followerOfOwner_ = wrapper.GetComponentInChildren<CharacterFollower>(true);
    }
    return followerOfOwner_.Get();
}

void CharacterLineHandler::DeleteBatch(RopeWrapperBase* ropeWrapper) {
    // Counts down because each removal shifts the points after it.
    for (int i = GetRopePointCount() - 1; i >= 0; --i)
        if (ropePoints[size_t(i)]->ropeWrapper.Get() == ropeWrapper) RemovePoint(i);
    const size_t n = ropePoints.size();
    // Runs after the removal, when the removed post's follower has already stopped unsaved; the
    // other way round, its wrap would be kept as paused. With A, P, P, E and P removed, A's post
    // follows next.
    if (n > 1) SetAsFollow(ropePoints[n - 2]->ropeWrapper.Get(), ropePoints[n - 2]->pos);
}

void CharacterLineHandler::RemovePoint(int index) {
    // Must come before the erase, as it finds the post through the point at this index.
    DeleteWrapper(index);
    ropePoints.erase(ropePoints.begin() + index);
}

void CharacterLineHandler::DeleteWrapper(int index) {
    RopeWrapperBase* w = ropePoints[size_t(index)]->ropeWrapper.Get();
    if (!w) return;
    for (auto it = stickedWrappers.begin(); it != stickedWrappers.end(); ++it)
        if (it->Get() == w) {
            stickedWrappers.erase(it);
            // One entry goes per removed point, since a post may be listed more than once.
            break;
        }
    w->Reset(false);
    if (CharacterFollower* f = FollowerOf(*w)) f->StopFollowing(this, false);
}

void CharacterLineHandler::StopFollowingAll() {
    for (const auto& w : stickedWrappers)
        if (RopeWrapperBase* post = w.Get())
            if (CharacterFollower* f = FollowerOf(*post)) f->StopFollowing(this, false);
}

void CharacterLineHandler::ResetRope(std::span<RopeWrapperBase* const>, RopeWrapperBase* last) {
    if (rt::LineRenderer* line = rope.Get()) line->SetPositionCount(0);
    // The followers and posts are reached through stickedWrappers, so both are released before the
    // list is cleared.
    StopFollowingAll();
    for (const auto& w : stickedWrappers)
        if (RopeWrapperBase* post = w.Get()) post->Reset(false);
    stickedWrappers.clear();
    ropePoints.clear();
    // Without a post (a field with none) the rope starts at the character, as at creation.
    AddPosToRope(last ? last->Position() : transform().position(), {}, last);
    // Remembered for CheckRopeBreak, which anchors the rope here again if its points run out.
    currentResetted = last;
}

// A larger minCollisionDistance makes DetectCollisionEnter drop more hits near the last fixed
// point, so bends lie farther apart.
void ReadLineHandlerFields(rt::ContentReader& r, CharacterLineHandler& c) {
    r.Field("minCollisionDistance", c.minCollisionDistance);
    LayerMaskField(r, "layerMask", c.layerMask);
}

RT_REGISTER_COMPONENT(CharacterLineHandler, ReadLineHandlerFields);

} // namespace Orvo
