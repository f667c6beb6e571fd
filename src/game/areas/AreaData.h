#pragma once
// A character's home area and its share of the field; and a circle an opponent moves around.

#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class CharacterAreaCreator;

struct AreaData {
    rt::Ref<CharacterAreaCreator> areaCreator; ///< the character; the key of the record
    float area = 0;                            ///< square world units
    float areaPercentage = 0;                  ///< percent of the total field area

    AreaData(CharacterAreaCreator* creator, float a);
};

struct CircleAreaData {
    rt::Vec3 origin{};
    float radius = 0;

    CircleAreaData(rt::Vec3 o, float r) : origin(o), radius(r) {}
};

} // namespace Orvo
