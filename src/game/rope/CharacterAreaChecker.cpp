#include "game/rope/CharacterAreaChecker.h"

#include "game/areas/AreaMesh.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/rope/RopeDelay.h"
#include "platform/assets/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

namespace {
/// No change is reported before this, seconds after creation.
constexpr float kCheckDelay = 0.5f;
/// The first report, seconds after the first frame.
constexpr float kFirstReportDelay = 0.1f;
/// Length of the downward ray, world units.
constexpr float kRayLength = 2.0f;
} // namespace

void CharacterAreaChecker::Awake() {
    areaCreator = GetComponent<CharacterAreaCreator>();
    RopeDelay::After(*this, kCheckDelay, [](CharacterAreaChecker& self) { self.canCheck = true; });
}

void CharacterAreaChecker::Start() {
    RopeDelay::After(*this, kFirstReportDelay, [](CharacterAreaChecker& self) {
        self.OnInsideArea.Raise(self.transform().position(), false);
    });
}

void CharacterAreaChecker::FixedUpdate() {
    if (!canCheck) return;
    const int mask = kAreaLayers;
    // Inside, only stepping off every area counts: whether the ray meets one is enough. The area met last
    // step is tried first.
    if (isInside_) {
        rt::PhysicsWorld& current = rt::Engine::Current().Get<rt::PhysicsWorld>();
        if (current.RaycastAny(areaBelow_, transform().position(), rt::Vec3::Down(), kRayLength, mask))
            return;
        isInside_ = false;
        OnOutsideArea.Raise();
        return;
    }
    // Outside, only the own area brings a change: if the ray meets none of it, the nearest hit is another's
    // area or nothing, and neither counts.
    const CharacterAreaCreator* own = areaCreator.Get();
    auto ownArea = [own](const rt::Collider& c) {
        const AreaMesh* area = c.gameObject().GetComponent<AreaMesh>();
        return area && area->areaCreator && area->areaCreator.Get() == own;
    };
    rt::PhysicsWorld& physics = gameObject().engine().Get<rt::PhysicsWorld>();
    if (!physics.RaycastAny(ownAreaBelow_, transform().position(), rt::Vec3::Down(), kRayLength, mask,
                            ownArea))
        return;
    // Another character's area nearer the ray counts neither as leaving nor as entering.
    rt::RaycastHit hit;
    if (!OwnAreaFirstBelow(transform().position(), own, hit)) return;
    isInside_ = true;
    OnInsideArea.Raise(hit.point, true);
}

bool CharacterAreaChecker::OwnAreaFirstBelow(rt::Vec3 p, const CharacterAreaCreator* own,
                                             rt::RaycastHit& hit) {
    if (!rt::Physics::Raycast(p, rt::Vec3::Down(), hit, kRayLength, kAreaLayers)) return false;
    const AreaMesh* area = hit.collider->gameObject().GetComponent<AreaMesh>();
    return area && area->areaCreator && area->areaCreator.Get() == own;
}

rt::Bounds CharacterAreaChecker::HomeRayBounds(rt::Vec3 p) {
    constexpr float kSpare = 0.01f;
    return {{p.x - kSpare, p.y - kRayLength - kSpare, p.z - kSpare},
            {p.x + kSpare, p.y + kSpare, p.z + kSpare}};
}

RT_REGISTER_COMPONENT_PLAIN(CharacterAreaChecker);

} // namespace Orvo
