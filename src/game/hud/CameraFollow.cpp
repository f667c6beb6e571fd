/*
 * Eases the rig toward its target in LateUpdate, and does nothing until there is one. Start
 * launches a search that repeats until FindPlayer succeeds, which sets the target, the rope
 * components and the pull-back factor together. ChangeToFollow replaces only the target and raises
 * the flag that makes LateUpdate keep a fixed short distance and look at it.
 */
#include "game/hud/CameraFollow.h"

#include <algorithm>

#include "game/characters/PlayerMovement.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterLineHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"

namespace Orvo::Core {

void CameraFollow::Start() {
    rt::StartCoroutine(*this, SearchEvery(0.2f));
}

rt::Routine CameraFollow::SearchEvery(float seconds) {
    do
        co_await rt::Seconds{seconds};
    while (!FindPlayer());
}

bool CameraFollow::FindPlayer() {
    auto* player = rt::Engine::Current().FindObjectOfType<Actions::Movement::PlayerMovement>();
    if (!player) {
        toFollow = nullptr;
        return false;
    }
    toFollow = &player->transform();
    lineHandler = player->GetComponent<CharacterLineHandler>();
    areaChecker = player->GetComponent<CharacterAreaChecker>();
    sensivity = 0.25f;
    return true;
}

void CameraFollow::ChangeToFollow(rt::Transform* t) {
    finalShot = true;
    toFollow = t;
}

void CameraFollow::LateUpdate() {
    if (!toFollow) return;
    rt::Transform& rig = transform();
    rt::Vec3 p = toFollow->position();
    rt::Vec3 f = rig.childCount() > 0 ? rig.GetChild(0)->forward() : rig.forward();
    // Clamped so that a frame longer than 0.2 s lands on the target instead of overshooting.
    float k = rt::Clamp01(rt::Time::deltaTime() * 5.0f);
    rt::Vec3 target = p;
    if (finalShot) {
        target = p - f * sensivity;
    } else if (lineHandler && areaChecker && lineHandler->GetRopePointCount() >= 2 &&
               !areaChecker->isInside()) {
        // Integer division: 10 points give 3, so 0.75 units back at factor 0.25; from 60 points
        // on, the cap holds 5 units.
        float d = std::min(MAXPointCountForCamera, float(lineHandler->GetRopePointCount() / 3)) * sensivity;
        target = p - f * d;
    }
    rig.SetPosition(rig.position() + (target - rig.position()) * k);
    if (finalShot) rig.LookAt(p);
}

RT_REGISTER_COMPONENT_PLAIN(CameraFollow);

} // namespace Orvo::Core
