#include "game/bot/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "game/areas/AreaMesh.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/core/StateHandler.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterLineHandler.h"
#include "platform/render/MeshFilter.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Joystick.h"

namespace Orvo {

namespace {
constexpr float kLeg = 5.5f;         ///< world units out and across
constexpr int kMaxFramesOnLeg = 240; ///< give up a leg blocked by posts after 4 s
} // namespace

void PlayerBot::Plan(rt::Engine& engine, rt::Vec3 from) {
    if (!seeded_) random_.Seed(engine.seed() ^ 0x5eedull), seeded_ = true;
    heading_ += 70.0f + random_.Range(0.0f, 40.0f);
    float a = heading_ * rt::kDeg2Rad;
    rt::Vec3 out{std::sin(a), 0, std::cos(a)};
    rt::Vec3 across{std::sin(a + 1.5707964f), 0, std::cos(a + 1.5707964f)};
    rt::Vec3 home = player_->GetAreaCenter();
    home.y = from.y;
    // How far the area reaches that way: the loop starts just beyond it, so every loop closes new ground.
    float reach = 0;
    if (auto* filter = player_->areaMesh->GetComponent<rt::MeshFilter>(); filter && filter->sharedMesh)
        for (const rt::Vec3& v : filter->sharedMesh->vertices)
            reach = std::max(reach, rt::Vec3::Dot(rt::Vec3{v.x - home.x, 0, v.z - home.z}, out));
    // Out, across, back in near where it left, then home: a loop that never crosses its own rope.
    legs_[0] = home + out * (reach + kLeg);
    legs_[1] = legs_[0] + across * kLeg;
    legs_[2] = home + out * (reach * 0.7f);
    legs_[3] = home;
    home_ = home;
    across_ = across;
    leftArea_ = false;
    leg_ = 0;
    framesOnLeg_ = 0;
}

void PlayerBot::LeftArea(rt::Vec3 at) {
    // The rope starts at a post near where the player left. The loop turns away from that post and comes back
    // in just where it left, so the way back never crosses the rope's first stretch.
    leftArea_ = true;
    auto* line = player_->GetComponent<CharacterLineHandler>();
    if (line && !line->ropePoints.empty()) {
        rt::Vec3 anchor = line->ropePoints.front()->pos - at;
        if (rt::Vec3::Dot(rt::Vec3{anchor.x, 0, anchor.z}, across_) > 0) legs_[1] = legs_[0] - across_ * kLeg;
    }
    rt::Vec3 inward = home_ - at;
    legs_[2] = at + rt::Vec3{inward.x, 0, inward.z}.Normalized() * 1.0f;
}

void PlayerBot::Steer(rt::Engine& engine) {
    Core::StateHandler* state = Core::StateHandler::Instance();
    if (!state) return;
    if (!player_) {
        rt::GameObject* p = engine.FindByPath("/Player");
        player_ = p ? p->GetComponent<CharacterAreaCreator>() : nullptr;
        stick_ = engine.FindObjectOfType<rt::Joystick>();
        leg_ = kLegs;
    }
    if (!player_ || !stick_) return;
    if (state->GetCurrentState() != Core::State::Gameplay) {
        stick_->SetInput({});
        return;
    }
    rt::Vec3 at = player_->transform().position();
    if (auto* checker = player_->GetComponent<CharacterAreaChecker>(); checker && checker->isInside())
        lastInside_ = at;
    if (leg_ >= kLegs) {
        auto* checker = player_->GetComponent<CharacterAreaChecker>();
        if (!checker || !player_->areaMesh) {
            stick_->SetInput({});
            return;
        }
        if (!checker->isInside()) {
            // Lost outside (a blocked leg, or an area centre that lies outside the area): back to where it
            // last stood inside.
            rt::Vec3 v = lastInside_ - at;
            rt::Vec3 d = rt::Vec3{v.x, 0, v.z}.Normalized();
            stick_->SetInput({d.x, d.z});
            return;
        }
        Plan(engine, at);
    }
    if (leg_ == 0 && !leftArea_)
        if (auto* checker = player_->GetComponent<CharacterAreaChecker>(); checker && !checker->isInside())
            LeftArea(at);
    rt::Vec3 to = legs_[leg_] - at;
    to.y = 0;
    if (to.Magnitude() < 0.5f || ++framesOnLeg_ > kMaxFramesOnLeg) {
        ++leg_;
        framesOnLeg_ = 0;
        if (leg_ >= kLegs) {
            stick_->SetInput({});
            return;
        }
        to = legs_[leg_] - at;
        to.y = 0;
    }
    rt::Vec3 d = to.Normalized();
    stick_->SetInput({d.x, d.z});
}

} // namespace Orvo
