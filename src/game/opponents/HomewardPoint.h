#pragma once
// Where an opponent that has circled too long walks to get back onto its own area: a point just inside the
// area's outline, next to the outline vertex nearest to it. Not the area's centre, which a concave area
// may leave outside itself, and not the vertex itself, on which a post of the outline may stand.

#include <functional>
#include <optional>
#include <span>

#include "platform/runtime/Math.h"

namespace Orvo::Entity::Character::States {

/// A point `depth` inside the closed outline `outline` (x–z of its vertices, in order), next to one of its
/// few vertices nearest to `from`, at the height of `from`; none for fewer than three vertices or an outline
/// with no inside there. With `counts`, only a point it accepts (where the game counts the walker as home).
std::optional<rt::Vec3> HomewardPoint(std::span<const rt::Vec3> outline, rt::Vec3 from, float depth = 1.5f,
                                      const std::function<bool(rt::Vec3)>& counts = {});

} // namespace Orvo::Entity::Character::States
