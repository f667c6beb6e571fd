#pragma once
// How the wrappers manager measures the total area of the field for a layout.

namespace Orvo::Entity::Managers {

enum class WrapperOutLineMethod {
    BoundingBox = 0,    ///< the x–z bounding rectangle of all posts
    LineSearch = 1,     ///< no measure: the total is 0
    CenterDistance = 2, ///< the ground-plane area inside the outermost ring of posts
};

} // namespace Orvo::Entity::Managers
