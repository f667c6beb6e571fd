#include "game/bot/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "game/areas/AreaMesh.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/areas/MeshOperations.h"
#include "game/bot/BotGeometry.h"
#include "game/characters/CharacterWinLoseHandler.h"
#include "game/core/StateHandler.h"
#include "game/geometry/PolygonInsideBatch.h"
#include "game/hud/RaceManager.h"
#include "game/opponents/HomewardPoint.h"
#include "game/posts/RopeWrapperBase.h"
#include "game/rope/CharacterAreaChecker.h"
#include "game/rope/CharacterLineHandler.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshFilter.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Joystick.h"

namespace Orvo {

using namespace Bot;

namespace {
/// Every straight stretch keeps at least this far from the own rope (the sensor reaches 0.75 ahead of the
/// character and the rope is 0.25 wide), world units.
constexpr float kClearance = 1.2f;
/// The stretch of the own rope next to the character that its end box covers, world units.
constexpr float kRopeEndIgnored = 2.0f;
/// An opponent's head this near the own rope, now or within a second of running straight on, sends the
/// player home, world units.
constexpr float kDangerDistance = 1.8f;
constexpr float kRivalSpeed = 6.0f; ///< world units per second
/// Opponents' ropes are hunted this near the player, and this near the own area, world units.
constexpr float kHuntRange = 8.0f;
constexpr float kHuntFromHome = 9.0f;
/// A loop is planned only this far from every opponent (less and less strictly the longer it waits).
constexpr float kLoopSafety = 6.0f;
constexpr float kLoopSafetyLeast = 3.0f;
/// Return points lie this far inside the own outline, world units.
constexpr float kInward = 1.5f;
/// A waypoint counts as reached this near, world units.
constexpr float kReached = 0.6f;
/// Loops stay within this square around the field's centre, world units.
constexpr float kFieldHalf = 22.0f;
constexpr int kLoopCandidates = 24;
/// A return point the player has stood this near for this many frames without coming home is refused, with
/// the points around it, until it is home, world units and frames.
constexpr float kRefuseNear = 1.0f;
constexpr int kRefuseFrames = 30;
constexpr float kRefusedRadius = 2.0f;
/// The way out of the area keeps this far from every post (its radius and the player's, and a margin),
/// world units.
constexpr float kPostClearance = 0.8f;
/// After this many frames home without a loop, a way out past a post will do.
constexpr int kPostWaitFrames = 60;
/// Loop sizes as a factor of the area's own size.
constexpr float kLoopSizeLeast = 0.8f;
constexpr float kLoopSizeMost = 1.2f;
/// Waiting home without a loop that gains, the loops grow by this factor per this many frames, up to
/// this much larger.
constexpr float kLoopGrowthFrames = 240.0f;
constexpr float kLoopGrowthMost = 1.5f;
/// A loop must add at least this much area, square world units; the score weighs the square root of the
/// gain by this against the distance kept from opponents.
constexpr float kLeastGain = 2.0f;
constexpr float kGainWeight = 0.5f;
constexpr int kReturnCandidates = 64;
/// Home again this near its border, the player first steps further in, for at most this many frames: a loop
/// begun on the border dips out and back in at once, and a rope of a few points closes into a sliver.
constexpr float kSettle = 1.0f;
constexpr int kSettleFrames = 30;
/// Return points checked against the game's own inside test per frame.
constexpr size_t kChecksPerFrame = 4;
/// Nearer than this to the own rope, the player turns away from it, world units.
constexpr float kRopeNear = 0.65f;
/// Turning away from the own rope lasts at most this many frames a trip: where the way home runs past the
/// rope, it would keep the player out for good.
constexpr int kAwayFramesMost = 60;
/// With no return point in clear reach, the way home aims this far inside the border, world units.
constexpr float kJustInside = 0.4f;
/// Home this many frames without a loop that gains, the player moves to another spot inside.
constexpr int kMoveOnFrames = 240;
/// With no clear way home for this many frames, the player searches one over a grid of cells this wide,
/// searching again every so many frames, first at the full clearance from its rope, then at the least
/// that keeps its sensor off it (0.75 ahead, and half the rope's width).
constexpr int kPathAfterFrames = 60;
constexpr float kPathCell = 0.5f;
constexpr int kPathEvery = 30;
constexpr float kPathClearanceLeast = 0.9f;
/// The planned walk is followed in steps this long to see where the rope bends, world units.
constexpr float kRopeStep = 0.25f;

/// `ref` while it holds a live component; otherwise `on`'s first component of that type, kept in `ref`. A
/// component is only ever added after the others, so a live one found first stays the first.
template <class T> T* Kept(rt::Ref<T>& ref, const rt::Component& on) {
    if (T* t = ref.Get()) return t;
    ref = on.GetComponent<T>();
    return ref.Get();
}

/// Grows whenever anything the home test's ray can meet changes.
uint64_t AreasRevision(rt::Engine& engine) {
    return engine.Get<rt::PhysicsWorld>().QueryRevision(CharacterAreaChecker::kAreaLayers);
}
} // namespace

void PlayerBot::Look(rt::Engine& engine) {
    at_ = Flat(player_->transform().position());
    height_ = player_->transform().position().y;
    inside_ = checker_->isInside();

    outline_.clear();
    if (filterOf_.Get() != player_->areaMesh.Get()) filterOf_ = player_->areaMesh, filter_ = nullptr;
    if (auto* filter = filterOf_ ? Kept(filter_, *filterOf_) : nullptr; filter && filter->sharedMesh)
        for (const rt::Vec3& v : filter->sharedMesh->vertices)
            outline_.push_back(Flat(v));

    // The own rope, without the stretch next to the character that touching does not count.
    rope_.clear();
    if (!inside_ && line_)
        for (const RopePointPtr& p : line_->ropePoints)
            rope_.push_back(Flat(p->pos));
    if (!rope_.empty()) rope_.push_back(at_);
    ropeFar_ = rope_;
    for (float left = kRopeEndIgnored; ropeFar_.size() >= 2 && left > 0;) {
        Vec2 end = ropeFar_.back(), before = ropeFar_[ropeFar_.size() - 2];
        float len = (end - before).Magnitude();
        if (len > left) {
            ropeFar_.back() = end + (before - end) * (left / len);
            break;
        }
        ropeFar_.pop_back();
        left -= len;
    }

    RaceManager* race = RaceManager::Instance();
    if (!race) {
        rivals_.clear();
        return;
    }
    // Each rival's vector is kept from frame to frame, and so are the components looked up on it.
    if (parts_.size() < race->characters.size()) parts_.resize(race->characters.size());
    size_t count = 0;
    for (size_t k = 0; k < race->characters.size(); ++k) {
        CharacterWinLoseHandler* c = race->characters[k].Get();
        if (!c) continue;
        CharacterParts& parts = parts_[k];
        if (parts.of.Get() != c) parts = {c, nullptr, nullptr, nullptr};
        if (Kept(parts.creator, *c) == player_.Get()) continue;
        if (count == rivals_.size()) rivals_.emplace_back();
        Rival& r = rivals_[count++];
        r.rope.clear();
        const rt::Transform& t = c->transform();
        r.heading = Normalised(Flat(t.forward()));
        r.head = Flat(t.position()) + r.heading * 0.5f;
        auto* checker = Kept(parts.checker, *c);
        auto* line = Kept(parts.line, *c);
        if (checker && !checker->isInside() && line && line->enabled()) {
            for (const RopePointPtr& p : line->ropePoints)
                r.rope.push_back(Flat(p->pos));
            if (!r.rope.empty()) r.rope.push_back(Flat(t.position()));
        }
    }
    rivals_.resize(count);
    (void)engine;
}

void PlayerBot::RefreshOutline() {
    // The outline changes only when the area grows: the inward points are worked out once per outline.
    if (outline_.size() == outlineSeen_.size() &&
        std::equal(outline_.begin(), outline_.end(), outlineSeen_.begin()))
        return;
    outlineSeen_ = outline_;
    normals_.assign(outline_.size(), Vec2{});
    inward_.clear();
    const size_t n = outline_.size();
    if (n < 3) return;
    // Two inside tests per vertex: one prepared polygon answers them all, as the angle sum would.
    insideOutline_.Prepare(outline_);
    auto inside = [this](Vec2 p) { return insideOutline_.PointInPolygon(p); };
    // Where the area is thinner than the probe, a shorter probe tells the sides apart.
    for (size_t i = 0; i < n; ++i)
        if (normals_[i] = OutwardNormal(outline_, i, inside); normals_[i].SqrMagnitude() == 0)
            normals_[i] = OutwardNormal(outline_, i, inside, 0.1f);
    const size_t step = std::max<size_t>(1, n / kReturnCandidates);
    for (size_t i = 0; i < n; i += step) {
        if (normals_[i].SqrMagnitude() == 0) continue;
        Vec2 p = outline_[i] - normals_[i] * kInward;
        if (inside(p)) inward_.push_back(p);
    }
    // An outline too thin to have an inside that far in: its own vertices are the way home.
    if (inward_.empty())
        for (size_t i = 0; i < n; i += step)
            inward_.push_back(outline_[i]);
    home_.assign(inward_.size(), 0);
    checkedRevision_.assign(inward_.size(), 0);
    checkedHeight_.assign(inward_.size(), 0);
    homeCount_ = 0;
    const uint64_t revision = AreasRevision(player_->gameObject().engine());
    for (size_t i = 0; i < inward_.size(); ++i)
        CheckReturnPoint(i, revision);
    nextCheck_ = 0;
}

bool PlayerBot::HomeAt(Vec2 p) const {
    return Entity::Character::States::CountsAsHome({p.x, height_, p.y}, player_.Get());
}

float PlayerBot::NearestReturnPoint(Vec2 p, Vec2& nearest) const {
    float best = INFINITY;
    for (size_t i = 0; i < inward_.size(); ++i)
        if (float d = (inward_[i] - p).SqrMagnitude(); Usable(i) && d < best) best = d, nearest = inward_[i];
    return std::sqrt(best);
}

void PlayerBot::CheckReturnPoint(size_t i, uint64_t areasRevision) {
    checkedRevision_[i] = areasRevision;
    checkedHeight_[i] = height_;
    const bool home = HomeAt(inward_[i]);
    if (home == bool(home_[i])) return;
    home_[i] = home;
    home ? ++homeCount_ : --homeCount_;
}

void PlayerBot::CheckReturnPoints(rt::Engine& engine) {
    if (inward_.empty()) return;
    rt::PhysicsWorld& physics = engine.Get<rt::PhysicsWorld>();
    const uint64_t revision = AreasRevision(engine);
    for (size_t k = 0; k < kChecksPerFrame && k < inward_.size(); ++k, ++nextCheck_) {
        const size_t i = nextCheck_ % inward_.size();
        // Its ray meets what it met at its last check (no area changed near it since, nor the order the
        // areas are looked through in): the answer stands.
        const rt::Vec3 from{inward_[i].x, height_, inward_[i].y};
        if (checkedHeight_[i] == height_ &&
            (checkedRevision_[i] == revision ||
             !physics.ChangedSince(checkedRevision_[i], CharacterAreaChecker::kAreaLayers,
                                   CharacterAreaChecker::HomeRayBounds(from)))) {
            checkedRevision_[i] = revision;
            continue;
        }
        CheckReturnPoint(i, revision);
    }
}

Vec2 PlayerBot::AnchorAt(Vec2 exit, Vec2 dir) {
    // The nearest post of the player's colour whose first sample towards the point ahead, 0.85 from the
    // post, lies outside the area.
    const Vec2 ahead = exit + dir * 0.75f;
    float bestOwn = INFINITY;
    Vec2 own{};
    for (size_t i = 0; i < postRefs_.size(); ++i) {
        const RopeWrapperBase* post = postRefs_[i].Get();
        const Vec2 c = posts_[i];
        const float d2 = (c - exit).SqrMagnitude();
        if (d2 >= bestOwn || !post || post->atlas() != player_->atlasHolderSo()) continue;
        const float d = (ahead - c).Magnitude();
        if (d > 0.85f && !insideOutline_.PointInPolygon(c + (ahead - c) * (0.85f / d))) bestOwn = d2, own = c;
    }
    if (bestOwn < INFINITY) return own;
    Vec2 nearest = exit;
    float best = INFINITY;
    for (Vec2 p : posts_)
        if (float d = (p - ahead).SqrMagnitude(); d < best) best = d, nearest = p;
    return nearest;
}

bool PlayerBot::RopeAlong(std::span<const Vec2> walk) {
    ropeAlong_.clear();
    if (walk.size() < 2) return false;
    // Only posts near the walk can bend the rope.
    Vec2 lo = walk[0], hi = walk[0];
    for (Vec2 p : walk)
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    nearPosts_.clear();
    for (Vec2 p : posts_)
        if (p.x > lo.x - 1 && p.x < hi.x + 1 && p.y > lo.y - 1 && p.y < hi.y + 1) nearPosts_.push_back(p);
    bool out = false;
    Vec2 prev = walk[0];
    for (size_t i = 0; i + 1 < walk.size(); ++i) {
        const Vec2 a = walk[i], b = walk[i + 1];
        const int steps = std::max(1, int((b - a).Magnitude() / kRopeStep));
        for (int k = 1; k <= steps; ++k) {
            const Vec2 c = a + (b - a) * (float(k) / float(steps));
            const bool inside = insideOutline_.PointInPolygon(c);
            if (!out) {
                if (!inside) out = true, ropeSim_.Start(AnchorAt(c, Normalised(b - a)));
            } else if (inside) {
                ropeAlong_ = ropeSim_.points();
                ropeAlong_.push_back(c);
                return true;
            } else {
                ropeSim_.Step(prev, c, nearPosts_);
            }
            prev = c;
        }
    }
    return false;
}

float PlayerBot::AreaAfter(std::span<const Vec2> loop) {
    walk_.assign(1, at_);
    walk_.insert(walk_.end(), loop.begin(), loop.end());
    if (!RopeAlong(walk_)) return 0;
    // The rope's points with nine between each two, as the game lays the path, and of them the ones outside
    // the area.
    path_.clear();
    for (size_t i = 0; i < ropeAlong_.size(); ++i) {
        const Vec2 a = ropeAlong_[i];
        const int between = i + 1 < ropeAlong_.size() ? 10 : 1;
        for (int k = 0; k < between; ++k) {
            const Vec2 p = i + 1 < ropeAlong_.size() ? a + (ropeAlong_[i + 1] - a) * (float(k) / 10.0f) : a;
            if (!insideOutline_.PointInPolygon(p)) path_.push_back({p.x, 0, p.y});
        }
    }
    if (path_.empty()) return 0;
    outline3_.clear();
    for (Vec2 v : outline_)
        outline3_.push_back({v.x, 0, v.y});
    std::optional<std::vector<rt::Vec3>> spliced =
        Utility::MeshOperations::AddArbitraryVertices(outline3_, path_);
    if (!spliced || spliced->size() < 3) return 0;
    after_.clear();
    for (const rt::Vec3& v : *spliced)
        after_.push_back({v.x, v.z});
    return MeasuredArea(after_);
}

float PlayerBot::MeasuredArea(std::span<const Vec2> outline) {
    // As the game measures an area: by its triangles, which cover only part of an outline on which the ear
    // clipping stalls.
    const std::vector<int> triangles = Triangulator::Triangulate(outline, triangulation_);
    float measured = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec2 a = outline[size_t(triangles[t])];
        measured +=
            std::abs(Cross(outline[size_t(triangles[t + 1])] - a, outline[size_t(triangles[t + 2])] - a));
    }
    return measured * 0.5f;
}

bool PlayerBot::Clear(Vec2 from, Vec2 to) const {
    return SegmentClearOf(from, to, ropeFar_, kClearance);
}

bool PlayerBot::InDanger() const {
    if (rope_.size() < 2) return false;
    for (const Rival& r : rivals_)
        for (float t = 0; t <= 1.0f; t += 0.2f)
            if (PointPolyline(r.head + r.heading * (kRivalSpeed * t), rope_) < kDangerDistance) return true;
    return false;
}

bool PlayerBot::Hunt(Vec2 at, Vec2& target) const {
    float best = kHuntRange;
    bool found = false;
    for (const Rival& r : rivals_)
        for (size_t i = 0; i + 1 < r.rope.size(); ++i) {
            Vec2 q = NearestOnSegment(at, r.rope[i], r.rope[i + 1]);
            float d = (q - at).Magnitude();
            if (d >= best || !Clear(at, q)) continue;
            // Not so far from home that the way back is long.
            if (!outline_.empty() && PointPolyline(q, outline_) > kHuntFromHome) continue;
            best = d, found = true;
            // Aim through the rope, not at it.
            target = q + Normalised(q - at) * 1.5f;
        }
    return found;
}

bool PlayerBot::Refused(Vec2 p) const {
    return std::any_of(refused_.begin(), refused_.end(),
                       [p](Vec2 q) { return (q - p).SqrMagnitude() < kRefusedRadius * kRefusedRadius; });
}

bool PlayerBot::ReturnTarget(Vec2 at, Vec2& target) const {
    // Straight home where the rope leaves a clear way; otherwise home by one turn at a point around.
    float best = INFINITY;
    for (size_t i = 0; i < inward_.size(); ++i) {
        const Vec2 p = inward_[i];
        float d = (p - at).Magnitude();
        if (d < best && Usable(i) && !Refused(p) && Clear(at, p)) best = d, target = p;
    }
    if (best < INFINITY) return true;
    // None clear: straight in across the nearest clear stretch of the border, just inside it.
    for (size_t i = 0; i < outline_.size(); ++i) {
        if (normals_[i].SqrMagnitude() == 0) continue;
        const Vec2 p = outline_[i] - normals_[i] * kJustInside;
        float d = (p - at).Magnitude();
        if (d < best && !Refused(p) && Clear(at, p)) best = d, target = p;
    }
    if (best < INFINITY) return true;
    for (float r : {2.0f, 4.0f, 7.0f}) {
        for (int k = 0; k < 16; ++k) {
            float a = float(k) * (2 * 3.14159265f / 16);
            Vec2 w = at + Vec2{std::cos(a), std::sin(a)} * r;
            if (!Clear(at, w)) continue;
            for (size_t i = 0; i < inward_.size(); ++i) {
                const Vec2 p = inward_[i];
                if (!Usable(i) || Refused(p)) continue;
                float d = r + (p - w).Magnitude();
                if (d < best && Clear(w, p)) best = d, target = w;
            }
        }
        if (best < INFINITY) return true;
    }
    return false;
}

Vec2 PlayerBot::HomewardStep() {
    // No clear way home in one or two stretches: the clear step that brings the player nearest to home, so
    // that it never runs straight on off the field.
    Vec2 best = lastDir_;
    float bestDistance = INFINITY;
    for (int k = 0; k < 16; ++k) {
        const float a = float(k) * (2 * 3.14159265f / 16);
        const Vec2 d{std::cos(a), std::sin(a)};
        if (!Clear(at_, at_ + d * 2.0f)) continue;
        for (size_t i = 0; i < inward_.size(); ++i)
            if (float dist = (inward_[i] - (at_ + d * 2.0f)).Magnitude(); Usable(i) && dist < bestDistance)
                bestDistance = dist, best = d;
    }
    if (bestDistance < INFINITY) return best;
    // No step keeps the full clearance: straight on while that keeps off the rope; heading onto it (the rope
    // laid since the way was checked, or a post pushed the player towards it), the step that ends farthest
    // from it.
    if (awayFrames_ >= kAwayFramesMost ||
        SegmentPolyline(at_ + lastDir_ * 0.5f, at_ + lastDir_ * 2.0f, ropeFar_) >= kRopeNear)
        return lastDir_;
    ++awayFrames_;
    float farthest = -1;
    for (int k = 0; k < 16; ++k) {
        const float a = float(k) * (2 * 3.14159265f / 16);
        const Vec2 d{std::cos(a), std::sin(a)};
        if (float away = SegmentPolyline(at_ + d * 0.5f, at_ + d * 2.0f, ropeFar_); away > farthest)
            farthest = away, best = d;
    }
    return best;
}

bool PlayerBot::PathHome(float clearance) {
    homePath_.clear();
    const float lo = -kFieldHalf - 2;
    const int side = int(2 * (kFieldHalf + 2) / kPathCell) + 1;
    auto centre = [&](int c) {
        return Vec2{lo + float(c % side) * kPathCell, lo + float(c / side) * kPathCell};
    };
    const int sx = int(std::lround((at_.x - lo) / kPathCell)),
              sy = int(std::lround((at_.y - lo) / kPathCell));
    if (sx < 0 || sy < 0 || sx >= side || sy >= side) return false;
    // Breadth first from the player's cell; a cell is entered only clear of the rope and of the posts
    // (-2 marks a blocked one).
    cellFrom_.assign(size_t(side * side), -1);
    frontier_.assign(1, sy * side + sx);
    cellFrom_[size_t(frontier_[0])] = frontier_[0];
    for (size_t head = 0; head < frontier_.size(); ++head) {
        const int c = frontier_[head];
        const Vec2 p = centre(c);
        if (head > 0 && insideOutline_.PointInPolygon(p) && PointPolyline(p, outline_) > kJustInside &&
            !Refused(p)) {
            for (int k = c; k != frontier_[0]; k = cellFrom_[size_t(k)])
                homePath_.push_back(centre(k));
            std::reverse(homePath_.begin(), homePath_.end());
            pathClearance_ = clearance;
            return true;
        }
        const int x = c % side, y = c / side;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy, n = ny * side + nx;
                if (nx < 0 || ny < 0 || nx >= side || ny >= side || cellFrom_[size_t(n)] != -1) continue;
                const Vec2 q = centre(n);
                const bool clear = PointPolyline(q, ropeFar_) >= clearance &&
                                   std::none_of(posts_.begin(), posts_.end(), [q](Vec2 post) {
                                       return (post - q).SqrMagnitude() < kPostClearance * kPostClearance;
                                   });
                cellFrom_[size_t(n)] = clear ? c : -2;
                if (clear) frontier_.push_back(n);
            }
    }
    return false;
}

void PlayerBot::FollowPath() {
    // Short steps along the way: the farthest of its points the player runs to straight, clear of
    // the rope and past no post.
    Vec2 target = homePath_.front();
    for (auto p = homePath_.rbegin(); p != homePath_.rend(); ++p)
        if (SegmentClearOf(at_, *p, ropeFar_, pathClearance_) &&
            std::none_of(posts_.begin(), posts_.end(),
                         [&](Vec2 post) { return PointSegment(post, at_, *p) < kPostClearance; })) {
            target = *p;
            break;
        }
    Go(at_, target);
}

bool PlayerBot::Plan() {
    const size_t n = outline_.size();
    if (n < 3 || inward_.empty()) return false;
    const float area = MeasuredArea(outline_);
    const float side = std::sqrt(area);
    const float safety = std::max(kLoopSafetyLeast, kLoopSafety - float(waitFrames_) / 120.0f);
    const float grow = 1.0f + std::min(kLoopGrowthMost, float(waitFrames_) / kLoopGrowthFrames);
    const size_t offset = size_t(random_.Range(0, int(n)));
    float bestScore = -1;
    for (int k = 0; k < kLoopCandidates; ++k) {
        size_t i = (offset + size_t(k) * n / kLoopCandidates) % n;
        Vec2 normal = normals_[i];
        if (normal.SqrMagnitude() == 0) continue;
        Vec2 e = outline_[i];
        Vec2 s = random_.Value() < 0.5f ? Vec2{normal.y, -normal.x} : Vec2{-normal.y, normal.x};
        // Loops of different sizes, larger as the area grows; the score below weighs gain against risk.
        // The longer no loop would gain, the larger the loops tried: posts stand too far apart for small
        // ones to bend the rope round any.
        const float size = random_.Range(kLoopSizeLeast, kLoopSizeMost) * grow;
        const float out = std::clamp(0.5f * side * size, 3.5f * grow, 9.0f * grow);
        const float across = std::clamp(0.7f * side * size, 4.0f * grow, 11.0f * grow);
        Vec2 a = e + normal * out, b = a + s * across;
        if (std::max({std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y)}) > kFieldHalf) continue;
        // Back in at the inward point nearest to where the loop comes back, well away from the way out.
        Vec2 back = e + s * across, r{};
        const float nearest = NearestReturnPoint(back, r);
        // A small area has no return point near where a loop of the least size comes back: after a wait,
        // any will do.
        if (nearest > across * 0.6f && waitFrames_ < kPostWaitFrames) continue;
        if (SegmentSegment(b, r, e, a) < 2.0f) continue;
        // The way out aims just beyond the border, where posts of the outline stand.
        std::vector<Vec2> loop{e + normal * 1.0f, a, b, r};
        // The way out runs into no post: held up by one at the border, the player would slip out and back
        // in around it and close a sliver of a loop.
        if (waitFrames_ < kPostWaitFrames && std::any_of(posts_.begin(), posts_.end(), [&](Vec2 p) {
                return PointSegment(p, at_, loop[0]) < kPostClearance;
            }))
            continue;
        float clearance = INFINITY;
        for (const Rival& rival : rivals_)
            for (float t = 0; t <= 1.0f; t += 0.25f)
                clearance =
                    std::min(clearance, PointPolyline(rival.head + rival.heading * (kRivalSpeed * t), loop));
        if (clearance < safety) continue;
        // Only a loop that surely makes the area larger, as the game splices the rope in.
        const float gain = AreaAfter(loop) - area;
        if (gain < kLeastGain) continue;
        float score = std::min(clearance, 12.0f) + kGainWeight * std::sqrt(gain) + random_.Range(0.0f, 2.0f);
        if (score > bestScore) bestScore = score, legs_ = std::move(loop);
    }
    if (bestScore < 0) return false;
    leg_ = 0;
    phase_ = Phase::Loop;
    leftHome_ = false;
    return true;
}

bool PlayerBot::Reached(Vec2 waypoint) const {
    // A post standing on the waypoint keeps the player a little off it.
    float d = (waypoint - at_).Magnitude();
    return d < kReached || (d < 1.5f && stuckFrames_ > 10);
}

void PlayerBot::Go(Vec2 at, Vec2 target) {
    Vec2 d = Normalised(target - at);
    // Held up by a post (pressing into it, or sliding to and fro along it): step aside for a moment.
    if ((at - lastAt_).Magnitude() < 0.3f)
        ++stuckFrames_;
    else
        stuckFrames_ = 0, lastAt_ = at;
    if (stuckFrames_ > 20 && sidestepFrames_ == 0) {
        // Aside, or aside and back, whichever keeps clear of the rope.
        float turn = random_.Value() < 0.5f ? 1.0f : -1.0f;
        for (float a : {1.5708f, -1.5708f, 2.3562f, -2.3562f}) {
            float c = std::cos(a * turn), sn = std::sin(a * turn);
            Vec2 s{d.x * c - d.y * sn, d.x * sn + d.y * c};
            if (Clear(at, at + s * 2.0f)) {
                sidestep_ = s, sidestepFrames_ = 15;
                break;
            }
        }
        stuckFrames_ = 0, lastAt_ = at;
    }
    if (sidestepFrames_ > 0) --sidestepFrames_, d = sidestep_;
    if (d.SqrMagnitude() == 0) d = lastDir_;
    lastDir_ = d;
    stick_->SetInput({d.x, d.y});
}

void PlayerBot::Steer(rt::Engine& engine) {
    Core::StateHandler* state = Core::StateHandler::Instance();
    if (!state) return;
    // The field is complete only once play begins: the theme's posts arrive a frame or more after the
    // level's.
    if (state->GetCurrentState() != Core::State::Gameplay) {
        if (stick_) stick_->SetInput({});
        return;
    }
    if (!player_) {
        rt::GameObject* p = engine.FindByPath("/Player");
        player_ = p ? p->GetComponent<CharacterAreaCreator>() : nullptr;
        checker_ = p ? p->GetComponent<CharacterAreaChecker>() : nullptr;
        line_ = p ? p->GetComponent<CharacterLineHandler>() : nullptr;
        stick_ = engine.FindObjectOfType<rt::Joystick>();
        phase_ = Phase::Home;
        posts_.clear();
        postRefs_.clear();
        for (RopeWrapperBase* post : engine.FindObjectsOfType<RopeWrapperBase>()) {
            posts_.push_back(Flat(post->transform().position()));
            postRefs_.push_back(post);
        }
    }
    if (!player_ || !checker_ || !stick_) return;
    if (!seeded_) random_.Seed(engine.seed() ^ 0x5eedull), seeded_ = true;
    if (!player_->areaMesh) {
        stick_->SetInput({});
        return;
    }
    Look(engine);
    RefreshOutline();
    CheckReturnPoints(engine);
    if (inside_) lastInside_ = at_, refused_.clear();
    if (!inside_) leftHome_ = true, settleFrames_ = 0;
    if (inside_) awayFrames_ = 0, blockedFrames_ = 0, homePath_.clear();
    // Back home after a trip out: the rope has closed; plan afresh.
    if (inside_ && leftHome_ && phase_ != Phase::Home) phase_ = Phase::Home, leftHome_ = false;

    Vec2 target;
    if (Hunt(at_, target)) {
        if (phase_ != Phase::Hunt) leftHome_ = !inside_;
        phase_ = Phase::Hunt;
        Go(at_, target);
        return;
    }
    if (phase_ == Phase::Hunt) phase_ = inside_ ? Phase::Home : Phase::Return;

    if (!inside_) {
        if (phase_ == Phase::Loop &&
            (InDanger() || leg_ >= legs_.size() || (leg_ > 0 && !Clear(at_, legs_[leg_])))) {
            phase_ = Phase::Return;
        }
        if (phase_ == Phase::Loop) {
            // Out of the area: the way to the exit is done.
            if (leg_ == 0) leg_ = 1;
            if (Reached(legs_[leg_])) ++leg_;
            if (leg_ < legs_.size() && (leg_ == 0 || Clear(at_, legs_[leg_]))) {
                Go(at_, legs_[leg_]);
                return;
            }
        }
        phase_ = Phase::Return;
        bool ok = ReturnTarget(at_, target);
        // Standing on a return point and still not home: the game does not count that spot as the area
        // (an outline it measures only in part). Another point then.
        if (ok && (target - at_).Magnitude() < kRefuseNear) {
            if (++onTargetFrames_ > kRefuseFrames) refused_.push_back(target), onTargetFrames_ = 0;
        } else {
            onTargetFrames_ = 0;
        }
        // Boxed in by the rope for a while: for the rest of the trip, a way home found over a grid, searched
        // again now and then (a straight way that opens for a moment leads back into the box).
        blockedFrames_ = ok && blockedFrames_ < kPathAfterFrames ? 0 : blockedFrames_ + 1;
        if (blockedFrames_ >= kPathAfterFrames && (blockedFrames_ - kPathAfterFrames) % kPathEvery == 0 &&
            !PathHome(kClearance))
            PathHome(kPathClearanceLeast);
        if (blockedFrames_ >= kPathAfterFrames && !homePath_.empty())
            FollowPath();
        else if (ok)
            Go(at_, target);
        else if (Clear(at_, lastInside_))
            Go(at_, lastInside_);
        else
            Go(at_, at_ + HomewardStep());
        return;
    }

    if (phase_ == Phase::Loop) {
        if (leg_ < legs_.size() && Reached(legs_[leg_])) ++leg_;
        if (leg_ < legs_.size()) {
            Go(at_, legs_[leg_]);
            return;
        }
        phase_ = Phase::Home;
    }
    if (settleFrames_ < kSettleFrames && PointPolyline(at_, outline_) < kSettle) {
        ++settleFrames_;
        if (Vec2 in{}; NearestReturnPoint(at_, in) < INFINITY) {
            Go(at_, in);
            return;
        }
    }
    if (Plan()) {
        waitFrames_ = 0, moveOn_ = false;
        Go(at_, legs_[leg_]);
        return;
    }
    ++waitFrames_;
    // No loop from here gains (every way out may start the rope at the same post): after a while, plan
    // from another spot inside.
    if (waitFrames_ >= kMoveOnFrames && !inward_.empty()) {
        if (!moveOn_ || Reached(moveOnTo_)) {
            const size_t i = size_t(random_.Range(0, int(inward_.size())));
            moveOn_ = Usable(i), moveOnTo_ = inward_[i];
        }
        if (moveOn_) {
            Go(at_, moveOnTo_);
            return;
        }
    }
    stick_->SetInput({});
}

} // namespace Orvo
