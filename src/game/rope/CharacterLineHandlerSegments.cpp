// The rope's touched posts, batches, hand-off, its shown and hidden modes, the cut reaction and the queries
// a cut splits the rope with.

#include <algorithm>

#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/AnimationController.h"
#include "game/core/Layers.h"
#include "game/geometry/MathExtensions.h"
#include "game/posts/WrappersManager.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "game/rope/CharacterLineHandler.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "game/rope/LineCollision.h"
#include "game/rope/LineColorHandler.h"
#include "game/rope/LineDetectionTrigger.h"
#include "game/rope/RopeDelay.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

using Utility::Layers;

namespace {
/// Segments at most this long are not swept; world units.
constexpr float kMinSegment = 0.1f;
/// Radius of the sphere swept along each segment; world units.
constexpr float kSweepRadius = 0.1f;
/// Bend points closer than this to their successor share a batch; world units.
constexpr float kBatchDistance = 0.5f;
/// The rope turns solid this long after it is shown, seconds.
constexpr float kSolidDelay = 0.25f;
/// The rope's object moves this far down when shown and back up when hidden; world units.
constexpr float kHiddenLift = 10.0f;
/// Points inserted into every segment of the dense path.
constexpr int kDensePoints = 9;
} // namespace

void CharacterLineHandler::GetWrappersBetween() {
    std::vector<rt::Ref<RopeWrapperBase>>& list = scratchWrappers_;
    list.clear();
    auto contains = [&list](const RopeWrapperBase* w) {
        return std::any_of(list.begin(), list.end(), [w](const auto& r) { return r.Get() == w; });
    };
    const size_t n = ropePoints.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const rt::Vec3 a = ropePoints[i]->pos, b = ropePoints[i + 1]->pos;
        const float length = rt::Vec3::Distance(a, b);
        if (length <= kMinSegment) continue;
        rt::Physics::SphereCastNonAlloc(a, kSweepRadius, b - a, hits_, length, Layers::Mask(Layers::wrapper));
        // Order by the distance from the segment's start to each post's centre; a stable insertion sort on
        // the few hits of one segment, with no allocation.
        hitKeys_.resize(hits_.size());
        for (size_t k = 0; k < hits_.size(); ++k)
            hitKeys_[k] = (hits_[k].collider->transform().position() - a).SqrMagnitude();
        for (size_t k = 1; k < hits_.size(); ++k)
            for (size_t m = k; m > 0 && hitKeys_[m] < hitKeys_[m - 1]; --m) {
                std::swap(hitKeys_[m], hitKeys_[m - 1]);
                std::swap(hits_[m], hits_[m - 1]);
            }
        for (const rt::RaycastHit& hit : hits_) {
            auto* w = hit.collider->gameObject().GetComponent<RopeWrapperBase>();
            if (!w) continue;
            if (!contains(w)) {
                list.emplace_back(w);
            } else if (list.size() >= 3 && list[list.size() - 1].Get() != w &&
                       list[list.size() - 2].Get() != w) {
                // Met again after at least two other posts: the rope has come round to it once more.
                list.emplace_back(w);
            }
        }
    }
    stickedWrappers.swap(list);
    if (!stickedWrappers.empty() && n >= 2 &&
        stickedWrappers.back().Get() != ropePoints[n - 2]->ropeWrapper.Get())
        stickedWrappers.pop_back();
}

void CharacterLineHandler::DetermineBatches() {
    const size_t n = ropePoints.size();
    if (n < 3) return;
    for (size_t j = 1; j + 1 < n; ++j)
        ropePoints[j]->batchIndex = 0;
    int b = 1;
    bool chained = false;
    for (size_t j = 1; j + 1 < n; ++j) {
        RopePoint& p = *ropePoints[j];
        RopePoint& next = *ropePoints[j + 1];
        if (rt::Vec3::Distance(p.pos, next.pos) < kBatchDistance) {
            p.batchIndex = b;
            next.batchIndex = b;
            chained = true;
        } else {
            if (chained) ++b, chained = false;
            if (p.batchIndex == 0) p.batchIndex = b++;
        }
    }
}

void CharacterLineHandler::SendAllToHandler() {
    const size_t n = ropePoints.size();
    if (stickedWrappers.empty() || n < 2) return;
    CharacterWrapperHandler* handler = wrapperHandler.Get();
    RopeWrapperBase* last = nullptr;
    for (const auto& w : stickedWrappers) {
        RopeWrapperBase* post = w.Get();
        if (post && handler) post->AddToHandler(*handler);
        last = post;
    }
    SetAsFollow(last, ropePoints[n - 2]->pos);
}

void CharacterLineHandler::SetRopeColliders(bool enabled) {
    rt::LineRenderer* line = rope.Get();
    if (!line) return;
    for (rt::Collider* c : line->GetComponentsInChildren<rt::Collider>(true))
        c->SetEnabled(enabled);
}

void CharacterLineHandler::ShowLine() {
    RopeWrapperBase* start = nullptr;
    if (auto* manager = Entity::Managers::WrappersManager::Instance()) {
        const CharacterWrapperHandler* handler = wrapperHandler.Get();
        start = manager->GetClosestWrapper(handler ? handler->atlasHolderSo() : AtlasHolderPtr{},
                                           transform().position(), transform().forward());
    }
    ResetRope({}, start);
    rt::LineRenderer* line = rope.Get();
    if (!line) return;
    if (auto* color = line->GetComponent<Entity::Line::LineColorHandler>()) color->ToggleVisibility(true);
    RopeDelay::After(*this, kSolidDelay, [](CharacterLineHandler& self) {
        // A character already back inside keeps its rope passable; a rope cut meanwhile stays off.
        const CharacterAreaChecker* checker = self.areaChecker.Get();
        const LineCollision* body = self.lineCollision.Get();
        if ((!checker || !checker->isInside()) && !(body && body->isCut)) self.SetRopeColliders(true);
    });
    line->useWorldSpace = true;
    line->transform().Translate({0, -kHiddenLift, 0});
    if (auto* anim = animationController.Get()) anim->SetAnimation("IsInside", false);
}

void CharacterLineHandler::HideLine(rt::Vec3, bool willCreateArea) {
    if (willCreateArea)
        if (CharacterAreaCreator* creator = areaCreator.Get()) {
            std::vector<rt::Vec3> path = GetBatchCleanedPositions();
            creator->RealThing(path);
        }
    rt::LineRenderer* line = rope.Get();
    if (line) {
        if (auto* color = line->GetComponent<Entity::Line::LineColorHandler>())
            color->ToggleVisibility(false);
        line->useWorldSpace = false;
        line->transform().Translate({0, kHiddenLift, 0});
    }
    SetRopeColliders(false);
    if (auto* anim = animationController.Get()) anim->SetAnimation("IsInside", true);
}

std::vector<rt::Vec3> CharacterLineHandler::GetBatchCleanedPositions() const {
    std::vector<rt::Vec3> path;
    const size_t n = ropePoints.size();
    path.reserve(n * (kDensePoints + 1) + 1);
    for (size_t i = 0; i + 1 < n; ++i)
        if (rt::Vec3::Distance(ropePoints[i]->pos, ropePoints[i + 1]->pos) > kMinSegment)
            path.push_back(ropePoints[i]->pos);
    // The drawn end, not the stored end point.
    path.push_back(transform().position());
    Utility::MathExtensions::DistributePoints(path, kDensePoints, false);
    return path;
}

void CharacterLineHandler::OnLineCut() {
    for (const auto& w : stickedWrappers)
        if (RopeWrapperBase* post = w.Get()) post->Reset(false);
    if (rt::LineRenderer* line = rope.Get())
        if (auto* body = line->GetComponentInChildren<rt::MeshCollider>(true)) body->SetEnabled(false);
    if (auto* detection = GetComponentInChildren<LineDetectionTrigger>(true))
        detection->gameObject().SetActive(false);
    if (CharacterCollisionHandler* handler = collisionHandler.Get()) handler->OnLineCut();
}

std::array<int, 2> CharacterLineHandler::GetIndexesBetween(rt::Vec3 point) const {
    const int n = GetRopePointCount();
    if (n == 0) return {-1, -1};
    auto key = [&](int i) { return (ropePoints[size_t(i)]->pos - point).SqrMagnitude(); };
    // The nearest point (the first in list order on a tie).
    int first = 0;
    for (int i = 1; i < n; ++i)
        if (key(i) < key(first)) first = i;
    // The nearest point of another batch, the same way.
    const int batch = ropePoints[size_t(first)]->batchIndex;
    int second = -1;
    for (int i = 0; i < n; ++i)
        if (ropePoints[size_t(i)]->batchIndex != batch && (second < 0 || key(i) < key(second))) second = i;
    if (second < first) std::swap(first, second);
    return {first, second};
}

std::vector<RopePointPtr> CharacterLineHandler::GetRopePositionsBetween(int indexStart, int indexEnd) const {
    std::vector<RopePointPtr> out;
    const int n = GetRopePointCount();
    for (int i = std::max(indexStart, 0); i <= indexEnd && i < n; ++i)
        out.push_back(ropePoints[size_t(i)]);
    return out;
}

} // namespace Orvo
