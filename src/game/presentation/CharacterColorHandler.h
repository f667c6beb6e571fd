#pragma once
// Takes the character's colour before its first frame and announces it one frame later.

#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"

namespace Orvo::Entity::Character::States {

class CharacterColorHandler : public rt::Component {
public:
    AtlasHolderPtr atlas;
    rt::Event<AtlasHolderPtr> OnAtlasChoosed;

    void Start() override;

private:
    rt::Routine AnnounceNextFrame();
};

} // namespace Orvo::Entity::Character::States
