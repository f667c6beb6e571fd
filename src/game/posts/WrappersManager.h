#pragma once
// Knows every post of the running level: collects them once the field is placed, measures and announces the
// field's total area, marks posts covered by a new area, releases the posts of a cut character, and answers
// the closest-post queries.

#include <span>
#include <vector>

#include "game/core/SingleInstance.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "game/posts/RopeWrapperBase.h"
#include "game/posts/WrapperOrder.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace Orvo {
class CharacterAreaCreator;
}

namespace Orvo::Entity::Managers {

class WrappersManager : public rt::Component,
                        public Core::SingleInstance<WrappersManager, Core::DestroyDuplicate> {
public:
    /// Raised with the total area (square world units) once the posts of a new field are collected.
    rt::Event<float> OnWrappersCollected;
    /// Every post of the level; posts are never removed (a destroyed one reads as absent).
    std::vector<rt::Ref<RopeWrapperBase>> allWrappers;
    /// The layout of the current field; chooses the area method.
    WrapperOrderPtr currentWrapperOrder;

    /// Handler of the field generator's announcement: collects the posts and announces the total area.
    void OnWrappersGenerated(WrapperOrderPtr wrapperOrder);
    /// Appends a post placed by a theme.
    void OnNewWrapperInstance(RopeWrapperBase* wrapperBase);

    /// Square world units, by the current layout's outline method.
    float GetTotalArea() const;
    /// Area of the x–z bounding rectangle of all posts; 0 without posts.
    float GetBoundingBoxArea() const;
    /// Ground-plane area of the mesh through the outermost ring of posts around the world origin; 0 without
    /// posts.
    float GetCenterDistanceArea() const;

    /// Marks and colours every post any of whose five sample points (four markers, then the post) lies inside
    /// the x–z projection of `polygonPoints`. `shouldMargin` has no effect.
    void RefreshWrapperPersistency(std::span<const rt::Vec3> polygonPoints, const AtlasHolderPtr& atlas,
                                   bool shouldMargin);
    /// As above, with the inside test of the polygon already prepared.
    void RefreshWrapperPersistency(const PolygonInsideBatch& inside, const AtlasHolderPtr& atlas);
    /// Releases (forced) every post that last showed `areaCreator`'s colour and every post standing inside
    /// the x–z projection of `polygonPoints`.
    void ResetBetweenWrappers(std::span<const rt::Vec3> polygonPoints,
                              const CharacterAreaCreator& areaCreator);

    /// The post from which a character's rope restarts on leaving its own area: own-coloured posts first,
    /// nearest to `pos` first, the first whose way towards the point 0.75 ahead along `dir` sees bare ground
    /// before any area; otherwise the post nearest to that point. Null only without posts.
    RopeWrapperBase* GetClosestWrapper(const AtlasHolderPtr& so, rt::Vec3 pos, rt::Vec3 dir);
    /// The `n` posts nearest to `pos`, nearest first (ties in list order); all of them when fewer.
    /// References, since callers may keep them across frames.
    std::vector<rt::Ref<RopeWrapperBase>> GetClosestNWrapper(rt::Vec3 pos, int n) const;
    /// The nearest post neither taken nor inside an area (ties in list order); null when there is none.
    RopeWrapperBase* GetClosestFreeWrapper(rt::Vec3 pos) const;

    void Awake() override;

private:
    /// Candidate keys of GetClosestWrapper, kept between calls so a call allocates nothing once warm.
    struct Candidate {
        int group;      ///< 0: the asked colour, 1: any other or none
        float distance; ///< squared, to the character's position
        int index;      ///< in allWrappers
    };
    std::vector<Candidate> candidates_;
    PolygonInsideBatch inside_;        ///< kept between calls for its storage
    std::vector<rt::Vec3> samples_;    ///< the marking's sample points of every post, in test order
    std::vector<uint32_t> sampleEnds_; ///< per post, in test order, the end of its samples
};

} // namespace Orvo::Entity::Managers
