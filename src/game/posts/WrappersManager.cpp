#include "game/posts/WrappersManager.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/areas/CharacterAreaCreator.h"
#include "game/areas/MeshGenerator.h"
#include "game/geometry/ClockwiseVector3Comparer.h"
#include "game/geometry/ExtensionMethods.h"
#include "game/geometry/MathExtensions.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "game/posts/WrapperGenerator.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo::Entity::Managers {

namespace {
/// Posts whose distance from the origin lies this close to the outermost one belong to the outer ring.
constexpr float kRingTolerance = 0.05f;
} // namespace

void WrappersManager::Awake() {
    rt::Engine& engine = gameObject().engine();
    Register(*this);
    // A destroyed duplicate's subscription is never called.
    if (auto* generator = engine.FindObjectOfType<WrapperGenerator>())
        generator->OnWrappersGenerated.Subscribe(this, &WrappersManager::OnWrappersGenerated);
}

void WrappersManager::OnWrappersGenerated(WrapperOrderPtr wrapperOrder) {
    currentWrapperOrder = std::move(wrapperOrder);
    allWrappers.clear();
    for (RopeWrapperBase* w : gameObject().engine().FindObjectsOfType<RopeWrapperBase>())
        allWrappers.push_back(w);
    OnWrappersCollected.Raise(GetTotalArea());
}

void WrappersManager::OnNewWrapperInstance(RopeWrapperBase* wrapperBase) {
    allWrappers.push_back(wrapperBase);
}

float WrappersManager::GetTotalArea() const {
    if (!currentWrapperOrder) return 0;
    switch (currentWrapperOrder->wrapperOutLineMethod) {
    case WrapperOutLineMethod::BoundingBox:
        return GetBoundingBoxArea();
    case WrapperOutLineMethod::CenterDistance:
        return GetCenterDistanceArea();
    default:
        return 0;
    }
}

float WrappersManager::GetBoundingBoxArea() const {
    bool any = false;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const auto& ref : allWrappers) {
        RopeWrapperBase* w = ref.Get();
        if (!w) continue;
        rt::Vec3 p = w->Position();
        if (!any) {
            minX = maxX = p.x, minZ = maxZ = p.z, any = true;
            continue;
        }
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    return (maxX - minX) * (maxZ - minZ);
}

float WrappersManager::GetCenterDistanceArea() const {
    const rt::Vec3 c{0, 0, 0};
    struct Entry {
        float distance;
        rt::Vec3 position;
    };
    std::vector<Entry> all;
    all.reserve(allWrappers.size());
    float d0 = 0;
    for (const auto& ref : allWrappers)
        if (RopeWrapperBase* w = ref.Get()) {
            rt::Vec3 p = w->Position();
            float d = rt::Vec3::Distance(p, c);
            if (all.empty() || d > d0) d0 = d;
            all.push_back({d, p});
        }
    if (all.empty()) return 0;
    // The ring is the front of the list sorted by distance, largest first, while it stays within the
    // tolerance of the first: exactly the posts within the tolerance, in that sorted order.
    std::vector<Entry> ring;
    for (const Entry& e : all)
        if (std::fabs(e.distance - d0) < kRingTolerance) ring.push_back(e);
    std::stable_sort(ring.begin(), ring.end(),
                     [](const Entry& a, const Entry& b) { return a.distance > b.distance; });
    std::vector<rt::Vec3> positions;
    positions.reserve(ring.size());
    for (const Entry& e : ring)
        positions.push_back(e.position);
    // Distances along a real ring differ in their last bits, so the distance order zigzags across it and
    // the outline would cross itself; walking the ring clockwise around the centre gives its true area.
    std::stable_sort(positions.begin(), positions.end(), Utility::ClockwiseVector3Comparer(c));
    rt::MeshPtr mesh = Polygons::MeshGenerator::GenerateMesh(nullptr, positions);
    return Utility::MathExtensions::GetMeshSize(*mesh);
}

void WrappersManager::RefreshWrapperPersistency(std::span<const rt::Vec3> polygonPoints,
                                                const AtlasHolderPtr& atlas, bool) {
    inside_.PrepareGround(polygonPoints);
    RefreshWrapperPersistency(inside_, atlas);
}

void WrappersManager::RefreshWrapperPersistency(const PolygonInsideBatch& inside,
                                                const AtlasHolderPtr& atlas) {
    // First every post's sample points (four markers, then the post), then the tests: reading the scattered
    // transforms in one tight pass lets their cache misses overlap.
    samples_.clear(), sampleEnds_.clear();
    for (size_t i = allWrappers.size(); i-- > 0;) {
        if (RopeWrapperBase* w = allWrappers[i].Get()) {
            if (rt::Transform* points = w->pointsParent.Get())
                for (int c = 0; c < 4 && c < points->childCount(); ++c)
                    samples_.push_back(points->GetChild(c)->position());
            samples_.push_back(w->Position());
        }
        sampleEnds_.push_back(uint32_t(samples_.size()));
    }
    // Marking and colouring are the same for every covering sample, so one is enough per post.
    uint32_t begin = 0;
    for (size_t k = 0; k < sampleEnds_.size(); ++k) {
        const uint32_t end = sampleEnds_[k];
        bool covered = false;
        for (uint32_t j = begin; j < end && !covered; ++j)
            covered = inside.PointInPolygon(samples_[j].x, samples_[j].z);
        begin = end;
        if (!covered) continue;
        RopeWrapperBase* w = allWrappers[allWrappers.size() - 1 - k].Get();
        if (!w) continue;
        w->SetIsInsideArea(true);
        w->SetColor(atlas);
    }
}

void WrappersManager::ResetBetweenWrappers(std::span<const rt::Vec3> polygonPoints,
                                           const CharacterAreaCreator& areaCreator) {
    PolygonInsideBatch& inside = inside_;
    inside.PrepareGround(polygonPoints);
    const AtlasHolderPtr& cut = areaCreator.atlasHolderSo();
    for (size_t i = allWrappers.size(); i-- > 0;) {
        RopeWrapperBase* w = allWrappers[i].Get();
        if (!w) continue;
        bool ownColour = cut && w->atlas() == cut;
        rt::Vec3 p = w->Position();
        // A forced reset leaves the colour record and the position alone, so later tests read the same.
        if (ownColour || inside.PointInPolygon(p.x, p.z)) w->Reset(true);
    }
}

RT_REGISTER_COMPONENT_PLAIN(WrappersManager);

} // namespace Orvo::Entity::Managers
