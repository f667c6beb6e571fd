#pragma once
// Judges a character's contacts with ropes and carries the event of its own rope being cut.

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Orvo {

class CharacterCollisionHandler : public rt::Component {
public:
    /// Raised once when this character's rope is cut.
    rt::Event<> OnCut;
};

} // namespace Orvo
