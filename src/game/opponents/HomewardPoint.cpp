/*
 * Finds a walking target just inside an area outline. The outline is flattened to x–z, its
 * vertices are ranked by squared distance to the walker, and around each ranked vertex offset
 * points are tested until one lies inside and passes the optional caller test. CountsAsHome has
 * the signature of such a test, with the area creator as its context.
 */
#include "game/opponents/HomewardPoint.h"

#include <algorithm>
#include <array>
#include <vector>

#include "game/geometry/PolygonInsideChecker.h"
#include "game/rope/CharacterAreaChecker.h"
#include "platform/physics/RaycastHit.h"

namespace Orvo::Entity::Character::States {

namespace {
/// How many of the nearest vertices are tried; each try tests up to four points against the whole outline.
constexpr size_t kTries = 32;
} // namespace

bool CountsAsHome(rt::Vec3 p, const void* own) {
    rt::RaycastHit hit;
    return CharacterAreaChecker::OwnAreaFirstBelow(p, static_cast<const CharacterAreaCreator*>(own), hit);
}

std::optional<rt::Vec3> HomewardPoint(std::span<const rt::Vec3> outline, rt::Vec3 from, float depth,
                                      HomeTest counts, const void* context) {
    const size_t n = outline.size();
    if (n < 3) return std::nullopt;
    std::vector<rt::Vec2> flat(n);
    for (size_t i = 0; i < n; ++i)
        flat[i] = {outline[i].x, outline[i].z};
    auto distance = [&](size_t i) { return (flat[i] - rt::Vec2{from.x, from.z}).SqrMagnitude(); };
    // The few nearest vertices, nearest first.
    std::array<size_t, kTries> nearest{};
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        // While there is room a new slot opens; once full, a closer vertex replaces the farthest.
        // Distances 9, 4, 6 give the order 1, 2, 0.
        size_t at = count < kTries ? count++ : kTries;
        if (at == kTries && distance(i) >= distance(nearest[kTries - 1])) continue;
        at = std::min(at, kTries - 1);
        while (at > 0 && distance(nearest[at - 1]) > distance(i)) {
            nearest[at] = nearest[at - 1];
            --at;
        }
        nearest[at] = i;
    }
    for (size_t k = 0; k < count; ++k) {
        size_t i = nearest[k];
        // Adding n before subtracting keeps the unsigned index from wrapping at vertex 0.
        rt::Vec2 t = flat[(i + 1) % n] - flat[(i + n - 1) % n];
        float len = t.Magnitude();
        // Coinciding neighbours give no direction to divide by.
        if (len < 1e-5f) continue;
        // The winding is unknown, so both sides are tried. For the square (0,0), (10,0), (10,10),
        // (0,10) at vertex 0, the normal is about (-0.71, -0.71): depth 1.5 first gives (-1.06,
        // -1.06), outside, then (1.06, 1.06), inside.
        rt::Vec2 normal{t.y / len, -t.x / len};
        // Where the area is thin, a shallower point still lies inside.
        for (float d : {depth, depth * 0.4f})
            for (float side : {1.0f, -1.0f}) {
                rt::Vec2 p = flat[i] + normal * (side * d);
                const rt::Vec3 at{p.x, from.y, p.y};
                if (PolygonInsideChecker::PointInPolygon(flat, p.x, p.y) && (!counts || counts(at, context)))
                    return at;
            }
    }
    return std::nullopt;
}

} // namespace Orvo::Entity::Character::States
