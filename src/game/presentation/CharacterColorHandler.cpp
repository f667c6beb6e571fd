/*
 * Keeps the drawn colour in a field from Start on, while subscribers get it through the event.
 */
#include "game/presentation/CharacterColorHandler.h"

#include "game/presentation/ColorHolder.h"
#include "platform/assets/Registry.h"

namespace Orvo::Entity::Character::States {

void CharacterColorHandler::Start() {
    atlas = Managers::ColorHolder::GetNext();
    rt::StartCoroutine(*this, AnnounceNextFrame());
}

rt::Routine CharacterColorHandler::AnnounceNextFrame() {
    // Components that start later in this frame can still subscribe.
    co_await rt::NextFrame{};
    OnAtlasChoosed.Raise(atlas);
}

RT_REGISTER_COMPONENT_PLAIN(CharacterColorHandler);

} // namespace Orvo::Entity::Character::States
