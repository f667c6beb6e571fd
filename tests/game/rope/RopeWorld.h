#pragma once
// A small world for the rope tests: posts that ropes wrap, and characters built as the character template
// builds them (rope child with its body and end box, detection child), moved by hand frame by frame.

#include <functional>
#include <memory>
#include <string>

#include "common/Frames.h"
#include "common/TestWorld.h"
#include "game/areas/AreaMesh.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/AnimationController.h"
#include "game/posts/DefaultRopeWrapper.h"
#include "game/presentation/AtlasHolderSO.h"
#include "game/presentation/CharacterColorHandler.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterFollower.h"
#include "game/rope/CharacterLineHandler.h"
#include "game/rope/CharacterWrapperHandler.h"
#include "game/rope/EnemyCollisionHandler.h"
#include "game/rope/LineCollision.h"
#include "game/rope/LineColorHandler.h"
#include "game/rope/LineDetectionTrigger.h"
#include "game/rope/PlayerCollisionHandler.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/runtime/Layers.h"

namespace rope_test {

struct RopeCharacter {
    rt::GameObject* root = nullptr;
    Orvo::CharacterLineHandler* line = nullptr;
    rt::LineRenderer* renderer = nullptr;
    Orvo::LineCollision* body = nullptr;
    rt::MeshCollider* bodyCollider = nullptr;
    Orvo::LineDetectionTrigger* detection = nullptr;
    Orvo::CharacterCollisionHandler* collision = nullptr;
    Orvo::CharacterAreaChecker* checker = nullptr;
    Orvo::CharacterAreaCreator* creator = nullptr;
    Orvo::CharacterWrapperHandler* wrapper = nullptr;
    rt::Animator* animator = nullptr;

    rt::Vec3 position() const { return root->transform().position(); }
};

struct CharacterOptions {
    bool player = true;
    bool areaChecker = false;
    std::string name = "Character";
    /// Adds more components to the rope's object before anything is awoken.
    std::function<void(rt::GameObject&)> decorateRope;
};

inline CharacterOptions Options(bool player, bool areaChecker = false, std::string name = "Character") {
    CharacterOptions o;
    o.player = player;
    o.areaChecker = areaChecker;
    o.name = std::move(name);
    return o;
}

class RopeWorld : public testkit::TestWorld {
public:
    RopeWorld() {
        animatorController = rt::ParseAnimatorController(
            R"({"parameters": [{"name": "Cut", "type": "trigger"}, {"name": "Fall", "type": "trigger"},
                {"name": "IsInside", "type": "bool"}], "states": [{"name": "idle", "clip": "idle"}]})",
            "test");
    }

    rt::AnimatorControllerPtr animatorController;

    /// Stops every tween: a post's pop swells its collider, which would lay extra bend points and make the
    /// geometry of a test depend on animation timing.
    void FreezeTweens() { engine.hooks.tweens.Clear(); }

    /// A post on layer "wrapper" with a capsule collider and a follower.
    Orvo::RopeWrapperBase& RopePost(rt::Vec3 pos, float radius = 0.3f) {
        engine.BeginBuild();
        rt::CapsuleCollider& c = Post(pos, radius);
        c.gameObject().SetName("Post");
        auto& post = c.gameObject().AddComponent<Orvo::DefaultRopeWrapper>();
        c.gameObject().AddComponent<Orvo::CharacterFollower>();
        engine.EndBuild();
        FreezeTweens();
        return post;
    }

    /// A post whose collider is a box of `size` (for exact hit points).
    Orvo::RopeWrapperBase& BoxPost(rt::Vec3 center, rt::Vec3 size) {
        engine.BeginBuild();
        rt::BoxCollider& b = Box(center, size, {}, rt::LayerMask::NameToLayer("wrapper"));
        auto& post = b.gameObject().AddComponent<Orvo::DefaultRopeWrapper>();
        b.gameObject().AddComponent<Orvo::CharacterFollower>();
        engine.EndBuild();
        FreezeTweens();
        return post;
    }

    RopeCharacter MakeCharacter(rt::Vec3 feet, CharacterOptions o = {}) {
        RopeCharacter rc;
        engine.BeginBuild();
        rt::GameObject& root = engine.CreateObject(o.name);
        rc.root = &root;
        root.SetLayer(rt::LayerMask::NameToLayer("character"));
        root.transform().SetPosition(feet);
        auto& controller = root.AddComponent<rt::CharacterController>();
        controller.SetRadius(0.4f);
        controller.SetHeight(1.6f);
        controller.SetCenter({0, 0.8f, 0});
        root.AddComponent<Orvo::Entity::Character::States::CharacterColorHandler>();
        rc.wrapper = &root.AddComponent<Orvo::CharacterWrapperHandler>();
        rc.creator = &root.AddComponent<Orvo::CharacterAreaCreator>();
        if (o.areaChecker) rc.checker = &root.AddComponent<Orvo::CharacterAreaChecker>();
        if (o.player)
            rc.collision = &root.AddComponent<Orvo::PlayerCollisionHandler>();
        else
            rc.collision = &root.AddComponent<Orvo::EnemyCollisionHandler>();
        rc.line = &root.AddComponent<Orvo::CharacterLineHandler>();

        rt::GameObject& model = engine.CreateObject("Model", &root.transform());
        rc.animator = &model.AddComponent<rt::Animator>();
        rc.animator->SetController(animatorController);
        root.AddComponent<Orvo::Actions::Animations::AnimationController>();

        rt::GameObject& detection = engine.CreateObject("LineDetection", &root.transform());
        detection.SetLayer(rt::LayerMask::NameToLayer("lineDetection"));
        detection.transform().SetLocalPosition({0, 0.3f, 0.3f}); // as the character template has it
        auto& sensor = detection.AddComponent<rt::SphereCollider>();
        sensor.SetRadius(0.45f);
        sensor.SetIsTrigger(true);
        rc.detection = &detection.AddComponent<Orvo::LineDetectionTrigger>();

        rt::GameObject& ropeObject = engine.CreateObject("Rope", &root.transform());
        ropeObject.SetLayer(rt::LayerMask::NameToLayer("line"));
        rc.renderer = &ropeObject.AddComponent<rt::LineRenderer>();
        rc.renderer->startWidth = rc.renderer->endWidth = 0.25f;
        rt::MaterialDesc ropeLook;
        ropeLook.transparent = true;
        rc.renderer->SetSharedMaterial(rt::Material::Create(ropeLook));
        rc.bodyCollider = &ropeObject.AddComponent<rt::MeshCollider>();
        rc.bodyCollider->SetEnabled(false);
        rc.body = &ropeObject.AddComponent<Orvo::LineCollision>();
        ropeObject.AddComponent<Orvo::Entity::Line::LineColorHandler>();
        rt::GameObject& end = engine.CreateObject("End", &ropeObject.transform());
        end.SetLayer(rt::LayerMask::NameToLayer("line"));
        auto& endBox = end.AddComponent<rt::BoxCollider>();
        endBox.SetSize({0.8f, 1.0f, 2.4f}); // as the character template has it
        endBox.SetEnabled(false);
        if (o.decorateRope) o.decorateRope(ropeObject);
        engine.EndBuild();
        return rc;
    }

    /// A flat area piece of `half` each way at `center`, belonging to `creator` (none: nobody's).
    rt::MeshCollider& AreaPiece(rt::Vec3 center, float half, Orvo::CharacterAreaCreator* creator) {
        engine.BeginBuild();
        rt::MeshCollider& m = MeshObject(Quad(half), center, {}, 12);
        m.gameObject().AddComponent<Orvo::AreaMesh>().areaCreator = creator;
        engine.EndBuild();
        return m;
    }

    /// Frames of the kit's frame time.
    void Step(int frames = 1) { Frames(frames); }

    /// Moves the character to `target` in steps of at most `step`, one frame per step, facing the way it
    /// goes.
    void WalkTo(RopeCharacter& c, rt::Vec3 target, float step = 0.05f) {
        rt::Transform& t = c.root->transform();
        for (int guard = 0; guard < 100000; ++guard) {
            rt::Vec3 d = target - t.position();
            float len = d.Magnitude();
            if (len < 1e-5f) break;
            rt::Vec3 move = len > step ? d * (step / len) : d;
            t.SetPositionAndRotation(t.position() + move, rt::Quat::LookRotation({d.x, 0, d.z}));
            Step();
        }
    }

    /// Walks round a circle about `center` from angle `fromDeg` to `toDeg` (degrees, measured from +x
    /// towards +z), radius `radius`, one frame per `stepDeg`.
    void Orbit(RopeCharacter& c, rt::Vec3 center, float radius, float fromDeg, float toDeg,
               float stepDeg = 2.0f) {
        float dir = toDeg >= fromDeg ? 1.0f : -1.0f;
        for (float a = fromDeg; dir * (toDeg - a) > -1e-4f; a += dir * stepDeg) {
            float r = a * rt::kDeg2Rad;
            c.root->transform().SetPosition(center + rt::Vec3{std::cos(r), 0, std::sin(r)} * radius);
            Step();
        }
    }
};

} // namespace rope_test
