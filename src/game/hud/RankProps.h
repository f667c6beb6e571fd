#pragma once
// What a rank row is built from.

#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class CharacterAreaCreator;

struct RankProps {
    /// The character; the key share updates are matched by.
    rt::Ref<CharacterAreaCreator> character;
    /// Initial share shown, percent.
    float percentage = 0;
    rt::Rgba bgColor = rt::Rgba::White();
};

} // namespace Orvo
