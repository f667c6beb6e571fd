#pragma once
// A rope world whose characters carry the rope splitter and the cut animation as the character templates
// have them, with the project's content for the cut's sparks.

#include <initializer_list>
#include <utility>

#include "game/cutting/LineCut.h"
#include "game/cutting/LineCutAnimation.h"
#include "game/rope/RopeWorld.h"
#include "platform/assets/Content.h"
#include "platform/services/Services.h"

namespace cut_test {

using rt::Vec3;

struct CutCharacter : rope_test::RopeCharacter {
    Orvo::LineCut* cut = nullptr;
    Orvo::LineCutAnimation* animation = nullptr;
};

class CutWorld : public rope_test::RopeWorld {
public:
    CutWorld() { engine.Get<rt::ContentStore>().SetRoot(testkit::ContentDir()); }

    CutCharacter MakeCutCharacter(Vec3 feet) {
        rope_test::CharacterOptions o = rope_test::Options(false);
        rt::TemplatePtr sparks = engine.Get<rt::ContentStore>().LoadTemplate("cut_particle");
        o.decorateRope = [sparks](rt::GameObject& rope) {
            rope.AddComponent<Orvo::LineCut>().cutParticle = sparks;
            rope.AddComponent<Orvo::LineCutAnimation>();
        };
        CutCharacter c;
        static_cast<rope_test::RopeCharacter&>(c) = MakeCharacter(feet, o);
        c.cut = c.renderer->GetComponent<Orvo::LineCut>();
        c.animation = c.renderer->GetComponent<Orvo::LineCutAnimation>();
        return c;
    }

    /// Replaces the rope with points at `ps` of batches `batches`, drawn as they are.
    static void SetRope(CutCharacter& c, std::initializer_list<std::pair<Vec3, int>> ps) {
        c.line->ropePoints.clear();
        for (auto [p, batch] : ps) {
            auto point = std::make_shared<Orvo::RopePoint>(p, Vec3{}, nullptr);
            point->batchIndex = batch;
            c.line->ropePoints.push_back(point);
        }
        std::vector<Vec3> drawn;
        for (const auto& p : c.line->ropePoints)
            drawn.push_back(p->pos);
        c.renderer->SetPositions(drawn);
    }

    /// The scene objects named "AnimatingLine".
    std::vector<rt::LineRenderer*> Pieces() const {
        std::vector<rt::LineRenderer*> out;
        for (rt::LineRenderer* r : engine.FindObjectsOfType<rt::LineRenderer>())
            if (r->gameObject().name() == "AnimatingLine") out.push_back(r);
        return out;
    }
    int Haptics() { return engine.Get<rt::Services>().haptics().Count(); }
};

} // namespace cut_test
