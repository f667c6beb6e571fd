#include "game/cutting/LineCut.h"

#include "game/core/HapticManager.h"
#include "game/cutting/LineCutAnimation.h"
#include "game/rope/CharacterLineHandler.h"
#include "game/rope/RopeDelay.h"
#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

namespace {
/// The burst at a cut is this many times the template's size.
constexpr float kCutParticleScale = 2.0f;
/// The burst's object is removed this long after it was made, seconds.
constexpr float kParticleLifetime = 2.0f;
/// The new point at the cut lies this fraction of the way from the cut towards the piece's last point.
constexpr float kCutPointShift = 0.25f;
/// Points inserted between two neighbours of different clusters.
constexpr int kInsertedPoints = 10;
/// Cluster number of the points made at the cut.
constexpr int kCutBatch = -1;
} // namespace

void LineCut::Awake() {
    lineHandler = GetComponentInParent<CharacterLineHandler>();
    lineCutAnimation = GetComponent<LineCutAnimation>();
    line = GetComponent<rt::LineRenderer>();
}

void LineCut::CutLine(rt::Vec3 cutPoint) {
    if (isCut) return;
    isCut = true;
    ShowParticle(cutParticle, cutPoint, kCutParticleScale);
    CharacterLineHandler* handler = lineHandler.Get();
    if (!handler) return;
    handler->SetEnabled(false);

    const int count = handler->GetRopePointCount();
    if (count >= 2) {
        auto [a, b] = handler->GetIndexesBetween(cutPoint);
        // A rope without bend points is one cluster: split its straight stretch between anchor and end.
        if (a < 0) a = 0, b = count - 1;

        std::vector<RopePointPtr> backward = ArrangePositions(0, a, cutPoint, true);
        DistributePoints(backward);
        Orvo::CutLine line1 = MakeLine(backward);
        std::vector<RopePointPtr> forward = ArrangePositions(b, count - 1, cutPoint, false);
        DistributePoints(forward);
        Orvo::CutLine line2 = MakeLine(forward);
        if (LineCutAnimation* animation = lineCutAnimation.Get())
            animation->StartAnimation(std::move(line1), std::move(line2));
    } else if (rt::LineRenderer* rope = line.Get()) {
        rope->SetEnabled(false);
    }
    Utility::HapticManager::LightHaptic();
}

void LineCut::ShowParticle(const rt::TemplatePtr& particle, rt::Vec3 pos, float scaleFactor) {
    if (!particle) return;
    rt::GameObject& burst = rt::Content::Instantiate(particle, pos, rt::Quat{});
    rt::Transform& t = burst.transform();
    t.SetLocalScale(t.localScale() * scaleFactor);
    // Hosted by the level's delayer when there is one, so a scene load drops it with the burst.
    rt::Ref<rt::GameObject> ref(burst);
    auto remove = [ref] {
        if (rt::GameObject* o = ref.Get()) o->engine().Destroy(*o);
    };
    if (Delayer* d = Delayer::Instance())
        d->Delay(std::move(remove), kParticleLifetime);
    else
        rt::StartCoroutine(*this, Delayer::DelayCoroutine(std::move(remove), kParticleLifetime));
}

std::vector<RopePointPtr> LineCut::ArrangePositions(int indexStart, int indexEnd, rt::Vec3 cutPoint,
                                                    bool cutPointToEnd) {
    std::vector<RopePointPtr> pts = lineHandler->GetRopePositionsBetween(indexStart, indexEnd);
    if (pts.empty()) return pts;
    const rt::Vec3 last = pts.back()->pos;
    rt::Vec3 p = cutPoint + (last - cutPoint) * kCutPointShift;
    p.y = last.y;
    auto n = std::make_shared<RopePoint>(p, rt::Vec3{}, nullptr);
    n->batchIndex = kCutBatch;
    if (cutPointToEnd)
        pts.push_back(std::move(n));
    else
        pts.insert(pts.begin(), std::move(n));
    return pts;
}

void LineCut::DistributePoints(std::vector<RopePointPtr>& pts) {
    size_t i = 0;
    while (i + 1 < pts.size()) {
        if (pts[i]->batchIndex == pts[i + 1]->batchIndex) {
            ++i;
            continue;
        }
        const rt::Vec3 from = pts[i]->pos, to = pts[i + 1]->pos;
        std::vector<RopePointPtr> block;
        block.reserve(kInsertedPoints);
        for (int k = 0; k < kInsertedPoints; ++k) {
            auto q =
                std::make_shared<RopePoint>(rt::Vec3::Lerp(from, to, float(k) * 0.1f), rt::Vec3{}, nullptr);
            q->batchIndex = pts[i]->batchIndex;
            block.push_back(std::move(q));
        }
        pts.insert(pts.begin() + std::ptrdiff_t(i + 1), block.begin(), block.end());
        i += kInsertedPoints + 1;
    }
}

Orvo::CutLine LineCut::MakeLine(const std::vector<RopePointPtr>& points) {
    rt::GameObject& object = gameObject().engine().CreateObject("AnimatingLine");
    auto& piece = object.AddComponent<rt::LineRenderer>();
    std::vector<rt::Vec3> positions;
    positions.reserve(points.size());
    for (const RopePointPtr& p : points)
        positions.push_back(p->pos);
    piece.SetPositions(positions);
    piece.useWorldSpace = true;
    if (rt::LineRenderer* rope = line.Get()) {
        piece.startWidth = rope->startWidth;
        // The whole width, not only its start: the pieces keep the rope's look along their length.
        piece.endWidth = rope->endWidth;
        piece.widthMultiplier = rope->widthMultiplier;
        piece.shadowCasting = rope->shadowCasting;
        piece.receiveShadows = rope->receiveShadows;
        piece.SetSharedMaterial(rope->material());
        rope->SetEnabled(false);
    }
    return Orvo::CutLine(&piece, points);
}

RT_REGISTER_COMPONENT(LineCut,
                      [](rt::ContentReader& r, LineCut& c) { r.Template("cutParticle", c.cutParticle); });

} // namespace Orvo
