#pragma once
// Ground-plane projections: a Vec3 (x, y, z) becomes the Vec2 (x, z).

#include <span>
#include <vector>

#include "platform/runtime/Math.h"

class ExtensionMethods {
public:
    /// (value.x, value.z).
    static rt::Vec2 WithoutYVector2(rt::Vec3 value) { return {value.x, value.z}; }
    /// The (x, z) of every element, same order and count.
    static std::vector<rt::Vec2> GetPositionsWithoutY(std::span<const rt::Vec3> v3positions);
};
