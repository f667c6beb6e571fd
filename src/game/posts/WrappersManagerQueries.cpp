// The closest-post queries of the wrappers manager. Each answers as a stable sort of all posts would (ties in
// list order) but selects instead of sorting: a heap hands out candidates one by one, in order, because the
// first or second candidate is nearly always accepted.

#include <algorithm>
#include <tuple>

#include "game/posts/WrappersManager.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Layers.h"

namespace Orvo::Entity::Managers {

namespace {
constexpr float kAheadDistance = 0.75f;    ///< the query point lies this far ahead of the character
constexpr float kSampleStep = 0.5f;        ///< world units between ground samples
constexpr float kFirstSampleExtra = 0.35f; ///< the first sample lies kSampleStep + this from the post
constexpr float kSampleLift = 1.0f;        ///< samples cast from this high above the line
constexpr float kSampleRay = 5.0f;         ///< length of the downward ray

struct Keyed {
    float distance; ///< squared
    int index;
    bool operator<(const Keyed& o) const { return std::tie(distance, index) < std::tie(o.distance, o.index); }
};
} // namespace

std::vector<rt::Ref<RopeWrapperBase>> WrappersManager::GetClosestNWrapper(rt::Vec3 pos, int n) const {
    std::vector<rt::Ref<RopeWrapperBase>> result;
    if (n <= 0) return result;
    std::vector<Keyed> keys;
    keys.reserve(allWrappers.size());
    for (size_t i = 0; i < allWrappers.size(); ++i)
        if (RopeWrapperBase* w = allWrappers[i].Get())
            keys.push_back({(w->Position() - pos).SqrMagnitude(), int(i)});
    size_t take = std::min(size_t(n), keys.size());
    std::partial_sort(keys.begin(), keys.begin() + std::ptrdiff_t(take), keys.end());
    result.reserve(take);
    for (size_t i = 0; i < take; ++i)
        result.push_back(allWrappers[size_t(keys[i].index)]);
    return result;
}

RopeWrapperBase* WrappersManager::GetClosestFreeWrapper(rt::Vec3 pos) const {
    RopeWrapperBase* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : allWrappers) {
        RopeWrapperBase* w = ref.Get();
        if (!w || w->isTaken() || w->isInsideArea()) continue;
        float d = (w->Position() - pos).SqrMagnitude();
        if (!best || d < bestDistance) best = w, bestDistance = d;
    }
    return best;
}

RopeWrapperBase* WrappersManager::GetClosestWrapper(const AtlasHolderPtr& so, rt::Vec3 pos, rt::Vec3 dir) {
    candidates_.clear();
    for (size_t i = 0; i < allWrappers.size(); ++i)
        if (RopeWrapperBase* w = allWrappers[i].Get()) {
            int group = so && w->atlas() == so ? 0 : 1;
            candidates_.push_back({group, (w->Position() - pos).SqrMagnitude(), int(i)});
        }
    // A min-heap on (colour group, distance, index): popping yields the stable sorted order.
    auto later = [](const Candidate& a, const Candidate& b) {
        return std::tie(a.group, a.distance, a.index) > std::tie(b.group, b.distance, b.index);
    };
    std::make_heap(candidates_.begin(), candidates_.end(), later);

    const rt::Vec3 q = pos + dir * kAheadDistance;
    const int mask = rt::LayerMask::GetMask({"Ground", "RayMesh"});
    const int groundLayer = rt::LayerMask::NameToLayer("Ground");
    while (!candidates_.empty()) {
        std::pop_heap(candidates_.begin(), candidates_.end(), later);
        RopeWrapperBase* c = allWrappers[size_t(candidates_.back().index)].Get();
        candidates_.pop_back();
        rt::Vec3 from = c->Position();
        float d = rt::Vec3::Distance(from, q);
        float step = kSampleStep / d;
        float t = step + kFirstSampleExtra / d;
        if (t >= 1) continue; // within 0.85 of q: no sample lies between
        bool found = false;
        while (t < 1) {
            rt::Vec3 s = from + (q - from) * t;
            s.y += kSampleLift;
            rt::RaycastHit hit;
            if (rt::Physics::Raycast(s, rt::Vec3::Down(), hit, kSampleRay, mask)) {
                if (hit.collider->layer() == groundLayer)
                    found = true;
                else
                    break; // an area's raised mesh: the way out from this post is covered
            }
            t += step;
        }
        if (found) return c;
    }

    RopeWrapperBase* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : allWrappers) {
        RopeWrapperBase* w = ref.Get();
        if (!w) continue;
        float dq = (w->Position() - q).SqrMagnitude();
        if (!best || dq < bestDistance) best = w, bestDistance = dq;
    }
    return best;
}

} // namespace Orvo::Entity::Managers
