/*
 * Takes the colour from the colour handler on the same object; without one, nothing is subscribed
 * and the holder stays empty unless SetAtlas is called directly.
 */
#include "game/rope/CharacterWrapperHandler.h"

#include "game/presentation/CharacterColorHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/GameObject.h"

namespace Orvo {

void CharacterWrapperHandler::Awake() {
    if (auto* colors = GetComponent<Entity::Character::States::CharacterColorHandler>())
        colors->OnAtlasChoosed.Subscribe(this, &CharacterWrapperHandler::SetAtlas);
}

RT_REGISTER_COMPONENT_PLAIN(CharacterWrapperHandler);

} // namespace Orvo
