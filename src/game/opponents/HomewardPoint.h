#pragma once
// Where an opponent that has circled too long walks to get back onto its own area: a point just inside the
// area's outline, next to the outline vertex nearest to it. Not the area's centre, which a concave area
// may leave outside itself, and not the vertex itself, on which a post of the outline may stand.

#include <optional>
#include <span>

#include "platform/runtime/Math.h"

namespace Orvo {
class CharacterAreaCreator;
}

namespace Orvo::Entity::Character::States {

/// Whether a character whose area creator is `own` (a `CharacterAreaCreator`), standing at `p`, counts as
/// home: the area checker's downward ray meets its own area first, not another character's area lying over
/// it, nor a gap in its triangles.
bool CountsAsHome(rt::Vec3 p, const void* own);

/// A point `depth` inside the closed outline `outline` (x–z of its vertices, in order), next to one of its
/// few vertices nearest to `from`, at the height of `from`; none for fewer than three vertices or an outline
/// with no inside there. With `counts`, only a point it accepts, given `context` (where the game counts the
/// walker as home).
using HomeTest = bool (*)(rt::Vec3 p, const void* context);
std::optional<rt::Vec3> HomewardPoint(std::span<const rt::Vec3> outline, rt::Vec3 from, float depth = 1.5f,
                                      HomeTest counts = nullptr, const void* context = nullptr);

} // namespace Orvo::Entity::Character::States
