#pragma once
// Decides who is still in the level and who has won: removes a cut character from the race and ends it when
// one is left, or when a character's share passes one half.

#include <vector>

#include "game/core/SingleInstance.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class CharacterWinLoseHandler;

class RaceManager : public rt::Component, public Core::SingleInstance<RaceManager, Core::DestroyDuplicate> {
public:
    /// Tells the winner it won and every other character still in the race that it lost.
    void End(CharacterWinLoseHandler* winningCharacter);

    /// The characters still in the race, in scene-search order.
    std::vector<rt::Ref<CharacterWinLoseHandler>> characters;
    rt::Event<CharacterWinLoseHandler*> OnCharacterEliminated;

    void Awake() override;
    void Start() override;

private:
    void Eliminate(CharacterWinLoseHandler* c, uint64_t subscription);
};

} // namespace Orvo
